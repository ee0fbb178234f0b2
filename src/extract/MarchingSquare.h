// Marching-square contours of one plane of constant third grid index, per layer level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "MapModel.h"
#include "Stores.h"

namespace rvx {

// Corner values of a square: corners 1..4 at (i, j), (i+1, j), (i+1, j+1), (i, j+1) of the plane.
using SquareCorners = std::array<float, 4>;

// The crossing point on square edge 1..4 (1: corner 1->2, 2: 2->3, 3: 4->3, 4: 1->4), measured
// from the edge's first corner; z is the base's. An edge number outside 1..4 gives the base.
Vec3 ContourEdgePoint(const Vec3& base, const MapHeader& header, float level,
                      const SquareCorners& corners, int edge);

// The segments of one square of case 1..14 (corner c above the level adds 2^(c-1)), written to
// out in case-table order; returns how many (1 or 2, 0 for a case outside 1..14). In the saddle
// cases 5 and 10 the corners above the level are cut off from each other.
int ContourSquare(int caseNumber, const Vec3& base, const SquareCorners& corners, float level,
                  const MapHeader& header, std::array<Segment, 2>& out);

// Replaces level levelNumber (1..3) of the store with the contour at levelValue on the plane
// contourLayer. A plane number outside 1..nz is clamped into it (the controls keep it there; a
// grid without points gives no segments). Squares run with i outer, j inner. A level keeps at most
// kMaxSegmentsPerLevel segments: at the first one beyond the contour stops. Returns whether the
// level was cut so; the caller tells the user (SegmentBudgetMessage).
bool ContourLevel(const MapHeader& header, const GridValues& grid, float levelValue,
                  std::int16_t contourLayer, int levelNumber, SegmentStore& store);

// ContourLevel for levels 1, 2, 3 with the three values, reading the plane from the grid once.
// Returns per level whether it was cut at the budget.
std::array<bool, 3> ContourLevels(const MapHeader& header, const GridValues& grid,
                                  const std::array<float, 3>& levelValues,
                                  std::int16_t contourLayer, SegmentStore& store);

// What the user is told about a level cut at the budget, e.g. "Contour level 2 needs more than
// 100000 segments; ...".
std::string SegmentBudgetMessage(int levelNumber);

}  // namespace rvx
