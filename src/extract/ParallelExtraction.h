// Surface extraction of several layers on several threads, with the serial result and reports.
#pragma once

#include <array>

#include "CellTable.h"
#include "ExtractionProgress.h"
#include "MapModel.h"
#include "Stores.h"

namespace rvx {

// Threads worth using to extract layers of this grid on this machine: 1 for a small grid.
unsigned ExtractionThreads(const GridValues& grid);

// The same as ExtractLayer for each layer n = 1, 2, 3 whose extract[n-1] is set, in that order,
// at levels[n-1]: the store ends bit for bit the same, and the progress receives the same calls
// in the same order, all on the calling thread. With threads > 1 each layer is split into slabs
// of first-axis slices that worker threads walk at the same time; the calling thread passes their
// progress on slice by slice and puts the slabs together in order, cut at the layer's budget
// where the serial walk stops. Returns per layer whether it was cut at the budget.
// Throws RvxError, before touching the store, when the tables are not loaded.
std::array<bool, 3> ExtractLayers(const MapHeader& header, const GridValues& grid,
                                  const std::array<float, 3>& levels,
                                  const std::array<bool, 3>& extract, const CellTables& tables,
                                  TriangleStore& store, ExtractionProgress& progress,
                                  unsigned threads);

}  // namespace rvx
