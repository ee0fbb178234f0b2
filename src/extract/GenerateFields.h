// Re-extracts everything the scene shows from the map: surfaces of visible layers and contours.
#pragma once

#include <array>
#include <string>

#include "CellTable.h"
#include "ExtractionProgress.h"
#include "MapModel.h"
#include "ParallelExtraction.h"
#include "Stores.h"

namespace rvx {

// What an extraction had to cut at the budgets.
struct FieldsCut {
  // Per layer: cut at the triangle budget (false for a layer not extracted).
  std::array<bool, 3> layers{};
  // Per contour level: cut at the segment budget (false when no contour was drawn).
  std::array<bool, 3> contourLevels{};
};

// For layers 1..3 whose LayerVisible is set, ExtractLayer at the layer's level (reading the case
// table from programFolder the first time in the run); a hidden layer keeps its triangles. The
// layers are extracted on `threads` threads (0: as many as suit the grid) with the serial result
// (see ExtractLayers). If
// ShowContourMap is set, contours all three levels on ContourLayer whatever their visibility.
// A case table that cannot be loaded throws RvxError before any store changes. A layer cut at
// the triangle budget is reported to progress as it ends (LayerCut); the result says which
// layers and contour levels were cut in this run. The caller records the scene anew afterwards.
FieldsCut GenerateFields(const ZezMap& map, const IsoLayers& layers, const DisplaySettings& display,
                         CellTables& tables, const std::string& programFolder,
                         TriangleStore& triangles, SegmentStore& segments,
                         ExtractionProgress& progress, unsigned threads = 0);

}  // namespace rvx
