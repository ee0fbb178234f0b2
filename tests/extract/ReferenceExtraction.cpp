// The walks exactly as written down for the program: one cube at a time, every value re-read.
#include "ReferenceExtraction.h"

namespace rvx::test {
namespace {

// Strictly greater: a value equal to the level counts as below it.
int Above(float level, float value) { return value > level ? 1 : 0; }
// Linear position of the level between a and b, measured from a: a = 1, b = -1, level 0 gives (1 -
// 0) / 2 = 0.5. When one end is above the level and the other is not, a - b is never zero.
float Fraction(float a, float b, float level) { return (a - level) / (a - b); }

}  // namespace

std::vector<Triangle> ReferenceSurface(const MapHeader& header, const GridValues& grid, float level,
                                       const CellTables& tables) {
  std::vector<Triangle> out;
  const int nx = static_cast<int>(header.nx), ny = static_cast<int>(header.ny),
            nz = static_cast<int>(header.nz);
  const float dx = header.dx, dy = header.dy, dz = header.dz;
  // Cubes are named by their lowest grid point, 1 to n - 1 on each axis, because the grid is
  // indexed from 1; (i - 1) turns that index into a distance from the origin.
  for (int i = 1; i <= nx - 1; ++i) {
    for (int j = 1; j <= ny - 1; ++j) {
      for (int k = 1; k <= nz - 1; ++k) {
        const float x = header.x0 + static_cast<float>(i - 1) * dx;
        const float y = header.y0 + static_cast<float>(j - 1) * dy;
        const float z = header.z0 + static_cast<float>(k - 1) * dz;
        // Corners 0 to 3 go round the face at plane k, starting from (i, j); corners 4 to 7 repeat
        // that order one plane up.
        const float c[8] = {grid.at(i, j, k),
                            grid.at(i + 1, j, k),
                            grid.at(i + 1, j + 1, k),
                            grid.at(i, j + 1, k),
                            grid.at(i, j, k + 1),
                            grid.at(i + 1, j, k + 1),
                            grid.at(i + 1, j + 1, k + 1),
                            grid.at(i, j + 1, k + 1)};
        int caseNumber = 0;
        // Bit n is set when corner n lies above the level: corners 0 and 1 alone above give case 1
        // + 2 = 3.
        for (int n = 0; n < 8; ++n) caseNumber += Above(level, c[n]) << n;
        // Cases 0 and 255 have every corner on the same side, so no edge crosses the level.
        if (caseNumber == 0 || caseNumber == 255) continue;
        // In both rows element 0 is a count. The edge row then lists the crossed edge numbers, and
        // the triangle row lists three edge numbers for each triangle.
        const auto& edgeRow = tables.CellEdgeTable[static_cast<std::size_t>(caseNumber)];
        const auto& triangleRow = tables.CellTriangleTable[static_cast<std::size_t>(caseNumber)];
        // Indexed by edge number 1 to 12, with slot 0 unused; only the edges listed in the edge
        // row are filled, and those are the ones the triangle row names.
        Vec3 p[13] = {};
        auto f = [&](int a, int b) { return Fraction(c[a], c[b], level); };
        for (int q = 1; q <= edgeRow[0]; ++q) {
          switch (edgeRow[static_cast<std::size_t>(q)]) {
            case 1:
              // Edges 1 to 4 go round the lower face, 5 to 8 round the upper face, and 9 to 12 are
              // the vertical edges. Each crossing point is measured from the edge's corner with
              // the smaller coordinate, which is why edges 3 and 7 interpolate from corner 3 or 7
              // towards 2 or 6.
              p[1] = {x + f(0, 1) * dx, y, z};
              break;
            case 2:
              p[2] = {x + dx, y + f(1, 2) * dy, z};
              break;
            case 3:
              p[3] = {x + f(3, 2) * dx, y + dy, z};
              break;
            case 4:
              p[4] = {x, y + f(0, 3) * dy, z};
              break;
            case 5:
              p[5] = {x + f(4, 5) * dx, y, z + dz};
              break;
            case 6:
              p[6] = {x + dx, y + f(5, 6) * dy, z + dz};
              break;
            case 7:
              p[7] = {x + f(7, 6) * dx, y + dy, z + dz};
              break;
            case 8:
              p[8] = {x, y + f(4, 7) * dy, z + dz};
              break;
            case 9:
              p[9] = {x, y, z + f(0, 4) * dz};
              break;
            case 10:
              p[10] = {x + dx, y, z + f(1, 5) * dz};
              break;
            case 11:
              p[11] = {x, y + dy, z + f(3, 7) * dz};
              break;
            case 12:
              p[12] = {x + dx, y + dy, z + f(2, 6) * dz};
              break;
            default:
              break;
          }
        }
        // Triangle t reads row entries 3t - 2, 3t - 1 and 3t, so t = 1 uses entries 1, 2 and 3.
        for (int t = 1; t <= triangleRow[0]; ++t) {
          out.push_back({p[triangleRow[static_cast<std::size_t>(3 * t - 2)]],
                         p[triangleRow[static_cast<std::size_t>(3 * t - 1)]],
                         p[triangleRow[static_cast<std::size_t>(3 * t)]]});
        }
      }
    }
  }
  return out;
}

std::vector<Segment> ReferenceContour(const MapHeader& header, const GridValues& grid, float level,
                                      int zl) {
  std::vector<Segment> out;
  const int nx = static_cast<int>(header.nx), ny = static_cast<int>(header.ny);
  for (int i = 1; i <= nx - 1; ++i) {
    for (int j = 1; j <= ny - 1; ++j) {
      // Slot 0 is padding, so corners 1 to 4 (going round the square from (i, j)) keep the
      // numbering the cases and edges use.
      const float c[5] = {0, grid.at(i, j, zl), grid.at(i + 1, j, zl), grid.at(i + 1, j + 1, zl),
                          grid.at(i, j + 1, zl)};
      // Corner 1 weighs 1, corner 2 weighs 2, corner 3 weighs 4 and corner 4 weighs 8: corner 1
      // alone above gives case 1.
      const int caseNumber = Above(level, c[1]) + 2 * Above(level, c[2]) + 4 * Above(level, c[3]) +
                             8 * Above(level, c[4]);
      if (caseNumber == 0 || caseNumber == 15) continue;
      const float x = header.x0 + static_cast<float>(i - 1) * header.dx;
      const float y = header.y0 + static_cast<float>(j - 1) * header.dy;
      const float z = header.z0 + static_cast<float>(zl - 1) * header.dz;
      // Edge 1 runs from corner 1 to 2, edge 2 from 2 to 3, edge 3 from 4 to 3 and edge 4 from 1
      // to 4, each measured from its end with the smaller coordinate.
      auto point = [&](int edge) -> Vec3 {
        switch (edge) {
          case 1:
            return {x + Fraction(c[1], c[2], level) * header.dx, y, z};
          case 2:
            return {x + header.dx, y + Fraction(c[2], c[3], level) * header.dy, z};
          case 3:
            return {x + Fraction(c[4], c[3], level) * header.dx, y + header.dy, z};
          default:
            return {x, y + Fraction(c[1], c[4], level) * header.dy, z};
        }
      };
      // A case and its complement (1 and 14, 2 and 13, and so on) cross the same edges, so they
      // give the same segment with the same endpoint order.
      switch (caseNumber) {
        case 1:
        case 14:
          out.push_back({point(1), point(4)});
          break;
        case 2:
        case 13:
          out.push_back({point(1), point(2)});
          break;
        case 3:
          out.push_back({point(4), point(2)});
          break;
        case 4:
        case 11:
          out.push_back({point(2), point(3)});
          break;
        // Corners 1 and 3 are above the level, and each one gets its own segment: edges 1 and 4
        // cut off corner 1, and edges 2 and 3 cut off corner 3.
        case 5:
          out.push_back({point(1), point(4)});
          out.push_back({point(2), point(3)});
          break;
        case 6:
        case 9:
          out.push_back({point(1), point(3)});
          break;
        case 7:
        case 8:
          out.push_back({point(4), point(3)});
          break;
        // Corners 2 and 4 are above the level: edges 1 and 2 cut off corner 2, and edges 3 and 4
        // cut off corner 4.
        case 10:
          out.push_back({point(1), point(2)});
          out.push_back({point(3), point(4)});
          break;
        case 12:
          out.push_back({point(2), point(4)});
          break;
        default:
          break;
      }
    }
  }
  return out;
}

}  // namespace rvx::test
