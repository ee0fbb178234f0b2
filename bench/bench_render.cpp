// Frame time of replaying a large scene list, against the same lines drawn in immediate mode.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchGlContext.h"
#include "CellGeometry.h"
#include "CellTable.h"
#include "ExtractionProgress.h"
#include "GLinicializace.h"
#include "LayerDefaults.h"
#include "MapWriter.h"
#include "ModelView.h"
#include "ReadAndSaveDensity.h"
#include "RenderPass.h"
#include "RvxError.h"
#include "Scene.h"
#include "StereoProjection.h"
#include "SyntheticMap.h"
#include "TesseraGeneration.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Small triangles spread over the view, as a dense isosurface gives them.
rvx::TriangleStore MakeTriangles(int count) {
  rvx::TriangleStore store;
  auto& layer = store.layers[0];
  layer.reserve(static_cast<std::size_t>(count));
  unsigned state = 12345u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;  // [0, 1)
  };
  for (int i = 0; i < count; ++i) {
    const float x = next() * 16.0f - 8.0f;
    const float y = next() * 12.0f - 6.0f;
    const float z = next() * 8.0f - 4.0f;
    layer.push_back({{x, y, z}, {x + 0.1f, y, z + 0.05f}, {x, y + 0.1f, z - 0.05f}});
  }
  return store;
}

// A real isosurface: layer 1 of a smooth synthetic map at its default level, on a grid just
// large enough for `count` triangles, cut there. Neighbouring triangles share their corners, as
// in every extracted layer, so the list holds far fewer distinct vertices than scattered ones.
rvx::TriangleStore ExtractTriangles(int count, const char* programFolder) {
  rvx::TriangleStore store;
  for (int n = 96;; n += 32) {
    const std::string path = "/tmp/rvx_bench_render.mt1";
    rvx::mapwriter::WriteFile(path,
                              rvx::mapwriter::WriteMt1(rvx::mapwriter::SmoothMap(n, n, n, 0)));
    const rvx::ZezMap map = rvx::ReadMapFile(path, rvx::MapFormat::Mt1);
    std::remove(path.c_str());
    rvx::IsoLayers layers{};
    rvx::DisplaySettings display;
    rvx::SetLayersProperites(map.header.minValue, map.header.maxValue, layers, display);
    rvx::CellTables tables;
    rvx::LoadCellTable(programFolder, tables);
    rvx::SilentProgress progress;
    rvx::ExtractLayer(map.header, map.grid, layers[0].LayerLevel, 1, tables, store, progress);
    if (store.layers[0].size() >= static_cast<std::size_t>(count)) {
      store.layers[0].resize(static_cast<std::size_t>(count));
      // The map spans about n grid steps; bring it to the scattered triangles' extent.
      const float scale = 14.0f / static_cast<float>(n) / map.header.dx;
      for (rvx::Triangle& t : store.layers[0]) {
        for (rvx::Vec3* v : {&t.a, &t.b, &t.c}) {
          v->x = (v->x - map.header.x0) * scale - 7.0f;
          v->y = (v->y - map.header.y0) * scale - 7.0f;
          v->z = (v->z - map.header.z0) * scale - 7.0f;
        }
      }
      return store;
    }
  }
}

double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ProcessCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct BuildTime {
  double wall;  // median, ms
  double cpu;   // median CPU time of this thread, ms
};

// Builds list 2 (GL_COMPILE, nothing drawn) with record() `runs` times; medians of wall and CPU.
template <typename Record>
BuildTime TimeListBuild(int runs, Record record) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    glNewList(2, GL_COMPILE);
    record();
    glEndList();
    glFinish();
    cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    glDeleteLists(2, 1);
  }
  return {Median(wall), Median(cpu)};
}

// The program's own recording of the scene (its two lists and the grid line arrays), nothing
// drawn, `runs` times; medians of wall and CPU.
BuildTime TimeSceneRecord(int runs, rvx::Scene& scene, const rvx::SceneInputs& inputs) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMilliseconds();
    scene.Invalidate();
    scene.Record(inputs);
    glFinish();
    cpu.push_back(ThreadCpuMilliseconds() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  return {Median(wall), Median(cpu)};
}

