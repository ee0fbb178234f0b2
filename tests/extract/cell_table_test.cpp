// Case table: the shipped file, its reading, and every way a broken file is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "CaseTableBuilder.h"
#include "CellTable.h"
#include "CubeConventions.h"
#include "RvxError.h"
#include "TempDir.h"

namespace rvx {
namespace {

// Reads the whole file in binary mode, so line endings reach the caller as raw bytes and the
// generator comparison below is exact to the byte.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Built from the RVX_DATA_DIR macro and kCellTableFileName, so it names the same file that
// LoadCellTable(RVX_DATA_DIR, ...) opens.
const std::string kShippedPath = std::string(RVX_DATA_DIR) + "/" + kCellTableFileName;

// The shipped file's 13 824 values, in order.
std::vector<std::string> ShippedValues() {
  std::vector<std::string> values;
  const std::string text = ReadText(kShippedPath);
  // Matches an optional minus and digits only. Because the loop stops after 256 × 54 = 13 824
  // matches, anything after the last record is never collected.
  std::regex number("-?[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
       it != std::sregex_iterator() && values.size() < 256u * 54u; ++it) {
    values.push_back(it->str());
  }
  return values;
}

// After every perLine-th value a newline takes the separator's place, and perLine 0 never breaks a
// line. The last value is followed too: {"1","2","3"} with "," and 2 gives "1,2\n3,".
std::string Join(const std::vector<std::string>& values, const std::string& separator,
                 int perLine) {
  std::string text;
  for (std::size_t n = 0; n < values.size(); ++n) {
    text += values[n];
    text += (perLine > 0 && (n + 1) % static_cast<std::size_t>(perLine) == 0) ? "\n" : separator;
  }
  return text;
}

std::size_t ValueIndex(int caseNumber, int valueInRecord) {
  // Records hold 54 values per case, and valueInRecord counts from 1. Case 17, value 54 is index
  // 17 × 54 + 53 = 971.
  return static_cast<std::size_t>(caseNumber * 54 + valueInRecord - 1);
}

// Compares the loaded flag as well as both tables. One call therefore shows a parse equal to the
// reference, or a store left untouched.
void ExpectSameTables(const CellTables& a, const CellTables& b) {
  EXPECT_EQ(a.CellEdgeTable, b.CellEdgeTable);
  EXPECT_EQ(a.CellTriangleTable, b.CellTriangleTable);
  EXPECT_EQ(a.CellTableLoaded, b.CellTableLoaded);
}

TEST(CellTableFile, GeneratorReproducesTheShippedFile) {
  // Rebuilding the table and formatting it must give the shipped text exactly.
  EXPECT_EQ(FormatCellTable(BuildCaseTable()), ReadText(kShippedPath));
}

// Each case's edge row lists exactly the edges its corners cut; triangles use only those, and
// together they use each cut edge; cases 0 and 255 are empty.
TEST(CellTableFile, ShippedRowsFollowTheContentRules) {
  CellTables tables;
  LoadCellTable(RVX_DATA_DIR, tables);
  ASSERT_TRUE(tables.CellTableLoaded);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const auto& edges = tables.CellEdgeTable[static_cast<std::size_t>(c)];
    const auto& triangles = tables.CellTriangleTable[static_cast<std::size_t>(c)];
    // Edge sets are kept as bit masks, with bit e for edge e and bit 0 unused. Case 17 cuts edges
    // 1, 4, 5 and 8, giving 0x132.
    unsigned listed = 0, cut = 0, used = 0;
    for (int e = 1; e <= 12; ++e) cut |= EdgeIsCut(c, e) ? 1u << e : 0u;
    // These bounds are checked first so the shifts below stay within a 32-bit mask and the reads
    // stay within the row: at most 12 edges and 3 × 10 triangle entries.
    ASSERT_LE(edges[0], 12);
    ASSERT_LE(triangles[0], 10);
    for (int p = 1; p <= edges[0]; ++p) listed |= 1u << edges[static_cast<std::size_t>(p)];
    for (int p = 1; p <= 3 * triangles[0]; ++p)
      used |= 1u << triangles[static_cast<std::size_t>(p)];
    EXPECT_EQ(listed, cut);
    EXPECT_EQ(used, cut);
    // Equal masks alone would pass a row that names an edge twice; matching the bit count to the
    // stored count rules duplicates out.
    EXPECT_EQ(__builtin_popcount(listed), edges[0]);
  }
}

// With every cut edge halved, each triangle's normal (b - a) x (c - a) leans towards the corners
// above the level.
TEST(CellTableFile, TrianglesTurnCounterClockwiseSeenFromAbove) {
  CellTables tables;
  LoadCellTable(RVX_DATA_DIR, tables);
  // Midpoint of edge e (1-based into kCubeEdges), taken from its two corner offsets. It stands for
  // the crossing point when every cut is halved.
  auto mid = [](int e) {
    const CubeEdge& edge = kCubeEdges[static_cast<std::size_t>(e - 1)];
    const CornerOffset& a = kCubeCorners[static_cast<std::size_t>(edge.from)];
    const CornerOffset& b = kCubeCorners[static_cast<std::size_t>(edge.to)];
    return std::array<double, 3>{(a.di + b.di) / 2.0, (a.dj + b.dj) / 2.0, (a.dk + b.dk) / 2.0};
  };
  // Cases 0 and 255 have no triangles and are skipped.
  for (int c = 1; c < 255; ++c) {
    const auto& row = tables.CellTriangleTable[static_cast<std::size_t>(c)];
    for (int t = 1; t <= row[0]; ++t) {
      SCOPED_TRACE("case " + std::to_string(c) + " triangle " + std::to_string(t));
      std::array<int, 3> e = {row[static_cast<std::size_t>(3 * t - 2)],
                              row[static_cast<std::size_t>(3 * t - 1)],
                              row[static_cast<std::size_t>(3 * t)]};
      auto a = mid(e[0]), b = mid(e[1]), d = mid(e[2]);
      std::array<double, 3> u = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      std::array<double, 3> v = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
      std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                 u[0] * v[1] - u[1] * v[0]};
      double lean = 0;
      for (int q : e) {
        const CubeEdge& edge = kCubeEdges[static_cast<std::size_t>(q - 1)];
        // Of the edge's two corners, the one whose bit is set in the case number is the one above
        // the level.
        const int above = ((c >> edge.from) & 1) != 0 ? edge.from : edge.to;
        const CornerOffset& corner = kCubeCorners[static_cast<std::size_t>(above)];
        auto m = mid(q);
        // Sums, over the three vertices, the dot product of the normal with the step from the edge
        // midpoint to its above corner. A positive total means the normal points into the above
        // side.
        lean += n[0] * (corner.di - m[0]) + n[1] * (corner.dj - m[1]) + n[2] * (corner.dk - m[2]);
      }
      EXPECT_GT(lean, 0.0);
    }
  }
}

