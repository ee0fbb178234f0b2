// Headless Mesa context through EGL: the surfaceless platform when present, else the default.
#include "GlTestContext.h"

#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>

namespace rvx::test {
namespace {

// eglGetError returns the pending code and clears it; the code is printed as four hex digits.
std::string EglFailure(const char* what) {
  char code[32];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  return std::string(what) + " failed (EGL error " + code +
         "); drawing tests need Mesa's EGL (libegl1-mesa, llvmpipe)";
}

EGLDisplay OpenDisplay() {
  // Software rasterisation gives the same pixels on every machine.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // Client extensions are queried on EGL_NO_DISPLAY; this can return null where client extensions
  // are unsupported, hence the null check.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (extensions != nullptr &&
      std::string(extensions).find("EGL_MESA_platform_surfaceless") != std::string::npos) {
    // eglGetPlatformDisplayEXT is an extension entry point, so it is looked up at run time and may
    // be missing.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay != nullptr) {
      EGLDisplay display =
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY) return display;
    }
  }
  // The default display is used when the surfaceless platform is absent or yields no display.
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

GlTestContext::~GlTestContext() {
  // Nothing is held when Create got no display or eglInitialize failed, which resets display_.
  if (display_ == EGL_NO_DISPLAY) return;
  // Unbinding first means neither the surface nor the context is current when destroyed.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
}

bool GlTestContext::Create(int width, int height, std::string& error) {
  display_ = OpenDisplay();
  if (display_ == EGL_NO_DISPLAY) {
    error = EglFailure("eglGetDisplay");
    return false;
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display_, &major, &minor)) {
    error = EglFailure("eglInitialize");
    // Reset so the destructor does not use a display that was never initialised.
    display_ = EGL_NO_DISPLAY;
    return false;
  }
  // Desktop OpenGL, not OpenGL ES, must be bound before the context is created.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = EglFailure("eglBindAPI(EGL_OPENGL_API)");
    return false;
  }
  // EGL treats the sizes as minimums, so the depth buffer may be deeper than 16 bits and the
  // stencil wider than 1 bit.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     16,
                                     EGL_STENCIL_SIZE,
                                     1,
                                     EGL_NONE};
  EGLint count = 0;
  // Only the first matching config is taken.
  if (!eglChooseConfig(display_, configAttributes, &config_, 1, &count) || count < 1) {
    error = EglFailure("eglChooseConfig (pbuffer, RGB 8, depth 16, stencil 1, desktop OpenGL)");
    return false;
  }
  // The compatibility profile keeps legacy fixed-function OpenGL available to the code under test.
  const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, contextAttributes);
  if (context_ == EGL_NO_CONTEXT) {
    error = EglFailure("eglCreateContext (compatibility profile)");
    return false;
  }
  // The surface comes from UseSize, so first creation and later resizes share one path.
  return UseSize(width, height, error);
}

bool GlTestContext::UseSize(int width, int height, std::string& error) {
  // The old surface is released before it is destroyed. If the new one fails, nothing stays
  // current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display_, config_, surfaceAttributes);
  if (surface_ == EGL_NO_SURFACE) {
    error = EglFailure("eglCreatePbufferSurface");
    return false;
  }
  if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
    error = EglFailure("eglMakeCurrent");
    return false;
  }
  // Only the viewport follows the new size; other GL state carries over because the context
  // persists.
  glViewport(0, 0, width, height);
  return true;
}

void GlTest::SetUp() {
  std::string error;
  // A missing context is reported as a failure rather than a skip; a fatal failure in SetUp keeps
  // the test body from running.
  if (!context_.Create(kSize, kSize, error)) {
    FAIL() << "No OpenGL context for the drawing tests: " << error;
  }
}

void GlTest::UseSize(int width, int height) {
  std::string error;
  // The fatal assertion returns only from this helper, not from the calling test.
  ASSERT_TRUE(context_.UseSize(width, height, error)) << error;
}

Pixel PixelAt(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
  // With width 240, pixel (2, 1) starts at byte (240 + 2) * 3 = 726.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         3u;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

std::vector<std::uint8_t> ReadStencil(int width, int height) {
  std::vector<std::uint8_t> s(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Alignment 1 packs one-byte rows tightly for any width; the default of 4 would pad rows whose
  // width is not a multiple of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
  return s;
}

::testing::AssertionResult StencilIsLineMask(int width, int height, int firstRow) {
  const std::vector<std::uint8_t> s = ReadStencil(width, height);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // firstRow 0 expects 1 on rows 0, 2, 4…, and firstRow 1 expects it on the odd rows; any
      // other value matches no row, so every pixel is expected to be 0.
      const int expected = (y % 2 == firstRow) ? 1 : 0;
      // Only the low bit is compared; higher stencil bits are ignored.
      const int got = s[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] &
                      1;
      if (got != expected) {
        // The first wrong pixel is named in scan order, starting from the bottom row.
        if (wrong == 0) first = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
        ++wrong;
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << wrong << " pixels off the line mask from row " << firstRow << ", the first " << first;
}

}  // namespace rvx::test
