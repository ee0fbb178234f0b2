#include <gtest/gtest.h>

#include "RvxError.h"
#include "StartupRequest.h"

namespace rvx {
namespace {

TEST(StartupRequest, CommandLineCases) {
  struct Case {
    const char* request;
    const char* forced;
    const char* mode;
    const char* path;
  };
  const Case cases[] = {
      {"", "", "NoStereo", ""},
      {"/maps/a.fou", "", "NoStereo", "/maps/a.fou"},
      // The switch alone, or with its single separator, leaves an empty request.
      {"-StereoHW", "", "StereoHW", ""},
      {"-StereoHW ", "", "StereoHW", ""},
      {"-StereoHW /maps/a.fou", "", "StereoHW", "/maps/a.fou"},
      {"-StereoInterlaced /maps/a.fou", "", "StereoInterlaced", "/maps/a.fou"},
      // The second switch is tested on what the first left.
      {"-StereoHW -StereoInterlaced /maps/a.fou", "", "StereoInterlaced", "/maps/a.fou"},
      // The other order: the HW switch is tested first, so it stays part of the path.
      {"-StereoInterlaced -StereoHW /maps/a.fou", "", "StereoInterlaced", "-StereoHW /maps/a.fou"},
      // Other letter case is no switch.
      {"-stereohw /maps/a.fou", "", "NoStereo", "-stereohw /maps/a.fou"},
      // Any separator character counts, and only one is dropped.
      {"-StereoHW\t/maps/a.fou", "", "StereoHW", "/maps/a.fou"},
      {"-StereoHW  /maps/a.fou", "", "StereoHW", " /maps/a.fou"},
      // Blanks and quotes are part of the path.
      {"/my maps/a b.fou", "", "NoStereo", "/my maps/a b.fou"},
      {"\"/maps/a.fou\"", "", "NoStereo", "\"/maps/a.fou\""},
      // A forced mode replaces the choice, but the switch is still taken off.
      {"-StereoHW /maps/a.fou", "StereoInterlaced", "StereoInterlaced", "/maps/a.fou"},
      {"/maps/a.fou", "StereoHW", "StereoHW", "/maps/a.fou"},
  };
  for (const Case& c : cases) {
    StartupRequest parsed = ParseRequest(c.request);
    EXPECT_STREQ(
        StereoModeName(ApplyForcedStereoMode(parsed.stereoMode, ParseForcedStereoMode(c.forced))),
        c.mode)
        << c.request;
    EXPECT_EQ(parsed.mapPath, c.path) << c.request;
  }
}

TEST(StartupRequest, ForcedModeIsNoneANamedModeOrRefused) {
  EXPECT_FALSE(ParseForcedStereoMode("").has_value());
  EXPECT_EQ(ParseForcedStereoMode("StereoHW"), StereoMode::StereoHW);
  EXPECT_EQ(ParseForcedStereoMode("StereoInterlaced"), StereoMode::StereoInterlaced);
  for (const char* name : {"Nothing", "stereohw", "Stereo"})
    EXPECT_THROW(ParseForcedStereoMode(name), RvxError) << name;
}

TEST(StartupRequest, JoinsArgumentsWithSingleBlanks) {
  char a0[] = "Rhovista", a1[] = "-StereoHW", a2[] = "/my maps/a.fou";
  char* argv[] = {a0, a1, a2};
  EXPECT_EQ(JoinArguments(3, argv), "-StereoHW /my maps/a.fou");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace rvx