// The grid recorded as it was before each block set its colour again: the blocks run on in one
// piece of the list, so Mesa's list compiler keeps one vertex table for the whole layer.
void SpiderGridUnbroken(const rvx::IsoLayers& layers, const rvx::TriangleStore& triangles) {
  constexpr std::size_t kBlock = 6 * 4096;
  const std::vector<rvx::Triangle>& layer = triangles.layers[0];
  std::vector<rvx::Vec3> block(kBlock);
  glLineWidth(1.0f);
  glColor3f(layers[0].LayerColour[0], layers[0].LayerColour[1], layers[0].LayerColour[2]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(rvx::Vec3), block.data());
  std::size_t filled = 0;
  for (const rvx::Triangle& t : layer) {
    const rvx::Vec3 m = rvx::TriangleCentre(t.a, t.b, t.c);
    for (const rvx::Vec3& v : {t.a, m, m, t.b, m, t.c}) block[filled++] = v;
    if (filled == block.size()) {
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(filled));
      filled = 0;
    }
  }
  if (filled > 0) glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(filled));
  glDisableClientState(GL_VERTEX_ARRAY);
}

// Mean wall time per frame; cpuPerFrame (if given) receives the process's CPU time per frame,
// the rasteriser's threads included.
template <typename Draw>
double MillisecondsPerFrame(int frames, Draw draw, double* cpuPerFrame = nullptr) {
  draw();  // warm up
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuMilliseconds();
  for (int i = 0; i < frames; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
  }
  if (cpuPerFrame != nullptr) *cpuPerFrame = (ProcessCpuMilliseconds() - cpuStart) / frames;
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return elapsed.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int triangleCount = argc > 1 ? std::atoi(argv[1]) : 400000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
  const std::string shape = argc > 3 ? argv[3] : "scattered";
  if (shape != "scattered" && shape != "surface") {
    std::fprintf(stderr, "bench_render: the shape is scattered or surface, not %s\n",
                 shape.c_str());
    return 1;
  }
  std::string folder = argc > 4 ? argv[4] : argv[0];
  if (argc <= 4) folder = folder.substr(0, folder.find_last_of('/') + 1);
  if (!rvx::bench::MakeContext(kWidth, kHeight)) {
    std::fprintf(stderr, "bench_render: no headless OpenGL context (EGL, Mesa)\n");
    return 1;
  }
  rvx::SetupDepth();
  rvx::SetupLights();
  rvx::SetClearColour(0, 0, 0);
  const rvx::AspectFactors aspect = rvx::ResizeView(kWidth, kHeight, rvx::StereoMode::NoStereo);

  rvx::ZezMap map;
  rvx::IsoLayers layers{};
  layers[0].LayerVisible = true;
  layers[0].LayerColour = {0.1f, 0.7f, 0.1f};
  rvx::DisplaySettings display;
  display.GridStyle = rvx::SurfaceGrid::Web;
  rvx::TriangleStore triangles;
  try {
    triangles = shape == "surface" ? ExtractTriangles(triangleCount, folder.c_str())
                                   : MakeTriangles(triangleCount);
  } catch (const rvx::RvxError& error) {
    std::fprintf(stderr, "bench_render: %s\n", error.what());
    return 1;
  }
  rvx::SegmentStore segments;
  rvx::PeakList peaks;
  rvx::Vec3 marker;
  const rvx::StereoMode mode = rvx::StereoMode::NoStereo;
  rvx::SceneInputs inputs{map, layers, display, triangles, segments, peaks, marker, mode};
  rvx::Scene scene;
  rvx::ViewState view;

  auto setUpEye = [&] {
    rvx::Kamera(rvx::Eye::Central, aspect.x, aspect.y);
    rvx::recalcModelView(view);
  };

  // The recording as it was first written, for comparison in the same run: every line vertex
  // through its own glVertex call inside the list (list 2, so list 1 stays the scene's).
  const auto oldStart = std::chrono::steady_clock::now();
  setUpEye();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glNewList(2, GL_COMPILE_AND_EXECUTE);
  glColor3f(0.1f, 0.7f, 0.1f);
  glBegin(GL_LINES);
  for (const rvx::Triangle& t : triangles.layers[0]) {
    const rvx::Vec3 m = rvx::TriangleCentre(t.a, t.b, t.c);
    for (const rvx::Vec3* v : {&t.a, &m, &m, &t.b, &m, &t.c}) glVertex3f(v->x, v->y, v->z);
  }
  glEnd();
  glEndList();
  glFinish();
  const std::chrono::duration<double, std::milli> oldRecord =
      std::chrono::steady_clock::now() - oldStart;
  const double oldReplay = MillisecondsPerFrame(frames, [&] {
    setUpEye();
    glCallList(2);
  });
  glDeleteLists(2, 1);

  // Building the list alone, without drawing: what recording adds to the frame it draws. The
  // program's recording and the unbroken one alternate, so both see the same machine.
  const int buildRuns = std::max(3, std::min(frames, 9));
  std::vector<BuildTime> builds;
  std::vector<BuildTime> unbrokenBuilds;
  for (int i = 0; i < buildRuns; ++i) {
    builds.push_back(TimeListBuild(1, [&] { rvx::SpiderGrid(layers, triangles, mode); }));
    unbrokenBuilds.push_back(TimeListBuild(1, [&] { SpiderGridUnbroken(layers, triangles); }));
  }
  auto median = [](const std::vector<BuildTime>& times, double BuildTime::*field) {
    std::vector<double> values;
    for (const BuildTime& t : times) values.push_back(t.*field);
    return Median(values);
  };
  const BuildTime compileOnly{median(builds, &BuildTime::wall), median(builds, &BuildTime::cpu)};
  const BuildTime unbroken{median(unbrokenBuilds, &BuildTime::wall),
                           median(unbrokenBuilds, &BuildTime::cpu)};
  // That list replayed, as the scene drew the grids before they left the list.
  glNewList(2, GL_COMPILE);
  rvx::SpiderGrid(layers, triangles, mode);
  glEndList();
  const double listReplay = MillisecondsPerFrame(frames, [&] {
    setUpEye();
    glDisable(GL_LIGHTING);
    glCallList(2);
  });
  glDeleteLists(2, 1);
  // The program's own recording: its lists and the grid line arrays.
  const BuildTime programRecord = TimeSceneRecord(buildRuns, scene, inputs);
  scene.Invalidate();

  const auto recordStart = std::chrono::steady_clock::now();
  setUpEye();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene.objekt(inputs);
  glFinish();
  const std::chrono::duration<double, std::milli> record =
      std::chrono::steady_clock::now() - recordStart;

  double replayCpu = 0.0;
  const double replay = MillisecondsPerFrame(
      frames,
      [&] {
        setUpEye();
        scene.objekt(inputs);
      },
      &replayCpu);
  // The same calls as the list holds, drawn without it.
  const double immediate = MillisecondsPerFrame(frames, [&] {
    setUpEye();
    glDisable(GL_LIGHTING);
    rvx::SpiderGrid(layers, triangles, mode);
  });
  // The spokes as a strip A -> M -> B and a line M -> C per triangle: 5 vertices, 2 primitives.
  const double perTriangle = MillisecondsPerFrame(frames, [&] {
    setUpEye();
    glDisable(GL_LIGHTING);
    glColor3f(0.1f, 0.7f, 0.1f);
    for (const rvx::Triangle& t : triangles.layers[0]) {
      const rvx::Vec3 m = rvx::TriangleCentre(t.a, t.b, t.c);
      glBegin(GL_LINE_STRIP);
      glVertex3f(t.a.x, t.a.y, t.a.z);
      glVertex3f(m.x, m.y, m.z);
      glVertex3f(t.b.x, t.b.y, t.b.z);
      glEnd();
      glBegin(GL_LINES);
      glVertex3f(m.x, m.y, m.z);
      glVertex3f(t.c.x, t.c.y, t.c.z);
      glEnd();
    }
  });
  const GLenum error = glGetError();
  scene.Release();
  if (error != GL_NO_ERROR) std::printf("OpenGL error 0x%x\n", error);

  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  std::printf("%d triangles web style (%s), %dx%d, %d frames each\n", triangleCount, shape.c_str(),
              kWidth, kHeight, frames);
  std::printf("glVertex per point: record %8.2f ms, replay %8.2f ms/frame (record/frame %.2f)\n",
              oldRecord.count(), oldReplay, oldRecord.count() / oldReplay);
  std::printf("record and draw the first frame: %6.2f ms\n", record.count());
  std::printf(
      "grids compiled into a list:     %7.2f ms, CPU %7.2f ms (median of %d); replay "
      "%7.2f ms/frame\n",
      compileOnly.wall, compileOnly.cpu, buildRuns, listReplay);
  std::printf("  same, blocks not broken apart: %7.2f ms, CPU %7.2f ms (median of %d)\n",
              unbroken.wall, unbroken.cpu, buildRuns);
  std::printf(
      "program's recording (lists and grid arrays): %7.2f ms, CPU %7.2f ms (median of %d)\n",
      programRecord.wall, programRecord.cpu, buildRuns);
  std::printf("program's replay:             %8.2f ms/frame, CPU %7.2f ms/frame (all threads)\n",
              replay, replayCpu);
  std::printf("recording/frame: %.2f, goal <= 0.5 (grids in a list: %.2f)\n",
              programRecord.wall / replay, compileOnly.wall / listReplay);
  std::printf("immediate, same calls:        %8.2f ms/frame  (replay/immediate %.2fx)\n", immediate,
              replay / immediate);
  std::printf("immediate, strip per triangle:%8.2f ms/frame  (replay/this %.2fx)\n", perTriangle,
              replay / perTriangle);
  return 0;
}
