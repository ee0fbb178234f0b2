// Loading map files by path: the extension dispatch, open failures and the fault fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "MapWriter.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "SyntheticMap.h"
#include "TempDir.h"

namespace rvx {
namespace {

TEST(MapFiles, FormatFollowsTheLastThreeCharactersExactly) {
  const std::pair<std::string, std::optional<MapFormat>> cases[] = {
      {"a.mt1", MapFormat::Mt1},        {"A.MT1", MapFormat::Mt1}, {"x.fou", MapFormat::Fou},
      {"X.FOU", MapFormat::Fou},        {"g.grd", MapFormat::Grd}, {"G.GRD", MapFormat::Grd},
      {"dir.d/mapgrd", MapFormat::Grd}, {"fou", MapFormat::Fou},   {"a.Fou", std::nullopt},
      {"a.mT1", std::nullopt},          {"a.fou ", std::nullopt},  {"\"a.fou\"", std::nullopt},
      {"a.Map", std::nullopt},          {"ou", std::nullopt},      {"", std::nullopt}};
  for (const auto& [path, format] : cases) EXPECT_EQ(MapFormatForPath(path), format) << path;
}

// CCP4/MRC maps go by their whole extension, all small or all capital letters.
TEST(MapFiles, Ccp4MapsFollowTheirWholeExtension) {
  const std::pair<std::string, std::optional<MapFormat>> cases[] = {
      {"a.ccp4", MapFormat::Ccp4}, {"A.CCP4", MapFormat::Ccp4},    {"a.map", MapFormat::Ccp4},
      {"A.MAP", MapFormat::Ccp4},  {"d.x/a.mrc", MapFormat::Ccp4}, {"a.MRC", MapFormat::Ccp4},
      {"a.Mrc", std::nullopt},     {"amap", std::nullopt},         {"a.mrc ", std::nullopt},
      {"a.cp4", std::nullopt},     {".map", std::nullopt}};
  for (const auto& [path, format] : cases) EXPECT_EQ(MapFormatForPath(path), format) << path;
}

// Only regular files are read. A named pipe without a writer would block a plain open for
// ever, so a hang here is the fault, not a slow test.
TEST(MapFiles, UnopenableFilesSayWhy) {
  const test::TempDir dir("rvx_map_kinds");
  const std::filesystem::path folder = dir.path();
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

// A text map file is read in steps of several megabytes as the reader goes, each ending after
// a line end. Whatever the line ends and line lengths, the map must be the one read from the
// same text in memory.
TEST(MapFiles, TextReadInStepsGivesTheSameMapAsTextInMemory) {
  const mapwriter::MapDescription source = mapwriter::SmoothMap(100, 110, 100, 7);
  mapwriter::TextStyle crlf = mapwriter::FouStyle();
  crlf.lineEnd = "\r\n";
  mapwriter::TextStyle carriageReturns = mapwriter::FouStyle();  // no \n at all: one "line"
  carriageReturns.lineEnd = "\r";
  mapwriter::TextStyle oneLongLine = mapwriter::GrdStyle();  // all values on one 9 MB line
  oneLongLine.valuesPerLine = 1 << 30;
  struct Case {
    const char* name;
    MapFormat format;
    mapwriter::TextStyle style;
  };
  const Case cases[] = {{"fou.fou", MapFormat::Fou, mapwriter::FouStyle()},
                        {"crlf.fou", MapFormat::Fou, crlf},
                        {"cr.fou", MapFormat::Fou, carriageReturns},
                        {"grd.grd", MapFormat::Grd, mapwriter::GrdStyle()},
                        {"long_line.grd", MapFormat::Grd, oneLongLine}};
  const test::TempDir dir("rvx_map_steps");
  const std::filesystem::path folder = dir.path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder / c.name).string();
    const std::string bytes = c.format == MapFormat::Fou ? mapwriter::WriteFou(source, c.style)
                                                         : mapwriter::WriteGrd(source, c.style);
    ASSERT_GT(bytes.size(), std::size_t{8} << 20) << "smaller than one step";
    mapwriter::WriteFile(path, bytes);
    const ZezMap fromFile = ReadMapFile(path, c.format);
    const ZezMap inMemory = ReadMapBytes(bytes, path, c.format);
    EXPECT_EQ(fromFile.grid.data, inMemory.grid.data);
    EXPECT_EQ(fromFile.header.minValue, inMemory.header.minValue);
    EXPECT_EQ(fromFile.header.maxValue, inMemory.header.maxValue);
    EXPECT_EQ(fromFile.header.gridZ(), 100);
    EXPECT_EQ(fromFile.atoms.Atoms, inMemory.atoms.Atoms);
    EXPECT_EQ(fromFile.stats.rms, inMemory.stats.rms);
    // Cut short in the second step, the file fails as the text in memory does.
    const std::string cut = bytes.substr(0, bytes.size() - 1001);
    mapwriter::WriteFile(path, cut);
    std::string fileError, memoryError;
    try {
      ReadMapFile(path, c.format);
    } catch (const RvxError& error) {
      fileError = error.what();
    }
    try {
      ReadMapBytes(cut, path, c.format);
    } catch (const RvxError& error) {
      memoryError = error.what();
    }
    EXPECT_FALSE(fileError.empty());
    EXPECT_EQ(fileError, memoryError);
  }
}

TEST(MapFiles, GoodFixturesLoad) {
  const ZezMap crlf =
      ReadMapFile(std::string(RVX_TEST_DATA_DIR) + "/crlf_line_ends.fou", MapFormat::Fou);
  EXPECT_EQ(crlf.header.gridZ(), 3);
  ASSERT_EQ(crlf.atoms.AtomCount(), 2);
  EXPECT_EQ(crlf.atoms.Atoms[0].label, "O   ");
  EXPECT_EQ(crlf.atoms.Atoms[1].label, "C   ");
  const ZezMap none = ReadMapFile(std::string(RVX_TEST_DATA_DIR) + "/no_atoms.grd", MapFormat::Grd);
  EXPECT_EQ(none.atoms.AtomCount(), 0);
  EXPECT_EQ(none.grid.at(0, 2, 2), 0.0f);
}

}  // namespace
}  // namespace rvx
