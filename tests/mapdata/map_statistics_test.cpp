// Mean and sigma of a map: against a plain two-pass computation, and on a flat map; levels typed
// in sigma.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "MapFixtures.h"
#include "MapStatistics.h"
#include "ReadAndSaveDensity.h"

namespace rvx {
namespace {

MapStatistics TwoPass(const GridValues& grid) {
  double sum = 0.0;
  for (int i = 1; i <= grid.nx; ++i)
    for (int j = 1; j <= grid.ny; ++j)
      for (int k = 1; k <= grid.nz; ++k) sum += grid.at(i, j, k);
  const double count = double(grid.nx) * grid.ny * grid.nz;
  const double mean = sum / count;
  double squares = 0.0;
  for (int i = 1; i <= grid.nx; ++i)
    for (int j = 1; j <= grid.ny; ++j)
      for (int k = 1; k <= grid.nz; ++k) squares += std::pow(grid.at(i, j, k) - mean, 2);
  return {mean, std::sqrt(squares / count)};
}

TEST(MapStatistics, MatchTwoPassSumsOnTheExampleMaps) {
  for (const char* name : {"sucrose_fo.fou", "sucrose_fofc.mt1", "thpp_fo.grd"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(RVX_EXAMPLES_DIR) + "/" + name;
    const ZezMap map = ReadMapFile(path, *MapFormatForPath(path));
    const MapStatistics expected = TwoPass(map.grid);
    EXPECT_NEAR(map.stats.mean, expected.mean, 1e-9 * (1 + std::abs(expected.mean)));
    EXPECT_NEAR(map.stats.rms, expected.rms, 1e-9 * expected.rms);
    EXPECT_GT(map.stats.rms, 0.0);
  }
}

// The readers take the sums while they place the values: in full blocks of 32 sections, in the
// last, shorter block, and in rows whose length is not a multiple of four. Every format must
// agree with the two-pass sums of the grid it produced, and a flat map read from a file has a
// sigma of exactly 0.
TEST(MapStatistics, ReadersTakeTheSumsOfEveryPlacedValue) {
  mapwriter::MapDescription ragged = fixtures::TinyMap();
  ragged.nx = 5;
  ragged.ny = 7;
  ragged.nz = 41;
  ragged.fill(0.0f);
  for (int k = 1; k <= ragged.nz; ++k)
    for (int j = 1; j <= ragged.ny; ++j)
      for (int i = 1; i <= ragged.nx; ++i)
        ragged.at(i, j, k) = 900.0f + 0.37f * static_cast<float>((i * 7 + j * 13 + k * 29) % 17);
  mapwriter::MapDescription flat = ragged;
  flat.fill(-2.5f);
  for (const MapFormat format : {MapFormat::Mt1, MapFormat::Fou, MapFormat::Grd}) {
    SCOPED_TRACE(MapFormatName(format));
    const ZezMap map = fixtures::ReadAs(fixtures::WriteAs(ragged, format), format);
    const MapStatistics expected = TwoPass(map.grid);
    EXPECT_NEAR(map.stats.mean, expected.mean, 1e-9 * std::abs(expected.mean));
    EXPECT_NEAR(map.stats.rms, expected.rms, 1e-9 * expected.rms);
    const ZezMap flatMap = fixtures::ReadAs(fixtures::WriteAs(flat, format), format);
    EXPECT_EQ(flatMap.stats.mean, -2.5);
    EXPECT_EQ(flatMap.stats.rms, 0.0);
    EXPECT_FALSE(LevelInSigma(flatMap.stats, -2.5).has_value());
  }
}

TEST(MapStatistics, LeaveOutTheIndexZeroPlanes) {
  // 2 x 1 x 3 points of 1..6: mean 3.5, sigma sqrt(35/12); the zero planes would pull both down.
  GridValues grid;
  grid.allocate(2, 1, 3);
  float v = 1.0f;
  for (int i = 1; i <= 2; ++i)
    for (int k = 1; k <= 3; ++k) grid.at(i, 1, k) = v++;
  const MapStatistics stats = ComputeMapStatistics(grid);
  EXPECT_DOUBLE_EQ(stats.mean, 3.5);
  EXPECT_NEAR(stats.rms, std::sqrt(35.0 / 12.0), 1e-12);
  EXPECT_NEAR(*LevelInSigma(stats, 3.5 + 2 * stats.rms), 2.0, 1e-12);
  EXPECT_NEAR(LevelFromSigma(stats, -1.0), 3.5 - stats.rms, 1e-12);
}

TEST(MapStatistics, FlatMapHasNoSigmaScale) {
  GridValues grid;
  grid.allocate(3, 4, 5);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 5; ++k) grid.at(i, j, k) = 0.7f;
  const MapStatistics stats = ComputeMapStatistics(grid);
  EXPECT_NEAR(stats.mean, 0.7f, 1e-7);
  EXPECT_EQ(stats.rms, 0.0);
  EXPECT_FALSE(LevelInSigma(stats, 1.0).has_value());
}

// Mean 1, sigma 0.5 unless a case says otherwise.
TEST(MapStatistics, LevelsTypedInSigmaAreMeanPlusNSigma) {
  const MapStatistics stats{1.0, 0.5};
  struct Case {
    const char* text;
    std::optional<double> level;
  };
  const Case cases[] = {
      {"3s", 2.5},        {"3S", 2.5},
      {" -1.5 s ", 0.25}, {"+2s", 2.0},
      {"0s", 1.0},        {"2.5e1s", 13.5},
      {"3\u03c3", 2.5},   {"-2 \u03c3", 0.0},
      {"3", {}},          {"s", {}},
      {" s", {}},         {"3xs", {}},
      {"1.2.3s", {}},     {"--1s", {}},
      {"+-1s", {}},       {"infs", {}},
      {"nans", {}},       {"0x10s", {}},
      {"1e400s", {}},     {"3 s s", {}},
      {"", {}},           {"1e38s", 1.0 + 0.5e38},  // fits a float
      {"1e39s", {}},                                // beyond a float
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SigmaLevelFromText(c.text, stats), c.level) << '"' << c.text << '"';
  }
  // A flat map has no sigma: n sigma is the mean itself.
  EXPECT_EQ(SigmaLevelFromText("3s", MapStatistics{0.7, 0.0}), 0.7);
}

}  // namespace
}  // namespace rvx
