// The one entry point the application calls after a load, an Apply or a contour-plane change.
#include "GenerateFields.h"

#include "MarchingSquare.h"
#include "TesseraGeneration.h"

namespace rvx {

std::array<bool, 3> GenerateFields(const ZezMap& map, const IsoLayers& layers,
                                   const DisplaySettings& display, CellTables& tables,
                                   const std::string& programFolder, TriangleStore& triangles,
                                   SegmentStore& segments, ExtractionProgress& progress,
                                   MessageSink& sink) {
  std::array<bool, 3> cut{};
  for (int number = 1; number <= 3; ++number) {
    const IsoLayer& layer = layers[static_cast<std::size_t>(number - 1)];
    if (!layer.LayerVisible) continue;
    EnsureCellTable(programFolder, tables);
    cut[static_cast<std::size_t>(number - 1)] = ExtractLayer(
        map.header, map.grid, layer.LayerLevel, number, tables, triangles, progress, sink);
  }
  if (display.ShowContourMap) {
    ContourLevels(map.header, map.grid,
                  {layers[0].LayerLevel, layers[1].LayerLevel, layers[2].LayerLevel},
                  display.ContourLayer, segments, sink);
  }
  return cut;
}

}  // namespace rvx
