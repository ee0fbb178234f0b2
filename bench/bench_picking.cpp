// Latency of one right-click pick: 3D on a closed surface of a full layer's triangles, and 2D on
// the contour plane, against drawing the same triangles once in render mode.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchGlContext.h"
#include "GLPicking2D.h"
#include "GLPicking3D.h"
#include "ModelView.h"
#include "StereoProjection.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A closed latitude-longitude sphere of radius 5 at the origin, poles on y, with
// 2 * segments * (rings - 1) triangles: the shape and density of one blob's isosurface.
std::vector<rvx::Triangle> Sphere(int rings, int segments) {
  const float pi = 3.14159265f;
  auto at = [&](int ring, int segment) {
    const float theta = pi * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * pi * static_cast<float>(segment) / static_cast<float>(segments);
    return rvx::Vec3{5.0f * std::sin(theta) * std::cos(phi), 5.0f * std::cos(theta),
                     5.0f * std::sin(theta) * std::sin(phi)};
  };
  std::vector<rvx::Triangle> mesh;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const rvx::Vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
      if (r > 0) mesh.push_back({a, b, d});
      if (r < rings - 1) mesh.push_back({a, d, c});
    }
  }
  return mesh;
}

template <typename Work>
std::vector<double> Milliseconds(int runs, Work work) {
  std::vector<double> times;
  work();  // warm up
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    glFinish();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times;
}

void Report(const char* what, const std::vector<double>& times) {
  std::printf("%-44s median %8.2f ms   min %8.2f ms   max %8.2f ms\n", what,
              times[times.size() / 2], times.front(), times.back());
}

}  // namespace

int main(int argc, char** argv) {
  const int segments = argc > 1 ? std::atoi(argv[1]) : 400;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
  if (!rvx::bench::MakeContext(kWidth, kHeight)) {
    std::fprintf(stderr, "bench_picking: no headless OpenGL context (EGL, Mesa)\n");
    return 1;
  }
  // 2 * 400 * 500 = 400,000 triangles, a full layer.
  rvx::TriangleStore store;
  store.layers[0] = Sphere(501, segments);
  rvx::IsoLayers layers{};
  layers[0].LayerVisible = true;
  const rvx::AspectFactors aspect{static_cast<float>(kWidth) / kHeight, 1.0f};
  rvx::ViewState view;
  view.zoom = 2.0f;  // triangles of a few pixels, as a blob looks when one picks in it
  std::printf("bench_picking: %zu triangles, %dx%d window, %d runs\n", store.layers[0].size(),
              kWidth, kHeight, runs);

  // A small grid of pointers near the centre of the outline: how many find a point (exactly two
  // triangles hit), and the first that does is the one timed, so the figure is for a real pick.
  int found = 0;
  float pickX = kWidth / 2.0f, pickY = kHeight / 2.0f;
  rvx::Vec3 picked;
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) {
      const float x = kWidth / 2.0f + 1.37f * static_cast<float>(i);
      const float y = kHeight / 2.0f + 1.37f * static_cast<float>(j);
      if (rvx::Pick3D(x, y, store, layers, aspect, view, picked) && found++ == 0) {
        pickX = x;
        pickY = y;
      }
    }
  }
  std::printf("3D picks that found a point: %d of 64 pointers\n", found);

  Report("Pick3D, 400k-triangle layer", Milliseconds(runs, [&] {
           rvx::Pick3D(pickX, pickY, store, layers, aspect, view, picked);
         }));
  Report("same triangles drawn once in render mode", Milliseconds(runs, [&] {
           rvx::Kamera(rvx::Eye::Central, aspect.x, aspect.y);
           rvx::recalcModelView(view);
           glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
           glBegin(GL_TRIANGLES);
           for (const rvx::Triangle& t : store.layers[0]) {
             glVertex3f(t.a.x, t.a.y, t.a.z);
             glVertex3f(t.b.x, t.b.y, t.b.z);
             glVertex3f(t.c.x, t.c.y, t.c.z);
           }
           glEnd();
         }));
  Report("Pick2D, 101 x 101 cells", Milliseconds(runs, [&] {
           rvx::Pick2D(kWidth / 2.0f + 0.37f, kHeight / 2.0f + 3.1f, -25.0f, 25.0f, -25.0f, 25.0f,
                       0.0f, aspect, view, picked);
         }));
  return 0;
}
