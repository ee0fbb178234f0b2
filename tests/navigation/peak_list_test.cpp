// Peak list: capacity, clearing and the "ATOM Q" file text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeakFixtures.h"
#include "PeakList.h"
#include "RvxError.h"

namespace rvx {
namespace {

using test::IdentityCell;
using test::Peaks;

// Tests check that PeakFileText writes one "ATOM Q" record per peak, each ending in CR LF. A
// record's fractional coordinates are the inverse cell matrix times the display point, plus
// CellOrigin. Numbers are cut toward minus infinity at six decimals. Zero prints as "0", and
// non-negative values get a leading space and lose the leading zero. A singular cell is refused
// with RvxError, and AddPeak stops at kMaxPeaks.
TEST(PeakFileText, RecordsByteForByte) {
  struct Case {
    const char* name;
    UnitCell cell;
    std::vector<Vec3> peaks;
    std::string expected;
  };
  UnitCell monoclinic;
  // Inverse worked out by hand: ((.25, 0, -.25), (0, .125, 0), (0, 0, .5)).
  monoclinic.CellMatrix = {{{4, 0, 2}, {0, 8, 0}, {0, 0, 2}}};
  // The inverse times (3, 2, 1) is (.5, .25, .5). Adding this origin gives the record (1, .25,
  // .75), so the origin is added in fractional units after the inverse.
  monoclinic.CellOrigin = {0.5f, 0.0f, 0.25f};
  const std::vector<Case> cases = {
      {"one peak at the cell origin",
       IdentityCell(),
       {{0, 0, 0}},
       "ATOM Q  1   X= 0  Y= 0  Z= 0 \r\n"},
      {"third peak, fraction, negative, whole",
       IdentityCell(),
       {{0, 0, 0}, {1, 1, 1}, {0.25f, -0.5f, 1.0f}},
       "ATOM Q  1   X= 0  Y= 0  Z= 0 \r\n"
       "ATOM Q  2   X= 1  Y= 1  Z= 1 \r\n"
       "ATOM Q  3   X= .25  Y=-.5  Z= 1 \r\n"},
      {"tiny values are cut towards minus infinity",
       IdentityCell(),
       {{0.0000004f, -0.0000004f, -0.1234561f}},
       "ATOM Q  1   X= 0  Y=-1E-06  Z=-.123457 \r\n"},
      {"inverse cell matrix and origin",
       monoclinic,
       {{3, 2, 1}},
       "ATOM Q  1   X= 1  Y= .25  Z= .75 \r\n"},
      {"no peaks, empty file", IdentityCell(), {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PeakFileText(Peaks(c.peaks), c.cell), c.expected) << c.name;
  }
}

TEST(PeakFileText, SingularCellIsRefused) {
  UnitCell flat;
  // The zero last row makes the matrix singular, so it has no inverse to convert with.
  flat.CellMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  EXPECT_THROW(PeakFileText(Peaks({{1, 2, 3}}), flat), RvxError);
}

TEST(CutToSixDecimals, TowardsMinusInfinity) {
  struct Case {
    float in, out;
  };
  // Floor at six decimals: 0.1234569 gives 0.123456 and -0.1234561 gives -0.123457. Values with
  // six or fewer decimals are kept as they are.
  const std::vector<Case> cases = {
      {0.0000004f, 0.0f},
      {-0.0000004f, -0.000001f},
      {-0.1234561f, -0.123457f},
      {0.1234569f, 0.123456f},
      {2.5f, 2.5f},
      {-3.0f, -3.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(CutToSixDecimals(c.in), c.out) << c.in;
}

TEST(AddPeak, TheFullListRefusesOnePeakAndKeepsRunning) {
  PeakList peaks;
  for (int i = 0; i < kMaxPeaks; ++i) {
    ASSERT_TRUE(AddPeak(peaks, {static_cast<float>(i), 0, 0})) << i;
  }
  // Once full, the list refuses the extra peak but keeps its count and contents.
  EXPECT_FALSE(AddPeak(peaks, {999, 999, 999}));
  EXPECT_EQ(peaks.count, kMaxPeaks);
  EXPECT_EQ(peaks.positions[kMaxPeaks - 1].x, static_cast<float>(kMaxPeaks - 1));
  // The 200 peaks can still be written.
  const std::string text = PeakFileText(peaks, IdentityCell());
  EXPECT_NE(text.find("ATOM Q  200   X= 199 "), std::string::npos);
}

}  // namespace
}  // namespace rvx
