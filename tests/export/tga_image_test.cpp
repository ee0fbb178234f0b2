// TGA bytes: header table, colour order, row order, refused sizes, and a read-back by ImageMagick.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "RvxError.h"
#include "SaveOpenGLImage.h"
#include "external_tools.h"

namespace rvx {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> Black(std::int32_t width, std::int32_t height) {
  return std::vector<std::uint8_t>(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3);
}

std::uint8_t Byte(const std::string& bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

TEST(TgaHeader, FixedFieldsAndSizeBytes) {
  struct Case {
    std::int32_t width, height;
    std::uint8_t w0, w1, h0, h1;
  };
  const Case cases[] = {
      {640, 480, 128, 2, 224, 1}, {256, 1, 0, 1, 1, 0},       {255, 257, 255, 0, 1, 1},
      {1, 1, 1, 0, 1, 0},         {65535, 2, 255, 255, 2, 0},
  };
  for (const Case& c : cases) {
    const auto h = TgaHeader(c.width, c.height);
    const std::array<std::uint8_t, 18> expected = {0, 0, 2, 0,    0,    0,    0,    24, 0,
                                                   0, 0, 0, c.w0, c.w1, c.h0, c.h1, 24, 0};
    EXPECT_EQ(h, expected) << c.width << " x " << c.height;
  }
}

TEST(TgaHeader, SizesThatDoNotFitAreRefused) {
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{0, 480},   {640, 0}, {65536, 1},
                                                         {1, 65536}, {-1, 10}, {100000, 100000}};
  for (const auto& [w, h] : sizes) {
    EXPECT_THROW(TgaHeader(w, h), RvxError) << w << " x " << h;
  }
}

TEST(TgaFile, PixelsBecomeBlueGreenRedInBufferOrder) {
  // Two rows of two pixels, bottom row first as glReadPixels fills the buffer.
  const std::vector<std::uint8_t> rgb = {255, 0,   0, 1, 2, 3,   // bottom row
                                         0,   255, 0, 9, 8, 7};  // top row
  const std::string bytes = TgaFileBytes(2, 2, rgb);
  ASSERT_EQ(bytes.size(), 18u + 12u);
  const std::vector<std::uint8_t> pixels(bytes.begin() + 18, bytes.end());
  const std::vector<std::uint8_t> expected = {0, 0, 255, 3, 2, 1, 0, 255, 0, 7, 8, 9};
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(Byte(bytes, 17), 0) << "origin at the lower left, matching the buffer's row order";
}

TEST(TgaFile, FileSizeIsHeaderPlusPixels) {
  const std::vector<std::uint8_t> rgb = Black(640, 480);
  EXPECT_EQ(TgaFileBytes(640, 480, rgb).size(), 18u + 640u * 480u * 3u);
}

TEST(TgaFile, BufferOfTheWrongLengthIsRefused) {
  const std::vector<std::uint8_t> shortBuffer(2 * 2 * 3 - 1);
  const std::vector<std::uint8_t> longBuffer(2 * 2 * 4);
  EXPECT_THROW(TgaFileBytes(2, 2, shortBuffer), RvxError);
  EXPECT_THROW(TgaFileBytes(2, 2, longBuffer), RvxError);
}

TEST(WriteTga, ReplacesALongerFileWhole) {
  test::TempDir folder;
  const std::string path = folder.file("ZEZ_picture.tga");
  std::ofstream(path, std::ios::binary) << std::string(100000, 'x');
  const std::vector<std::uint8_t> rgb = Black(4, 3);
  WriteTgaImage(path, 4, 3, rgb);
  EXPECT_EQ(ReadFile(path), TgaFileBytes(4, 3, rgb));
}

TEST(WriteTga, FailuresNameThePathAndWriteNothing) {
  test::TempDir folder;
  const std::string existing = folder.file("ZEZ_picture.tga");
  std::ofstream(existing, std::ios::binary) << "old picture";
  const std::vector<std::uint8_t> rgb = Black(2, 2);
  struct Case {
    const char* name;
    std::string path;
    std::int32_t width, height;
  };
  const Case cases[] = {
      {"zero width", existing, 0, 2},
      {"too high", existing, 2, 65536},
      {"buffer for another size", existing, 3, 2},
      {"folder missing", folder.file("no/such/ZEZ_picture.tga"), 2, 2},
  };
  for (const Case& c : cases) {
    try {
      WriteTgaImage(c.path, c.width, c.height, rgb);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RvxError& error) {
      EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << c.name;
    }
  }
  EXPECT_EQ(ReadFile(existing), "old picture");
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A picture marked read-only is not replaced, although the tests run as root, who could; a
// writable one is replaced and keeps its permissions.
TEST(WriteTga, ReadOnlyTargetIsRefusedWritableOneKeepsItsMode) {
  test::TempDir folder;
  const std::string path = folder.file("ZEZ_picture.tga");
  const std::vector<std::uint8_t> rgb = Black(2, 2);
  std::ofstream(path, std::ios::binary) << "old picture";
  ::chmod(path.c_str(), 0444);
  try {
    WriteTgaImage(path, 2, 2, rgb);
    ADD_FAILURE() << "replaced";
  } catch (const RvxError& error) {
    EXPECT_EQ(std::string(error.what()), path + ": the file is read-only, so it was not replaced");
  }
  EXPECT_EQ(ReadFile(path), "old picture");
  EXPECT_EQ(ModeOf(path), 0444u);

  ::chmod(path.c_str(), 0640);
  WriteTgaImage(path, 2, 2, rgb);
  EXPECT_EQ(ReadFile(path), TgaFileBytes(2, 2, rgb));
  EXPECT_EQ(ModeOf(path), 0640u);
}

// ImageMagick is an independent reader: it must see the size and put each pixel where the
// window showed it. ImageMagick 6 keeps a TGA's rows in file order and records the corner of the
// origin as the orientation, which -auto-orient then applies, as a picture viewer does.
TEST(WriteTga, ImageMagickReadsSizeAndPixelPlaces) {
  if (!test::ProgramAvailable("identify") || !test::ProgramAvailable("convert")) {
    GTEST_SKIP() << "ImageMagick (identify, convert) is not installed";
  }
  test::TempDir folder;
  const std::string path = folder.file("probe.tga");
  const std::int32_t width = 300, height = 3;  // wider than 255: both width bytes count
  std::vector<std::uint8_t> rgb = Black(width, height);
  auto set = [&](int column, int rowFromBottom, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::size_t i = (static_cast<std::size_t>(rowFromBottom) * width + column) * 3;
    rgb[i] = r;
    rgb[i + 1] = g;
    rgb[i + 2] = b;
  };
  set(3, 0, 255, 0, 0);    // red in the bottom row
  set(0, 2, 0, 255, 0);    // green at the top left
  set(299, 1, 0, 0, 255);  // blue at the right end of the middle row
  WriteTgaImage(path, width, height, rgb);

  const test::CommandResult size =
      test::RunCommand("identify -format '%w %h %[orientation]' '" + path + "'");
  ASSERT_EQ(size.exitCode, 0) << size.output;
  EXPECT_EQ(size.output, "300 3 BottomLeft");

  struct Probe {
    int x, yFromTop;
    const char* hex;
  };
  const Probe probes[] = {{3, 2, "#FF0000"},
                          {0, 0, "#00FF00"},
                          {299, 1, "#0000FF"},
                          {3, 0, "#000000"},
                          {0, 2, "#000000"}};
  for (const Probe& p : probes) {
    const test::CommandResult pixel =
        test::RunCommand("convert '" + path + "' -auto-orient -crop 1x1+" + std::to_string(p.x) +
                         "+" + std::to_string(p.yFromTop) + " txt:-");
    ASSERT_EQ(pixel.exitCode, 0) << pixel.output;
    EXPECT_NE(pixel.output.find(p.hex), std::string::npos)
        << "at " << p.x << "," << p.yFromTop << ": " << pixel.output;
  }
}

}  // namespace
}  // namespace rvx
