// The three map readers on small written fixtures: placement, limits, atoms, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "MapFixtures.h"
#include "MapTextReader.h"
#include "RvxError.h"
#include "SyntheticMap.h"

namespace rvx {
namespace {

using fixtures::NameFor;
using fixtures::ReadAs;
using fixtures::TinyMap;
using fixtures::WriteAs;

// Tests that loop over this array hold every reader to the same result.
const MapFormat kAllFormats[] = {MapFormat::Mt1, MapFormat::Fou, MapFormat::Grd};

// Turns the outcome of a read into one string so cases can compare it exactly: a refusal's own
// message as it stands, any other RvxError with an "RvxError: " prefix, and "accepted" when the
// read returns. InputRefused is caught first so a refusal never takes the prefix; exceptions of
// other types are not caught and fail the test.
std::string RefusalOf(const std::string& bytes, MapFormat format) {
  try {
    ReadAs(bytes, format);
  } catch (const InputRefused& refused) {
    return refused.what();
  } catch (const RvxError& error) {
    return std::string("RvxError: ") + error.what();
  }
  return "accepted";
}

TEST(MapReaders, EveryValueLandsAtItsGridPointAndPlaneZeroStaysZero) {
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = ReadAs(WriteAs(TinyMap(), format), format);
    EXPECT_EQ(map.format, format);
    EXPECT_EQ(map.header.nx, 3.0f);
    EXPECT_EQ(map.header.ny, 4.0f);
    EXPECT_EQ(map.header.nz, 5.0f);
    // The grid holds index 0 on each axis as well, so 3 x 4 x 5 points take 4 x 5 x 6 = 120
    // floats; the loops below check that plane zero is all 0 and that every other point holds i +
    // 10j + 100k, which names its own place.
    ASSERT_EQ(map.grid.data.size(), 4u * 5u * 6u);
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 4; ++j)
        for (int k = 0; k <= 5; ++k) {
          const float expected =
              (i == 0 || j == 0 || k == 0) ? 0.0f : static_cast<float>(i + 10 * j + 100 * k);
          ASSERT_EQ(map.grid.at(i, j, k), expected) << i << "," << j << "," << k;
        }
    // Plane zero is left out of the range: 111 is point (1,1,1) and 543 is 3 + 40 + 500 at
    // (3,4,5).
    EXPECT_EQ(map.header.minValue, 111.0f);
    EXPECT_EQ(map.header.maxValue, 543.0f);
  }
}

// 69 sections are copied as two full blocks of sections and a partial one; 7 points along y
// leave a remainder after groups of four. Both are places where a block-wise copy goes wrong.
mapwriter::MapDescription BlockCrossingMap() {
  mapwriter::MapDescription map = TinyMap();
  map.nx = 3;
  map.ny = 7;
  map.nz = 69;
  // Filling first and then setting every point from index 1 leaves plane zero at 0; the largest
  // value, 3 + 70 + 6900 = 6973, stays under the 10000 limit.
  map.fill(0.0f);
  for (int k = 1; k <= map.nz; ++k)
    for (int j = 1; j <= map.ny; ++j)
      for (int i = 1; i <= map.nx; ++i) map.at(i, j, k) = static_cast<float>(i + 10 * j + 100 * k);
  return map;
}

TEST(MapReaders, GridsSpanningSeveralSectionBlocksArePlacedExactly) {
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = ReadAs(WriteAs(BlockCrossingMap(), format), format);
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 7; ++j)
        for (int k = 0; k <= 69; ++k) {
          const float expected =
              (i == 0 || j == 0 || k == 0) ? 0.0f : static_cast<float>(i + 10 * j + 100 * k);
          ASSERT_EQ(map.grid.at(i, j, k), expected) << i << "," << j << "," << k;
        }
    EXPECT_EQ(map.header.minValue, 111.0f);
    EXPECT_EQ(map.header.maxValue, 6973.0f);
  }
}