TEST(CellTableFile, LayoutOfTheValuesDoesNotMatter) {
  const std::vector<std::string> values = ShippedValues();
  // Each layout must carry all 13 824 values, so that every parse works on the same full set.
  ASSERT_EQ(values.size(), 256u * 54u);
  const CellTables reference = ParseCellTable(ReadText(kShippedPath), "shipped");
  const std::vector<std::pair<std::string, std::string>> layouts = {
      {"one value per line", Join(values, "\n", 0)},
      {"one record per line, commas", Join(values, ",", 54)},
      {"commas and blanks, CRLF", Join(values, " ,  ", 54) + "\r\n"},
      {"tabs and runs of commas", Join(values, ",,\t", 27)},
      {"explicit plus signs", "+" + Join(values, " +", 0)},
  };
  for (const auto& [name, text] : layouts) {
    SCOPED_TRACE(name);
    // Each rewritten text must parse to tables equal to those of the shipped file.
    ExpectSameTables(ParseCellTable(text, name), reference);
  }
}

TEST(CellTableFile, NothingAfterTheLastTerminatorIsRead) {
  // 13 824 is a multiple of 54, so this text ends with a newline and each tail starts right after
  // the last record.
  const std::string text = Join(ShippedValues(), ",", 54);
  const CellTables reference = ParseCellTable(text, "plain");
  // The tails hold words, a stray pair of -98 terminators and an out-of-range 70000. None of them
  // may change the result or raise an error.
  for (const std::string tail : {"\n# a comment line, 1 2 3 x\n", "-98 -98", "abc,70000"}) {
    SCOPED_TRACE(tail);
    ExpectSameTables(ParseCellTable(text + tail, "with tail"), reference);
  }
}

// One corruption of the shipped values, together with the message text it must produce.
struct BrokenTable {
  std::string fault;
  int caseNumber;
  int valueInRecord;  // 0: cut the stream here instead of replacing a value
  std::string value;
  std::string expected;  // part of the message after the file name
};

