// PNG pictures: ImageMagick reads the size and finds every pixel where the window showed it;
// refusals leave the target alone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "PngImage.h"
#include "RvxError.h"
#include "external_tools.h"

namespace rvx {
namespace {

// A path counts as PNG only when it ends in ".png" in any letter case: a trailing blank, extra
// letters after the suffix or a bare "png" with no dot all fail.
TEST(PngImage, PathsEndingInPngInAnyCase) {
  const std::pair<const char*, bool> cases[] = {
      {"a.png", true}, {"a.PNG", true},   {"/x/a.Png", true}, {"a.tga", false},
      {"png", false},  {"a.png ", false}, {"a.pngx", false}};
  for (const auto& [path, png] : cases) EXPECT_EQ(IsPngPath(path), png) << path;
}

TEST(PngImage, ImageMagickReadsSizeAndPixelPlaces) {
  if (!test::ProgramAvailable("identify") || !test::ProgramAvailable("convert")) {
    GTEST_SKIP() << "ImageMagick (identify, convert) is not installed";
  }
  test::TempDir folder;
  const std::string path = folder.file("probe.png");
  const std::int32_t width = 300, height = 3;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3));
  auto set = [&](int column, int rowFromBottom, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Rows are stored bottom row first, three bytes per pixel: column 299 of row 1 starts at (1 *
    // 300 + 299) * 3 = 1797.
    const std::size_t i = (static_cast<std::size_t>(rowFromBottom) * width + column) * 3;
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  };
  set(3, 0, 255, 0, 0);    // red in the bottom row
  set(0, 2, 0, 255, 0);    // green at the top left
  set(299, 1, 0, 0, 255);  // blue at the right end of the middle row
  WritePngImage(path, width, height, rgb);

  // identify prints the format, width and height, which must read "PNG 300 3".
  const test::CommandResult size = test::RunCommand("identify -format '%m %w %h' '" + path + "'");
  ASSERT_EQ(size.exitCode, 0) << size.output;
  EXPECT_EQ(size.output, "PNG 300 3");
  struct Probe {
    int x, yFromTop;
    const char* hex;
  };
  // yFromTop is 2 minus the row from the bottom, so red set in bottom row 0 must show at top row
  // 2; the last two probes check that the unflipped places stayed black.
  const Probe probes[] = {{3, 2, "#FF0000"},
                          {0, 0, "#00FF00"},
                          {299, 1, "#0000FF"},
                          {3, 0, "#000000"},
                          {0, 2, "#000000"}};
  for (const Probe& p : probes) {
    const test::CommandResult pixel =
        test::RunCommand("convert '" + path + "' -crop 1x1+" + std::to_string(p.x) + "+" +
                         std::to_string(p.yFromTop) + " txt:-");
    ASSERT_EQ(pixel.exitCode, 0) << pixel.output;
    EXPECT_NE(pixel.output.find(p.hex), std::string::npos)
        << "at " << p.x << "," << p.yFromTop << ": " << pixel.output;
  }
}

TEST(PngImage, RefusalsNameThePathAndLeaveTheTargetAlone) {
  test::TempDir folder;
  const std::string existing = folder.file("old.png");
  std::ofstream(existing) << "old picture";
  const std::vector<std::uint8_t> rgb(2 * 2 * 3);
  struct Case {
    const char* name;
    std::string path;
    std::int32_t width, height;
  };
  // The second case gives a 12-byte buffer where 3 x 2 x 3 = 18 bytes are needed.
  const Case cases[] = {{"zero width", existing, 0, 2},
                        {"buffer for another size", existing, 3, 2},
                        {"folder missing", folder.file("no/such/ZEZ_picture.png"), 2, 2}};
  for (const Case& c : cases) {
    try {
      WritePngImage(c.path, c.width, c.height, rgb);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RvxError& error) {
      // rfind with position 0 finds a match only at the start, so the message must begin with the
      // path and ": ".
      EXPECT_EQ(std::string(error.what()).rfind(c.path + ": ", 0), 0u) << c.name;
    }
  }
  // Neither refused write on old.png may change its contents.
  std::ifstream in(existing, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "old picture");
}

}  // namespace
}  // namespace rvx
