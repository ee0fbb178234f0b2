/*
 * Computes the mean and rms deviation of map density, and converts levels between absolute values
 * and sigma units. MomentSums takes arrays through SSE2 lanes, 16 and then 4 floats at a time,
 * before adding the tail one by one. ComputeMapStatistics feeds it the nz values from index (i, j,
 * 1) for each i and j. SigmaLevelFromText strips the unit, reads the number and maps it through
 * LevelFromSigma.
 */
#include "MapStatistics.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "MomentLanes.h"

namespace rvx {

void MomentSums::Add(const float* values, std::size_t n) {
  if (n == 0) return;
  // The shift must be set before the lanes are built, since MomentLanes copies it when
  // constructed.
  if (!shifted) SetShift(values[0]);
  std::size_t k = 0;
#if defined(__SSE2__)
  MomentLanes lanes(*this);
  for (; k + 16 <= n; k += 16) {
    lanes.Take4(_mm_loadu_ps(values + k), _mm_loadu_ps(values + k + 4),
                _mm_loadu_ps(values + k + 8), _mm_loadu_ps(values + k + 12));
  }
  for (; k + 4 <= n; k += 4) lanes.Take(_mm_loadu_ps(values + k));
  // Folding before the scalar tail keeps one shift for all sums; n = 23 goes 16 through Take4, 4
  // through Take and 3 one by one.
  lanes.Fold(*this);
#endif
  for (; k < n; ++k) Add(values[k]);
}

MapStatistics MomentSums::Finish() const {
  MapStatistics stats;
  if (count == 0) return stats;
  const double n = static_cast<double>(count);
  const double meanShifted = sum / n;
  // Values 1, 2, 3 with shift 1 give sum 3, sumSquares 5, n 3: variance 5/3 - 1 = 2/3, mean 2.
  const double variance = sumSquares / n - meanShifted * meanShifted;
  stats.mean = shift + meanShifted;
  // A flat map gives a variance of exactly 0; rounding can leave a tiny negative one.
  stats.rms = variance > 0.0 ? std::sqrt(variance) : 0.0;
  return stats;
}

MapStatistics ComputeMapStatistics(const GridValues& grid) {
  if (grid.nx < 1 || grid.ny < 1 || grid.nz < 1 || grid.data.empty()) return {};
  MomentSums sums;
  const std::size_t nz = static_cast<std::size_t>(grid.nz);
  for (int i = 1; i <= grid.nx; ++i) {
    for (int j = 1; j <= grid.ny; ++j) sums.Add(&grid.data[grid.index(i, j, 1)], nz);
  }
  return sums.Finish();
}

std::optional<double> LevelInSigma(const MapStatistics& stats, double level) {
  // The negated test also refuses a NaN sigma.
  if (!(stats.rms > 0.0)) return std::nullopt;
  return (level - stats.mean) / stats.rms;
}

double LevelFromSigma(const MapStatistics& stats, double sigmas) {
  return stats.mean + sigmas * stats.rms;
}

std::optional<double> SigmaLevelFromText(const std::string& text, const MapStatistics& stats) {
  static const std::string kSigma = "\u03c3";
  std::size_t end = text.find_last_not_of(' ');
  if (end == std::string::npos) return std::nullopt;
  std::size_t unit;
  if (text[end] == 's' || text[end] == 'S') {
    unit = end;
  } else if (end + 1 >= kSigma.size() &&
             text.compare(end + 1 - kSigma.size(), kSigma.size(), kSigma) == 0) {
    unit = end + 1 - kSigma.size();
  } else {
    return std::nullopt;
  }
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ', unit == 0 ? 0 : unit - 1);
  // A unit with nothing before it, as in "s" or " σ", fails here because first is not below unit.
  if (first >= unit || last == std::string::npos || last < first) return std::nullopt;
  std::string_view number(text.data() + first, last - first + 1);
  // from_chars takes no plus sign, so one is dropped, but not before a minus: "+-2s" stays
  // unreadable.
  if (number.size() > 1 && number[0] == '+' && number[1] != '-') number.remove_prefix(1);
  // The whole number must be read, in the C form whatever the locale: "3xs" or "1.2.3s" is not
  // a level.
  double n = 0.0;
  const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  if (error != std::errc() || stop != number.data() + number.size() || !std::isfinite(n))
    return std::nullopt;
  const double level = LevelFromSigma(stats, n);
  // The negated test also refuses a NaN level.
  if (!(std::fabs(level) <= static_cast<double>(std::numeric_limits<float>::max())))
    return std::nullopt;
  return level;
}

}  // namespace rvx
