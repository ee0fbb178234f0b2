// Layers extracted on several threads: the stores, the progress and the messages are exactly
// those of the one-thread walk, in the same order and all on the calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "CellTable.h"
#include "GenerateFields.h"
#include "ParallelExtraction.h"
#include "RvxError.h"
#include "TesseraGeneration.h"
#include "TestDoubles.h"

namespace rvx {
namespace {

// Progress and messages in one stream, as the user would see them one after the other: a cut
// layer is told with the text the main window shows.
class EventLog final : public ExtractionProgress {
 public:
  std::vector<std::string> events;
  bool offThread = false;

  void BeginLayer(int layerNumber) override { Note("begin " + std::to_string(layerNumber)); }
  void SetPercent(float percent) override { Note("percent " + std::to_string(percent)); }
  void LayerCut(int layerNumber) override { Note("message " + LayerCutMessage(layerNumber)); }
  void EndLayer() override { Note("end"); }

 private:
  void Note(std::string event) {
    if (std::this_thread::get_id() != caller_) offThread = true;
    events.push_back(std::move(event));
  }
  std::thread::id caller_ = std::this_thread::get_id();
};

const CellTables& Tables() {
  static const CellTables tables = [] {
    CellTables t;
    LoadCellTable(RVX_DATA_DIR, t);
    return t;
  }();
  return tables;
}

struct Outcome {
  TriangleStore store;
  EventLog log;
  std::array<bool, 3> cut{};
};

Outcome Extract(const ZezMap& map, const std::array<float, 3>& levels,
                const std::array<bool, 3>& extract, unsigned threads) {
  Outcome run;
  // Stale content of an earlier run, which a layer not extracted keeps.
  for (auto& layer : run.store.layers) layer.resize(5, Triangle{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  run.cut =
      ExtractLayers(map.header, map.grid, levels, extract, Tables(), run.store, run.log, threads);
  return run;
}

struct Case {
  const char* name;
  ZezMap map;
  std::array<float, 3> levels;
  std::array<bool, 3> extract;
};

// Isolated points above the level, two grid steps apart: 400 000 one-corner triangles, and one
// more with the extra peak at the first grid point.
ZezMap PeakLattice(bool extraCornerPeak) {
  return test::MakeMap(101, 81, 51, {0, 0, 0}, {1, 1, 1}, [&](int i, int j, int k) {
    const bool peak =
        (i % 2 == 0 && j % 2 == 0 && k % 2 == 0) || (extraCornerPeak && i == 1 && j == 1 && k == 1);
    return peak ? 1.0f : -1.0f;
  });
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"three layers",
                   test::RandomMap(23, 17, 19, 3, {1, -2, 0.5f}, {0.3f, 0.4f, 0.5f}),
                   {0.5f, 0.0f, -0.7f},
                   {true, true, true}});
  cases.push_back({"middle layer hidden",
                   test::RandomMap(14, 9, 31, 4),
                   {0.2f, 0.0f, -0.2f},
                   {true, false, true}});
  cases.push_back({"one layer", test::RandomMap(9, 12, 7, 5), {0, 0.1f, 0}, {false, false, true}});
  cases.push_back({"one point thick", test::RandomMap(1, 8, 8, 6), {0, 0, 0}, {true, true, true}});
  cases.push_back({"one cube thick", test::RandomMap(2, 8, 8, 7), {0, 0, 0}, {true, false, true}});
  cases.push_back({"flat along y", test::RandomMap(12, 1, 8, 8), {0, 0, 0}, {true, true, true}});
  cases.push_back({"no layer", test::RandomMap(5, 5, 5, 9), {0, 0, 0}, {false, false, false}});
  // Noise with far more triangles than the budget: the cut falls in the middle of a layer, in
  // a slab that later slabs of the same layer are already walking.
  cases.push_back({"cut in the middle",
                   test::RandomMap(120, 60, 60, 10),
                   {0.0f, 0.9f, 0.0f},
                   {true, true, true}});
  // Few slices, each with so many triangles that one slab alone exceeds the budget.
  cases.push_back({"one slab over budget",
                   test::RandomMap(6, 300, 300, 11),
                   {0.0f, 0.0f, 0.0f},
                   {true, false, true}});
  cases.push_back({"exactly the budget", PeakLattice(false), {0, 0, 0}, {true, true, true}});
  cases.push_back({"one over the budget", PeakLattice(true), {0, 1.0f, 0}, {true, true, true}});
  return cases;
}

TEST(ExtractLayers, EveryThreadCountGivesTheOneThreadResultAndReports) {
  for (const Case& c : Cases()) {
    const Outcome serial = Extract(c.map, c.levels, c.extract, 1);
    for (unsigned threads : {2u, 3u, 8u}) {
      const Outcome parallel = Extract(c.map, c.levels, c.extract, threads);
      for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(test::SameTriangles(parallel.store.layers[n], serial.store.layers[n]))
            << c.name << ", " << threads << " threads, layer " << n + 1;
      }
      EXPECT_EQ(parallel.log.events, serial.log.events) << c.name << ", " << threads << " threads";
      EXPECT_EQ(parallel.cut, serial.cut) << c.name << ", " << threads << " threads";
      EXPECT_FALSE(parallel.log.offThread) << c.name;
    }
  }
}

// The one-thread run is ExtractLayer itself; the cases above only mean something if the
// budget is really reached where they say.
TEST(ExtractLayers, BudgetCasesReachTheBudget) {
  const std::vector<Case> cases = Cases();
  const auto find = [&](const std::string& name) {
    return *std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; });
  };
  const Outcome middle =
      Extract(find("cut in the middle").map, {0, 0.9f, 0}, {true, true, true}, 2);
  EXPECT_EQ(middle.cut, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(middle.store.TriangleCount(1), kMaxTrianglesPerLayer);
  EXPECT_LT(middle.store.TriangleCount(2), kMaxTrianglesPerLayer);
  const Outcome slab = Extract(find("one slab over budget").map, {0, 0, 0}, {true, false, true}, 2);
  EXPECT_EQ(slab.cut, (std::array<bool, 3>{true, false, true}));
  EXPECT_EQ(slab.store.TriangleCount(2), 5);
  const Outcome exact = Extract(PeakLattice(false), {0, 0, 0}, {true, true, true}, 2);
  EXPECT_EQ(exact.cut, (std::array<bool, 3>{}));
  EXPECT_EQ(exact.store.TriangleCount(3), kMaxTrianglesPerLayer);
  const Outcome over = Extract(PeakLattice(true), {0, 1.0f, 0}, {true, true, true}, 2);
  EXPECT_EQ(over.cut, (std::array<bool, 3>{true, false, true}));
  const std::vector<std::string> budget = {
      std::string("message ") + kTriangleBudgetMessage + "\n" + TriangleBudgetCutLine(1),
      std::string("message ") + kTriangleBudgetMessage + "\n" + TriangleBudgetCutLine(3)};
  std::vector<std::string> messages;
  for (const std::string& event : over.log.events)
    if (event.rfind("message ", 0) == 0) messages.push_back(event);
  EXPECT_EQ(messages, budget);
}

TEST(ExtractLayers, UnloadedTablesThrowBeforeTheStoreChanges) {
  const ZezMap map = test::RandomMap(6, 6, 6, 12);
  TriangleStore store;
  store.layers[0].resize(3);
  EventLog log;
  CellTables empty;
  EXPECT_THROW(
      ExtractLayers(map.header, map.grid, {0, 0, 0}, {true, true, true}, empty, store, log, 2),
      RvxError);
  EXPECT_EQ(store.TriangleCount(1), 3);
  EXPECT_TRUE(log.events.empty());
}

}  // namespace
}  // namespace rvx
