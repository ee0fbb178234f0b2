// Cell transform, its inverse, and the triangle centre.
#include <gtest/gtest.h>

#include <cmath>

#include "CellGeometry.h"

namespace rvx {
namespace {

// The identity matrix, so display coordinates equal fractional coordinates minus the origin.
constexpr Mat3 kIdentity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
// The sucrose example map's orthogonalisation matrix (examples/sucrose_fo.fou, lines 3 to 5).
constexpr Mat3 kSucrose{
    {{7.7727f, 0.0f, -2.44066f}, {0.0f, 8.7216f, 0.0f}, {0.0f, 0.0f, 10.58599f}}};

// Compares the three components with EXPECT_FLOAT_EQ, which allows a few units in the last place.
void ExpectVec(const Vec3& actual, float x, float y, float z) {
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, z);
}

TEST(CellGeometry, CornersOfIdentityCellAroundHalfOrigin) {
  UnitCell cell;
  cell.CellMatrix = kIdentity;
  // With an origin of 0.5 on every axis, each corner lands at ±0.5, and the cell is centred on
  // zero.
  cell.CellOrigin = {0.5f, 0.5f, 0.5f};
  AtomList none;
  // An empty atom list with no positions still places the cell's corners.
  PlaceAtomsAndCell(none, {}, cell);
  // Corner order: (0,0,0) (1,0,0) (1,1,0) (0,1,0) (0,0,1) (1,0,1) (1,1,1) (0,1,1).
  const float expected[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f},
                                {-.5f, .5f, -.5f},  {-.5f, -.5f, .5f}, {.5f, -.5f, .5f},
                                {.5f, .5f, .5f},    {-.5f, .5f, .5f}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k + 1);
    ExpectVec(cell.CellCorners[static_cast<std::size_t>(k)], expected[k][0], expected[k][1],
              expected[k][2]);
  }
}

TEST(CellGeometry, AtomsMoveToDisplayFrameAndOtherFieldsStay) {
  UnitCell cell;
  cell.CellMatrix = {{{2, 0, 1}, {0, 3, 0}, {0, 0, 4}}};
  cell.CellOrigin = {0.25f, 0.0f, 0.5f};
  AtomList atoms;
  atoms.Atoms.resize(1);
  // The label, numbers and element row are set only to check that placing the atom leaves them
  // unchanged.
  atoms.Atoms[0].label = "C   ";
  atoms.Atoms[0].numbers = {7, 8, 9, 10, 11, 12, 13, 14, 15};
  atoms.Atoms[0].elementRow = 16;
  // Display = matrix * (fractional - origin). The atom's (0.75, 1, 1) less the origin is (0.5, 1,
  // 0.5).
  PlaceAtomsAndCell(atoms, {{0.75f, 1.0f, 1.0f}}, cell);
  // (0.5, 1, 0.5): x = 2*0.5 + 1*0.5, y = 3, z = 4*0.5.
  ExpectVec(atoms.position(0), 1.5f, 3.0f, 2.0f);
  EXPECT_EQ(atoms.Atoms[0].label, "C   ");
  for (std::size_t n = 0; n < kAtomNumbers; ++n)
    EXPECT_EQ(atoms.Atoms[0].numbers[n], static_cast<float>(n + 7));
  EXPECT_EQ(atoms.Atoms[0].elementRow, 16);
  // Corner (1, 1, 1) less the origin is (0.75, 1, 0.5). Through the matrix this gives x = 2*0.75 +
  // 1*0.5, y = 3 and z = 4*0.5.
  ExpectVec(cell.CellCorners[6], 2.0f * 0.75f + 0.5f, 3.0f, 2.0f);
}

TEST(CellGeometry, InverseOfDiagonalAndOfObliqueCells) {
  const Mat3 diagonal{{{2, 0, 0}, {0, 4, 0}, {0, 0, 5}}};
  const auto inverse = InvertCellMatrix(diagonal);
  ASSERT_TRUE(inverse.has_value());
  const float expected[3] = {0.5f, 0.25f, 0.2f};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      EXPECT_FLOAT_EQ((*inverse)[i][j], i == j ? expected[i] : 0.0f);

  const Mat3 oblique{{{3, 1, 2}, {0.5f, 4, -1}, {1, -2, 5}}};
  // For general matrices, matrix times inverse must be the identity, within 1e-6 per element.
  for (const Mat3& a : {kSucrose, oblique}) {
    const auto inv = InvertCellMatrix(a);
    ASSERT_TRUE(inv.has_value());
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) {
        float product = 0.0f;
        for (std::size_t m = 0; m < 3; ++m) product += a[i][m] * (*inv)[m][j];
        EXPECT_NEAR(product, i == j ? 1.0f : 0.0f, 1e-6f);
      }
  }
}

TEST(CellGeometry, SingularOrNonFiniteMatrixHasNoInverse) {
  const Mat3 zero{};
  const Mat3 equalRows{{{1, 2, 3}, {1, 2, 3}, {0, 0, 1}}};
  const Mat3 withNan{{{1, 0, 0}, {0, NAN, 0}, {0, 0, 1}}};
  // The determinant, 1e90, is beyond float range, so the inverse is refused as non-finite.
  const Mat3 overflowing{{{1e30f, 0, 0}, {0, 1e30f, 0}, {0, 0, 1e30f}}};
  for (const Mat3& a : {zero, equalRows, withNan, overflowing}) {
    EXPECT_FALSE(InvertCellMatrix(a).has_value());
  }
}

TEST(CellGeometry, FractionalToDisplayAndBackReturnsThePoint) {
  UnitCell cell;
  cell.CellMatrix = kSucrose;
  cell.CellOrigin = {0.1f, -0.2f, 0.3f};
  const auto inverse = InvertCellMatrix(cell.CellMatrix);
  ASSERT_TRUE(inverse.has_value());
  const float points[][3] = {{0, 0, 0},
                             {1, 1, 1},
                             {0.60833f, 0.59088f, 0.82853f},
                             {-0.5f, 2.25f, 0.125f},
                             {10.0f, -3.0f, 7.5f}};
  for (const auto& f : points) {
    const Vec3 d = FractionalToDisplay({f[0], f[1], f[2]}, cell);
    const Float3 back = DisplayToFractional(*inverse, cell.CellOrigin, d);
    // The round trip may drift by 2e-6, relative to the size of the point, so larger coordinates
    // get a wider tolerance.
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(back[c], f[c], 2e-6f * (1.0f + std::abs(f[c])));
  }
}

TEST(CellGeometry, MatVec3AndTriangleCentre) {
  // Each row times (1, 0, -1) is its first element minus its third: 1 - 3, 4 - 6 and 7 - 9 all
  // give -2.
  const Float3 w = MatVec3({{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}, {1, 0, -1});
  EXPECT_EQ(w, (Float3{-2, -2, -2}));
  // The centre is the mean of the three corners: (3, 6, 9) / 3.
  ExpectVec(TriangleCentre({0, 0, 0}, {3, 0, 0}, {0, 6, 9}), 1.0f, 2.0f, 3.0f);
}

}  // namespace
}  // namespace rvx
