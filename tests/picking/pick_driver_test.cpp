// The right-click pick: marker, beep, question and peak list, in order, under a real context.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PickDriver.h"
#include "PickWorld.h"

namespace rvx::test {
namespace {

// What the dialogue records when it asks about the peak; kFoundSequence reuses it so the recorded
// and expected questions cannot drift apart.
const std::string kQuestion = "AskYesNo:Add this peak to pek list?";

// The pick's dialogue recorded as the message boxes the main window shows for it, in one stream
// with the repaints.
class RecordingDialogue final : public PickDialogue {
 public:
  // Every dialogue call and, through the repaint callback in PickWorld::Pick, every repaint, in
  // the order they happen.
  std::vector<std::string> calls;
  // What AskAddPeak returns: the test's yes or no.
  bool answer = true;

  void Beep() override { calls.push_back("Beep"); }
  bool AskAddPeak() override {
    calls.push_back(kQuestion);
    return answer;
  }
  void PeakListFull() override { calls.push_back("Message:To many new peaks"); }
};

// A map whose contour plane spans -25..25 in 100 steps of 0.5, with planes 1 unit apart from
// z0 = -2; and one visible layer holding an octahedron of radius 3 at the origin.
struct PickWorld {
  MapHeader header;
  TriangleStore triangles;
  IsoLayers layers{};
  ViewState view;
  DisplaySettings display;
  Vec3 marker{-1, -1, -1};
  PeakList peaks;
  RecordingDialogue sink;
  ZezMap map;  // no atoms or cell shown: only the marker and the peaks are drawn
  SegmentStore segments;
  Scene scene;

  // With ContourLayer 1 the contour plane lies at z0 = -2. The closing Paint leaves the scene
  // recorded and valid before any pick; the quiet cases rely on this, since a pick that finds
  // nothing must leave it so without repainting.
  PickWorld() {
    header.nx = 101;
    header.ny = 101;
    header.nz = 5;
    header.x0 = -25;
    header.y0 = -25;
    header.z0 = -2;
    header.dx = 0.5f;
    header.dy = 0.5f;
    header.dz = 1.0f;
    triangles.layers[0] = Octahedron({0, 0, 0}, 3.0f);
    layers[0].LayerVisible = true;
    display.PickingMode = PickMode::Surface3D;
    display.ContourLayer = 1;
    Paint();
  }

  // Draws the scene as a frame does: records it when it is not valid, replays it otherwise.
  void Paint() {
    scene.objekt(SceneInputs{map, layers, display, triangles, segments, peaks, marker,
                             StereoMode::NoStereo});
  }

  // Records what each repaint would show, then paints.
  PickReport Pick(const Point& target, const std::function<Vec3(const Vec3&)>& adjust = {}) {
    // The pointer comes from the same view the pick uses, in the fixture's kSize square window,
    // and the pick gets default aspect factors.
    const auto pointer = PointerAt(target, view, GlTest::kSize, GlTest::kSize);
    const PickScene picked{header, triangles, layers, view, {}};
    return PickAt(
        pointer[0], pointer[1], picked, display, marker, peaks, scene, sink,
        [this] {
          // Logs the marker flag and the scene's validity, as 1 or 0, as they stand when the
          // repaint is asked for, before Paint records or replays.
          sink.calls.push_back("Repaint:marker=" + std::to_string(display.ShowMarker) +
                               ",valid=" + std::to_string(scene.IsValid()));
          Paint();
        },
        adjust);
  }
};

// A found point: a repaint with the marker shown on an invalid scene, then the beep, a second
// repaint that finds the scene valid, the question, and a last repaint with the marker hidden on
// an invalid scene.
const std::vector<std::string> kFoundSequence = {"Repaint:marker=1,valid=0", "Beep",
                                                 "Repaint:marker=1,valid=1", kQuestion,
                                                 "Repaint:marker=0,valid=0"};

using PickDriverTest = PickTest;

TEST_F(PickDriverTest, YesShowsTheMarkerBeepsAsksAndAddsThePeak) {
  PickWorld world;
  world.sink.answer = true;
  // The pointer over (1, 0.8) crosses the faces with centroids (1, 1, 1) and (1, 1, -1), so the
  // picked point is their midpoint (1, 1, 0).
  EXPECT_EQ(world.Pick({1.0, 0.8, 0.0}), PickOutcome::Added);
  EXPECT_EQ(world.sink.calls, kFoundSequence);
  ASSERT_EQ(world.peaks.count, 1);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].x, 1.0f);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].y, 1.0f);
  EXPECT_FLOAT_EQ(world.marker.x, 1.0f);
  EXPECT_FALSE(world.display.ShowMarker);
  EXPECT_TRUE(world.scene.IsValid());  // recorded again by the last repaint
}

TEST_F(PickDriverTest, NoLeavesThePeakListAsItWasAndHidesTheMarker) {
  PickWorld world;
  world.peaks.count = 2;
  world.peaks.positions[0] = {5, 6, 7};
  world.peaks.positions[1] = {8, 9, 10};
  const PeakList before = world.peaks;
  world.sink.answer = false;
  EXPECT_EQ(world.Pick({1.0, 0.8, 0.0}), PickOutcome::NotAdded);
  EXPECT_EQ(world.sink.calls, kFoundSequence);
  EXPECT_EQ(world.peaks.count, 2);
  // Comparing every slot, not only the counted ones, shows that a no answer writes nowhere.
  for (std::size_t i = 0; i < kMaxPeaks; ++i) {
    EXPECT_FLOAT_EQ(world.peaks.positions[i].x, before.positions[i].x);
  }
  EXPECT_FALSE(world.display.ShowMarker);
}

