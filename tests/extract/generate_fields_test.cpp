// The driver: which layers and levels are recomputed, and what a failed table load leaves.
#include <gtest/gtest.h>

#include "GenerateFields.h"
#include "RvxError.h"
#include "TestDoubles.h"

namespace rvx {
namespace {

using test::RecordingProgress;
using test::RecordingSink;

struct Scene {
  ZezMap map = test::RandomMap(10, 9, 8, 5, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  IsoLayers layers{};
  DisplaySettings display{};
  CellTables tables;
  TriangleStore triangles;
  SegmentStore segments;
  RecordingSink sink;
  RecordingProgress progress{sink};

  Scene() {
    layers[0].LayerLevel = 0.4f;
    layers[1].LayerLevel = 0.0f;
    layers[2].LayerLevel = -0.4f;
    display.ContourLayer = 4;
    // Stale content of an earlier run.
    for (auto& layer : triangles.layers) layer.resize(7);
    for (auto& level : segments.levels) level.resize(3);
  }
  // The layers cut; the messages the main window shows for the cuts are in sink.
  std::array<bool, 3> Run(const std::string& folder = RVX_DATA_DIR) {
    const FieldsCut cut =
        GenerateFields(map, layers, display, tables, folder, triangles, segments, progress);
    test::TellContourCuts(cut.contourLevels, sink);
    return cut.layers;
  }
};

TEST(GenerateFields, HiddenLayersKeepTheirTrianglesButAllLevelsAreContoured) {
  Scene scene;
  scene.layers[0].LayerVisible = true;
  scene.layers[2].LayerVisible = true;
  scene.display.ShowContourMap = true;
  scene.Run();
  EXPECT_GT(scene.triangles.TriangleCount(1), 7);
  EXPECT_EQ(scene.triangles.TriangleCount(2), 7);
  EXPECT_GT(scene.triangles.TriangleCount(3), 7);
  for (int level = 1; level <= 3; ++level) EXPECT_GT(scene.segments.SegmentCount(level), 3);
  EXPECT_EQ(scene.progress.events, (std::vector<std::string>{"begin 1", "end", "begin 3", "end"}));
  EXPECT_TRUE(scene.sink.messages.empty());
}

TEST(GenerateFields, ContourMapOffLeavesTheSegments) {
  Scene scene;
  scene.layers[1].LayerVisible = true;
  scene.Run();
  EXPECT_GT(scene.triangles.TriangleCount(2), 7);
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(scene.segments.SegmentCount(level), 3);
}

// The table is read on first use only: a later run with no table on disk still extracts.
TEST(GenerateFields, ReadsTheCaseTableOnFirstUseOnly) {
  Scene scene;
  scene.Run("/nonexistent-folder");  // no visible layer: no table needed
  EXPECT_FALSE(scene.tables.CellTableLoaded);
  scene.layers[0].LayerVisible = true;
  scene.Run();
  EXPECT_TRUE(scene.tables.CellTableLoaded);
  const std::vector<Triangle> first = scene.triangles.layers[0];
  scene.Run("/nonexistent-folder");
  EXPECT_TRUE(test::SameTriangles(scene.triangles.layers[0], first));
}

TEST(GenerateFields, MissingCaseTableChangesNothing) {
  Scene scene;
  scene.layers[1].LayerVisible = true;
  scene.display.ShowContourMap = true;
  EXPECT_THROW(scene.Run("/nonexistent-folder"), RvxError);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(scene.triangles.TriangleCount(n), 7);
    EXPECT_EQ(scene.segments.SegmentCount(n), 3);
  }
  EXPECT_TRUE(scene.progress.events.empty());
}

// Only the layer that overran the budget is reported as cut, and only in the run that cut it.
TEST(GenerateFields, ReportsWhichLayersWereCutAtTheTriangleBudget) {
  Scene scene;
  // One-corner peaks on every other grid point give one triangle each at level 0: 50 x 40 x 25
  // of them fill the budget, and the extra peak at (1,1,1) needs one triangle more.
  scene.map = test::MakeMap(101, 81, 51, {0, 0, 0}, {1, 1, 1}, [](int i, int j, int k) {
    const bool peak = (i % 2 == 0 && j % 2 == 0 && k % 2 == 0) || (i == 1 && j == 1 && k == 1);
    return peak ? 1.0f : -1.0f;
  });
  scene.layers[0] = {0.5f, true};   // cut
  scene.layers[1] = {2.0f, true};   // above every value: empty, not cut
  scene.layers[2] = {0.0f, false};  // hidden: not extracted, not cut
  EXPECT_EQ(scene.Run(), (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(scene.triangles.TriangleCount(1), 400000);
  ASSERT_EQ(scene.sink.messages.size(), 1u);
  EXPECT_EQ(scene.sink.messages[0],
            "Sorry, to complicated scene, Number of reguired triangles > 1 200 000\n"
            "Layer 1 was cut there: it shows only its first 400 000 triangles.");
  scene.layers[0].LayerLevel = 2.0f;
  EXPECT_EQ(scene.Run(), (std::array<bool, 3>{false, false, false}));
}

}  // namespace
}  // namespace rvx