TEST(CellTableFile, BrokenFilesAreRefusedNamingTheRecord) {
  // Case 17 = corners 0 and 4 above: cut edges 1, 4, 5, 8.
  const std::vector<BrokenTable> cases = {
      {"terminator_minus_98", 17, 54, "-98", "record of case 17: ends with -98"},
      {"ends_inside_last_record", 255, 0, "", "record of case 255, value 31: file ends early"},
      {"empty_file", 0, 0, "", "record of case 0, value 1: file ends early"},
      {"value_above_16_bits", 3, 12, "32768", "record of case 3, value 12: \"32768\" is not"},
      {"value_below_16_bits", 3, 5, "-32769", "record of case 3, value 5: \"-32769\" is not"},
      {"word_instead_of_value", 200, 30, "x12", "record of case 200, value 30: \"x12\""},
      {"decimal_point", 9, 10, "3.0", "record of case 9, value 10: \"3.0\""},
      {"edge_count_13", 17, 10, "13", "record of case 17: edge count 13"},
      {"edge_number_13", 17, 11, "13", "record of case 17: edge number 13"},
      {"uncut_edge_listed", 17, 11, "2", "record of case 17: edge 2 is listed but"},
      {"triangle_count_11", 17, 23, "11", "record of case 17: triangle count 11"},
      {"triangle_edge_not_listed", 17, 24, "9", "record of case 17: triangle 1 names edge 9"},
  };
  const std::vector<std::string> values = ShippedValues();
  for (const BrokenTable& broken : cases) {
    SCOPED_TRACE(broken.fault);
    std::vector<std::string> changed = values;
    // Truncation cases (valueInRecord 0) use value 1 of their record as the anchor.
    const std::size_t at = ValueIndex(broken.caseNumber, std::max(broken.valueInRecord, 1));
    if (broken.valueInRecord == 0) {
      // Case 255 keeps 30 values of its record, so the parser runs out at value 31. Case 0 keeps
      // no values at all, which gives the empty file.
      changed.resize(broken.caseNumber == 0 ? 0 : at + 30);
    } else {
      changed[at] = broken.value;
    }
    try {
      ParseCellTable(Join(changed, ",", 54), broken.fault + ".dat");
      // Reached only when parsing did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const RvxError& error) {
      // The label passed as the file name must lead the message, followed by ": " and the expected
      // text.
      EXPECT_NE(std::string(error.what()).find(broken.fault + ".dat: " + broken.expected),
                std::string::npos)
          << error.what();
    }
  }
}

// Each test gets its own temporary folder. dir_ is declared before folder_, so the folder exists
// when folder_ copies its path.
class CellTableFolder : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // any later load.
    std::ofstream(folder_ / kCellTableFileName, std::ios::binary) << text;
  }
  test::TempDir dir_{"rvx_cell_table"};
  std::filesystem::path folder_{dir_.path()};
};

TEST_F(CellTableFolder, MissingFileNamesThePathAndLeavesTablesAlone) {
  CellTables tables;
  // A marker value that a partial load would overwrite.
  tables.CellEdgeTable[1][0] = 7;
  try {
    LoadCellTable(folder_.string(), tables);
    ADD_FAILURE() << "loaded a missing file";
  } catch (const RvxError& error) {
    EXPECT_NE(std::string(error.what()).find((folder_ / kCellTableFileName).string()),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(tables.CellTableLoaded);
  EXPECT_EQ(tables.CellEdgeTable[1][0], 7);
}

// A folder or a named pipe in the file's place says what it is; the pipe must not hang the load.
TEST_F(CellTableFolder, SomethingOtherThanAFileIsNamedForWhatItIs) {
  const std::string path = (folder_ / kCellTableFileName).string();
  const std::pair<const char*, std::string> cases[] = {
      {"folder", path + ": cannot read: it is a folder, not a file"},
      {"pipe", path + ": cannot read: it is a named pipe (FIFO), not a file"}};
  for (const auto& [kind, message] : cases) {
    // Clears whatever the previous case left at the path before making the next kind of entry.
    std::filesystem::remove_all(path);
    if (std::string(kind) == "folder") {
      std::filesystem::create_directory(path);
    } else {
      // A named pipe with no writer. The load must report it rather than block on open or read.
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    CellTables tables;
    try {
      LoadCellTable(folder_.string(), tables);
      ADD_FAILURE() << kind << " loaded";
    } catch (const RvxError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
    EXPECT_FALSE(tables.CellTableLoaded);
  }
}

TEST_F(CellTableFolder, FailedLoadKeepsEarlierTables) {
  std::vector<std::string> values = ShippedValues();
  // Puts -98 in place of the last value of case 17's record, making a broken file for the
  // temporary folder.
  values[ValueIndex(17, 54)] = "-98";
  Write(Join(values, ",", 54));
  CellTables tables;
  LoadCellTable(RVX_DATA_DIR, tables);
  // Snapshot of a good load, used to show that the failed second load leaves it untouched.
  const CellTables before = tables;
  EXPECT_THROW(LoadCellTable(folder_.string(), tables), RvxError);
  ExpectSameTables(tables, before);
}

// Once loaded, a changed file on disk has no effect until the next run.
TEST_F(CellTableFolder, EnsureReadsTheFileOncePerRun) {
  Write(ReadText(kShippedPath));
  CellTables tables;
  EnsureCellTable(folder_.string(), tables);
  ASSERT_TRUE(tables.CellTableLoaded);
  const CellTables first = tables;
  Write("garbage");
  // Garbage on disk neither throws nor gets loaded: once CellTableLoaded is set, the file is not
  // read again.
  EXPECT_NO_THROW(EnsureCellTable(folder_.string(), tables));
  ExpectSameTables(tables, first);
}

}  // namespace
}  // namespace rvx
