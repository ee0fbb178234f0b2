// The control panel's arithmetic, kept apart from the widgets.
#include "PanelNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "MapStatistics.h"
#include "NumberText.h"

namespace rvx {
namespace {

// True when the leading number of the text lies beyond the double range, which the lenient
// reader silently turns into 0. An underflow ("1e-400") is a plain 0 and does not count.
bool LeadingNumberOverflows(const std::string& text) {
  std::size_t pos = text.find_first_not_of(" \t");
  if (pos == std::string::npos) return false;
  if (text[pos] == '+') ++pos;
  if (pos >= text.size()) return false;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  const char lead = *first == '-' && first + 1 < last ? first[1] : *first;
  if (!(lead == '.' || (lead >= '0' && lead <= '9'))) return false;  // no inf or nan words
  double value = 0.0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc::result_out_of_range) return false;
  const std::string number(first, end);
  const std::size_t exponent = number.find_first_of("eE");
  return exponent == std::string::npos || number[exponent + 1] != '-';
}

double RoundHalfEven(double value) {
  const double down = std::floor(value);
  const double fraction = value - down;
  if (fraction > 0.5) return down + 1.0;
  if (fraction < 0.5) return down;
  return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

}  // namespace

float PositionToLevel(int position, int scrollMin, int scrollMax, float minValue, float maxValue) {
  const int span = scrollMax - scrollMin;
  if (span == 0) return minValue;
  const double range = static_cast<double>(maxValue) - static_cast<double>(minValue);
  const double level = static_cast<double>(position) / static_cast<double>(span) * range + minValue;
  return static_cast<float>(level);
}

int LevelToPosition(float level, int scrollMin, int scrollMax, float minValue, float maxValue) {
  const double range = static_cast<double>(maxValue) - static_cast<double>(minValue);
  if (!(range != 0.0) || std::isnan(level)) return std::clamp(0, scrollMin, scrollMax);
  const double exact =
      (static_cast<double>(level) - minValue) * static_cast<double>(scrollMax - scrollMin) / range;
  const double rounded = RoundHalfEven(exact);
  if (!(rounded >= scrollMin)) return scrollMin;
  if (rounded > scrollMax) return scrollMax;
  return static_cast<int>(rounded);
}

float ClampLevel(double value, float minValue, float maxValue) {
  if (value > maxValue) return maxValue;
  if (!(value >= minValue)) return minValue;
  return static_cast<float>(value);
}

std::optional<double> ReadLevelText(const std::string& text) {
  if (LeadingNumberOverflows(text)) return std::nullopt;
  const double value = LenientNumber(text);
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
    return std::nullopt;
  return value;
}

std::string LevelInSigmaText(const MapStatistics& stats, double level) {
  const std::optional<double> sigmas = LevelInSigma(stats, level);
  if (!sigmas || !std::isfinite(*sigmas)) return "\u2013";
  char text[48];
  // -0.00 would look like a fault; a level at the mean is 0.00.
  const double shown = std::fabs(*sigmas) < 0.005 ? 0.0 : *sigmas;
  // A map of almost equal values can put a level millions of sigma away.
  std::snprintf(text, sizeof text, std::fabs(shown) < 1e6 ? "%.2f \u03c3" : "%.3g \u03c3", shown);
  return text;
}

std::optional<std::int16_t> ReadLayerNumberText(const std::string& text) {
  if (LeadingNumberOverflows(text)) return std::nullopt;
  const double rounded = RoundHalfEven(LenientNumber(text));
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max()))
    return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

std::int16_t ClampContourLayer(std::int32_t layer, float nz) {
  double result = layer;
  if (static_cast<float>(layer) > nz) result = RoundHalfEven(static_cast<double>(nz));
  if (result < 1.0) result = 1.0;
  // A grid has at most 32767 planes; anything beyond is kept within the 16-bit range.
  result = std::min(result, static_cast<double>(std::numeric_limits<std::int16_t>::max()));
  return static_cast<std::int16_t>(result);
}

std::int16_t ContourLayerDown(std::int16_t layer) {
  return static_cast<std::int16_t>(std::max(layer - 1, 1));
}

std::int16_t ContourLayerUp(std::int16_t layer, float nz) {
  return ClampContourLayer(static_cast<std::int32_t>(layer) + 1, nz);
}

}  // namespace rvx
