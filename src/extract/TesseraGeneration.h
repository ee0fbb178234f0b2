// Marching-cube extraction of one isosurface layer into the triangle store.
#pragma once

#include <string>

#include "CellTable.h"
#include "ExtractionProgress.h"
#include "MapModel.h"
#include "Stores.h"

namespace rvx {

inline constexpr char kTriangleBudgetMessage[] =
    "Sorry, to complicated scene, Number of reguired triangles > 1 200 000";

// The line added under kTriangleBudgetMessage: which layer was cut and what it shows.
std::string TriangleBudgetCutLine(int layerNumber);

// What the user is told when a layer is cut at the budget: kTriangleBudgetMessage, a line break
// and TriangleBudgetCutLine.
std::string LayerCutMessage(int layerNumber);

// 1 when value lies strictly above level; a value equal to the level counts as below.
inline int IsAbove(float level, float value) { return value > level ? 1 : 0; }

// Where the level crosses the edge from a to b, as a fraction of the edge measured from a.
// Callers only ask for cut edges, so a and b differ (the case-table rows are checked on load).
inline float EdgeFraction(float a, float b, float level) { return (a - level) / (a - b); }

// Replaces layer layerNumber (1..3) of the store with the surface at level: cubes walked with the
// first axis outermost and the third innermost, each cube's triangles in its case-row order,
// every coordinate in single precision. Progress is reported per first-axis slice.
// The layer keeps at most kMaxTrianglesPerLayer triangles: at the first one beyond, the first
// kMaxTrianglesPerLayer stay, the walk stops and progress hears LayerCut once, before EndLayer.
// Returns whether the layer was cut so.
// Throws RvxError, before touching the store, when the tables are not loaded.
bool ExtractLayer(const MapHeader& header, const GridValues& grid, float level, int layerNumber,
                  const CellTables& tables, TriangleStore& store, ExtractionProgress& progress);

}  // namespace rvx