TEST_F(PickDriverTest, AFullPeakListRefusesThePointAndKeepsRunning) {
  PickWorld world;
  world.peaks.count = kMaxPeaks;
  world.sink.answer = true;
  EXPECT_EQ(world.Pick({1.0, 0.8, 0.0}), PickOutcome::NotAdded);
  std::vector<std::string> expected = kFoundSequence;
  // The refusal comes after the question and before the repaint that hides the marker.
  expected.insert(expected.end() - 1, "Message:To many new peaks");
  EXPECT_EQ(world.sink.calls, expected);
  EXPECT_EQ(world.peaks.count, kMaxPeaks);
  EXPECT_FALSE(world.display.ShowMarker);
}

TEST_F(PickDriverTest, TwoDimensionalModePicksOnTheContourPlane) {
  PickWorld world;
  world.display.PickingMode = PickMode::Plane2D;
  world.display.ContourLayer = 4;  // z = (4 - 1) * 1 - 2 = 1
  world.sink.answer = true;
  // x = 0.3 lies in the cell 0..0.5 and y = -0.6 in the cell -1..-0.5, so the picked point is
  // their centres (0.25, -0.75) on the plane z = 1.
  EXPECT_EQ(world.Pick({0.3, -0.6, 1.0}), PickOutcome::Added);
  EXPECT_EQ(world.sink.calls, kFoundSequence);
  ASSERT_EQ(world.peaks.count, 1);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].x, 0.25f);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].y, -0.75f);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].z, 1.0f);
}

TEST_F(PickDriverTest, AnAdjustedPointIsTheOneMarkedAskedAboutAndAdded) {
  PickWorld world;
  world.sink.answer = true;
  std::vector<Vec3> seen;
  // Records what the hook is given and moves it by +0.25 in x and -0.5 in z, so the stored peak
  // shows which point was used.
  auto snap = [&](const Vec3& p) {
    seen.push_back(p);
    return Vec3{p.x + 0.25f, p.y, p.z - 0.5f};
  };
  EXPECT_EQ(world.Pick({1.0, 0.8, 0.0}, snap), PickOutcome::Added);
  EXPECT_EQ(world.sink.calls, kFoundSequence);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].x, 1.0f);  // the picked point, as without the hook
  EXPECT_FLOAT_EQ(world.marker.x, 1.25f);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].x, 1.25f);
  EXPECT_FLOAT_EQ(world.peaks.positions[0].z, seen[0].z - 0.5f);
  // Nothing found: the hook is not asked.
  EXPECT_EQ(world.Pick({5.0, 5.0, 0.0}, snap), PickOutcome::NothingFound);
  // Still one call: the miss at (5, 5) never reached the hook.
  EXPECT_EQ(seen.size(), 1u);
}

struct QuietCase {
  std::string label;
  PickMode mode;
  int visibleLayers;
  Point target;
  std::vector<std::string> calls;
  PickMiss why;
};

TEST_F(PickDriverTest, WithoutAPointNothingRepaintsBeepsOrAsks) {
  const std::vector<QuietCase> cases = {
      {"3d_background", PickMode::Surface3D, 1, {5.0, 5.0, 0.0}, {}, PickMiss::NoSurface},
      {"2d_off_the_plane", PickMode::Plane2D, 1, {40.0, 0.0, -2.0}, {}, PickMiss::OffContourMap},
      {"no_mode_two_layers", PickMode::None, 2, {1.0, 0.8, 0.0}, {}, PickMiss::NoPickingMode},
      {"no_mode", PickMode::None, 1, {1.0, 0.8, 0.0}, {}, PickMiss::NoPickingMode},
      {"3d_two_layers_visible",
       PickMode::Surface3D,
       2,
       {1.0, 0.8, 0.0},
       {},  // the main window shows the message box
       PickMiss::SeveralLayersVisible},
      {"3d_no_layer_visible",
       PickMode::Surface3D,
       0,
       {1.0, 0.8, 0.0},
       {},
       PickMiss::NoLayerVisible},
  };
  for (const QuietCase& c : cases) {
    PickWorld world;
    world.display.PickingMode = c.mode;
    // The first visibleLayers layers are shown; layer 2 gets a copy of the blob so a second
    // visible layer also has a surface to hit.
    for (int i = 0; i < 3; ++i)
      world.layers[static_cast<std::size_t>(i)].LayerVisible = i < c.visibleLayers;
    world.triangles.layers[1] = world.triangles.layers[0];
    world.sink.answer = true;
    const PickReport report = world.Pick(c.target);
    EXPECT_EQ(report, PickOutcome::NothingFound) << c.label;
    EXPECT_EQ(report.miss, c.why) << c.label;
    // Every case expects no dialogue call and no repaint, even with several visible layers.
    EXPECT_EQ(world.sink.calls, c.calls) << c.label;
    EXPECT_EQ(world.peaks.count, 0) << c.label;
    // No repaint happened, so the scene is still the one the constructor recorded, and the marker
    // keeps its starting x of -1.
    EXPECT_TRUE(world.scene.IsValid()) << c.label;
    EXPECT_FALSE(world.display.ShowMarker) << c.label;
    EXPECT_FLOAT_EQ(world.marker.x, -1.0f) << c.label;
  }
}

}  // namespace
}  // namespace rvx::test
