// The panel's arithmetic: scroll position <-> level, clamping, reading the typed boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "PanelNumbers.h"

namespace rvx {
namespace {

// Used for a NaN level, which must still give a position on the bar.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Positions 0 and kScrollMax must give exactly the minimum and maximum, and the ends must map back
// to exactly 0 and kScrollMax.
TEST(PanelNumbers, EndPositionsGiveTheMapsEndValuesExactly) {
  struct Case {
    float minValue, maxValue;
  };
  // Awkward ranges included: in single precision (max - min) + min need not give max back.
  const Case cases[] = {{-2.0f, 8.0f}, {-0.37f, 3.1f}, {0.001f, 9999.9f}, {-9999.5f, 0.0123f}};
  for (const Case& c : cases) {
    EXPECT_EQ(PositionToLevel(0, kScrollMin, kScrollMax, c.minValue, c.maxValue), c.minValue);
    EXPECT_EQ(PositionToLevel(kScrollMax, kScrollMin, kScrollMax, c.minValue, c.maxValue),
              c.maxValue);
    EXPECT_EQ(LevelToPosition(c.minValue, kScrollMin, kScrollMax, c.minValue, c.maxValue), 0);
    EXPECT_EQ(LevelToPosition(c.maxValue, kScrollMin, kScrollMax, c.minValue, c.maxValue),
              kScrollMax);
  }
}

TEST(PanelNumbers, LevelToPositionRoundsTiesToEvenAndStaysOnTheBar) {
  struct Case {
    float level, minValue, maxValue;
    int position;
  };
  // Ties round to even: 2.5 goes to 2 and 3.5 to 4; levels beyond the map and NaN stay on the bar
  // at its end or at 0.
  const Case cases[] = {
      // Range 0..32767 makes the position equal to the level before rounding.
      {2.5f, 0.0f, 32767.0f, 2},
      {3.5f, 0.0f, 32767.0f, 4},
      {3.49f, 0.0f, 32767.0f, 3},
      {32766.5f, 0.0f, 32767.0f, 32766},
      {1.0f, -2.0f, 8.0f, 9830},  // 3 / 10 * 32767 = 9830.1
      {100.0f, -2.0f, 8.0f, kScrollMax},
      {-100.0f, -2.0f, 8.0f, 0},
      {kNaN, -2.0f, 8.0f, 0},
      // A flat map has no range to divide by: the bars sit at 0.
      {5.0f, 5.0f, 5.0f, 0},
      {7.0f, 5.0f, 5.0f, 0},
  };
  // Each case prints the level and range, so a failing row can be found.
  for (const Case& c : cases)
    EXPECT_EQ(LevelToPosition(c.level, kScrollMin, kScrollMax, c.minValue, c.maxValue), c.position)
        << c.level << " in " << c.minValue << ".." << c.maxValue;
  // On a flat map, any position gives the only level, 5.
  EXPECT_EQ(PositionToLevel(1234, kScrollMin, kScrollMax, 5.0f, 5.0f), 5.0f);
}

// Clamps a double into the float range of the map; NaN goes to the minimum, and 1e300 and -1e300
// go to the ends.
TEST(PanelNumbers, ClampLevel) {
  struct Case {
    double value;
    float expected;
  };
  const Case cases[] = {
      {9.0, 8.0f},   {-3.0, -2.0f},         {3.25, 3.25f}, {8.0, 8.0f},
      {-2.0, -2.0f}, {std::nan(""), -2.0f}, {1e300, 8.0f}, {-1e300, -2.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampLevel(c.value, -2.0f, 8.0f), c.expected) << c.value;
}

// Leading spaces and trailing text are ignored; text with no number reads 0; a value beyond float
// range is refused with nullopt, while an underflow such as 1e-400 reads 0, and so does "inf".
TEST(PanelNumbers, ReadLevelTextRefusesWhatDoesNotFitAFloat) {
  struct Case {
    const char* text;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.5", 1.5},
      {"  2.5 e/A^3", 2.5},
      {"abc", 0.0},
      {"", 0.0},
      {"-0.75", -0.75},
      {"3.4e38", 3.4e38},
      {"1e40", std::nullopt},
      {"-1e39", std::nullopt},
      {"1e400", std::nullopt},
      {"+1e400", std::nullopt},
      {"1e-400", 0.0},
      {"inf", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLevelText(c.text), c.expected) << c.text;
}

// Half values round to even (2.5 to 2, -0.5 to 0); anything that still falls outside int16 after
// rounding, such as 32767.5 going to 32768 or -32768.6 going to -32769, is refused.
TEST(PanelNumbers, ReadLayerNumberTextRoundsTiesToEvenWithin16Bits) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> expected;
  };
  const Case cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"-0.5", 0},
      {"7", 7},
      {"x", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"32767.5", std::nullopt},
      {"99999", std::nullopt},
      {"-32768.6", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadLayerNumberText(c.text), c.expected) << c.text;
}

// nz is a float and is rounded half to even too: 47.5 allows 48 and 46.5 allows 46; with nz 0, the
// lower bound 1 wins.
TEST(PanelNumbers, ContourLayerStaysWithinOneToNz) {
  struct Case {
    std::int32_t layer;
    float nz;
    std::int16_t expected;
  };
  const Case cases[] = {
      {0, 48.0f, 1},   {-5, 48.0f, 1},  {49, 48.0f, 48}, {48, 48.0f, 48},
      {10, 48.0f, 10}, {60, 47.5f, 48}, {60, 46.5f, 46}, {5, 0.0f, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClampContourLayer(c.layer, c.nz), c.expected) << c.layer << " nz " << c.nz;

  EXPECT_EQ(ContourLayerDown(1), 1);
  EXPECT_EQ(ContourLayerDown(2), 1);
  // Even the smallest int16 comes out as 1.
  EXPECT_EQ(ContourLayerDown(-32768), 1);
  EXPECT_EQ(ContourLayerUp(47, 48.0f), 48);
  EXPECT_EQ(ContourLayerUp(48, 48.0f), 48);
  // Stepping up from the int16 maximum stays at 32767.
  EXPECT_EQ(ContourLayerUp(32767, 32767.0f), 32767);
}

// The text is (level - mean) / sigma with two decimals and a sigma sign; a sigma of 0 gives a
// dash.
TEST(PanelNumbers, LevelInSigmaTextHasTwoDecimalsAndADashWithoutSigma) {
  const MapStatistics stats{1.0, 0.5};
  EXPECT_EQ(LevelInSigmaText(stats, 2.175), "2.35 \u03c3");
  EXPECT_EQ(LevelInSigmaText(stats, 0.0), "-2.00 \u03c3");
  // 0.001 / 0.5 = 0.002 shows as "0.00", and so does -0.002 in the next line, with no minus sign.
  EXPECT_EQ(LevelInSigmaText(stats, 1.001), "0.00 \u03c3");  // never "-0.00"
  EXPECT_EQ(LevelInSigmaText(stats, 0.999), "0.00 \u03c3");
  // A tiny sigma gives 5 / 1e-30 = 5e30, shown in exponent form.
  EXPECT_EQ(LevelInSigmaText(MapStatistics{0.0, 1e-30}, 5.0), "5e+30 \u03c3");
  EXPECT_EQ(LevelInSigmaText(MapStatistics{0.7, 0.0}, 0.7), "\u2013");
  EXPECT_EQ(LevelInSigmaText(MapStatistics{0.0, 0.0}, 5.0), "\u2013");
}

}  // namespace
}  // namespace rvx