// Sections wider than the text readers' staging buffer are placed one at a time.
TEST(MapReaders, WideTextSectionsArePlacedOneAtATime) {
  mapwriter::MapDescription wide;
  wide.title = "wide";
  wide.nx = 1100;
  wide.ny = 960;  // 4.2 MB of floats per section
  wide.nz = 2;
  wide.fill(0.0f);
  // The moduli keep every value small, at most 6 + 80 + 200 = 286, so the wide grid stays under
  // the density limit while neighbouring points still differ.
  auto value = [](int i, int j, int k) {
    return static_cast<float>(i % 7 + 10 * (j % 9) + 100 * k);
  };
  for (int k = 1; k <= wide.nz; ++k)
    for (int j = 1; j <= wide.ny; ++j)
      for (int i = 1; i <= wide.nx; ++i) wide.at(i, j, k) = value(i, j, k);
  wide.axes = {{{0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}}};
  wide.boxCentre = {1.0f, 1.0f, 1.0f};
  // Edges of one less than the counts make the .grd step edge / (n - 1) come to 1 along each axis.
  wide.boxEdges = {1099.0f, 959.0f, 1.0f};
  for (MapFormat format : {MapFormat::Fou, MapFormat::Grd}) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = ReadAs(WriteAs(wide, format), format);
    for (int i = 0; i <= wide.nx; ++i)
      for (int j = 0; j <= wide.ny; ++j)
        for (int k = 0; k <= wide.nz; ++k) {
          const float expected = (i == 0 || j == 0 || k == 0) ? 0.0f : value(i, j, k);
          ASSERT_EQ(map.grid.at(i, j, k), expected) << i << "," << j << "," << k;
        }
  }
}

TEST(MapReaders, FirstOffenderInFileOrderDecidesInsideABlock) {
  // In section 50, (2, 5) comes before (3, 1) in .mt1 and .fou (x outer, y inner), but after
  // it in .grd (y outer, x inner).
  struct Case {
    MapFormat format;
    const char* expected;
  };
  const Case cases[] = {{MapFormat::Mt1, "Your input data looks strange, ZEZ > 10000"},
                        {MapFormat::Fou, "Your input data looks strange, ZEZ > 10000"},
                        {MapFormat::Grd, "Your input data looks strange, ZEZ < -10000"}};
  for (const Case& c : cases) {
    mapwriter::MapDescription map = BlockCrossingMap();
    map.at(2, 5, 50) = 20000.0f;
    map.at(3, 1, 50) = -20000.0f;
    // Only values beyond 10000 in size count as offenders, so this extreme but allowed value does
    // not end the read.
    map.at(1, 1, 49) = 9999.0f;  // in range, and earlier
    EXPECT_EQ(RefusalOf(WriteAs(map, c.format), c.format), c.expected) << MapFormatName(c.format);
  }
}

TEST(MapReaders, HeaderAndCellOfMt1AndFou) {
  mapwriter::MapDescription tiny = TinyMap();
  // The matrix is given row by row; with origin (0.5, 0.25, 0), corner 1 works out as (2 * -0.5 +
  // 0.5 * 0, 3 * -0.25, 0) = (-1, -0.75, 0).
  tiny.cellMatrix = {2, 0, 0.5f, 0, 3, 0, 0, 0, 4};
  tiny.origin = {0.5f, 0.25f, 0};
  tiny.constants = {2, 3, 4, 90, 97.5f, 90};
  for (MapFormat format : {MapFormat::Mt1, MapFormat::Fou}) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = ReadAs(WriteAs(tiny, format), format);
    EXPECT_EQ(map.header.x0, -1.0f);
    EXPECT_EQ(map.header.dx, 0.5f);
    EXPECT_EQ(map.header.y0, 2.0f);
    EXPECT_EQ(map.header.dy, 0.25f);
    EXPECT_EQ(map.header.z0, 0.0f);
    EXPECT_EQ(map.header.dz, 1.0f);
    EXPECT_EQ(map.cell.CellMatrix[0][2], 0.5f);  // row 1, column 3
    EXPECT_EQ(map.cell.CellMatrix[1][1], 3.0f);
    EXPECT_EQ(map.cell.CellOrigin[1], 0.25f);
    EXPECT_EQ(map.cell.CellConstants[4], 97.5f);
    // Corner 1 is the fractional (0,0,0): CellMatrix * (-origin).
    EXPECT_EQ(map.cell.CellCorners[0].x, -1.0f);
    EXPECT_EQ(map.cell.CellCorners[0].y, -0.75f);
    EXPECT_EQ(map.cell.CellCorners[0].z, 0.0f);
  }
}

