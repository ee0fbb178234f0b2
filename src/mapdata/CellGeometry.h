// Cell geometry: fractional to display coordinates and back, and the centre of a triangle.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "MapModel.h"

namespace rvx {

// 3x3 matrix addressed [row][column], 0-based (row r+1, column c+1).
using Mat3 = std::array<std::array<float, 3>, 3>;
using Float3 = std::array<float, 3>;

// w(r) = sum over c of a(r, c) * v(c), accumulated in float from c = 1 to 3.
Float3 MatVec3(const Mat3& a, const Float3& v);

// Display position of the fractional point f: CellMatrix * (f - CellOrigin).
Vec3 FractionalToDisplay(const FractionalPoint& f, const UnitCell& cell);

// Puts atom i at the display position of fractional[i] (one point per atom; nothing else of an
// atom changes) and fills the eight CellCorners, whatever the atom count.
void PlaceAtomsAndCell(AtomList& atoms, const std::vector<FractionalPoint>& fractional,
                       UnitCell& cell);

// Rule-of-Sarrus determinant in float, the one the inverse divides by.
float SarrusDeterminant(const Mat3& a);

// Adjugate over determinant. Returns nothing when the determinant is 0 or not finite, so that a
// caller can never divide by zero or spread NaN into written coordinates.
std::optional<Mat3> InvertCellMatrix(const Mat3& a);

// The way back from the display frame: inverse * d + CellOrigin.
Float3 DisplayToFractional(const Mat3& inverse, const std::array<float, 3>& origin, const Vec3& d);

// Centroid of a triangle.
Vec3 TriangleCentre(const Vec3& a, const Vec3& b, const Vec3& c);

}  // namespace rvx
