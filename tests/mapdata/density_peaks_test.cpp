// Density between grid points, refined maxima and the peak search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "DensityInterpolation.h"
#include "MapStatistics.h"
#include "PeakSearch.h"
#include "ReadAndSaveDensity.h"

namespace rvx {
namespace {

// An in-memory map whose grid point (i, j, k) holds f at its display position.
ZezMap GridMap(int nx, int ny, int nz, Vec3 origin, Vec3 step,
               const std::function<double(double, double, double)>& f) {
  ZezMap map;
  MapHeader& h = map.header;
  h.nx = float(nx), h.ny = float(ny), h.nz = float(nz);
  h.x0 = origin.x, h.y0 = origin.y, h.z0 = origin.z;
  h.dx = step.x, h.dy = step.y, h.dz = step.z;
  map.grid.allocate(nx, ny, nz);
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      for (int k = 1; k <= nz; ++k)
        map.grid.at(i, j, k) =
            static_cast<float>(f(h.x0 + (i - 1) * double(h.dx), h.y0 + (j - 1) * double(h.dy),
                                 h.z0 + (k - 1) * double(h.dz)));
  map.cell.CellMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  map.stats = ComputeMapStatistics(map.grid);
  return map;
}

struct Blob {
  Vec3 centre;
  double height;
  double width;  // Gaussian sigma
};

std::function<double(double, double, double)> Blobs(std::vector<Blob> blobs) {
  return [blobs](double x, double y, double z) {
    double sum = 0.0;
    for (const Blob& b : blobs) {
      const double r2 = (x - b.centre.x) * (x - b.centre.x) + (y - b.centre.y) * (y - b.centre.y) +
                        (z - b.centre.z) * (z - b.centre.z);
      sum += b.height * std::exp(-r2 / (2 * b.width * b.width));
    }
    return sum;
  };
}

void AddAtom(ZezMap& map, const Vec3& p) {
  Atom atom;
  atom.label = "C   ";
  atom.position = p;
  map.atoms.Atoms.push_back(atom);
}

TEST(DensityInterpolation, ExactAtGridPointsAndForALinearFieldAndNothingOutside) {
  // Irregular values: at grid points the interpolation must return them unchanged.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> any(-5.0, 5.0);
  ZezMap noisy = GridMap(5, 6, 7, {-1.0f, 2.0f, 0.5f}, {0.3f, 0.25f, 0.4f},
                         [&](double, double, double) { return any(random); });
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 7; ++k) {
        const std::optional<DensitySample> s =
            SampleDensity(noisy.grid, {double(i), double(j), double(k)});
        ASSERT_TRUE(s);
        EXPECT_DOUBLE_EQ(s->value, noisy.grid.at(i, j, k)) << i << j << k;
      }

  // A linear field is reproduced anywhere in the box, the cells at the faces included, and its
  // gradient is the field's slope.
  auto linear = [](double x, double y, double z) { return 1.5 + 2.0 * x - 3.0 * y + 0.5 * z; };
  ZezMap ramp = GridMap(4, 5, 3, {-1.0f, 2.0f, 0.5f}, {0.5f, 0.25f, 1.0f}, linear);
  const Vec3 points[] = {{-1.0f, 2.0f, 0.5f},  {0.5f, 3.0f, 2.5f},  {-0.9f, 2.05f, 0.6f},
                         {0.37f, 2.93f, 2.4f}, {-0.2f, 2.5f, 1.7f}, {0.1f, 2.11f, 0.55f}};
  for (const Vec3& p : points) {
    const std::optional<double> value = DensityAt(ramp, p);
    ASSERT_TRUE(value) << p.x << " " << p.y << " " << p.z;
    EXPECT_NEAR(*value, linear(p.x, p.y, p.z), 1e-5);
    const std::optional<DensitySample> s = SampleDensity(ramp.grid, DisplayToGrid(ramp.header, p));
    EXPECT_NEAR(s->gradient[0] / 0.5, 2.0, 1e-9);
    EXPECT_NEAR(s->gradient[1] / 0.25, -3.0, 1e-9);
    EXPECT_NEAR(s->gradient[2] / 1.0, 0.5, 1e-9);
  }