TEST(MapReaders, AtomNumbersArePlacedByRecordPosition) {
  mapwriter::MapDescription tiny = TinyMap();
  mapwriter::AtomRecord atom;
  atom.label = "Q";
  // Numbers 1 to 13 fill the record after the label, fourteen words in all, so each stored value
  // shows which position it was taken from.
  for (int m = 0; m < 13; ++m)
    atom.numbers[static_cast<std::size_t>(m)] = static_cast<float>(m + 1);
  tiny.atoms = {atom};
  for (MapFormat format : {MapFormat::Mt1, MapFormat::Fou}) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = ReadAs(WriteAs(tiny, format), format);
    ASSERT_EQ(map.atoms.AtomCount(), 1);
    // Numbers 4-6 are the coordinates (identity cell, origin 0); 1, 2 and 7-13 are kept in
    // order and number 3 is not; the element row stays 0.
    const Atom& atom = map.atoms.Atoms[0];
    EXPECT_EQ(atom.position, (Vec3{4, 5, 6}));
    EXPECT_EQ(atom.numbers, (std::array<float, kAtomNumbers>{1, 2, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(atom.elementRow, 0);
    // The one-letter label comes back padded with blanks to four characters.
    EXPECT_EQ(atom.label, "Q   ");
  }
}

TEST(MapReaders, DensityLimitsAreInclusiveAndTheFirstOffenderDecides) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, float>> values;  // (k, value) written at point (2, 3, k)
    const char* expected;
  };
  // Exactly 10000 and -10000 are accepted, so the limits are inclusive; of two offenders the one
  // at the lower k, written earlier, decides, and an infinite value counts as above the limit.
  const Case cases[] = {
      {"bounds accepted", {{2, 10000.0f}, {4, -10000.0f}}, "accepted"},
      {"above", {{3, 10000.5f}}, "Your input data looks strange, ZEZ > 10000"},
      {"below", {{3, -10001.0f}}, "Your input data looks strange, ZEZ < -10000"},
      {"below before above",
       {{2, -20000.0f}, {5, 20000.0f}},
       "Your input data looks strange, ZEZ < -10000"},
      {"above before below", {{1, 1e6f}, {2, -1e6f}}, "Your input data looks strange, ZEZ > 10000"},
      {"infinity", {{5, INFINITY}}, "Your input data looks strange, ZEZ > 10000"},
  };
  for (MapFormat format : kAllFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(MapFormatName(format)) + ": " + c.name);
      mapwriter::MapDescription tiny = TinyMap();
      for (const auto& [k, v] : c.values) tiny.at(2, 3, k) = v;
      EXPECT_EQ(RefusalOf(WriteAs(tiny, format), format), c.expected);
    }
  }
  // The bound values themselves are kept and become the map's range.
  for (MapFormat format : kAllFormats) {
    mapwriter::MapDescription tiny = TinyMap();
    tiny.at(2, 3, 4) = 10000.0f;
    tiny.at(1, 1, 1) = -10000.0f;
    const ZezMap map = ReadAs(WriteAs(tiny, format), format);
    EXPECT_EQ(map.header.maxValue, 10000.0f);
    EXPECT_EQ(map.header.minValue, -10000.0f);
  }
}

// Numbers beyond double range are sized by their digits and exponent, not by how they are
// written: "0." and 400 zeros and a 1 is tiny, "1" and 400 zeros and "e-10" is huge.
TEST(MapReaders, NumbersBeyondDoubleRangeAreSizedByTheirMagnitude) {
  const std::string zeros(400, '0');
  const std::pair<std::string, float> cases[] = {
      {"0." + zeros + "1", 0.0f},
      {"-0." + zeros + "1", -0.0f},
      {"1" + zeros + "e-10", INFINITY},
      {"-1" + zeros + "e-10", -INFINITY},
      {"+1" + zeros, INFINITY},
      {"1e400", INFINITY},
      {"1e-400", 0.0f},
      {"0.001e-320", 0.0f},
      {zeros + "5e-400", 0.0f},
      {"123" + zeros + "e-450", 0.0f},     // about 1.2e-48: tiny, not huge
      {"0." + zeros + "7e450", INFINITY},  // about 7e49
      {"1e99999999999999999999999", INFINITY},
      {"1e-99999999999999999999999", 0.0f},
      {"0e99999", 0.0f},
      {"1e39", INFINITY},  // beyond float, within double
      {"1e-50", 0.0f},
      {"1e-40", 1e-40f},  // a float denormal
  };
  for (const auto& [text, expected] : cases) {
    // The field after the number checks that the reader consumed the whole long number and no
    // more.
    const std::string line = text + " 7\n";
    const std::string name = "number";
    maptext::TextReader in(line, name);
    const float value = in.Real();
    EXPECT_EQ(value, expected) << text.substr(0, 60);
    // signbit tells -0.0 from 0.0, which EXPECT_EQ alone treats as equal.
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text.substr(0, 60);
    EXPECT_EQ(in.Real(), 7.0f) << "the field after it";
  }
  // In a map: the tiny value is a 0 density, the huge one is refused as above the limit.
  for (MapFormat format : {MapFormat::Fou, MapFormat::Grd}) {
    SCOPED_TRACE(MapFormatName(format));
    // The value's field is where the text of two maps differing only there differs.
    mapwriter::MapDescription tiny = TinyMap();
    tiny.at(2, 3, 4) = 0.5f;
    const std::string bytes = WriteAs(tiny, format);
    tiny.at(2, 3, 4) = 0.25f;
    const std::string other = WriteAs(tiny, format);
    // std::mismatch gives the first differing byte; the two loops then widen it to the whole field
    // around it with EndsField, so the written number is replaced however the writer formats it.
    const auto differ = std::mismatch(bytes.begin(), bytes.end(), other.begin(), other.end());
    ASSERT_NE(differ.first, bytes.end());
    const std::size_t at = static_cast<std::size_t>(differ.first - bytes.begin());
    std::size_t start = at, end = at;
    while (start > 0 && !maptext::EndsField(bytes[start - 1])) --start;
    while (end < bytes.size() && !maptext::EndsField(bytes[end])) ++end;
    auto with = [&](const std::string& number) {
      std::string changed = bytes;
      changed.replace(start, end - start, number);
      return changed;
    };
    const ZezMap map = ReadAs(with("0." + zeros + "1"), format);
    EXPECT_EQ(map.grid.at(2, 3, 4), 0.0f);
    // The huge number reads as infinity and is therefore refused like any value above 10000.
    EXPECT_EQ(RefusalOf(with("1" + zeros + "e-10"), format),
              "Your input data looks strange, ZEZ > 10000");
  }
}

