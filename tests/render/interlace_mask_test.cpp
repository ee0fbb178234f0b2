// The stencil line mask and the resize rules, read back from the stencil buffer and the viewport.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "IntrlaceStencil.h"
#include "RenderPass.h"

namespace rvx::test {
namespace {

using InterlaceMaskTest = GlTest;

TEST_F(InterlaceMaskTest, EverySecondRowFromTheBottomCarriesStencilOne) {
  // Odd and even sizes, and the window heights where a shrunken ortho range dropped rows.
  const int sizes[][2] = {{1, 1},     {2, 2},     {7, 5},      {64, 48},    {333, 480},
                          {640, 481}, {801, 600}, {1023, 768}, {300, 1200}, {5, 1199}};
  for (const auto& size : sizes) {
    const int w = size[0];
    const int h = size[1];
    UseSize(w, h);
    for (int firstRow : {0, 1}) {
      // A stale mask of the previous layout must not survive.
      glClearStencil(1 - firstRow);
      glClear(GL_STENCIL_BUFFER_BIT);
      if (firstRow == 0) {
        DrawInterlaceMask(w, h);
      } else {
        DrawInterlaceMask(w, h, firstRow);
      }
      EXPECT_TRUE(StencilIsLineMask(w, h, firstRow)) << w << "x" << h;
      EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
      EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_TRUE);
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << w << "x" << h;
    }
  }
}

TEST(InterlaceRowsTest, TheSameScreenRowsCarryStencilOneWhereverTheWindowIs) {
  // Window row y (from the bottom) lies on screen row top + h - 1 - y; stencil 1 goes to the
  // rows on odd screen rows.
  for (int top : {0, 1, 2, 19, 20, 1023, -1, -4}) {
    for (int h : {1, 2, 7, 480, 481}) {
      const int firstRow = OddScreenRowsFirstRow(top, h);
      ASSERT_TRUE(firstRow == 0 || firstRow == 1);
      for (int y = 0; y < h && y < 4; ++y) {
        const int screenRow = top + h - 1 - y;
        const bool one = (y % 2) == firstRow;
        EXPECT_EQ(one, (screenRow % 2) != 0) << "top " << top << " h " << h << " row " << y;
      }
    }
  }
}

TEST_F(InterlaceMaskTest, ResizeSetsViewportAspectAndMaskByStereoMode) {
  struct Case {
    int w, h;
    const char* mode;
    float aspectX, aspectY;
    int viewW, viewH;
    bool mask;
  };
  const Case cases[] = {
      {400, 200, "NoStereo", 2.0f, 1.0f, 400, 200, false},
      {200, 400, "StereoHW", 1.0f, 2.0f, 200, 400, false},
      {300, 300, "StereoInterlaced", 1.0f, 1.0f, 300, 300, true},
      {301, 200, "StereoInterlaced", 1.505f, 1.0f, 301, 200, true},
      // A minimised window counts as 1 x 1, whichever side is zero.
      {0, 0, "NoStereo", 1.0f, 1.0f, 1, 1, false},
      {0, 500, "StereoInterlaced", 1.0f, 1.0f, 1, 1, true},
      {640, 0, "NoStereo", 1.0f, 1.0f, 1, 1, false},
  };
  for (const Case& c : cases) {
    const int surfaceW = c.viewW;
    const int surfaceH = c.viewH;
    UseSize(surfaceW, surfaceH);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    const AspectFactors aspect = ResizeView(c.w, c.h, *StereoModeFromName(c.mode));
    EXPECT_FLOAT_EQ(aspect.x, c.aspectX) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(aspect.y, c.aspectY) << c.w << "x" << c.h;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.viewW) << c.w << "x" << c.h;
    EXPECT_EQ(viewport[3], c.viewH) << c.w << "x" << c.h;
    const std::vector<std::uint8_t> stencil = ReadStencil(surfaceW, surfaceH);
    EXPECT_EQ(stencil[0] & 1, c.mask ? 1 : 0) << c.mode << " " << c.w << "x" << c.h;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
}  // namespace rvx::test
