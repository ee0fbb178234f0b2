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
#include "PictureCompare.h"
#include "PovrayOutput.h"
#include "ReadAndSaveDensity.h"
#include "RenderPass.h"
#include "SaveOpenGLImage.h"
#include "TrackballPort.h"
#include "external_tools.h"
#include "small_scenes.h"

namespace rvx {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The comparison looks at the pictures only, not at OpenGL warnings.
class IgnoredGlErrors final : public GlErrorReport {
 public:
  void NewGlError(int) override {}
};

TEST(PovrayAgainstWindow, ExampleMapLandsInTheSamePlace) {
  if (auto reason = test::PovrayMissingReason()) GTEST_SKIP() << *reason;
  std::string error;
  test::GlTestContext gl;
  ASSERT_TRUE(gl.Create(kWidth, kHeight, error)) << error;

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
  IgnoredGlErrors errors;
  RenderFrame(mode, aspect, view, scene, inputs, errors, warnings, {});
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

  const test::Picture window = test::ReadTgaPicture(folder.file("window.tga"));
  const test::Picture pov = test::ReadTgaPicture(folder.file("pov.tga"));
  ASSERT_EQ(window.width, kWidth);
  ASSERT_EQ(window.height, kHeight);
  ASSERT_EQ(pov.width, kWidth);
  ASSERT_EQ(pov.height, kHeight);
  // Drawn: some channel above 40 on the black background; near: within 2 pixels.
  EXPECT_TRUE(test::DrawnInTheSamePlaces(window, pov, 40, 2, 0.95));
}

}  // namespace
}  // namespace rvx