// A million-point .mt1 grid with two full blocks of 32 sections and a partial one: the grid is
// whole, the range spans both ends of the x axis, and of two bad values the first in file order
// (section, then x, then y) decides, whichever block or half of the grid holds it.
TEST(MapReaders, LargeMt1IsWholeAndTheFirstOffenderDecides) {
  // 130 x 100 x 81 = 1,053,000 points; 81 sections make two blocks of 32 and one of 17.
  const mapwriter::MapDescription big = mapwriter::SmoothMap(130, 100, 81, 3);
  {
    mapwriter::MapDescription extremes = big;
    extremes.at(128, 99, 80) = 9999.0f;  // upper half, partial block
    extremes.at(2, 1, 3) = -9999.0f;     // lower half, first block
    const ZezMap map = ReadAs(WriteAs(extremes, MapFormat::Mt1), MapFormat::Mt1);
    EXPECT_EQ(map.header.maxValue, 9999.0f);
    EXPECT_EQ(map.header.minValue, -9999.0f);
    // Every point is compared, so a block copied to the wrong place or a lost remainder shows as a
    // nonzero count.
    std::size_t wrong = 0;
    for (int i = 1; i <= 130; ++i)
      for (int j = 1; j <= 100; ++j)
        for (int k = 1; k <= 81; ++k) wrong += map.grid.at(i, j, k) != extremes.at(i, j, k);
    EXPECT_EQ(wrong, 0u);
  }
  struct Case {
    const char* name;
    std::array<int, 3> below, above;  // points set to -20000 and to 20000
    const char* expected;
  };
  // Traced in file order, section first: in the first case -20000 sits in section 40 and +20000 in
  // section 50, so the below message wins; in the third both sit in section 40 and x = 3 comes
  // before x = 120, so the above message wins.
  const Case cases[] = {
      {"same block, upper half first", {120, 5, 40}, {3, 7, 50}, "ZEZ < -10000"},
      {"same block, lower half first", {120, 5, 50}, {3, 7, 40}, "ZEZ > 10000"},
      {"same section, lower x first", {120, 1, 40}, {3, 99, 40}, "ZEZ > 10000"},
      {"upper half in the earlier block", {120, 5, 10}, {3, 7, 40}, "ZEZ < -10000"},
      {"lower half in the earlier block", {120, 5, 40}, {3, 7, 10}, "ZEZ > 10000"},
      {"partial block after a full one", {120, 5, 70}, {3, 7, 20}, "ZEZ > 10000"},
  };
  for (const Case& c : cases) {
    mapwriter::MapDescription bad = big;
    bad.at(c.below[0], c.below[1], c.below[2]) = -20000.0f;
    bad.at(c.above[0], c.above[1], c.above[2]) = 20000.0f;
    EXPECT_EQ(RefusalOf(WriteAs(bad, MapFormat::Mt1), MapFormat::Mt1),
              std::string("Your input data looks strange, ") + c.expected)
        << c.name;
  }
}

