// Three layers extracted on one thread and on several, on the same map in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "CellTable.h"
#include "LayerDefaults.h"
#include "MapWriter.h"
#include "ParallelExtraction.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "SyntheticMap.h"

namespace {

struct Timing {
  double wallMs;  // median
  double cpuMs;   // mean CPU time of the process (all threads) per run
};

template <typename Work>
Timing Time(int runs, Work work) {
  work();  // warm up: the store's capacity, the caches
  std::vector<double> ms;
  const std::clock_t cpuStart = std::clock();
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  const double cpu = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], cpu / runs};
}

// Wall time of a pure compute loop on one thread and split over two: how much of a second core
// this machine gives right now. Near 0.5 on an idle two-core machine; near 1 when other work
// keeps one core busy, and then no split can show its worth.
double TwoThreadCapacity() {
  const auto spin = [](long n) {
    volatile double sink = 0;
    double x = 0;
    for (long i = 0; i < n; ++i) x += static_cast<double>(i) * 1e-9;
    sink = x;
    static_cast<void>(sink);
  };
  constexpr long kSteps = 200000000;
  const auto start = std::chrono::steady_clock::now();
  spin(kSteps);
  const auto middle = std::chrono::steady_clock::now();
  std::thread helper([&] { spin(kSteps / 2); });
  spin(kSteps / 2);
  helper.join();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - middle).count() /
         std::chrono::duration<double>(middle - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // A map file, or a number of points per axis for a smooth synthetic map.
  const std::string what = argc > 1 ? argv[1] : "128";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::string folder = argc > 3 ? argv[3] : std::string(argv[0]);
  if (argc <= 3) folder = folder.substr(0, folder.find_last_of('/'));

  rvx::ZezMap map;
  std::string name = what;
  try {
    if (const auto format = rvx::MapFormatForPath(what)) {
      map = rvx::ReadMapFile(what, *format);
    } else {
      const int n = std::atoi(what.c_str());
      const std::string path = "/tmp/rvx_bench_layers.mt1";
      rvx::mapwriter::WriteFile(path,
                                rvx::mapwriter::WriteMt1(rvx::mapwriter::SmoothMap(n, n, n, 0)));
      map = rvx::ReadMapFile(path, rvx::MapFormat::Mt1);
      std::remove(path.c_str());
      name = "smooth " + what + "^3";
    }
  } catch (const rvx::RvxError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  rvx::IsoLayers layers{};
  rvx::DisplaySettings display;
  rvx::SetLayersProperites(map.header.minValue, map.header.maxValue, layers, display);
  const std::array<float, 3> levels = {layers[0].LayerLevel, layers[1].LayerLevel,
                                       layers[2].LayerLevel};
  rvx::CellTables tables;
  try {
    rvx::LoadCellTable(folder, tables);
  } catch (const rvx::RvxError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }

  rvx::TriangleStore store;
  rvx::SilentProgress progress;
  auto extract = [&](unsigned threads) {
    return Time(runs, [&] {
      rvx::ExtractLayers(map.header, map.grid, levels, {true, true, true}, tables, store, progress,
                         threads);
    });
  };
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const Timing one = extract(1);
  const Timing many = extract(cores);
  std::printf("%s, levels %g %g %g: %d + %d + %d triangles\n", name.c_str(), levels[0], levels[1],
              levels[2], store.TriangleCount(1), store.TriangleCount(2), store.TriangleCount(3));
  std::printf(
      "machine check: a compute loop split over 2 threads takes %.2fx its one-thread "
      "time\n",
      TwoThreadCapacity());
  std::printf("three layers, 1 thread:  %8.2f ms wall (median of %d), %8.2f ms CPU\n", one.wallMs,
              runs, one.cpuMs);
  std::printf(
      "three layers, %u threads: %8.2f ms wall, %8.2f ms CPU  (wall %.2fx the one-thread "
      "time, goal <= 0.6)\n",
      cores, many.wallMs, many.cpuMs, many.wallMs / one.wallMs);
  return 0;
}
