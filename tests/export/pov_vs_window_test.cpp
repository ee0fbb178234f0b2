// The exported POV-Ray scene and the program's own TGA picture of the same view show the scene in
// the same place: lines there are cylinders, so positions are compared, not areas.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "AtomParameters.h"
#include "CellTable.h"
#include "ExtractionProgress.h"
#include "GLinicializace.h"
#include "GenerateFields.h"
#include "GlReadback.h"
#include "GlTestContext.h"
#include "LayerDefaults.h"
#include "PovrayOutput.h"
#include "ReadAndSaveDensity.h"
#include "RenderPass.h"
#include "SaveOpenGLImage.h"
#include "ScriptedDialogs.h"
#include "TrackballPort.h"
#include "external_tools.h"
#include "small_scenes.h"

namespace rvx {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Drawn pixels of a TGA (either row order), as a mask with row 0 at the top.
std::vector<bool> DrawnMask(const std::string& path, int& width, int& height) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto byte = [&b](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(b[i])); };
  if (b.size() < 18 || byte(2) != 2) return {};
  width = byte(12) + 256 * byte(13);
  height = byte(14) + 256 * byte(15);
  const std::size_t pixelSize = static_cast<std::size_t>(byte(16) / 8);
  const bool topFirst = (byte(17) & 0x20) != 0;
  const std::size_t start = 18 + static_cast<std::size_t>(byte(0));
  if (b.size() < start + pixelSize * static_cast<std::size_t>(width * height)) return {};
  std::vector<bool> mask(static_cast<std::size_t>(width * height));
  for (int row = 0; row < height; ++row) {
    const int y = topFirst ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const std::size_t i = start + pixelSize * static_cast<std::size_t>(row * width + x);
      // The background is black; anything clearly brighter is drawn.
      mask[static_cast<std::size_t>(y * width + x)] =
          std::max({byte(i), byte(i + 1), byte(i + 2)}) > 40;
    }
  }
  return mask;
}

// Share of a's drawn pixels that have a drawn pixel of b within `reach` pixels.
double ShareNear(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h, int reach) {
  long drawn = 0, near = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!a[static_cast<std::size_t>(y * w + x)]) continue;
      ++drawn;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < w && v < h && b[static_cast<std::size_t>(v * w + u)];
        }
      near += found;
    }
  }
  return drawn ? static_cast<double>(near) / static_cast<double>(drawn) : 0.0;
}

TEST(PovrayAgainstWindow, ExampleMapLandsInTheSamePlace) {
  if (auto reason = test::PovrayMissingReason()) GTEST_SKIP() << *reason;
  std::string error;
  test::GlTestContext gl;
  ASSERT_TRUE(gl.Create(kWidth, kHeight, error)) << error;

  test::RecordingMessageSink sink;
  test::SceneParts s =
      test::ExampleMapScene(std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou", MapFormat::Fou);
  s.layers[1].LayerVisible = false;
  s.layers[2].LayerVisible = false;

  // A turned, shifted and shrunk view, so that the matrix, the mirror and the camera all count.
  ViewState view;
  ResetView(view);
  DragRotation(view.curquat, 0.0f, 0.0f, 0.35f, 0.2f);
  view.translation = {-3.0f, -4.5f, -8.0f};
  view.zoom = 0.8f;

  test::TempDir folder;
  SetupDepth();
  SetupLights();
  SetClearColour(0.0f, 0.0f, 0.0f);
  const AspectFactors aspect = ResizeView(kWidth, kHeight, StereoMode::NoStereo);
  Scene scene;
  PeakList peaks;
  Vec3 marker;
  const StereoMode mode = StereoMode::NoStereo;
  SceneInputs inputs{s.map, s.layers, s.display, s.triangles, s.segments, peaks, marker, mode};
  GlWarningLog warnings;
  RenderFrame(mode, aspect, view, scene, inputs, sink, warnings, {});
  WriteTgaImage(folder.file("window.tga"), kWidth, kHeight, ReadFramePixels(kWidth, kHeight));
  s.modelView = ReadModelViewMatrix(view);
  scene.Release();

  std::ifstream headFile(std::string(RVX_DATA_DIR) + "/" + kPovHeadFileName, std::ios::binary);
  const std::string head((std::istreambuf_iterator<char>(headFile)),
                         std::istreambuf_iterator<char>());
  const test::CommandResult run = test::RunPovray(
      folder, PovSceneText(s.source(), head),
      "+Opov.tga +FT -D +W" + std::to_string(kWidth) + " +H" + std::to_string(kHeight));
  ASSERT_EQ(run.exitCode, 0) << run.output;

  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  const std::vector<bool> window = DrawnMask(folder.file("window.tga"), w1, h1);
  const std::vector<bool> pov = DrawnMask(folder.file("pov.tga"), w2, h2);
  ASSERT_EQ(w1, kWidth);
  ASSERT_EQ(h1, kHeight);
  ASSERT_EQ(w2, kWidth);
  ASSERT_EQ(h2, kHeight);
  EXPECT_GE(ShareNear(window, pov, kWidth, kHeight, 2), 0.95);
  EXPECT_GE(ShareNear(pov, window, kWidth, kHeight, 2), 0.95);
}

}  // namespace
}  // namespace rvx
