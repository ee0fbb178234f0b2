// Loading map files by path: the extension dispatch, open failures and the fault fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ReadAndSaveDensity.h"
#include "RvxError.h"

namespace rvx {
namespace {

TEST(MapFiles, FormatFollowsTheLastThreeCharactersExactly) {
  const std::pair<std::string, std::optional<MapFormat>> cases[] = {
      {"a.mt1", MapFormat::Mt1},        {"A.MT1", MapFormat::Mt1}, {"x.fou", MapFormat::Fou},
      {"X.FOU", MapFormat::Fou},        {"g.grd", MapFormat::Grd}, {"G.GRD", MapFormat::Grd},
      {"dir.d/mapgrd", MapFormat::Grd}, {"fou", MapFormat::Fou},   {"a.Fou", std::nullopt},
      {"a.mT1", std::nullopt},          {"a.fou ", std::nullopt},  {"\"a.fou\"", std::nullopt},
      {"a.map", std::nullopt},          {"ou", std::nullopt},      {"", std::nullopt}};
  for (const auto& [path, format] : cases) EXPECT_EQ(MapFormatForPath(path), format) << path;
}

// Only regular files are read. A named pipe without a writer would block a plain open for
// ever, so a hang here is the fault, not a slow test.
TEST(MapFiles, UnopenableFilesSayWhy) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rvx_map_kinds";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string pipe = (folder / "pipe.fou").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/rvx/map.fou",
       "/nonexistent/rvx/map.fou: cannot open: No such file or directory"},
      {RVX_TEST_DATA_DIR,
       std::string(RVX_TEST_DATA_DIR) + ": cannot read: it is a folder, not a file"},
      {pipe, pipe + ": cannot read: it is a named pipe (FIFO), not a file"},
      {"/dev/null", "/dev/null: cannot read: it is a character device, not a file"}};
  for (const auto& [path, message] : cases) {
    try {
      ReadMapFile(path, MapFormat::Fou);
      ADD_FAILURE() << path << " was read";
    } catch (const RvxError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
  std::filesystem::remove_all(folder);
}

TEST(MapFiles, FaultFixturesAreRefusedWithTheirMessage) {
  struct Case {
    const char* file;
    bool refusal;         // the program's own message rather than a reading error
    const char* message;  // the whole text for refusals, the part after the path otherwise
  };
  const Case cases[] = {
      {"truncated_after_header.mt1", false, ": file ends after 188 bytes, 348 expected"},
      {"label_five_chars.fou", true, "Your atom name looks strange, name lengh  <> [1,2,3,4]"},
      {"value_above_limit.grd", true, "Your input data looks strange, ZEZ > 10000"},
      {"value_below_limit.mt1", true, "Your input data looks strange, ZEZ < -10000"},
      {"words_per_atom_12.mt1", true, ": atom records of 12 words cannot be read; 14 expected"},
      {"grid_counts_beyond_file.fou", false, ": line 15: file ends early: 300 x 300 x 300 values"},
      {"grid_count_zero.grd", false, ": line 5: grid count ny = 0 is outside 1 to 32767"},
      {"value_not_a_number.fou", false, ": line 17: expected a number, found \"x\""},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(RVX_TEST_DATA_DIR) + "/" + c.file;
    SCOPED_TRACE(c.file);
    try {
      ReadMapFile(path, *MapFormatForPath(path));
      ADD_FAILURE() << "was read";
    } catch (const InputRefused& refused) {
      EXPECT_TRUE(c.refusal);
      const std::string text = refused.what();
      if (c.message[0] == ':') {
        EXPECT_EQ(text.rfind(path + c.message, 0), 0u) << text;
      } else {
        EXPECT_EQ(text, c.message);
      }
    } catch (const RvxError& error) {
      EXPECT_FALSE(c.refusal);
      const std::string text = error.what();
      EXPECT_EQ(text.rfind(path + c.message, 0), 0u) << text;
    }
  }
}

TEST(MapFiles, GoodFixturesLoad) {
  const ZezMap crlf =
      ReadMapFile(std::string(RVX_TEST_DATA_DIR) + "/crlf_line_ends.fou", MapFormat::Fou);
  EXPECT_EQ(crlf.header.gridZ(), 3);
  EXPECT_EQ(crlf.atoms.AtomNames, (std::vector<std::string>{"O   ", "C   "}));
  const ZezMap none = ReadMapFile(std::string(RVX_TEST_DATA_DIR) + "/no_atoms.grd", MapFormat::Grd);
  EXPECT_EQ(none.atoms.AtomCount(), 0);
  EXPECT_EQ(none.grid.at(0, 2, 2), 0.0f);
}

}  // namespace
}  // namespace rvx
