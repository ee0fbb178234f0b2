// What the fuzz targets check on every input that a reader or parser accepts: the promises a
// successful load makes, not only that nothing crashed.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CellGeometry.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"

namespace rvx::fuzz {

// A broken promise is a crash for libFuzzer: it keeps the input and reports it.
#define RVX_FUZZ_CHECK(condition)                                                          \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      std::fprintf(stderr, "%s:%d: promise broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (false)

inline void CheckCount(float headerCount, int gridCount) {
  RVX_FUZZ_CHECK(gridCount >= 1 && gridCount <= kMaxGridCount);
  RVX_FUZZ_CHECK(headerCount == static_cast<float>(gridCount));
}

// A map that a reader returned: counts in range and matching the grid, the index-0 planes 0,
// every value within the limits, minimum and maximum those of the grid, a usable cell, atoms
// with a four-character label each.
inline void CheckLoadedMap(const ZezMap& map) {
  const GridValues& grid = map.grid;
  CheckCount(map.header.nx, grid.nx);
  CheckCount(map.header.ny, grid.ny);
  CheckCount(map.header.nz, grid.nz);
  RVX_FUZZ_CHECK(grid.data.size() == static_cast<std::size_t>(grid.nx + 1) *
                                         static_cast<std::size_t>(grid.ny + 1) *
                                         static_cast<std::size_t>(grid.nz + 1));
  float lowest = INFINITY;
  float highest = -INFINITY;
  for (int i = 0; i <= grid.nx; ++i) {
    for (int j = 0; j <= grid.ny; ++j) {
      for (int k = 0; k <= grid.nz; ++k) {
        const float v = grid.at(i, j, k);
        if (i == 0 || j == 0 || k == 0) {
          RVX_FUZZ_CHECK(v == 0.0f);
          continue;
        }
        RVX_FUZZ_CHECK(v >= kMinDensity && v <= kMaxDensity);
        lowest = std::fmin(lowest, v);
        highest = std::fmax(highest, v);
      }
    }
  }
  RVX_FUZZ_CHECK(map.header.minValue == lowest);
  RVX_FUZZ_CHECK(map.header.maxValue == highest);
  RVX_FUZZ_CHECK(std::isfinite(map.stats.mean) && std::isfinite(map.stats.rms));
  RVX_FUZZ_CHECK(map.stats.mean >= lowest - 1e-3 * std::fabs(lowest) - 1e-6 &&
                 map.stats.mean <= highest + 1e-3 * std::fabs(highest) + 1e-6);
  RVX_FUZZ_CHECK(map.stats.rms >= 0.0);

  const float det = SarrusDeterminant(map.cell.CellMatrix);
  RVX_FUZZ_CHECK(det != 0.0f && std::isfinite(det));
  for (const float v :
       {map.header.x0, map.header.y0, map.header.z0, map.header.dx, map.header.dy, map.header.dz})
    RVX_FUZZ_CHECK(std::isfinite(v));

  RVX_FUZZ_CHECK(map.atoms.Atoms.size() <= static_cast<std::size_t>(kMaxAtoms));
  for (const Atom& atom : map.atoms.Atoms) {
    RVX_FUZZ_CHECK(atom.label.size() == kAtomLabelLength);
    RVX_FUZZ_CHECK(atom.elementRow == 0);  // looked up when the bonds are prepared, not read
  }
}

// Runs one reader on the bytes; a refusal or an error is a fine outcome, an accepted map must
// keep the promises above.
inline void FuzzMapReader(const std::uint8_t* data, std::size_t size, MapFormat format) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    CheckLoadedMap(ReadMapBytes(bytes, "fuzz", format));
  } catch (const RvxError&) {
  }
}

}  // namespace rvx::fuzz
