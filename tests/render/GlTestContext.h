// A headless OpenGL compatibility context (EGL pbuffer, Mesa) for drawing tests, plus a base
// fixture that gives every test a fresh context.
#pragma once

#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rvx::test {

// Double-buffered pbuffer with 8-bit RGB, a depth buffer of at least 16 bits and a stencil
// buffer; one context, reused across surface sizes.
class GlTestContext {
 public:
  GlTestContext() = default;
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  // Makes a context current on a width x height surface; on failure returns false and says why.
  bool Create(int width, int height, std::string& error);
  // Replaces the surface with one of the new size and makes it current; the context stays.
  bool UseSize(int width, int height, std::string& error);

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLConfig config_ = nullptr;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

class GlTest : public ::testing::Test {
 public:
  static constexpr int kSize = 240;  // 20 pixels per scene unit at z = 0 for a square window

 protected:
  void SetUp() override;
  void UseSize(int width, int height);

  GlTestContext context_;
};

// RGB of one pixel of a bottom-row-first RGB image.
struct Pixel {
  int r = 0, g = 0, b = 0;
  bool dark() const { return r < 8 && g < 8 && b < 8; }
};
Pixel PixelAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y);

// The stencil values of the current width x height surface, bottom row first.
std::vector<std::uint8_t> ReadStencil(int width, int height);

// The stencil holds the interlace line mask: low bit 1 on the rows of firstRow's parity
// (counted from the bottom) and 0 on the others; otherwise says how many pixels are wrong and
// names the first.
::testing::AssertionResult StencilIsLineMask(int width, int height, int firstRow);

}  // namespace rvx::test