TEST(MapReaders, NanDensityIsAnErrorNotAValue) {
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    mapwriter::MapDescription tiny = TinyMap();
    tiny.at(3, 4, 5) = NAN;
    // A NaN is not refused like an out-of-range value: the result is a plain error whose message
    // starts with the fixture's file name and says the value is not a number.
    const std::string result = RefusalOf(WriteAs(tiny, format), format);
    EXPECT_EQ(result.rfind("RvxError: fixture.", 0), 0u) << result;
    EXPECT_NE(result.find("not a number (NaN)"), std::string::npos) << result;
  }
}

TEST(MapReaders, FouLabelsArePaddedToFourOrRefused) {
  // Labels of one to four characters are padded with blanks to four; "H " counts as two
  // characters, so trailing blanks are part of the length.
  const std::pair<std::string, std::string> cases[] = {
      {"C", "C   "}, {"Cl", "Cl  "}, {"Q12", "Q12 "}, {"Fe1A", "Fe1A"}, {"H ", "H   "}};
  for (const auto& [label, stored] : cases) {
    mapwriter::MapDescription tiny = TinyMap();
    tiny.atoms[1].label = label;
    const ZezMap map = ReadAs(WriteAs(tiny, MapFormat::Fou), MapFormat::Fou);
    EXPECT_EQ(map.atoms.Atoms[1].label, stored) << label;
  }
  // Five characters, none at all, and "C1" with four trailing blanks, six in all, are each refused
  // with the same message.
  for (const std::string label : {"ABCDE", "", "C1    "}) {
    mapwriter::MapDescription tiny = TinyMap();
    tiny.atoms[1].label = label;
    EXPECT_EQ(RefusalOf(WriteAs(tiny, MapFormat::Fou), MapFormat::Fou),
              "Your atom name looks strange, name lengh  <> [1,2,3,4]")
        << '"' << label << '"';
  }
}

TEST(MapReaders, FouRecordsLongerThanFourteenWordsSkipLines) {
  mapwriter::MapDescription tiny = TinyMap();
  tiny.wordsPerAtom = 16;  // the writer adds two lines of text after each record
  const std::string bytes = WriteAs(tiny, MapFormat::Fou);
  // This confirms the writer really put the extra words in the text, so the test cannot pass on a
  // plain file.
  ASSERT_NE(bytes.find(" EXTRA 15"), std::string::npos);
  const ZezMap map = ReadAs(bytes, MapFormat::Fou);
  ASSERT_EQ(map.atoms.AtomCount(), 2);
  // The second atom still lands right, so the reader skipped the extra lines of the first record
  // and stayed in step.
  EXPECT_EQ(map.atoms.Atoms[1].label, "Cl  ");
  EXPECT_EQ(map.atoms.Atoms[1].position.x, 0.5f);
}

TEST(MapReaders, Mt1RefusesRecordsOfOtherThanFourteenWords) {
  // Too few, too many and zero words per record are all refused, not only larger counts.
  for (int words : {13, 15, 0}) {
    mapwriter::MapDescription tiny = TinyMap();
    tiny.wordsPerAtom = words;
    EXPECT_THROW(ReadAs(WriteAs(tiny, MapFormat::Mt1), MapFormat::Mt1), InputRefused) << words;
  }
}

TEST(MapReaders, MapWithoutAtomsStillGetsItsCellCorners) {
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    mapwriter::MapDescription tiny = TinyMap();
    tiny.atoms.clear();
    // For .mt1 and .fou the cell of twice the identity puts corner 7 at (2, 2, 2); the .grd result
    // shows its cell is not taken from this matrix.
    tiny.cellMatrix = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    const ZezMap map = ReadAs(WriteAs(tiny, format), format);
    EXPECT_EQ(map.atoms.AtomCount(), 0);
    EXPECT_TRUE(map.atoms.Atoms.empty());
    // Corner 7 is the fractional (1,1,1); .grd has the identity cell and origin c - e/2 = 0.
    const float far = format == MapFormat::Grd ? 1.0f : 2.0f;
    EXPECT_EQ(map.cell.CellCorners[6].x, far);
    EXPECT_EQ(map.cell.CellCorners[6].y, far);
    EXPECT_EQ(map.cell.CellCorners[6].z, far);
  }
}