  // Just outside any face there is no value at all.
  const Vec3 outside[] = {{-1.01f, 2.5f, 1.0f}, {0.51f, 2.5f, 1.0f}, {0.0f, 1.99f, 1.0f},
                          {0.0f, 3.01f, 1.0f},  {0.0f, 2.5f, 0.49f}, {0.0f, 2.5f, 2.51f}};
  for (const Vec3& p : outside) EXPECT_FALSE(DensityAt(ramp, p)) << p.x << " " << p.y << " " << p.z;
}

// The grid point that the peak search would start from: the highest one.
std::array<int, 3> HighestPoint(const ZezMap& map) {
  std::array<int, 3> best{1, 1, 1};
  for (int i = 1; i <= map.grid.nx; ++i)
    for (int j = 1; j <= map.grid.ny; ++j)
      for (int k = 1; k <= map.grid.nz; ++k)
        if (map.grid.at(i, j, k) > map.grid.at(best[0], best[1], best[2])) best = {i, j, k};
  return best;
}

TEST(DensityInterpolation, RefinedMaximumOfAnOffGridGaussianWithinAHundredthOfAGridStep) {
  // Widths like an atom's on a 0.25 step (sigma 0.3 to 0.4 A), centres anywhere in a cell, a grid
  // with unequal steps, and an ellipsoid whose axes are not the grid's.
  struct Case {
    Vec3 step;
    Vec3 centre;
    double width;
    bool tilted;
  };
  const Case cases[] = {
      {{0.25f, 0.25f, 0.25f}, {2.13f, 2.41f, 2.07f}, 0.3, false},
      {{0.25f, 0.25f, 0.25f}, {2.125f, 2.375f, 2.0f}, 0.35, false},
      {{0.25f, 0.25f, 0.25f}, {1.99f, 2.2f, 2.24f}, 0.4, false},
      {{0.3f, 0.2f, 0.25f}, {2.04f, 1.91f, 2.19f}, 0.35, false},
      {{0.25f, 0.25f, 0.25f}, {2.09f, 2.31f, 1.96f}, 0.3, true},
  };
  for (const Case& c : cases) {
    auto density = [&](double x, double y, double z) {
      const double u = x - c.centre.x, v = y - c.centre.y, w = z - c.centre.z;
      const double r2 = c.tilted ? u * u + 1.6 * v * v + 0.8 * w * w + 0.9 * u * v - 0.5 * v * w
                                 : u * u + v * v + w * w;
      return 3.0 * std::exp(-r2 / (2 * c.width * c.width));
    };
    const ZezMap map = GridMap(17, 19, 18, {0.0f, 0.0f, 0.0f}, c.step, density);
    const std::array<int, 3> top = HighestPoint(map);
    const RefinedMaximum m = RefineGridMaximum(map, top[0], top[1], top[2]);
    EXPECT_NEAR(m.position.x, c.centre.x, 0.01 * c.step.x);
    EXPECT_NEAR(m.position.y, c.centre.y, 0.01 * c.step.y);
    EXPECT_NEAR(m.position.z, c.centre.z, 0.01 * c.step.z);
    EXPECT_NEAR(m.height, 3.0, 1e-4);
  }
}

TEST(DensityInterpolation, ClimbReachesTheInterpolatedMaximumFromAnywhereNear) {
  // The climb follows the tricubic interpolation, whose own maximum of a peak this sharp lies
  // within a tenth of a step of the true centre; from inside the peak or a grid point, it ends
  // at the same place.
  const Vec3 centre{2.13f, 2.41f, 2.07f};
  const ZezMap map =
      GridMap(17, 19, 18, {0, 0, 0}, {0.25f, 0.25f, 0.25f}, Blobs({{centre, 3.0, 0.35}}));
  const std::optional<RefinedMaximum> fromGrid = RefineMaximum(map, {2.0f, 2.5f, 2.0f}, 0.7);
  const std::optional<RefinedMaximum> fromAside =
      RefineMaximum(map, {centre.x + 0.3f, centre.y - 0.2f, centre.z + 0.1f}, 0.7);
  ASSERT_TRUE(fromGrid);
  ASSERT_TRUE(fromAside);
  EXPECT_LT(DisplayDistance(fromGrid->position, centre), 0.1 * 0.25);
  EXPECT_LT(DisplayDistance(fromGrid->position, fromAside->position), 1e-5);
  // Gradient ascent never ends lower than it started, nor further than allowed.
  EXPECT_FALSE(RefineMaximum(map, {centre.x + 0.6f, centre.y, centre.z}, 0.3));
}

TEST(DensityInterpolation, DensityRisingOutOfTheMapIsNoMaximum) {
  // A ramp climbs towards the +x face: the climb ends on the face, which is not a peak.
  ZezMap ramp = GridMap(6, 6, 6, {0, 0, 0}, {0.25f, 0.25f, 0.25f},
                        [](double x, double, double) { return x; });
  EXPECT_FALSE(RefineMaximum(ramp, {1.0f, 0.6f, 0.6f}, 5.0));
  EXPECT_FALSE(RefineMaximum(ramp, {2.0f, 0.6f, 0.6f}, 5.0));  // outside the box
}

// Three separate atoms' peaks, two maxima 0.3 A apart, and low noise-free background.
ZezMap ThreePeakMap() {
  return GridMap(30, 28, 26, {0, 0, 0}, {0.25f, 0.25f, 0.25f},
                 Blobs({{{2.02f, 2.11f, 2.96f}, 5.0, 0.3},
                        {{5.1f, 3.9f, 2.0f}, 3.0, 0.3},
                        {{3.0f, 5.2f, 4.1f}, 1.5, 0.3},
                        {{3.3f, 5.2f, 4.1f}, 1.4, 0.3}}));
}

TEST(PeakSearch, FindsTheMaximaAboveTheThresholdHighestFirstAndMergesCloseOnes) {
  const ZezMap map = ThreePeakMap();
  const PeakSearchResult all = FindPeaks(map, {0.5, false});
  ASSERT_EQ(all.peaks.size(), 3u);
  EXPECT_NEAR(all.peaks[0].position.x, 2.02f, 0.01);
  EXPECT_NEAR(all.peaks[0].position.y, 2.11f, 0.01);
  EXPECT_NEAR(all.peaks[0].position.z, 2.96f, 0.01);
  EXPECT_NEAR(all.peaks[1].position.x, 5.1f, 0.01);
  // The pair 0.3 A apart is one peak, found between them near the higher one.
  EXPECT_NEAR(all.peaks[2].position.y, 5.2f, 0.01);
  EXPECT_GT(all.peaks[2].position.x, 3.0f);
  EXPECT_LT(all.peaks[2].position.x, 3.3f);
  for (std::size_t i = 1; i < all.peaks.size(); ++i)
    EXPECT_GT(all.peaks[i - 1].height, all.peaks[i].height);

  // A threshold between the heights keeps only the peaks above it.
  EXPECT_EQ(FindPeaks(map, {2.5, false}).peaks.size(), 2u);
  EXPECT_EQ(FindPeaks(map, {10.0, false}).peaks.size(), 0u);
  // Levels beyond any float: none or every maximum, never a broken conversion.
  EXPECT_EQ(FindPeaks(map, {1e300, false}).peaks.size(), 0u);
  EXPECT_EQ(FindPeaks(map, {-1e300, false}).peaks.size(),
            FindPeaks(map, {-1.0, false}).peaks.size());
}

TEST(PeakSearch, AtomExclusionLeavesOutPeaksWithinSevenTenthsOfAnAngstrom) {
  ZezMap map = ThreePeakMap();
  AddAtom(map, {2.02f + 0.6f, 2.11f, 2.96f});  // 0.6 A from the highest peak: that atom
  AddAtom(map, {5.1f, 3.9f + 0.8f, 2.0f});     // 0.8 A from the second: a different place
  const PeakSearchResult kept = FindPeaks(map, {0.5, true});
  EXPECT_EQ(kept.nearAtoms, 1u);
  ASSERT_EQ(kept.peaks.size(), 2u);
  EXPECT_NEAR(kept.peaks[0].position.x, 5.1f, 0.01);
  // Without the option the atoms change nothing.
  EXPECT_EQ(FindPeaks(map, {0.5, false}).peaks.size(), 3u);
}

TEST(PeakSearch, NearestMaximumWithinReachOrNothing) {
  const ZezMap map = ThreePeakMap();
  const std::optional<RefinedMaximum> near = NearestMaximum(map, {2.3f, 2.3f, 3.2f});
  ASSERT_TRUE(near);
  EXPECT_NEAR(near->position.x, 2.02f, 0.01);
  EXPECT_NEAR(near->position.z, 2.96f, 0.01);
  // 0.9 A away from every peak: no maximum within 0.7 A.
  EXPECT_FALSE(NearestMaximum(map, {2.02f + 0.9f, 2.11f, 2.96f}));
  EXPECT_FALSE(NearestMaximum(map, {-1.0f, 2.0f, 2.0f}));  // outside the map
}

TEST(PeakSearch, LevelTextIsAbsoluteOrSigmaMultiple) {
  MapStatistics stats{0.5, 2.0};
  struct Case {
    std::string text;
    std::optional<double> level;
  };
  const Case cases[] = {{"1.25", 1.25},        {" -0.5 ", -0.5},
                        {"+2", 2.0},           {"3s", 6.5},
                        {"2.5 s", 5.5},        {"-1S", -1.5},
                        {"1e-1", 0.1},         {"", std::nullopt},
                        {"s", std::nullopt},   {"3 sigma", std::nullopt},
                        {"1,5", std::nullopt}, {"nan", std::nullopt},
                        {"3\u03c3", 6.5},      {"2x\u03c3", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseLevelText(c.text, stats), c.level) << c.text;
}

TEST(PeakSearch, SucroseFoPeaksLieOnEveryNonHydrogenAtom) {
  const ZezMap map = ReadMapFile(std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou", MapFormat::Fou);
  const PeakSearchResult found =
      FindPeaks(map, {LevelFromSigma(map.stats, 3.0), /*excludeNearAtoms=*/false});
  int heavy = 0;
  for (std::size_t a = 0; a < map.atoms.Atoms.size(); ++a) {
    if (map.atoms.Atoms[a].label.rfind("H", 0) == 0) continue;
    ++heavy;
    double nearest = 1e9;
    for (const RefinedMaximum& p : found.peaks)
      nearest = std::min(nearest, DisplayDistance(p.position, map.atoms.position(a)));
    EXPECT_LT(nearest, 0.1) << "atom " << a + 1 << " " << map.atoms.Atoms[a].label;
  }
  EXPECT_EQ(heavy, 23);  // C12 O11
}

}  // namespace
}  // namespace rvx
