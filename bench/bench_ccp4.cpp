// Times reading CCP4 maps written by gemmi (an orthogonal cell taken as it is, a triclinic cell
// resampled by tricubic interpolation) and writing the CCP4 export of the loaded grid.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gemmi/ccp4.hpp>
#include <string>
#include <vector>

#include "Ccp4Map.h"
#include "MapFileBytes.h"
#include "ReadAndSaveDensity.h"

namespace {

using Clock = std::chrono::steady_clock;

// The vector is a copy, so sorting leaves the caller's times alone. With an even count this takes
// the upper of the two middle values; for example, 4 values give index 2.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each run is timed on the steady wall clock with no warm-up run. Whatever work returns is left to
// the lambda's captures.
template <typename Work>
double MedianMs(int runs, Work&& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return Median(times);
}

// A whole-cell map of n^3 points with a smooth periodic density.
void WriteMap(const std::string& path, int n, double alpha, double beta, double gamma) {
  gemmi::Ccp4<float> map;
  // The cell lengths grow with n, so the spacing stays 0.5, 0.55 and 0.6 per point along the three
  // axes whatever n is. The angles are in degrees.
  map.grid.unit_cell.set(0.5 * n, 0.55 * n, 0.6 * n, alpha, beta, gamma);
  // Space group number 1 carries no symmetry, so the n^3 points are the whole cell.
  map.grid.spacegroup = gemmi::find_spacegroup_by_number(1);
  map.grid.set_size_without_checking(n, n, n);
  // k is 2π/n, so cos(3ku) runs exactly three periods across u and the density joins smoothly
  // across the cell edge. The fill order, u fastest, matches the data index i.
  const double k = 6.283185307179586 / n;
  std::size_t i = 0;
  for (int w = 0; w < n; ++w)
    for (int v = 0; v < n; ++v)
      for (int u = 0; u < n; ++u)
        map.grid.data[i++] =
            static_cast<float>(std::cos(3 * k * u) + std::cos(2 * k * v) * std::sin(4 * k * w));
  // CCP4 mode 2 stores 32-bit floats, which is why megabytes below counts 4 bytes per point.
  map.update_ccp4_header(2, true);
  map.write_ccp4_map(path);
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults: a 200^3 orthogonal map, a 100^3 triclinic map, and 5 runs.
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  const int m = argc > 2 ? std::atoi(argv[2]) : 100;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string ortho = "/tmp/rvx_bench_ortho.ccp4";
  const std::string tric = "/tmp/rvx_bench_triclinic.ccp4";
  const std::string out = "/tmp/rvx_bench_export.ccp4";
  // The right angles here let the cell be taken as it is. The 80/95/105 cell below is the one that
  // is resampled.
  WriteMap(ortho, n, 90, 90, 90);
  WriteMap(tric, m, 80, 95, 105);

  // Only the data is counted, not the header. For example, 200^3 points give 32 MB.
  const double megabytes = 4.0 * n * n * n / 1e6;
  // The raw whole-file read is the baseline; orthoMs / raw then shows what the reader adds on top
  // of getting the bytes.
  const double raw = MedianMs(runs, [&] { rvx::ReadWholeFile(ortho); });
  rvx::ZezMap loaded;
  const double orthoMs =
      MedianMs(runs, [&] { loaded = rvx::ReadMapFile(ortho, rvx::MapFormat::Ccp4); });
  std::printf(
      "orthogonal %d^3 (%.0f MB): raw read %.1f ms, ReadMapFile %.1f ms (%.0f MB/s, %.2fx raw)\n",
      n, megabytes, raw, orthoMs, megabytes / orthoMs * 1e3, orthoMs / raw);
  // This writes the grid kept from the last timed orthogonal read.
  const double exportMs = MedianMs(runs, [&] { rvx::WriteCcp4Map(out, loaded); });
  std::printf("export %d^3: WriteCcp4Map %.1f ms (%.0f MB/s)\n", n, exportMs,
              megabytes / exportMs * 1e3);

  rvx::ZezMap resampled;
  const double tricMs =
      MedianMs(runs, [&] { resampled = rvx::ReadMapFile(tric, rvx::MapFormat::Ccp4); });
  // The resampled size is set by the reader and need not be m^3. The product is taken in double so
  // large grids cannot overflow int.
  const double points =
      static_cast<double>(resampled.grid.nx) * resampled.grid.ny * resampled.grid.nz;
  // Points per millisecond divided by 1e3 gives millions of points per second.
  std::printf("triclinic %d^3 -> %d x %d x %d: ReadMapFile %.1f ms (%.1f M points/s)\n", m,
              resampled.grid.nx, resampled.grid.ny, resampled.grid.nz, tricMs,
              points / tricMs / 1e3);
  // All three temporary files are removed before exit.
  std::remove(ortho.c_str());
  std::remove(tric.c_str());
  std::remove(out.c_str());
  return 0;
}
