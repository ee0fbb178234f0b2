// Frame time of replaying a large scene list, against the same lines drawn in immediate mode.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGlContext.h"
#include "CellGeometry.h"
#include "GLinicializace.h"
#include "ModelView.h"
#include "RenderPass.h"
#include "Scene.h"
#include "StereoProjection.h"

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

template <typename Draw>
double MillisecondsPerFrame(int frames, Draw draw) {
  draw();  // warm up
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return elapsed.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int triangleCount = argc > 1 ? std::atoi(argv[1]) : 400000;
  const int frames = argc > 2 ? std::atoi(argv[2]) : 20;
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
  const rvx::TriangleStore triangles = MakeTriangles(triangleCount);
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

  // Building the list alone, without drawing: what recording adds to the frame it draws.
  const auto compileStart = std::chrono::steady_clock::now();
  glNewList(2, GL_COMPILE);
  rvx::SpiderGrid(layers, triangles, mode);
  glEndList();
  glFinish();
  const std::chrono::duration<double, std::milli> compileOnly =
      std::chrono::steady_clock::now() - compileStart;
  glDeleteLists(2, 1);

  const auto recordStart = std::chrono::steady_clock::now();
  setUpEye();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene.objekt(inputs);
  glFinish();
  const std::chrono::duration<double, std::milli> record =
      std::chrono::steady_clock::now() - recordStart;

  const double replay = MillisecondsPerFrame(frames, [&] {
    setUpEye();
    scene.objekt(inputs);
  });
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
  std::printf("%d triangles web style, %dx%d, %d frames each\n", triangleCount, kWidth, kHeight,
              frames);
  std::printf("glVertex per point: record %8.2f ms, replay %8.2f ms/frame (record/frame %.2f)\n",
              oldRecord.count(), oldReplay, oldRecord.count() / oldReplay);
  std::printf("record and draw the first frame: %6.2f ms\n", record.count());
  std::printf("build the list alone (compile): %7.2f ms\n", compileOnly.count());
  std::printf("list replay:                  %8.2f ms/frame  (build/frame %.2f, goal <= 0.5)\n",
              replay, compileOnly.count() / replay);
  std::printf("immediate, same calls:        %8.2f ms/frame  (replay/immediate %.2fx)\n", immediate,
              replay / immediate);
  std::printf("immediate, strip per triangle:%8.2f ms/frame  (replay/this %.2fx)\n", perTriangle,
              replay / perTriangle);
  return 0;
}
