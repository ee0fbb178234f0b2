// Isosurface extraction: bit-identical to the literal walk, closed, scaled, budgeted.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "MarchingSquare.h"
#include "ReadAndSaveDensity.h"
#include "ReferenceExtraction.h"
#include "RvxError.h"
#include "TesseraGeneration.h"
#include "TestDoubles.h"

namespace rvx {
namespace {

using test::MakeMap;
using test::RandomMap;
using test::RecordingProgress;
using test::RecordingSink;

const CellTables& Tables() {
  static const CellTables tables = [] {
    CellTables t;
    LoadCellTable(RVX_DATA_DIR, t);
    return t;
  }();
  return tables;
}

std::vector<Triangle> Extract(const ZezMap& map, float level, RecordingSink& sink, int layer = 1,
                              TriangleStore* store = nullptr) {
  TriangleStore local;
  TriangleStore& target = store != nullptr ? *store : local;
  RecordingProgress progress(sink);
  ExtractLayer(map.header, map.grid, level, layer, Tables(), target, progress);
  return target.layers[static_cast<std::size_t>(layer - 1)];
}

std::vector<Triangle> Extract(const ZezMap& map, float level) {
  RecordingSink sink;
  std::vector<Triangle> triangles = Extract(map, level, sink);
  EXPECT_TRUE(sink.messages.empty());
  return triangles;
}

std::vector<ZezMap> ExampleMaps() {
  std::vector<ZezMap> maps;
  for (const char* name : {"sucrose_fo.fou", "sucrose_fofc.fou", "thpp_fo.fou"}) {
    maps.push_back(ReadMapFile(std::string(RVX_EXAMPLES_DIR) + "/" + name, MapFormat::Fou));
  }
  return maps;
}

// Levels that cut a map at its mean plus a few spreads of its values.
std::vector<float> LevelsOf(const ZezMap& map) {
  double sum = 0, squares = 0, n = 0;
  for (int i = 1; i <= map.grid.nx; ++i)
    for (int j = 1; j <= map.grid.ny; ++j)
      for (int k = 1; k <= map.grid.nz; ++k) {
        const double v = map.grid.at(i, j, k);
        sum += v;
        squares += v * v;
        n += 1;
      }
  const double mean = sum / n, spread = std::sqrt(squares / n - mean * mean);
  return {static_cast<float>(mean + 0.5 * spread), static_cast<float>(mean + 1.5 * spread),
          static_cast<float>(mean + 3 * spread), static_cast<float>(mean + 0.1 * spread)};
}

struct FieldCase {
  int nx, ny, nz;
  unsigned seed;
  float level;
  Vec3 origin, step;
};

TEST(ExtractLayer, MatchesTheLiteralWalkOnRandomFields) {
  // Odd third-axis lengths run the walk's eight-cube scan into its row ends.
  const std::vector<FieldCase> fields = {
      {2, 2, 2, 1, 0.0f, {0, 0, 0}, {1, 1, 1}},
      {5, 4, 3, 2, 0.2f, {-3.5f, 1.25f, 7}, {0.3f, 0.7f, 1.1f}},
      {9, 11, 17, 3, -0.4f, {0.1f, 0.2f, 0.3f}, {0.25f, 0.33f, 0.5f}},
      {17, 6, 40, 4, 0.9f, {-10, -10, -10}, {2, 3, 1}},
      {31, 29, 33, 5, 0.0f, {1.7f, -2.9f, 0.01f}, {0.277f, 0.281f, 0.293f}},
  };
  for (const FieldCase& f : fields) {
    SCOPED_TRACE("seed " + std::to_string(f.seed));
    const ZezMap map = RandomMap(f.nx, f.ny, f.nz, f.seed, f.origin, f.step);
    const std::vector<Triangle> expected =
        test::ReferenceSurface(map.header, map.grid, f.level, Tables());
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(test::SameTriangles(Extract(map, f.level), expected));
  }
}

TEST(ExtractLayer, MatchesTheLiteralWalkOnTheExampleMaps) {
  for (const ZezMap& map : ExampleMaps()) {
    for (float level : LevelsOf(map)) {
      SCOPED_TRACE("level " + std::to_string(level));
      const std::vector<Triangle> expected =
          test::ReferenceSurface(map.header, map.grid, level, Tables());
      EXPECT_FALSE(expected.empty());
      EXPECT_TRUE(test::SameTriangles(Extract(map, level), expected));
    }
  }
}

// Every triangle side off the grid's boundary is shared by exactly two triangles running it in
// opposite directions. Steps and origins here add up exactly in floats, so neighbouring cubes
// compute their common edge points to the same bits.
void ExpectClosed(const ZezMap& map, float level) {
  const std::vector<Triangle> triangles = Extract(map, level);
  ASSERT_FALSE(triangles.empty());
  using Key = std::tuple<float, float, float>;
  auto key = [](const Vec3& v) { return Key{v.x, v.y, v.z}; };
  std::map<std::pair<Key, Key>, int> directed;
  for (const Triangle& t : triangles) {
    const Vec3* v[3] = {&t.a, &t.b, &t.c};
    for (int s = 0; s < 3; ++s) directed[{key(*v[s]), key(*v[(s + 1) % 3])}] += 1;
  }
  const MapHeader& h = map.header;
  const float hi[3] = {h.x0 + (h.nx - 1) * h.dx, h.y0 + (h.ny - 1) * h.dy,
                       h.z0 + (h.nz - 1) * h.dz};
  const float lo[3] = {h.x0, h.y0, h.z0};
  auto onBoundary = [&](const Key& a, const Key& b) {
    const float pa[3] = {std::get<0>(a), std::get<1>(a), std::get<2>(a)};
    const float pb[3] = {std::get<0>(b), std::get<1>(b), std::get<2>(b)};
    for (int d = 0; d < 3; ++d) {
      if ((pa[d] == lo[d] && pb[d] == lo[d]) || (pa[d] == hi[d] && pb[d] == hi[d])) return true;
    }
    return false;
  };
  int open = 0;
  for (const auto& [side, count] : directed) {
    if (onBoundary(side.first, side.second)) continue;
    const auto back = directed.find({side.second, side.first});
    const int reverse = back == directed.end() ? 0 : back->second;
    if (count != 1 || reverse != 1) ++open;
  }
  EXPECT_EQ(open, 0);
}

TEST(ExtractLayer, SurfacesAreClosedOnRandomFields) {
  for (unsigned seed = 10; seed < 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectClosed(RandomMap(12, 10, 14, seed, {-2, 3, 0.5f}, {0.5f, 1, 0.25f}),
                 0.1f * float(seed % 3));
  }
}

TEST(ExtractLayer, SurfacesAreClosedOnTheExampleMaps) {
  for (ZezMap map : ExampleMaps()) {
    // Unit steps from the origin keep shared edge points bit-identical; the case sequence and
    // therefore the topology do not depend on the geometry.
    map.header.x0 = map.header.y0 = map.header.z0 = 0;
    map.header.dx = map.header.dy = map.header.dz = 1;
    for (float level : LevelsOf(map)) {
      SCOPED_TRACE("level " + std::to_string(level));
      ExpectClosed(map, level);
    }
  }
}

// Where the surface crosses a grid plane, its points on that plane's square edges are the
// contour's points on the same plane.
TEST(ExtractLayer, SurfaceMeetsTheContourPlaneAtTheContourPoints) {
  for (int zl : {1, 4, 9}) {
    SCOPED_TRACE("plane " + std::to_string(zl));
    const ZezMap map = RandomMap(14, 12, 9, 77u + unsigned(zl), {1, -2, 3}, {0.5f, 2, 0.25f});
    const float level = 0.05f;
    const float planeZ = map.header.z0 + float(zl - 1) * map.header.dz;
    using Key = std::tuple<float, float, float>;
    std::set<Key> surface, contour;
    for (const Triangle& t : Extract(map, level)) {
      for (const Vec3* v : {&t.a, &t.b, &t.c}) {
        if (v->z == planeZ) surface.insert({v->x, v->y, v->z});
      }
    }
    SegmentStore segments;
    EXPECT_FALSE(
        ContourLevel(map.header, map.grid, level, static_cast<std::int16_t>(zl), 1, segments));
    for (const Segment& s : segments.levels[0]) {
      contour.insert({s.a.x, s.a.y, s.a.z});
      contour.insert({s.b.x, s.b.y, s.b.z});
    }
    EXPECT_FALSE(contour.empty());
    EXPECT_EQ(surface, contour);
  }
}

// One cube, corner c at (c & 1 ... ) offsets; values are +1 above and -3 below the level 0, so
// every cut edge's point lies a quarter of the way from its above corner.
ZezMap OneCube(int caseNumber, Vec3 origin, Vec3 step, float above = 1, float below = -3) {
  const int corners[2][2][2] = {{{0, 4}, {3, 7}}, {{1, 5}, {2, 6}}};  // [di][dj][dk]
  return MakeMap(2, 2, 2, origin, step, [&](int i, int j, int k) {
    return ((caseNumber >> corners[i - 1][j - 1][k - 1]) & 1) != 0 ? above : below;
  });
}

TEST(ExtractLayer, OneCubeOfCaseOneHoldsTheRowsTriangle) {
  const ZezMap map = OneCube(1, {10, 20, 30}, {1, 2, 3});
  const std::vector<Triangle> triangles = Extract(map, 0.0f);
  ASSERT_EQ(triangles.size(), 1u);
  // The row of case 1 names edges 1, 9, 4: fractions 1/4 of dx, dz and dy from grid point 1,1,1.
  EXPECT_TRUE(test::SameBits(triangles[0].a, {10.25f, 20, 30}));
  EXPECT_TRUE(test::SameBits(triangles[0].b, {10, 20, 30.75f}));
  EXPECT_TRUE(test::SameBits(triangles[0].c, {10, 20.5f, 30}));
}

TEST(ExtractLayer, EveryEdgeScalesWithItsOwnAxisStep) {
  // Case 165: corners 0, 2, 5, 7 above, so all twelve edges are cut.
  const ZezMap map = OneCube(165, {0, 0, 0}, {1, 2, 3});
  std::set<std::tuple<float, float, float>> points;
  for (const Triangle& t : Extract(map, 0.0f)) {
    for (const Vec3* v : {&t.a, &t.b, &t.c}) points.insert({v->x, v->y, v->z});
  }
  const std::set<std::tuple<float, float, float>> expected = {
      {0.25f, 0, 0}, {1, 1.5f, 0},  {0.75f, 2, 0}, {0, 0.5f, 0},    // edges 1-4
      {0.75f, 0, 3}, {1, 0.5f, 3},  {0.25f, 2, 3}, {0, 1.5f, 3},    // edges 5-8
      {0, 0, 0.75f}, {1, 0, 2.25f}, {0, 2, 2.25f}, {1, 2, 0.75f}};  // edges 9-12
  EXPECT_EQ(points, expected);
}

TEST(ExtractLayer, ValueEqualToTheLevelCountsAsBelow) {
  // Only corner 6 above; corner 5 sits exactly at the level, so case 64 and the point on edge 6
  // (5 -> 6) falls on corner 5.
  ZezMap map = OneCube(64, {0, 0, 0}, {1, 1, 1});
  map.grid.at(2, 1, 2) = 0.5f;
  const std::vector<Triangle> triangles = Extract(map, 0.5f);
  ASSERT_EQ(triangles.size(), 1u);
  const Vec3 corner5{1, 0, 1};
  int onCorner = 0;
  for (const Vec3* v : {&triangles[0].a, &triangles[0].b, &triangles[0].c}) {
    onCorner += test::SameBits(*v, corner5) ? 1 : 0;
  }
  EXPECT_EQ(onCorner, 1);
  EXPECT_TRUE(
      test::SameTriangles(triangles, test::ReferenceSurface(map.header, map.grid, 0.5f, Tables())));
}

struct ProgressCase {
  std::string name;
  ZezMap map;
  float level;
  std::vector<float> percents;
};

TEST(ExtractLayer, ProgressBeginsAndEndsEvenWithoutCubes) {
  const auto flat = [](float v) { return [v](int, int, int) { return v; }; };
  const std::vector<ProgressCase> cases = {
      {"nx_1", MakeMap(1, 4, 4, {}, {1, 1, 1}, flat(5)), 0.0f, {}},
      {"ny_1", MakeMap(3, 1, 4, {}, {1, 1, 1}, flat(5)), 0.0f, {50, 100}},
      {"nz_1", MakeMap(5, 4, 1, {}, {1, 1, 1}, flat(5)), 0.0f, {25, 50, 75, 100}},
      {"all_below", MakeMap(5, 3, 3, {}, {1, 1, 1}, flat(-1)), 0.0f, {25, 50, 75, 100}},
      {"all_above", MakeMap(4, 3, 3, {}, {1, 1, 1}, flat(1)), 0.0f, {100.0f / 3, 200.0f / 3, 100}},
      {"all_at_level", MakeMap(2, 3, 3, {}, {1, 1, 1}, flat(0)), 0.0f, {100}},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    TriangleStore store;
    store.layers[2].resize(5);  // stale triangles of an earlier map
    RecordingProgress progress;
    ExtractLayer(c.map.header, c.map.grid, c.level, 3, Tables(), store, progress);
    EXPECT_EQ(store.TriangleCount(3), 0);
    EXPECT_EQ(progress.events, (std::vector<std::string>{"begin 3", "end"}));
    ASSERT_EQ(progress.percents.size(), c.percents.size());
    for (std::size_t n = 0; n < c.percents.size(); ++n) {
      EXPECT_FLOAT_EQ(progress.percents[n], c.percents[n]);
    }
  }
  EXPECT_EQ(ProgressCaption(3), "ZEZ map processing progress. Layer number: 3");
}

TEST(ExtractLayer, RefusesToRunWithoutTables) {
  const ZezMap map = RandomMap(3, 3, 3, 1);
  TriangleStore store;
  store.layers[0].resize(2);
  CellTables empty;
  SilentProgress progress;
  EXPECT_THROW(ExtractLayer(map.header, map.grid, 0, 1, empty, store, progress), RvxError);
  EXPECT_EQ(store.TriangleCount(1), 2);
}

// Isolated points above the level, two grid steps apart, each wrapped by eight one-corner cubes
// of one triangle each: 50 x 40 x 25 peaks give exactly 400 000 triangles. An extra peak at
// grid point (1,1,1) turns the first cube into a two-corner case with one triangle more.
ZezMap PeakLattice(bool extraCornerPeak) {
  return MakeMap(101, 81, 51, {0, 0, 0}, {1, 1, 1}, [&](int i, int j, int k) {
    const bool peak =
        (i % 2 == 0 && j % 2 == 0 && k % 2 == 0) || (extraCornerPeak && i == 1 && j == 1 && k == 1);
    return peak ? 1.0f : -1.0f;
  });
}

TEST(ExtractLayer, TriangleBudgetAcceptsExactly400000) {
  const ZezMap map = PeakLattice(false);
  RecordingSink sink;
  TriangleStore store;
  for (int layer = 1; layer <= 3; ++layer) {
    RecordingProgress progress(sink);
    EXPECT_FALSE(ExtractLayer(map.header, map.grid, 0.0f, layer, Tables(), store, progress));
  }
  EXPECT_TRUE(sink.messages.empty());
  for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(store.TriangleCount(layer), 400000);
}

TEST(ExtractLayer, TriangleBudgetKeepsTheFirst400000AndSaysSoOnce) {
  const ZezMap map = PeakLattice(true);
  std::vector<Triangle> expected = test::ReferenceSurface(map.header, map.grid, 0.0f, Tables());
  ASSERT_EQ(expected.size(), 400001u);
  expected.resize(400000);
  RecordingSink sink;
  RecordingProgress progress(sink);
  TriangleStore store;
  EXPECT_TRUE(ExtractLayer(map.header, map.grid, 0.0f, 2, Tables(), store, progress));
  EXPECT_EQ(sink.messages,
            std::vector<std::string>{
                "Sorry, to complicated scene, Number of reguired triangles > 1 200 000\n"
                "Layer 2 was cut there: it shows only its first 400 000 triangles."});
  EXPECT_EQ(sink.endProcessCalls, 0);
  EXPECT_TRUE(test::SameTriangles(store.layers[1], expected));
  EXPECT_EQ(progress.events, (std::vector<std::string>{"begin 2", "end"}));
}

}  // namespace
}  // namespace rvx
