// Start-up state, the fatal-error routine, framebuffer requests and the read-back helpers.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLinicializace.h"
#include "GlReadback.h"
#include "GlTestContext.h"
#include "SurfaceRequest.h"

namespace rvx::test {
namespace {

// Each mode's name must round-trip through StereoModeFromName and StereoModeName. Every request is
// double-buffered with 16 colour bits, no alpha and 16 depth bits. Only StereoHW asks for
// quad-buffer stereo, and only StereoInterlaced asks for a stencil bit.
TEST(SurfaceRequestTest, EachStereoModeAsksForItsOwnBuffers) {
  struct Case {
    const char* mode;
    bool stereo;
    int stencil;
  };
  const Case cases[] = {
      {"NoStereo", false, 0}, {"StereoHW", true, 0}, {"StereoInterlaced", false, 1}};
  for (const Case& c : cases) {
    const std::optional<StereoMode> mode = StereoModeFromName(c.mode);
    ASSERT_TRUE(mode.has_value()) << c.mode;
    EXPECT_STREQ(StereoModeName(*mode), c.mode);
    const SurfaceRequest r = SurfaceRequestFor(*mode);
    EXPECT_TRUE(r.doubleBuffer) << c.mode;
    // Only the sum of the colour bits is fixed here; how the 16 bits are split among red, green
    // and blue is left open.
    EXPECT_EQ(r.redBits + r.greenBits + r.blueBits, 16) << c.mode;
    EXPECT_EQ(r.alphaBits, 0) << c.mode;
    EXPECT_EQ(r.depthBits, 16) << c.mode;
    EXPECT_EQ(r.stereo, c.stereo) << c.mode;
    EXPECT_EQ(r.stencilBits, c.stencil) << c.mode;
  }
}

// Names must match exactly: a lower-case variant or a trailing space is rejected just like an
// unknown word.
TEST(SurfaceRequestTest, UnknownAndWronglyCasedModeNamesAreNoModes) {
  for (const char* name : {"Nothing", "stereohw", "nostereo", "", "StereoHW "})
    EXPECT_FALSE(StereoModeFromName(name).has_value()) << "'" << name << "'";
}

// The message is empty whenever the requested mode is kept. StereoHW depends only on the stereo
// flag, so 8 stencil bits do not save it. StereoInterlaced depends only on the stencil count: one
// bit is enough, with or without stereo, but zero bits fall back to NoStereo.
TEST(SurfaceRequestTest, ModesTheGrantedBuffersCannotCarryFallBackToMonoWithOneReason) {
  struct Case {
    const char* requested;
    bool stereo;
    int stencil;
    const char* inUse;
    const char* message;
  };
  const char* const hw = "Quad-buffered stereo is not available on this display; showing mono.";
  const char* const interlaced =
      "Interlaced stereo needs a stencil buffer, which this display does not give; showing mono.";
  const Case cases[] = {
      {"StereoHW", true, 0, "StereoHW", ""},
      {"StereoHW", false, 8, "NoStereo", hw},
      {"StereoInterlaced", false, 1, "StereoInterlaced", ""},
      {"StereoInterlaced", true, 8, "StereoInterlaced", ""},
      {"StereoInterlaced", true, 0, "NoStereo", interlaced},
      {"NoStereo", false, 0, "NoStereo", ""},
  };
  for (const Case& c : cases) {
    const StereoModeInUse got =
        ModeForGrantedBuffers(*StereoModeFromName(c.requested), c.stereo, c.stencil);
    EXPECT_STREQ(StereoModeName(got.mode), c.inUse)
        << c.requested << " " << c.stereo << " " << c.stencil;
    EXPECT_EQ(got.message, c.message) << c.requested << " " << c.stereo << " " << c.stencil;
  }
}

using GlStateTest = GlTest;

// If SetupLights set the light position under this rotation, the stored position would come back
// as (0, -100, 0, 0) instead of (0, 0, 100, 0).
TEST_F(GlStateTest, StartUpSetsDepthMaterialAndAViewerFixedLight) {
  // A model-view left over from elsewhere must not move the light.
  glMatrixMode(GL_MODELVIEW);
  glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  // Dithering is on by default in OpenGL, so it is switched off first; otherwise the check below
  // could pass without SetupDepth or SetupLights enabling it.
  glDisable(GL_DITHER);
  SetupDepth();
  SetupLights();
  for (GLenum cap : {GL_DEPTH_TEST, GL_DITHER, GL_COLOR_MATERIAL, GL_LIGHTING, GL_LIGHT0}) {
    EXPECT_EQ(glIsEnabled(cap), GL_TRUE) << "capability 0x" << std::hex << cap;
  }
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  // GL_LESS and a clear depth of 1 are also the OpenGL defaults, so these checks show the setup
  // keeps them.
  EXPECT_EQ(depthFunc, GL_LESS);
  GLfloat clearDepth = 0;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  EXPECT_FLOAT_EQ(clearDepth, 1.0f);
  GLint materialMode = 0;
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &materialMode);
  EXPECT_EQ(materialMode, GL_AMBIENT_AND_DIFFUSE);

