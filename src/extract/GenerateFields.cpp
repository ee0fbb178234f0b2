// The one entry point the application calls after a load, an Apply or a contour-plane change.
#include "GenerateFields.h"

#include "MarchingSquare.h"
#include "TesseraGeneration.h"

namespace rvx {

FieldsCut GenerateFields(const ZezMap& map, const IsoLayers& layers, const DisplaySettings& display,
                         CellTables& tables, const std::string& programFolder,
                         TriangleStore& triangles, SegmentStore& segments,
                         ExtractionProgress& progress, unsigned threads) {
  const std::array<bool, 3> visible = {layers[0].LayerVisible, layers[1].LayerVisible,
                                       layers[2].LayerVisible};
  // The case table is read only when a layer is visible; with all three hidden, ExtractLayers
  // returns at once and changes no store.
  if (visible[0] || visible[1] || visible[2]) EnsureCellTable(programFolder, tables);
  FieldsCut cut;
  // A threads value of 0 uses ExtractionThreads, which returns 1 below 131072 grid points (e.g.
  // 50×50×50 = 125000), so that grid runs the serial walk.
  cut.layers = ExtractLayers(
      map.header, map.grid, {layers[0].LayerLevel, layers[1].LayerLevel, layers[2].LayerLevel},
      visible, tables, triangles, progress, threads > 0 ? threads : ExtractionThreads(map.grid));
  // When contours are hidden the segment store keeps its old segments and contourLevels stays all
  // false.
  if (display.ShowContourMap) {
    cut.contourLevels = ContourLevels(
        map.header, map.grid, {layers[0].LayerLevel, layers[1].LayerLevel, layers[2].LayerLevel},
        display.ContourLayer, segments);
  }
  return cut;
}

}  // namespace rvx
