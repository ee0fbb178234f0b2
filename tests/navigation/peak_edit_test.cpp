// Changing the peak list after picking: delete, undo, found peaks under the 200 limit, and the
// rows the peak list window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MapStatistics.h"
#include "PeakList.h"
#include "PeakTable.h"

namespace rvx {
namespace {

UnitCell DiagonalCell() {
  UnitCell cell;
  cell.CellMatrix = {{{2, 0, 0}, {0, 4, 0}, {0, 0, 5}}};
  cell.CellOrigin = {0.5f, 0.0f, 0.0f};
  return cell;
}

PeakList Peaks(const std::vector<Vec3>& points) {
  PeakList peaks;
  for (const Vec3& p : points) peaks.positions[static_cast<std::size_t>(peaks.count++)] = p;
  return peaks;
}

TEST(PeakEdit, DeleteAndUndoRenumberTheListAndTheFileByteForByte) {
  const UnitCell cell = DiagonalCell();
  // Display (2f.x - 1, 4f.y, 5f.z): fractional (.75, .25, .25), (.5, .5, .5), (1, -.25, .75),
  // (0, 0, 0).
  PeakList peaks =
      Peaks({{0.5f, 1.0f, 1.25f}, {0.0f, 2.0f, 2.5f}, {1.0f, -1.0f, 3.75f}, {-1.0f, 0.0f, 0.0f}});
  ASSERT_TRUE(DeletePeak(peaks, 1));
  EXPECT_EQ(PeakFileText(peaks, cell),
            "ATOM Q  1   X= .75  Y= .25  Z= .25 \r\n"
            "ATOM Q  2   X= 1  Y=-.25  Z= .75 \r\n"
            "ATOM Q  3   X= 0  Y= 0  Z= 0 \r\n");
  ASSERT_TRUE(UndoLastPeak(peaks));  // the last added is the last in the list
  EXPECT_EQ(PeakFileText(peaks, cell),
            "ATOM Q  1   X= .75  Y= .25  Z= .25 \r\n"
            "ATOM Q  2   X= 1  Y=-.25  Z= .75 \r\n");
  ASSERT_TRUE(DeletePeak(peaks, 0));
  EXPECT_EQ(PeakFileText(peaks, cell), "ATOM Q  1   X= 1  Y=-.25  Z= .75 \r\n");
  // Indices that name no peak change nothing.
  EXPECT_FALSE(DeletePeak(peaks, 1));
  EXPECT_FALSE(DeletePeak(peaks, -1));
  ASSERT_TRUE(UndoLastPeak(peaks));
  EXPECT_FALSE(UndoLastPeak(peaks));
  EXPECT_EQ(peaks.count, 0);
}

TEST(PeakEdit, FoundPeaksFillTheListUpTo200AndSkipListedOnes) {
  PeakList peaks = Peaks({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}});
  std::vector<Vec3> found;
  found.push_back({10.2f, 0.0f, 0.0f});  // 0.2 from a listed peak: the same peak
  for (int i = 0; i < 250; ++i) found.push_back({0.0f, float(i + 1), 0.0f});
  const FoundPeaksAdded result = AddFoundPeaks(peaks, found, 0.5);
  EXPECT_EQ(result.alreadyListed, 1);
  EXPECT_EQ(result.added, 198);
  EXPECT_EQ(result.leftOut, 52);
  EXPECT_EQ(peaks.count, 200);
  // In the order given (highest first): the first 198 found ones.
  EXPECT_EQ(peaks.positions[2].y, 1.0f);
  EXPECT_EQ(peaks.positions[199].y, 198.0f);
}

TEST(PeakTable, RowsShowFileCoordinatesDensityAndNearestAtom) {
  ZezMap map;
  map.header.nx = map.header.ny = map.header.nz = 3;
  map.header.dx = map.header.dy = map.header.dz = 1.0f;
  map.grid.allocate(3, 3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) map.grid.at(i, j, k) = float(i);  // density = x + 1
  map.stats = ComputeMapStatistics(map.grid);                        // mean 2, sigma sqrt(2/3)
  map.cell = DiagonalCell();
  map.atoms.Atoms.resize(2);
  map.atoms.Atoms[0].label = "C   ";
  map.atoms.Atoms[1].label = "O   ";
  map.atoms.Atoms[0].position.x = 0.0f;
  map.atoms.Atoms[1].position.x = 1.5f;
  const PeakList peaks = Peaks({{1.0f, 1.0f, 1.0f}, {-0.5f, 0.0f, 0.0f}});

  const std::vector<PeakRow> rows = PeakRows(peaks, map);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, 1);
  EXPECT_EQ(rows[0].fractional, (std::array<std::string, 3>{"1", ".25", ".2"}));
  ASSERT_TRUE(rows[0].density);
  EXPECT_NEAR(*rows[0].density, 2.0, 1e-9);
  EXPECT_NEAR(*rows[0].sigma, 0.0, 1e-9);
  EXPECT_EQ(rows[0].nearestAtom, "O 2");
  EXPECT_NEAR(*rows[0].atomDistance, std::sqrt(0.25 + 1 + 1), 1e-6);
  // Outside the map box: no density, but the coordinates and the atom still.
  EXPECT_EQ(rows[1].fractional, (std::array<std::string, 3>{".25", "0", "0"}));
  EXPECT_FALSE(rows[1].density);
  EXPECT_FALSE(rows[1].sigma);
  EXPECT_EQ(rows[1].nearestAtom, "C 1");
  EXPECT_NEAR(*rows[1].atomDistance, 0.5, 1e-6);
}

}  // namespace
}  // namespace rvx
