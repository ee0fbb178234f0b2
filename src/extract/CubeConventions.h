// Corner and edge numbering of a grid cube, shared by the case-table builder and the extraction.
#pragma once

#include <array>
#include <cstdint>

namespace rvx {

// Offset of corner n (0..7) from the cube's lowest grid point (i, j, k), per axis.
struct CornerOffset {
  std::int8_t di, dj, dk;
};

inline constexpr std::array<CornerOffset, 8> kCubeCorners = {{
    {0, 0, 0},  // 0
    {1, 0, 0},  // 1
    {1, 1, 0},  // 2
    {0, 1, 0},  // 3
    {0, 0, 1},  // 4
    {1, 0, 1},  // 5
    {1, 1, 1},  // 6
    {0, 1, 1},  // 7
}};

// Edge e (1..12) is kCubeEdges[e - 1]. `from` is the corner with the lower index along the edge's
// axis; the surface point is measured from it. axis 0, 1, 2 = first, second, third grid axis.
struct CubeEdge {
  std::int8_t from, to, axis;
};

inline constexpr std::array<CubeEdge, 12> kCubeEdges = {{
    {0, 1, 0},  // 1
    {1, 2, 1},  // 2
    {3, 2, 0},  // 3
    {0, 3, 1},  // 4
    {4, 5, 0},  // 5
    {5, 6, 1},  // 6
    {7, 6, 0},  // 7
    {4, 7, 1},  // 8
    {0, 4, 2},  // 9
    {1, 5, 2},  // 10
    {3, 7, 2},  // 11
    {2, 6, 2},  // 12
}};

// True when edge e (1..12) joins a corner above the level to one that is not, in case `caseNumber`.
constexpr bool EdgeIsCut(int caseNumber, int edge) {
  const CubeEdge& ce = kCubeEdges[static_cast<std::size_t>(edge - 1)];
  return (((caseNumber >> ce.from) ^ (caseNumber >> ce.to)) & 1) != 0;
}

}  // namespace rvx
