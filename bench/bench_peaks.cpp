// Times the peak search (scan, refinement, merging, sorting) on the example maps and on a large
// synthetic map of atoms at organic-crystal density.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "MapStatistics.h"
#include "PeakSearch.h"
#include "ReadAndSaveDensity.h"

namespace {

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Sorts a copy; with an even count this takes the upper middle value.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// n^3 points 0.25 apart; one Gaussian atom (sigma 0.35, height 1 to 6) per 18 cubic units, and
// white noise of 0.02 everywhere, so that the grid has local maxima at every level.
rvx::ZezMap SyntheticAtoms(int n) {
  rvx::ZezMap map;
  const float step = 0.25f;
  map.header.nx = map.header.ny = map.header.nz = static_cast<float>(n);
  map.header.dx = map.header.dy = map.header.dz = step;
  // The grid is indexed from 1 to n on each axis.
  map.grid.allocate(n, n, n);
  // The fixed seed makes the same noise and atoms on every run.
  std::mt19937 random(42);
  std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
  // Every point first gets uniform noise in [-0.02, 0.02).
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) map.grid.at(i, j, k) = noise(random);
  // The span from the first to the last grid point; for example, n = 256 gives 63.75.
  const double edge = (n - 1) * double(step);
  // Truncated to an integer. For example, 63.75^3 / 18 ≈ 14393.5, which gives 14393 atoms.
  const int atoms = static_cast<int>(edge * edge * edge / 18.0);
  std::uniform_real_distribution<double> where(0.0, edge);
  std::uniform_real_distribution<double> height(1.0, 6.0);
  const double sigma = 0.35;
  // The blob is cut at three sigma: ceil(1.05 / 0.25) = ceil(4.2) = 5 points each way, where a
  // peak of height h has fallen to about 0.011h.
  const int reach = static_cast<int>(std::ceil(3 * sigma / step));
  for (int a = 0; a < atoms; ++a) {
    const double x = where(random), y = where(random), z = where(random), h = height(random);
    // Rounds to the nearest grid point, plus one for indexing from 1. x = edge maps to n, still
    // inside the grid.
    const int ci = static_cast<int>(std::lround(x / step)) + 1;
    const int cj = static_cast<int>(std::lround(y / step)) + 1;
    const int ck = static_cast<int>(std::lround(z / step)) + 1;
    // The box is clamped to the grid with no wrap-around, so atoms near a face leave truncated
    // blobs.
    for (int i = std::max(1, ci - reach); i <= std::min(n, ci + reach); ++i)
      for (int j = std::max(1, cj - reach); j <= std::min(n, cj + reach); ++j)
        for (int k = std::max(1, ck - reach); k <= std::min(n, ck + reach); ++k) {
          // Distances are measured from the grid point's coordinate, (i-1) * step, to the atom
          // centre.
          const double dx = (i - 1) * step - x, dy = (j - 1) * step - y, dz = (k - 1) * step - z;
          // Added rather than assigned, so overlapping atoms sum.
          map.grid.at(i, j, k) += static_cast<float>(
              h * std::exp(-(dx * dx + dy * dy + dz * dz) / (2 * sigma * sigma)));
        }
  }
  // The statistics are taken after the atoms are placed; Time sets its search level from them.
  map.stats = rvx::ComputeMapStatistics(map.grid);
  std::printf("synthetic %d^3: %d atoms, mean %.4f, sigma %.4f\n", n, atoms, map.stats.mean,
              map.stats.rms);
  return map;
}

void Time(const std::string& name, const rvx::ZezMap& map, int runs) {
  // The search level is three sigma, taken through LevelFromSigma from the map's own statistics.
  const rvx::PeakSearchOptions options{rvx::LevelFromSigma(map.stats, 3.0), false};
  std::vector<double> wall, cpu;
  std::size_t found = 0;
  // One extra pass is made; the first is dropped as warm-up, so runs values are kept.
  for (int r = 0; r < runs + 1; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    // found keeps the peak count of the last run.
    found = rvx::FindPeaks(map, options).peaks.size();
    if (r == 0) continue;  // warm-up
    cpu.push_back(ThreadCpuMs() - cpuStart);
    wall.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::printf(
      "%-28s %9zu points  %6zu peaks  wall median %8.2f ms (min %.2f)  cpu median %8.2f ms\n",
      name.c_str(), map.grid.pointCount(), found, Median(wall),
      *std::min_element(wall.begin(), wall.end()), Median(cpu));
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 256;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  // Each example is read from RVX_EXAMPLES_DIR as a .fou map and timed with the same runs.
  for (const char* example : {"sucrose_fo.fou", "sucrose_fofc.fou", "thpp_fo.fou"}) {
    const rvx::ZezMap map =
        rvx::ReadMapFile(std::string(RVX_EXAMPLES_DIR) + "/" + example, rvx::MapFormat::Fou);
    Time(example, map, runs);
  }
  // Defaults: 256^3 = 16,777,216 points and 7 runs.
  Time("synthetic " + std::to_string(n) + "^3", SyntheticAtoms(n), runs);
  return 0;
}
