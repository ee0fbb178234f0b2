// The control panel's arithmetic: scroll-bar position <-> layer level, clamping, and reading the
// level and layer-number boxes. Free of Qt so that it can be checked on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "MapModel.h"

namespace rvx {

// The panel's scroll bars use the platform's default range.
inline constexpr int kScrollMin = 0;
inline constexpr int kScrollMax = 32767;

// level = position / (max - min) * (maxValue - minValue) + minValue. The position itself, not
// position - min, is divided. Computed in double so that the top position gives maxValue exactly.
float PositionToLevel(int position, int scrollMin, int scrollMax, float minValue, float maxValue);

// position = (level - minValue) * (max - min) / (maxValue - minValue), rounded to the nearest
// integer with ties to even and kept within the bar. A map whose range is 0 (or a level that is
// not a number) gives position 0 rather than a division by zero.
int LevelToPosition(float level, int scrollMin, int scrollMax, float minValue, float maxValue);

// Above maxValue gives maxValue; then anything not >= minValue (NaN included) gives minValue.
// Takes a double so that a preset beyond the float range is clamped rather than overflowing.
float ClampLevel(double value, float minValue, float maxValue);

// A typed level: the box read leniently. Empty when the number does not fit a 32-bit float.
std::optional<double> ReadLevelText(const std::string& text);

// A level written in sigma units beside its box: (level - mean) / sigma with two decimals and
// " σ", e.g. "2.35 σ"; "–" when the map has no sigma scale (all its values are equal).
std::string LevelInSigmaText(const MapStatistics& stats, double level);

// A typed layer number: the box read leniently and rounded to the nearest integer, ties to even.
// Empty when the result does not fit a 16-bit integer.
std::optional<std::int16_t> ReadLayerNumberText(const std::string& text);

// The contour layer kept within 1..nz: above nz (compared as floats) gives nz rounded, then
// below 1 gives 1.
std::int16_t ClampContourLayer(std::int32_t layer, float nz);

// The "-" and "+" steps of the contour layer.
std::int16_t ContourLayerDown(std::int16_t layer);
std::int16_t ContourLayerUp(std::int16_t layer, float nz);

}  // namespace rvx
