// Mean and rms deviation of a map's density, the unit in which crystallographers read levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "MapModel.h"

namespace rvx {

// Running sums for the mean and sigma of many values. They are taken about a shift near the data
// (the first value added, unless set before), in double, so that the variance is not the small
// difference of two large sums. The readers feed these while they place the grid, so a load
// needs no second pass over the map.
struct MomentSums {
  double shift = 0.0;
  bool shifted = false;
  double sum = 0.0;         // of (value - shift)
  double sumSquares = 0.0;  // of (value - shift)^2
  std::uint64_t count = 0;

  void SetShift(float value) {
    shift = value;
    shifted = true;
  }
  void Add(float value) {
    if (!shifted) SetShift(value);
    const double d = static_cast<double>(value) - shift;
    sum += d;
    sumSquares += d * d;
    ++count;
  }
  // n values in native byte order, several lanes at a time.
  void Add(const float* values, std::size_t n);
  // Mean and sigma of everything added; both 0 when nothing was.
  MapStatistics Finish() const;
};

// Mean and root-mean-square deviation from the mean (sigma) over the nx*ny*nz map points; the
// index-0 planes are not map points and are left out. Sigma is 0 for a map whose values are all
// equal, and both are 0 for an empty grid.
MapStatistics ComputeMapStatistics(const GridValues& grid);

// (level - mean) / sigma, or nothing when sigma is 0 (a flat map has no sigma scale).
std::optional<double> LevelInSigma(const MapStatistics& stats, double level);

// mean + n * sigma.
double LevelFromSigma(const MapStatistics& stats, double sigmas);

// A level typed in sigma units: a whole number followed by "s", "S" or "σ", blanks allowed
// around it, such as "3s", "-1.5 σ" or "+2S". Gives mean + n sigma; empty for any other text
// and for a level beyond the range of a 32-bit float.
std::optional<double> SigmaLevelFromText(const std::string& text, const MapStatistics& stats);

}  // namespace rvx
