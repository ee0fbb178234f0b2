// Smooth synthetic maps for benchmarks and the command-line writer.
#include "SyntheticMap.h"

#include <cmath>

namespace rvx::mapwriter {

// Grid values come from normalised coordinates running 0 to 1 along each axis, so peak positions
// and the wave keep their shape at any grid size.
MapDescription SmoothMap(int nx, int ny, int nz, int atoms) {
  MapDescription map;
  map.title = "synthetic";
  map.nx = nx;
  map.ny = ny;
  map.nz = nz;
  map.fill(0.0f);
  // A monoclinic-like cell (beta about 100 degrees), 0.25 A grid.
  map.cellMatrix = {10.0f, 0.0f, -1.7f, 0.0f, 12.0f, 0.0f, 0.0f, 0.0f, 9.8f};
  map.constants = {10.0f, 12.0f, 10.0f, 90.0f, 100.0f, 90.0f};
  const int n[3] = {nx, ny, nz};
  for (int axis = 0; axis < 3; ++axis) {
    const float step = 0.25f;
    // Each axis gets -1, the 0.25 step, -1 plus (n - 1) steps, and the point count; for n = 20 the
    // third value is -1 + 0.25 * 19 = 3.75.
    map.axes[static_cast<std::size_t>(axis)] = {
        -1.0f, step, -1.0f + step * static_cast<float>(n[axis] - 1), static_cast<float>(n[axis])};
  }
  map.boxCentre = {0.5f, 0.5f, 0.5f};
  // Edge lengths are (n - 1) * 0.25, the span of the grid, so 20 points give 4.75.
  map.boxEdges = {static_cast<float>(nx - 1) * 0.25f, static_cast<float>(ny - 1) * 0.25f,
                  static_cast<float>(nz - 1) * 0.25f};

  constexpr int kPeaks = 7;
  float peaks[kPeaks][3];
  for (int p = 0; p < kPeaks; ++p) {
    // Each peak coordinate is 0.15 + 0.7 * frac(c * (p + 1)), which keeps it between 0.15 and
    // 0.85; for p = 2 and c = 0.37, frac(1.11) = 0.11 gives 0.227.
    peaks[p][0] = 0.15f + 0.7f * std::fmod(0.37f * static_cast<float>(p + 1), 1.0f);
    peaks[p][1] = 0.15f + 0.7f * std::fmod(0.61f * static_cast<float>(p + 1), 1.0f);
    peaks[p][2] = 0.15f + 0.7f * std::fmod(0.83f * static_cast<float>(p + 1), 1.0f);
  }
  for (int k = 1; k <= nz; ++k) {
    // A single plane (nz = 1) divides by 1 instead of 0, so z stays 0.
    const float z = static_cast<float>(k - 1) / static_cast<float>(nz > 1 ? nz - 1 : 1);
    for (int j = 1; j <= ny; ++j) {
      const float y = static_cast<float>(j - 1) / static_cast<float>(ny > 1 ? ny - 1 : 1);
      for (int i = 1; i <= nx; ++i) {
        const float x = static_cast<float>(i - 1) / static_cast<float>(nx > 1 ? nx - 1 : 1);
        // The wave is at most 0.3; each peak adds 8 * exp(-120 d2), which at distance 0.1 is 8 *
        // exp(-1.2), about 2.4.
        float v = 0.3f * std::sin(6.0f * x) * std::cos(5.0f * y + 2.0f * z);
        for (const auto& p : peaks) {
          const float d2 =
              (x - p[0]) * (x - p[0]) + (y - p[1]) * (y - p[1]) + (z - p[2]) * (z - p[2]);
          v += 8.0f * std::exp(-d2 * 120.0f);
        }
        map.at(i, j, k) = v;
      }
    }
  }
  for (int a = 0; a < atoms; ++a) {
    AtomRecord atom;
    // Atoms 0, 3, 6 and so on are labelled O, the rest C.
    atom.label.assign(1, a % 3 == 0 ? 'O' : 'C');
    // Atoms cycle through the seven peaks, so atom 7 shares peak 0 with atom 0.
    const auto& p = peaks[a % kPeaks];
    // The first number is the 1-based atom index, and the fourth to sixth are the peak's
    // normalised coordinates.
    atom.numbers = {static_cast<float>(a + 1), 1.0f, 0.0f, p[0], p[1], p[2], 0.02f};
    map.atoms.push_back(atom);
  }
  return map;
}

}  // namespace rvx::mapwriter