  GLfloat v[4] = {};
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  EXPECT_EQ(std::vector<GLfloat>(v, v + 4), (std::vector<GLfloat>{1, 1, 1, 1}));
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
  EXPECT_FLOAT_EQ(v[0], 50.0f);
  // The w of 0 makes this a directional light shining along the viewer's z axis.
  glGetLightfv(GL_LIGHT0, GL_POSITION, v);  // eye coordinates
  EXPECT_EQ(std::vector<GLfloat>(v, v + 4), (std::vector<GLfloat>{0, 0, 100, 0}));
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  EXPECT_EQ(std::vector<GLfloat>(v, v + 4), (std::vector<GLfloat>{1, 1, 1, 1}));

  SetClearColour(0.25f, 0.5f, 1.0f);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, v);
  // SetClearColour takes only RGB, and the alpha comes back as 0.
  EXPECT_EQ(std::vector<GLfloat>(v, v + 4), (std::vector<GLfloat>{0.25f, 0.5f, 1.0f, 0.0f}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlStateTest, PixelsComeBackBottomRowFirstWithoutRowPadding) {
  // 5 pixels of RGB are 15 bytes a row: any 4-byte row alignment would shift the second row.
  const int w = 5;
  const int h = 2;
  UseSize(w, h);
  // The whole surface is cleared blue, then the scissor limits the second clear to the bottom-left
  // 3 x 1 pixels, which turn red.
  glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 3, 1);
  glClearColor(1.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);

  const std::vector<std::uint8_t> rgb = ReadFramePixels(w, h);
  // 5 x 2 pixels x 3 bytes gives 30 bytes, with no padding between rows.
  ASSERT_EQ(rgb.size(), 30u);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Row 0 is the bottom row, where the scissored clear landed, so red appears only at x 0 to 2
      // of that row.
      const bool red = (y == 0 && x < 3);
      const Pixel p = PixelAt(rgb, w, x, y);
      EXPECT_EQ(p.r, red ? 255 : 0) << x << "," << y;
      EXPECT_EQ(p.b, red ? 0 : 255) << x << "," << y;
    }
  }
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
  // A zero width or a negative height yields an empty vector.
  EXPECT_TRUE(ReadFramePixels(0, 3).empty());
  EXPECT_TRUE(ReadFramePixels(3, -1).empty());
}

TEST_F(GlStateTest, AboutStringsComeFromTheContext) {
  EXPECT_FALSE(GetGLString(GL_VENDOR).empty());
  const std::string version = GetGLString(GL_VERSION);
  ASSERT_FALSE(version.empty());
  // The version string starts with its major version number.
  EXPECT_TRUE(version[0] >= '1' && version[0] <= '9') << version;
  EXPECT_EQ(GetGLString(0x1234), "");  // not a string name: OpenGL returns nothing
  // This clears the GL_INVALID_ENUM raised by the bad name, so the error does not stay set on the
  // context.
  glGetError();
}

}  // namespace
}  // namespace rvx::test