TEST(MapReaders, GrdDerivesCellAndReadsFixedColumnAtoms) {
  mapwriter::MapDescription map;
  map.nx = 11;
  map.ny = 3;
  map.nz = 2;
  map.fill(1.0f);
  map.boxCentre = {4.0f, 5.0f, 6.0f};
  map.boxEdges = {20.0f, 4.0f, 1.0f};
  std::string bytes = mapwriter::WriteGrd(map);
  // The atom line of the edge-case list: O in column 1, numbers in columns 10, 20 and 30.
  const std::string atomLine = "O        1.234     5.678     9.012";
  ASSERT_EQ(atomLine.substr(9, 5), "1.234");
  ASSERT_EQ(atomLine.substr(19, 5), "5.678");
  ASSERT_EQ(atomLine.substr(29, 5), "9.012");
  const std::size_t countLine = bytes.find(" ATOMS\n 0\n");
  ASSERT_NE(countLine, std::string::npos);
  // The ten replaced characters are exactly " ATOMS\n 0\n"; the count becomes 1 and the atom line
  // follows it.
  bytes.replace(countLine, 10, " ATOMS\n 1\n" + atomLine + "\n");
  const ZezMap read = ReadAs(bytes, MapFormat::Grd);
  EXPECT_EQ(read.header.dx, 2.0f);  // 20 / (11 - 1)
  EXPECT_EQ(read.header.dy, 2.0f);
  EXPECT_EQ(read.header.dz, 1.0f);
  EXPECT_EQ(read.header.x0, 0.0f);
  // The origin is centre minus half the edge: 4 - 10 = -6, 5 - 2 = 3 and 6 - 0.5 = 5.5; the steps
  // are 20 / 10 = 2, 4 / 2 = 2 and 1 / 1 = 1.
  EXPECT_EQ(read.cell.CellOrigin, (std::array<float, 3>{-6.0f, 3.0f, 5.5f}));
  EXPECT_EQ(read.cell.CellConstants, (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  ASSERT_EQ(read.atoms.AtomCount(), 1);
  const Atom& atom = read.atoms.Atoms[0];
  EXPECT_EQ(atom.label, "O   ");
  // Display = fractional - origin with the identity cell.
  EXPECT_FLOAT_EQ(atom.position.x, 1.234f + 6.0f);
  EXPECT_FLOAT_EQ(atom.position.y, 5.678f - 3.0f);
  EXPECT_FLOAT_EQ(atom.position.z, 9.012f - 5.5f);
  // A .grd atom line carries only the three coordinates, so all the other numbers stay 0.
  for (float number : atom.numbers) EXPECT_EQ(number, 0.0f);
  EXPECT_EQ(atom.elementRow, 0);
}

TEST(MapReaders, GrdAtomFieldsAreReadLeniently) {
  // Each field starts in column 10; blanks before and inside it are skipped and text after the
  // number is ignored, while a field with no number, a line ending before column 10, or "inf"
  // reads 0.
  const std::pair<std::string, float> cases[] = {{"C            2.5", 2.5f},
                                                 {"C        -1 . 5", -1.5f},
                                                 {"C        7.25xyz", 7.25f},
                                                 {"C        abc", 0.0f},
                                                 {"C", 0.0f},
                                                 {"C           +3", 3.0f},
                                                 {"C        inf", 0.0f},
                                                 {"C        1.5e2", 150.0f}};
  for (const auto& [line, x] : cases) {
    mapwriter::MapDescription map = TinyMap();
    map.atoms.clear();
    std::string bytes = mapwriter::WriteGrd(map);
    bytes.replace(bytes.find(" ATOMS\n 0\n"), 10, " ATOMS\n 1\n" + line + "\n");
    const ZezMap read = ReadAs(bytes, MapFormat::Grd);
    // Origin x is c - e/2 = 0 for the tiny map.
    EXPECT_EQ(read.atoms.Atoms[0].position.x, x) << line;
  }
}

// The same map in the spellings a free-format reader must accept.
TEST(MapReaders, TextSeparatorsAndLineEndsGiveTheSameMap) {
  struct Style {
    const char* name;
    std::string lineEnd, separator;
    bool finalLineEnd;
  };
  const Style styles[] = {{"plain", "\n", " ", true},
                          {"crlf", "\r\n", " ", true},
                          {"commas", "\n", ",", true},
                          {"blank comma blank", "\n", " , ", true},
                          {"tabs", "\n", "\t", true},
                          {"trailing blanks", "  \n", "  ", true},
                          {"no final line end", "\n", " ", false}};
  for (MapFormat format : {MapFormat::Fou, MapFormat::Grd}) {
    // The reference is the map read from the writer's default style for each format.
    const ZezMap reference = ReadAs(WriteAs(TinyMap(), format), format);
    for (const Style& s : styles) {
      SCOPED_TRACE(std::string(MapFormatName(format)) + ": " + s.name);
      // The exact styles are the base, so each case differs from the reference only in its line
      // end, separator and final line end.
      mapwriter::TextStyle style =
          format == MapFormat::Fou ? fixtures::ExactFou() : fixtures::ExactGrd();
      style.lineEnd = s.lineEnd;
      style.separator = s.separator;
      style.finalLineEnd = s.finalLineEnd;
      const std::string bytes = format == MapFormat::Fou ? mapwriter::WriteFou(TinyMap(), style)
                                                         : mapwriter::WriteGrd(TinyMap(), style);
      const ZezMap map = ReadAs(bytes, format);
      EXPECT_EQ(map.grid.data, reference.grid.data);
      EXPECT_EQ(map.atoms.Atoms, reference.atoms.Atoms);
      EXPECT_EQ(map.cell.CellOrigin, reference.cell.CellOrigin);
    }
  }
}

TEST(MapReaders, UnreadableFieldsNameTheLineAndTheText) {
  const std::string good = WriteAs(TinyMap(), MapFormat::Fou);
  // Line 19 is the first line of values of section 1.
  const std::size_t section = good.find(" SECTION 1\n");
  // From the SECTION line, the first search finds its end and the second the end of the line after
  // it, so valueLine is the start of the line after that one.
  const std::size_t valueLine = good.find('\n', good.find('\n', section) + 1) + 1;
  struct Case {
    std::string replacement;
    std::string expected;
  };
  const Case cases[] = {
      {"x", "fixture.fou: line 17: expected a number, found \"x\""},
      {"1.2.3", "fixture.fou: line 17: expected a number, found \"1.2.3\""},
      {"1.0-2.0", "fixture.fou: line 17: expected a number, found \"1.0-2.0\""},
      {"+-1", "fixture.fou: line 17: expected a number, found \"+-1\""},
      {",", "fixture.fou: line 17: expected a number, found an empty field"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    // The first field of that line, up to the next blank, is swapped for the replacement and a
    // blank, so the rest of the line is unchanged.
    const std::size_t end = bytes.find(' ', valueLine + 1);
    bytes.replace(valueLine, end - valueLine, c.replacement + " ");
    EXPECT_EQ(RefusalOf(bytes, MapFormat::Fou), "RvxError: " + c.expected) << c.replacement;
  }
}

TEST(MapReaders, BadCountsAndCellsAreErrorsBeforeAnyAllocation) {
  struct Case {
    const char* name;
    std::array<long long, 3> counts;
    long long atoms;
    const char* fragment;
  };
  // Counts must lie in 1 to 32767; the largest allowed grid fails with the file ending early
  // rather than with any failure to hold its roughly 3.5e13 points.
  const Case cases[] = {
      {"nx zero", {0, 4, 5}, 2, "grid count nx = 0 is outside 1 to 32767"},
      {"ny negative", {3, -4, 5}, 2, "grid count ny = -4 is outside 1 to 32767"},
      {"nz too large", {3, 4, 32768}, 2, "grid count nz = 32768 is outside 1 to 32767"},
      {"header promises the largest grid", {32767, 32767, 32767}, 2, "file ends"},
      {"atom count too large", {3, 4, 5}, 40000, "atom count 40000 is above 32767"},
  };
  for (MapFormat format : kAllFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(MapFormatName(format)) + ": " + c.name);
      mapwriter::MapDescription tiny = TinyMap();
      tiny.declaredCounts = c.counts;
      tiny.declaredAtomCount = c.atoms;
      const std::string result = RefusalOf(WriteAs(tiny, format), format);
      EXPECT_EQ(result.rfind("RvxError: fixture.", 0), 0u) << result;
      EXPECT_NE(result.find(c.fragment), std::string::npos) << result;
    }
  }
  mapwriter::MapDescription negative = TinyMap();
  negative.declaredAtomCount = -1;
  // Byte 508 is 188 + 240 + 66 + 14, where the atom header of this fixture ends.
  EXPECT_NE(RefusalOf(WriteAs(negative, MapFormat::Mt1), MapFormat::Mt1)
                .find("fixture.mt1: byte 508: atom count -1 is negative"),
            std::string::npos);
  // A .fou file with a non-positive atom count simply has no atoms.
  EXPECT_EQ(ReadAs(WriteAs(negative, MapFormat::Fou), MapFormat::Fou).atoms.AtomCount(), 0);

  for (MapFormat format : {MapFormat::Mt1, MapFormat::Fou}) {
    mapwriter::MapDescription singular = TinyMap();
    // Row 2 is twice row 1, so the determinant is 0 and the matrix has no inverse.
    singular.cellMatrix = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    EXPECT_NE(RefusalOf(WriteAs(singular, format), format).find("the cell matrix is singular"),
              std::string::npos);
  }
  mapwriter::MapDescription onePoint = TinyMap();
  // With nx = 1 the .grd step edge / (nx - 1) divides by zero and gives inf.
  onePoint.declaredCounts = std::array<long long, 3>{1, 4, 5};
  EXPECT_NE(
      RefusalOf(WriteAs(onePoint, MapFormat::Grd), MapFormat::Grd).find("dx = inf is not finite"),
      std::string::npos);
}

TEST(MapReaders, Mt1TruncationSaysHowManyBytesWereExpected) {
  const std::string bytes = WriteAs(TinyMap(), MapFormat::Mt1);
  // 188 header bytes, 5 sections of 48 bytes with 10 + 4 * 14 filler, 14 atom header bytes,
  // 2 atoms of 58 bytes.
  ASSERT_EQ(bytes.size(), 188u + 240u + 66u + 14u + 116u);
  // The expected figure is the end of the piece being read, not the file size: a cut at 300 falls
  // in the piece ending at byte 508, and one byte short of the whole file asks for all 624.
  EXPECT_EQ(RefusalOf(bytes.substr(0, 100), MapFormat::Mt1),
            "RvxError: fixture.mt1: file ends after 100 bytes, 104 expected");
  EXPECT_EQ(RefusalOf(bytes.substr(0, 300), MapFormat::Mt1),
            "RvxError: fixture.mt1: file ends after 300 bytes, 508 expected");
  EXPECT_EQ(RefusalOf(bytes.substr(0, bytes.size() - 1), MapFormat::Mt1),
            "RvxError: fixture.mt1: file ends after 623 bytes, 624 expected");
}

// Every prefix of a file either fails cleanly with an error or, for text cut inside its last
// number, still reads; a prefix that ends before the last line must fail.
TEST(MapReaders, EveryPrefixFailsCleanly) {
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    mapwriter::MapDescription tiny = TinyMap();
    tiny.nz = 2;
    // Two sections of 3 x 4 points keep the files small enough to try every prefix and every byte.
    tiny.values.resize(3 * 4 * 2);
    const std::string bytes = WriteAs(tiny, format);
    const std::size_t trimmed = bytes.find_last_not_of("\n");
    // For .mt1 every shorter prefix must fail; for text, trailing newlines are skipped first, so
    // lastLine is the start of the last non-blank line, and only prefixes reaching into that line
    // may read.
    const std::size_t lastLine =
        format == MapFormat::Mt1 ? bytes.size() : bytes.rfind('\n', trimmed) + 1;
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      try {
        ReadAs(bytes.substr(0, length), format);
        EXPECT_GE(length, lastLine) << "a prefix of " << length << " bytes was read";
      } catch (const RvxError&) {
      }
    }
  }
}

