// rvxinfo's extraction lines: levels, triangles, segments, bonds and how long extraction takes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "AtomParameters.h"
#include "CellTable.h"
#include "ExtractionProgress.h"
#include "InfoReport.h"
#include "LayerDefaults.h"
#include "MarchingSquare.h"
#include "TesseraGeneration.h"

namespace rvx::info {
namespace {

// Messages go to stderr: rvxinfo never shows a box.
void Tell(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// No progress to show; a layer cut at the budget is told as the viewer tells it.
class CutsToStderr final : public ExtractionProgress {
 public:
  // Only budget cuts are reported; the other progress calls do nothing.
  void BeginLayer(int) override {}
  void SetPercent(float) override {}
  void LayerCut(int layerNumber) override { Tell(LayerCutMessage(layerNumber)); }
  void EndLayer() override {}
};

// Sorts the run times and returns the middle one, or the mean of the two middle ones: runs of 3,
// 5, 4 and 9 ms give (4 + 5) / 2 = 4.5. At least one run is needed, which rvxinfo's main ensures
// by rejecting --repeat below 1.
template <typename Work>
double MedianMilliseconds(int repeat, Work&& work) {
  std::vector<double> times;
  for (int run = 0; run < repeat; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    times.push_back(elapsed.count());
  }
  std::sort(times.begin(), times.end());
  const std::size_t mid = times.size() / 2;
  return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
}

}  // namespace

void ExtractionReport(const InfoContext& context, InfoPrinter& out) {
  const ZezMap& map = context.map;
  IsoLayers layers{};
  DisplaySettings display;
  // Default levels come from the header minimum and the format's upper value, and --levels then
  // replaces all three.
  SetLayersProperites(map.header.minValue, UpperValueForFormat(map.header, map.format), layers,
                      display);
  if (context.levels) {
    for (std::size_t k = 0; k < 3; ++k) layers[k].LayerLevel = (*context.levels)[k];
  }
  AtomList atoms = map.atoms;
  // When PrepareAtoms returns true, the bond budget message goes to stderr.
  if (PrepareAtoms(atoms, context.programFolder)) Tell(BondBudgetMessage());

  // Cell tables load from the program folder before any layer is extracted.
  CellTables tables;
  EnsureCellTable(context.programFolder, tables);
  TriangleStore triangles;
  CutsToStderr progress;
  std::array<double, 3> extractMs{};
  for (int layer = 1; layer <= 3; ++layer) {
    const float level = layers[static_cast<std::size_t>(layer - 1)].LayerLevel;
    // Layer k's level is indexed k - 1, and each layer is timed over context.repeat runs into the
    // same triangle store.
    extractMs[static_cast<std::size_t>(layer - 1)] = MedianMilliseconds(context.repeat, [&] {
      ExtractLayer(map.header, map.grid, level, layer, tables, triangles, progress);
    });
  }
  SegmentStore segments;
  const std::array<float, 3> levelValues{layers[0].LayerLevel, layers[1].LayerLevel,
                                         layers[2].LayerLevel};
  // The budget messages are inside the timed work, so a cut layer is reported once per run and its
  // printing counts toward contour_ms.
  const double contourMs = MedianMilliseconds(context.repeat, [&] {
    const std::array<bool, 3> cut =
        ContourLevels(map.header, map.grid, levelValues, display.ContourLayer, segments);
    for (int k = 1; k <= 3; ++k)
      if (cut[static_cast<std::size_t>(k - 1)]) Tell(SegmentBudgetMessage(k));
  });

  // Lines print in a fixed order: levels, then triangles, segments, bonds and timings.
  for (int k = 1; k <= 3; ++k)
    out.Number("level_" + std::to_string(k), layers[static_cast<std::size_t>(k - 1)].LayerLevel);
  for (int k = 1; k <= 3; ++k)
    out.Count("triangles_" + std::to_string(k), triangles.TriangleCount(k));
  for (int k = 1; k <= 3; ++k) out.Count("segments_" + std::to_string(k), segments.SegmentCount(k));
  out.Count("bonds", atoms.BondCount());
  for (int k = 1; k <= 3; ++k)
    out.Number("extract_ms_" + std::to_string(k),
               static_cast<float>(extractMs[static_cast<std::size_t>(k - 1)]));
  out.Number("contour_ms", static_cast<float>(contourMs));
}

}  // namespace rvx::info
