// Plain, literal per-cube and per-square walks, written independently of the library's fast
// paths, to compare their output bit for bit.
#pragma once

#include <vector>

#include "CellTable.h"
#include "MapModel.h"
#include "Stores.h"

namespace rvx::test {

// Every triangle the surface has, without a budget.
std::vector<Triangle> ReferenceSurface(const MapHeader& header, const GridValues& grid, float level,
                                       const CellTables& tables);

// Every segment of the contour on plane zl (1..nz), without a budget.
std::vector<Segment> ReferenceContour(const MapHeader& header, const GridValues& grid, float level,
                                      int zl);

}  // namespace rvx::test
