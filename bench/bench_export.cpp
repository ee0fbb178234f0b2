// Times the POV-Ray export of a synthetic web-style surface and the TGA save of a large picture.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PovrayOutput.h"
#include "SaveOpenGLImage.h"

namespace {

// Elapsed seconds on the steady clock since start.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A wavy sheet of small triangles, like a marching-cube surface: irregular coordinates with
// seven significant digits, so number formatting costs what it costs on a real map.
void FillSheet(rvx::TriangleStore& store, int triangles) {
  auto& layer = store.layers[0];
  layer.clear();
  layer.reserve(static_cast<std::size_t>(triangles));
  // Each cell gives two triangles, so about triangles/2 cells are wanted. For example, 400000
  // gives side 448 and a step of 12/448; columns i then continue past side until the count is
  // reached, about 447 columns of 896 triangles.
  const int side = static_cast<int>(std::sqrt(triangles / 2.0)) + 1;
  const float step = 12.0f / static_cast<float>(side);
  auto point = [step](int i, int j) {
    // The small offsets keep coordinates off round decimal values, so every number is written at
    // full length.
    const float x = -6.0f + step * static_cast<float>(i) + 0.0123457f;
    const float y = -6.0f + step * static_cast<float>(j) - 0.0234561f;
    return rvx::Vec3{x, y, 0.7f * std::sin(x) * std::cos(y)};
  };
  // The outer loop stops on the triangle count, not on side, so x can run beyond +6.
  for (int i = 0; static_cast<int>(layer.size()) < triangles; ++i) {
    for (int j = 0; j < side && static_cast<int>(layer.size()) < triangles; ++j) {
      layer.push_back({point(i, j), point(i + 1, j), point(i, j + 1)});
      // This check means an odd count ends with a single triangle rather than overshooting by one.
      if (static_cast<int>(layer.size()) < triangles) {
        layer.push_back({point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)});
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int triangles = argc > 1 ? std::atoi(argv[1]) : 400000;
  const std::string programFolder = argc > 2 ? argv[2] : RVX_BENCH_BIN_DIR;
  const std::string output = "/tmp/rvx_bench_export.pov";

  rvx::ZezMap map;
  rvx::IsoLayers layers{};
  // Only layer 0 is made visible, matching the one layer FillSheet fills.
  layers[0].LayerVisible = true;
  rvx::DisplaySettings display;
  display.GridStyle = rvx::SurfaceGrid::Web;
  rvx::TriangleStore store;
  FillSheet(store, triangles);
  rvx::SegmentStore segments;
  // Identity model-view matrix.
  const rvx::Matrix16 modelView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::string mapName = "synthetic.fou";
  const rvx::PovSceneSource source{mapName, map, layers, display, store, segments, modelView};

  auto start = std::chrono::steady_clock::now();
  const std::string text = rvx::PovSceneText(source, "//END OF FILE\n");
  const double build = SecondsSince(start);
  std::printf("web scene, %d triangles: text %.1f MB built in %.3f s\n", triangles,
              static_cast<double>(text.size()) / 1e6, build);

  start = std::chrono::steady_clock::now();
  // Timed from the outside, so this span covers everything the call does with programFolder and
  // output. Its difference from build is the cost beyond building the text.
  rvx::WritePovScene(output, programFolder, source);
  const double write = SecondsSince(start);
  std::printf("WritePovScene (head read, text built, written atomically to %s): %.3f s\n",
              output.c_str(), write);
  std::remove(output.c_str());

  const int width = 1920, height = 1200;
  // Three bytes per pixel, all set to 128: 1920 * 1200 * 3 = 6,912,000 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 128);
  const std::string tga = "/tmp/rvx_bench_export.tga";
  start = std::chrono::steady_clock::now();
  rvx::WriteTgaImage(tga, width, height, pixels);
  std::printf("WriteTgaImage %d x %d: %.3f s\n", width, height, SecondsSince(start));
  std::remove(tga.c_str());
  return 0;
}