// Any single byte replaced by a troublesome one gives a map or a clean error, never a crash
// (run under the sanitizers, this also catches reads out of bounds).
TEST(MapReaders, CorruptedBytesGiveAMapOrAnError) {
  // Each byte of the file is replaced in turn by each of these; whatever still reads must keep one
  // float per point including plane zero and a minimum not above its maximum.
  const char replacements[] = {'\0', '\xff', '\x7f', '9', '-', '\n', '\r', ' ', ',', 'e'};
  for (MapFormat format : kAllFormats) {
    SCOPED_TRACE(MapFormatName(format));
    mapwriter::MapDescription tiny = TinyMap();
    tiny.nz = 2;
    tiny.values.resize(3 * 4 * 2);
    const std::string good = WriteAs(tiny, format);
    for (std::size_t at = 0; at < good.size(); ++at) {
      for (char c : replacements) {
        std::string bytes = good;
        bytes[at] = c;
        try {
          const ZezMap map = ReadAs(bytes, format);
          EXPECT_EQ(map.grid.data.size(), static_cast<std::size_t>(map.grid.nx + 1) *
                                              (map.grid.ny + 1) * (map.grid.nz + 1));
          EXPECT_LE(map.header.minValue, map.header.maxValue);
        } catch (const RvxError&) {
        }
      }
    }
  }
}

}  // namespace
}  // namespace rvx
