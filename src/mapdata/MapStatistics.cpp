#include "MapStatistics.h"

#include <cmath>

#include "MomentLanes.h"

namespace rvx {

void MomentSums::Add(const float* values, std::size_t n) {
  if (n == 0) return;
  if (!shifted) SetShift(values[0]);
  std::size_t k = 0;
#if defined(__SSE2__)
  MomentLanes lanes(*this);
  for (; k + 16 <= n; k += 16) {
    lanes.Take4(_mm_loadu_ps(values + k), _mm_loadu_ps(values + k + 4),
                _mm_loadu_ps(values + k + 8), _mm_loadu_ps(values + k + 12));
  }
  for (; k + 4 <= n; k += 4) lanes.Take(_mm_loadu_ps(values + k));
  lanes.Fold(*this);
#endif
  for (; k < n; ++k) Add(values[k]);
}

MapStatistics MomentSums::Finish() const {
  MapStatistics stats;
  if (count == 0) return stats;
  const double n = static_cast<double>(count);
  const double meanShifted = sum / n;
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
  if (!(stats.rms > 0.0)) return std::nullopt;
  return (level - stats.mean) / stats.rms;
}

double LevelFromSigma(const MapStatistics& stats, double sigmas) {
  return stats.mean + sigmas * stats.rms;
}

}  // namespace rvx
