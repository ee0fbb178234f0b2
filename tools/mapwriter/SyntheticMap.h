// Smooth synthetic maps for benchmarks and the command-line writer.
#pragma once

#include "MapWriter.h"

namespace rvx::mapwriter {

// An nx x ny x nz map of a few Gaussian peaks on a slow wave, in an oblique cell, with `atoms`
// atoms at the peaks; values stay well inside +-10000.
MapDescription SmoothMap(int nx, int ny, int nz, int atoms);

}  // namespace rvx::mapwriter
