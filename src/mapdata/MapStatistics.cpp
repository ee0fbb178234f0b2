#include "MapStatistics.h"

#include <cmath>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rvx {

namespace {

struct Sums {
  double sum = 0.0;
  double squares = 0.0;
};

// Sums of (value - shift) and its square over x slices iFirst..iLast, in double, with four
// independent lanes per row so that the loop is not one long chain of dependent additions.
Sums SliceSums(const GridValues& grid, double shift, int iFirst, int iLast) {
  double sum = 0.0;
  double sumSquares = 0.0;
  const std::size_t nz = static_cast<std::size_t>(grid.nz);
  for (int i = iFirst; i <= iLast; ++i) {
    for (int j = 1; j <= grid.ny; ++j) {
      const float* row = &grid.data[grid.index(i, j, 1)];
      double s[4] = {0, 0, 0, 0};
      double q[4] = {0, 0, 0, 0};
      std::size_t k = 0;
#if defined(__SSE2__)
      // The same lanes, two at a time: lanes 0 and 1 take k and k+1, lanes 2 and 3 k+2 and k+3,
      // with the same operations in the same order, so the sums are bit for bit those of the
      // plain loop below, which the compiler leaves scalar.
      const __m128d shifts = _mm_set1_pd(shift);
      __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
      __m128d q01 = _mm_setzero_pd(), q23 = _mm_setzero_pd();
      for (; k + 4 <= nz; k += 4) {
        const __m128 v = _mm_loadu_ps(row + k);
        const __m128d d01 = _mm_sub_pd(_mm_cvtps_pd(v), shifts);
        const __m128d d23 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), shifts);
        s01 = _mm_add_pd(s01, d01);
        s23 = _mm_add_pd(s23, d23);
        q01 = _mm_add_pd(q01, _mm_mul_pd(d01, d01));
        q23 = _mm_add_pd(q23, _mm_mul_pd(d23, d23));
      }
      _mm_storeu_pd(s, s01);
      _mm_storeu_pd(s + 2, s23);
      _mm_storeu_pd(q, q01);
      _mm_storeu_pd(q + 2, q23);
#endif
      for (; k + 4 <= nz; k += 4) {
        for (std::size_t l = 0; l < 4; ++l) {
          const double d = static_cast<double>(row[k + l]) - shift;
          s[l] += d;
          q[l] += d * d;
        }
      }
      for (; k < nz; ++k) {
        const double d = static_cast<double>(row[k]) - shift;
        s[0] += d;
        q[0] += d * d;
      }
      sum += (s[0] + s[1]) + (s[2] + s[3]);
      sumSquares += (q[0] + q[1]) + (q[2] + q[3]);
    }
  }
  return {sum, sumSquares};
}

// From this many grid points on, the sums are shared with a second thread.
constexpr double kPointsWorthTwoThreads = 1 << 20;

}  // namespace

MapStatistics ComputeMapStatistics(const GridValues& grid) {
  MapStatistics stats;
  if (grid.nx < 1 || grid.ny < 1 || grid.nz < 1 || grid.data.empty()) return stats;
  // Sums are taken about a shift near the data (the first map point).
  const double shift = grid.at(1, 1, 1);
  double sum = 0.0;
  double sumSquares = 0.0;
  const double points =
      static_cast<double>(grid.nx) * static_cast<double>(grid.ny) * static_cast<double>(grid.nz);
  if (points >= kPointsWorthTwoThreads && grid.nx >= 2) {
    // Two halves of the x slices, added in a fixed order: the same result on every run.
    const int middle = grid.nx / 2;
    Sums upper;
    std::thread helper([&] { upper = SliceSums(grid, shift, middle + 1, grid.nx); });
    const Sums lower = SliceSums(grid, shift, 1, middle);
    helper.join();
    sum = lower.sum + upper.sum;
    sumSquares = lower.squares + upper.squares;
  } else {
    const Sums all = SliceSums(grid, shift, 1, grid.nx);
    sum = all.sum;
    sumSquares = all.squares;
  }
  const double count =
      static_cast<double>(grid.nx) * static_cast<double>(grid.ny) * static_cast<double>(grid.nz);
  const double meanShifted = sum / count;
  const double variance = sumSquares / count - meanShifted * meanShifted;
  stats.mean = shift + meanShifted;
  // A flat map gives a variance of exactly 0; rounding can leave a tiny negative one.
  stats.rms = variance > 0.0 ? std::sqrt(variance) : 0.0;
  return stats;
}

std::optional<double> LevelInSigma(const MapStatistics& stats, double level) {
  if (!(stats.rms > 0.0)) return std::nullopt;
  return (level - stats.mean) / stats.rms;
}

double LevelFromSigma(const MapStatistics& stats, double sigmas) {
  return stats.mean + sigmas * stats.rms;
}

}  // namespace rvx
