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
class StderrSink : public MessageSink {
 public:
  void Message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskYesNo(const std::string& text) override {
    Message(text);
    return false;
  }
  void Beep() override {}
  void FatalBox(const std::string& message) override { Message("Fatal Error: " + message); }
  void EndProcess(int) override {}
};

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
  StderrSink sink;
  IsoLayers layers{};
  DisplaySettings display;
  SetLayersProperites(map.header.minValue, UpperValueForFormat(map.header, map.format), layers,
                      display);
  if (context.levels) {
    for (std::size_t k = 0; k < 3; ++k) layers[k].LayerLevel = (*context.levels)[k];
  }
  AtomList atoms = map.atoms;
  if (PrepareAtoms(atoms, context.programFolder)) sink.Message(BondBudgetMessage());

  CellTables tables;
  EnsureCellTable(context.programFolder, tables);
  TriangleStore triangles;
  SilentProgress progress;
  std::array<double, 3> extractMs{};
  for (int layer = 1; layer <= 3; ++layer) {
    const float level = layers[static_cast<std::size_t>(layer - 1)].LayerLevel;
    extractMs[static_cast<std::size_t>(layer - 1)] = MedianMilliseconds(context.repeat, [&] {
      ExtractLayer(map.header, map.grid, level, layer, tables, triangles, progress, sink);
    });
  }
  SegmentStore segments;
  const std::array<float, 3> levelValues{layers[0].LayerLevel, layers[1].LayerLevel,
                                         layers[2].LayerLevel};
  const double contourMs = MedianMilliseconds(context.repeat, [&] {
    ContourLevels(map.header, map.grid, levelValues, display.ContourLayer, segments, sink);
  });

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
