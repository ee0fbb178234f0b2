// Mean and rms deviation of a map's density, the unit in which crystallographers read levels.
#pragma once

#include "MapModel.h"

namespace rvx {

// Mean and root-mean-square deviation from the mean (sigma) over the nx*ny*nz map points; the
// index-0 planes are not map points and are left out. Sigma is 0 for a map whose values are all
// equal, and both are 0 for an empty grid.
MapStatistics ComputeMapStatistics(const GridValues& grid);

// (level - mean) / sigma, or nothing when sigma is 0 (a flat map has no sigma scale).
std::optional<double> LevelInSigma(const MapStatistics& stats, double level);

// mean + n * sigma.
double LevelFromSigma(const MapStatistics& stats, double sigmas);

}  // namespace rvx
