// Cell geometry: fractional to display coordinates and back, and the centre of a triangle.
#include "CellGeometry.h"

#include <cmath>
#include <cstddef>

namespace rvx {

Float3 MatVec3(const Mat3& a, const Float3& v) {
  Float3 w{};
  for (std::size_t r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (std::size_t c = 0; c < 3; ++c) sum += a[r][c] * v[c];
    w[r] = sum;
  }
  return w;
}

Vec3 FractionalToDisplay(const FractionalPoint& f, const UnitCell& cell) {
  const Float3 w = MatVec3(cell.CellMatrix, {f.x - cell.CellOrigin[0], f.y - cell.CellOrigin[1],
                                             f.z - cell.CellOrigin[2]});
  return {w[0], w[1], w[2]};
}

void PlaceAtomsAndCell(AtomList& atoms, const std::vector<FractionalPoint>& fractional,
                       UnitCell& cell) {
  // Stops at the shorter of the two lists, so atoms beyond the last fractional point keep their
  // old positions, and extra points are ignored.
  for (std::size_t a = 0; a < atoms.Atoms.size() && a < fractional.size(); ++a) {
    atoms.Atoms[a].position = FractionalToDisplay(fractional[a], cell);
  }
  // Bottom face (z = 0) then top face (z = 1) in the same winding, so corner k + 4 lies directly
  // above corner k.
  static constexpr std::array<FractionalPoint, 8> kCorners{
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  for (std::size_t k = 0; k < kCorners.size(); ++k) {
    // Corners go through the same origin shift as atoms, so a non-zero CellOrigin moves the drawn
    // box with them.
    cell.CellCorners[k] = FractionalToDisplay(kCorners[k], cell);
  }
}

float SarrusDeterminant(const Mat3& a) {
  return a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
         a[0][2] * a[1][1] * a[2][0] - a[0][0] * a[1][2] * a[2][1] - a[0][1] * a[1][0] * a[2][2];
}

std::optional<Mat3> InvertCellMatrix(const Mat3& a) {
  const float det = SarrusDeterminant(a);
  // A determinant that overflows to infinity or becomes NaN is refused just like a singular
  // matrix.
  if (det == 0.0f || !std::isfinite(det)) return std::nullopt;
  // Cofactor C(i, j) = (-1)^(i+j) * minor without row i and column j; the cyclic index form
  // below carries the sign.
  Mat3 cofactor{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (std::size_t j = 0; j < 3; ++j) {
      const std::size_t j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // With cyclic indices the sign needs no branch: for i = 0, j = 1 this gives a[1][2]*a[2][0]
      // - a[1][0]*a[2][2], which is -(minor of row 0, column 1).
      cofactor[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
    }
  }
  const float r = 1.0f / det;
  Mat3 inverse{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) inverse[i][j] = cofactor[j][i] * r;
  return inverse;
}

Float3 DisplayToFractional(const Mat3& inverse, const std::array<float, 3>& origin, const Vec3& d) {
  const Float3 f = MatVec3(inverse, {d.x, d.y, d.z});
  // The origin is added after the matrix product, undoing FractionalToDisplay's steps in reverse
  // order.
  return {f[0] + origin[0], f[1] + origin[1], f[2] + origin[2]};
}

Vec3 TriangleCentre(const Vec3& a, const Vec3& b, const Vec3& c) {
  return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

}  // namespace rvx
