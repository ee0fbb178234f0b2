// The density between grid points: tricubic (Catmull-Rom) interpolation of the map at a display
// position, with its gradient and curvature, and the sub-grid refinement of a maximum.
#pragma once

#include <array>
#include <optional>

#include "MapModel.h"

namespace rvx {

// A continuous grid position: 1-based grid index per axis, so grid point (i, j, k) is exactly
// (i, j, k) and the map box is [1, n] on each axis.
struct GridPoint {
  double u = 0.0, v = 0.0, w = 0.0;
};

// Grid position of a display point, and back. The grid is axis-aligned in the display frame.
GridPoint DisplayToGrid(const MapHeader& h, const Vec3& p);
Vec3 GridToDisplay(const MapHeader& h, const GridPoint& g);

// Whether a grid position lies in the map box (allowing for float rounding at the faces).
bool InsideMapBox(const GridValues& grid, const GridPoint& g);

// Value, gradient and second derivatives of the interpolated density, in grid-index units.
struct DensitySample {
  double value = 0.0;
  std::array<double, 3> gradient{};
  std::array<std::array<double, 3>, 3> hessian{};
};

// The interpolated density at a grid position inside the box, nothing outside. Exact at grid
// points and for densities that vary linearly; near the faces the missing outer neighbours are
// continued linearly from the last two planes, so nothing is ever read outside the map.
std::optional<DensitySample> SampleDensity(const GridValues& grid, const GridPoint& g);

// The interpolated density at a display position; nothing outside the map box (never an
// extrapolated value).
std::optional<double> DensityAt(const ZezMap& map, const Vec3& p);

// A maximum of the interpolated density, in display coordinates.
struct RefinedMaximum {
  Vec3 position;
  double height = 0.0;
};

// Climbs from start to the maximum of the interpolated density (Newton steps where the density is
// curved like a peak, gradient steps elsewhere). Nothing when start lies outside the map, when the
// climb leaves the map or walks further than maxDistance (display units) from start.
std::optional<RefinedMaximum> RefineMaximum(const ZezMap& map, const Vec3& start,
                                            double maxDistance);

// The same from a grid position.
std::optional<RefinedMaximum> RefineMaximumFromGrid(const ZezMap& map, const GridPoint& start,
                                                    double maxDistance);

// The maximum near an interior grid point (1 < i < n on every axis) that is higher than its
// neighbours. The quadric through the logarithm of the 19 values around it (the point, its face
// and edge neighbours) gives the position and height; that is exact for any Gaussian peak, which an
// atom's density nearly is, where interpolation alone misplaces a sharp peak by several hundredths
// of a grid step. Where a value there is not positive or the fit is not peak-shaped, the climb on
// the interpolated density takes over, and failing that the grid point itself is the answer.
RefinedMaximum RefineGridMaximum(const ZezMap& map, int i, int j, int k);

}  // namespace rvx
