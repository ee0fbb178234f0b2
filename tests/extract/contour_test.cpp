// Marching-square contours: square cases, saddles, plane choice, budget, literal-walk agreement.
#include <gtest/gtest.h>

#include <map>

#include "MarchingSquare.h"
#include "ReferenceExtraction.h"
#include "TestDoubles.h"

namespace rvx {
namespace {

using test::MakeMap;
using test::RandomMap;
using test::RecordingSink;

// Calls ContourLevel the way a caller would. A true return means the segment budget was hit, and
// its message goes to sink; levelNumber counts from 1 into store.levels.
std::vector<Segment> Contour(const ZezMap& map, float level, int zl, RecordingSink& sink,
                             int levelNumber = 1) {
  SegmentStore store;
  if (ContourLevel(map.header, map.grid, level, static_cast<std::int16_t>(zl), levelNumber, store))
    sink.messages.push_back(SegmentBudgetMessage(levelNumber));
  return store.levels[static_cast<std::size_t>(levelNumber - 1)];
}

// For fields that must stay within the budget: any message fails the check.
std::vector<Segment> Contour(const ZezMap& map, float level, int zl) {
  RecordingSink sink;
  std::vector<Segment> segments = Contour(map, level, zl, sink);
  EXPECT_TRUE(sink.messages.empty());
  return segments;
}

TEST(ContourLevel, MatchesTheLiteralWalk) {
  struct Field {
    int nx, ny, nz, zl;
    unsigned seed;
    float level;
    Vec3 origin, step;
  };
  const std::vector<Field> fields = {
      {2, 2, 1, 1, 1, 0.0f, {0, 0, 0}, {1, 1, 1}},
      {20, 17, 5, 3, 2, 0.3f, {-1.3f, 2.7f, 0.9f}, {0.31f, 0.29f, 0.77f}},
      {33, 40, 6, 6, 3, -0.5f, {5, 5, 5}, {1.5f, 0.5f, 2}},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE("seed " + std::to_string(f.seed));
    const ZezMap map = RandomMap(f.nx, f.ny, f.nz, f.seed, f.origin, f.step);
    const std::vector<Segment> expected =
        test::ReferenceContour(map.header, map.grid, f.level, f.zl);
    EXPECT_FALSE(expected.empty());
    // The contour must equal the reference walk over the same plane and level.
    EXPECT_TRUE(test::SameSegments(Contour(map, f.level, f.zl), expected));
  }
}

// One square on plane 2 of a 2 x 2 x 3 grid at origin (1, 2, 3), steps (1, 2, 4): corner c is
// +1 when bit c-1 of the case is set, else -3, so crossings lie a quarter of the way from the
// corner above. Points named by square edge 1..4.
TEST(ContourSquare, EveryCaseGivesItsSegmentsInTableOrder) {
  // Plane 2 lies at z = 3 + 4 = 7. On edge 1, from corner 1 (x 1) to corner 2 (x 2), going from +1
  // to -3 crosses 0 a quarter of the way along, at x = 1.25. Going from -3 to +1 it crosses at x =
  // 1.75.
  const std::map<int, Vec3> aboveFirst = {
      {1, {1.25f, 2, 7}}, {2, {2, 2.5f, 7}}, {3, {1.25f, 4, 7}}, {4, {1, 2.5f, 7}}};
  const std::map<int, Vec3> belowFirst = {
      {1, {1.75f, 2, 7}}, {2, {2, 3.5f, 7}}, {3, {1.75f, 4, 7}}, {4, {1, 3.5f, 7}}};
  // Edge e runs from corner from[e] to corner to[e].
  const int from[5] = {0, 1, 2, 4, 1};
  const std::map<int, std::vector<std::pair<int, int>>> table = {
      {1, {{1, 4}}},         {2, {{1, 2}}},          {3, {{4, 2}}},  {4, {{2, 3}}},
      {5, {{1, 4}, {2, 3}}}, {6, {{1, 3}}},          {7, {{4, 3}}},  {8, {{4, 3}}},
      {9, {{1, 3}}},         {10, {{1, 2}, {3, 4}}}, {11, {{2, 3}}}, {12, {{2, 4}}},
      {13, {{1, 2}}},        {14, {{1, 4}}},         {0, {}},        {15, {}}};
  for (const auto& [caseNumber, pairs] : table) {
    SCOPED_TRACE("case " + std::to_string(caseNumber));
    // Corner 1 sits at the first grid point, corner 2 one step along i, corner 3 one step along
    // both, and corner 4 one step along j.
    const int cornerAt[2][2] = {{1, 4}, {2, 3}};  // [di][dj]
    const ZezMap map = MakeMap(2, 2, 3, {1, 2, 3}, {1, 2, 4}, [&](int i, int j, int) {
      // MakeMap passes grid indices that count from 1, hence the minus one.
      return ((caseNumber >> (cornerAt[i - 1][j - 1] - 1)) & 1) != 0 ? 1.0f : -3.0f;
    });
    const std::vector<Segment> segments = Contour(map, 0.0f, 2);
    ASSERT_EQ(segments.size(), pairs.size());
    for (std::size_t s = 0; s < pairs.size(); ++s) {
      auto point = [&](int edge) {
        // Which point list applies depends on whether the edge's start corner is above. Case 5
        // (corners 1 and 3) is a saddle giving segments 1–4 and 2–3, while case 10 pairs 1–2 and
        // 3–4.
        const bool firstAbove = ((caseNumber >> (from[edge] - 1)) & 1) != 0;
        return firstAbove ? aboveFirst.at(edge) : belowFirst.at(edge);
      };
      EXPECT_TRUE(test::SameBits(segments[s].a, point(pairs[s].first)));
      EXPECT_TRUE(test::SameBits(segments[s].b, point(pairs[s].second)));
    }
  }
}

TEST(ContourSquare, ValueEqualToTheLevelCountsAsBelow) {
  // Corner 1 above, corner 2 exactly at the level: case 1 and the edge-1 point is corner 2.
  const ZezMap map = MakeMap(2, 2, 1, {0, 0, 0}, {1, 1, 1}, [](int i, int j, int) {
    // Corner 1 holds 2. Corner 2 holds 0.5, equal to the level, so it counts as below. The other
    // two corners hold -1.
    return i == 1 && j == 1 ? 2.0f : i == 2 && j == 1 ? 0.5f : -1.0f;
  });
  const std::vector<Segment> segments = Contour(map, 0.5f, 1);
  ASSERT_EQ(segments.size(), 1u);
  // Edge 1 runs from 2 to 0.5, so the crossing fraction is (0.5 - 2) / (0.5 - 2) = 1 and the point
  // lands on corner 2. Edge 4 runs from 2 to -1, giving fraction 0.5 and y = 0.5.
  EXPECT_TRUE(test::SameBits(segments[0].a, {1, 0, 0}));
  EXPECT_TRUE(test::SameBits(segments[0].b, {0, 0.5f, 0}));
}

TEST(ContourLevel, PlaneChoiceAndItsLimits) {
  const ZezMap map = RandomMap(9, 8, 5, 42, {0, 0, 1}, {1, 1, 0.5f});
  struct PlaneCase {
    int asked, used;
  };
  // Out-of-range planes are clamped to the nearest plane of the grid.
  for (const PlaneCase c : {PlaneCase{1, 1}, {5, 5}, {3, 3}, {0, 1}, {-7, 1}, {6, 5}, {300, 5}}) {
    SCOPED_TRACE("asked " + std::to_string(c.asked));
    const std::vector<Segment> segments = Contour(map, 0.0f, c.asked);
    EXPECT_TRUE(
        test::SameSegments(segments, test::ReferenceContour(map.header, map.grid, 0.0f, c.used)));
    for (const Segment& s : segments) {
      // Every point lies on the plane actually used: z starts at the origin's 1 and adds 0.5 per
      // plane, so plane 5 is at z = 3.
      EXPECT_EQ(s.a.z, 1 + 0.5f * float(c.used - 1));
      EXPECT_EQ(s.b.z, s.a.z);
    }
  }
}

TEST(ContourLevel, FlatPlanesAndEmptyGridsGiveNothing) {
  const auto flat = [](float v) { return [v](int, int, int) { return v; }; };
  const std::vector<std::pair<std::string, ZezMap>> maps = {
      {"all_below", MakeMap(6, 6, 2, {}, {1, 1, 1}, flat(-1))},
      {"all_above", MakeMap(6, 6, 2, {}, {1, 1, 1}, flat(1))},
      {"one_row", MakeMap(1, 6, 2, {}, {1, 1, 1}, flat(1))},
      {"no_points", ZezMap{}},
  };
  for (const auto& [name, map] : maps) {
    SCOPED_TRACE(name);
    SegmentStore store;
    // Stale segments for level 2. They must be gone afterwards even though nothing new is
    // produced.
    store.levels[1].resize(3);
    // Levels with no crossing, a single row of points and an empty map all return no budget cut
    // and leave an empty level.
    EXPECT_FALSE(ContourLevel(map.header, map.grid, 0.0f, 1, 2, store));
    EXPECT_EQ(store.SegmentCount(2), 0);
  }
}

// Isolated points above the level, two steps apart, each ringed by four one-corner squares.
ZezMap PeakPlane(int peaksX, int peaksY) {
  // Grid indices count from 1, so peaks at even i and j sit at least one step inside every border.
  // Each peak meets four squares with one corner above, giving four segments.
  return MakeMap(2 * peaksX + 1, 2 * peaksY + 1, 1, {0, 0, 0}, {1, 1, 1},
                 [](int i, int j, int) { return i % 2 == 0 && j % 2 == 0 ? 1.0f : -1.0f; });
}

TEST(ContourLevel, SegmentBudgetKeepsTheFirst100000AndSaysSoOnce) {
  {
    RecordingSink sink;
    // 125 × 200 peaks × 4 = 100 000 segments, exactly the budget: all are kept and no message is
    // sent.
    EXPECT_EQ(Contour(PeakPlane(125, 200), 0.0f, 1, sink, 3).size(), 100000u);
    EXPECT_TRUE(sink.messages.empty());
  }
  const ZezMap map = PeakPlane(160, 160);
  std::vector<Segment> expected = test::ReferenceContour(map.header, map.grid, 0.0f, 1);
  // 160 × 160 × 4 = 102 400 segments, which is over the budget.
  ASSERT_EQ(expected.size(), 102400u);
  expected.resize(100000);
  RecordingSink sink;
  // The kept segments are the reference walk's first 100 000 in its order, and the message names
  // level 3 once.
  EXPECT_TRUE(test::SameSegments(Contour(map, 0.0f, 1, sink, 3), expected));
  EXPECT_EQ(sink.messages, std::vector<std::string>{SegmentBudgetMessage(3)});
  EXPECT_EQ(SegmentBudgetMessage(3),
            "Contour level 3 needs more than 100000 segments; only the first 100000 are shown.");
}

TEST(ContourLevels, GatheredPlaneServesAllThreeLevels) {
  const ZezMap map = RandomMap(15, 13, 7, 9, {0.5f, 0.25f, -1}, {0.7f, 0.9f, 1.3f});
  const std::array<float, 3> levels = {-0.3f, 0.1f, 0.6f};
  SegmentStore store;
  // All three levels are contoured on plane 4 in one call. The returned flags show that no level
  // reached the budget.
  EXPECT_EQ(ContourLevels(map.header, map.grid, levels, 4, store), (std::array<bool, 3>{}));
  for (int n = 0; n < 3; ++n) {
    EXPECT_TRUE(test::SameSegments(
        store.levels[static_cast<std::size_t>(n)],
        test::ReferenceContour(map.header, map.grid, levels[static_cast<std::size_t>(n)], 4)));
  }
}

}  // namespace
}  // namespace rvx
