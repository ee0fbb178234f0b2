// Whole frames through the three stereo branches, and the OpenGL error warning.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneWorld.h"

namespace rvx::test {
namespace {

constexpr int kS = GlTest::kSize;

// A vertical line at depth z through x = 0 (the cell box collapsed onto one edge).
void VerticalLineAt(SceneWorld& world, float z) {
  world.display.ShowCell = true;
  for (std::size_t k = 0; k < 4; ++k) world.map.cell.CellCorners[k] = {0, -3, z};
  for (std::size_t k = 4; k < 8; ++k) world.map.cell.CellCorners[k] = {0, 3, z};
}

// Mean x of the lit pixels in the given pixel row.
double LitCentre(const std::vector<std::uint8_t>& frame, int row) {
  double sum = 0;
  int n = 0;
  for (int x = 0; x < kS; ++x) {
    if (!PixelAt(frame, kS, x, row).dark()) {
      sum += x;
      ++n;
    }
  }
  return n == 0 ? -1.0 : sum / n;
}

using RenderPassTest = GlTest;

TEST_F(RenderPassTest, InterlacedFramesGiveEvenRowsToTheRightEyeAndOddRowsToTheLeft) {
  struct Case {
    float z;
    bool swapEyes;
    double minShift;  // centre of the odd rows minus centre of the even rows, pixels
    double maxShift;
  };
  // At z = 10 each eye's line is about 8 pixels off the middle; at z = 0 both coincide.
  // Swapped eyes put the left eye's picture on the even rows.
  for (const Case c : {Case{10.0f, false, 10.0, 25.0}, Case{0.0f, false, -0.5, 0.5},
                       Case{10.0f, true, -25.0, -10.0}}) {
    SceneWorld world;
    world.stereoMode = StereoMode::StereoInterlaced;
    world.swapEyes = c.swapEyes;
    VerticalLineAt(world, c.z);
    const std::vector<std::uint8_t> frame = world.Frame(StereoMode::StereoInterlaced);
    const int middle = kS / 2;
    for (int row = middle - 10; row < middle + 10; row += 2) {
      const double even = LitCentre(frame, row);  // stencil 1
      const double odd = LitCentre(frame, row + 1);
      ASSERT_GE(even, 0) << "row " << row << " empty, z " << c.z;
      ASSERT_GE(odd, 0) << "row " << row + 1 << " empty, z " << c.z;
      EXPECT_GE(odd - even, c.minShift) << "rows " << row << "/" << row + 1 << ", z " << c.z;
      EXPECT_LE(odd - even, c.maxShift) << "rows " << row << "/" << row + 1 << ", z " << c.z;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

void ClearStencil() {
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
}

TEST_F(RenderPassTest, TheMaskIsDrawnAgainWheneverTheStencilMayHaveBeenLost) {
  SceneWorld world;
  world.stereoMode = StereoMode::StereoInterlaced;
  VerticalLineAt(world, 10.0f);
  SetupDepth();
  SetupLights();
  InterlaceMask mask;
  WantInterlaceMask(mask, kS, kS, 1);
  const AspectFactors aspect = ResizeView(kS, kS, StereoMode::StereoInterlaced, &mask);
  EXPECT_TRUE(StencilIsLineMask(kS, kS, 1));

  // A window system that hands out new buffers at the first swap after a resize, as Mesa's
  // software path does: the mask and the frame are drawn again after that swap.
  int swaps = 0;
  bool replaceBuffersAtSwap = true;
  auto swap = [&] {
    ++swaps;
    if (replaceBuffersAtSwap) ClearStencil();
    replaceBuffersAtSwap = false;
  };
  auto frame = [&] {
    swaps = 0;
    const SceneInputs in = world.Inputs();
    RenderFrame(StereoMode::StereoInterlaced, aspect, world.view, world.scene, in, world.sink,
                world.warnings, swap, &mask);
  };
  frame();
  EXPECT_EQ(swaps, 2);
  EXPECT_TRUE(StencilIsLineMask(kS, kS, 1));
  const std::vector<std::uint8_t> picture = ReadFramePixels(kS, kS);
  EXPECT_GE(LitCentre(picture, kS / 2) - LitCentre(picture, kS / 2 + 1), 10.0)
      << "the right eye belongs on the odd rows";

  // Settled: later frames leave the stencil alone and swap once.
  ClearStencil();
  frame();
  EXPECT_EQ(swaps, 1);
  EXPECT_FALSE(StencilIsLineMask(kS, kS, 1));

  // After an expose (or anything else that may lose the buffers) the mask comes back.
  InvalidateInterlaceMask(mask);
  frame();
  EXPECT_EQ(swaps, 2);
  EXPECT_TRUE(StencilIsLineMask(kS, kS, 1));

  // A move by one row wants the other rows: drawn at once, one frame, same buffers.
  WantInterlaceMask(mask, kS, kS, 0);
  frame();
  EXPECT_EQ(swaps, 1);
  EXPECT_TRUE(StencilIsLineMask(kS, kS, 0));
  EXPECT_TRUE(world.sink.calls.empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RenderPassTest, FramesLeaveNoErrorAndSwapOnce) {
  // Text that names no mode never reaches a frame: see UnknownAndWronglyCasedModeNamesAreNoModes.
  for (const StereoMode mode : {StereoMode::NoStereo, StereoMode::StereoInterlaced}) {
    const char* name = StereoModeName(mode);
    SceneWorld world;
    world.display.ShowAtoms = true;
    world.display.ShowCell = true;
    world.display.ShowMarker = true;
    world.display.ShowContourMap = true;
    world.map.header = MapHeader{3, 3, 1, -1, -1, 0, 1, 1, 1, 0, 1};
    world.layers[0].LayerVisible = true;
    world.triangles.layers[0] = {Triangle{{-5, -4, 1}, {-1, -4, 0}, {-3, -1, -1}}};
    world.peaks.count = 1;
    SetupDepth();
    SetupLights();
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);  // what is left when nothing is drawn
    glClear(GL_COLOR_BUFFER_BIT);
    SetClearColour(0, 0, 0);
    const AspectFactors aspect = ResizeView(kS, kS, mode);
    for (int frame = 0; frame < 2; ++frame) {  // record, then replay
      int swaps = 0;
      const SceneInputs in = world.Inputs();
      RenderFrame(mode, aspect, world.view, world.scene, in, world.sink, world.warnings,
                  [&swaps] { ++swaps; });
      EXPECT_EQ(swaps, 1) << name;
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name << " frame " << frame;
    }
    const Pixel corner = PixelAt(ReadFramePixels(kS, kS), kS, 0, kS - 1);
    EXPECT_EQ(corner.b, 0) << name;
    EXPECT_TRUE(world.scene.IsValid()) << name;
    EXPECT_TRUE(world.sink.calls.empty()) << name;
  }
}

TEST_F(RenderPassTest, EachNewErrorCodeIsShownOnceAndRepeatsOnlyLogged) {
  SceneWorld world;
  world.Frame();
  const AspectFactors aspect;
  auto frameAfter = [&](void (*raise)()) {
    if (raise != nullptr) raise();
    const SceneInputs in = world.Inputs();
    RenderFrame(StereoMode::NoStereo, aspect, world.view, world.scene, in, world.sink,
                world.warnings, {});
  };
  auto invalidEnum = [] { glEnable(0x7FFF); };
  auto invalidValue = [] { glLineWidth(-1.0f); };
  frameAfter(invalidEnum);
  frameAfter(invalidEnum);
  frameAfter(nullptr);
  frameAfter(invalidValue);
  frameAfter(invalidEnum);
  EXPECT_EQ(world.sink.calls,
            (std::vector<std::string>{"Message:Warning: OpenGL error nuber: 1280",
                                      "Message:Warning: OpenGL error nuber: 1281"}));
}

TEST_F(RenderPassTest, HardwareStereoWithoutRightBuffersWarnsOnceAndStillDraws) {
  // The test surface has no right buffers, like a display that refused the stereo format:
  // every frame's switch to back-right fails, and the next frame finds the error.
  SceneWorld world;
  world.stereoMode = StereoMode::StereoHW;
  VerticalLineAt(world, 0.0f);
  std::vector<std::uint8_t> frame;
  for (int i = 0; i < 4; ++i) frame = world.Frame(StereoMode::StereoHW);
  EXPECT_EQ(world.sink.calls,
            (std::vector<std::string>{"Message:Warning: OpenGL error nuber: 1282"}));
  EXPECT_GE(LitCentre(frame, kS / 2), 0) << "nothing drawn";
  glGetError();
}

}  // namespace
}  // namespace rvx::test
