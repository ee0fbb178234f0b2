// Times ExtractLayer on a raw float32 grid (x fastest) and the contouring of one of its planes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CellTable.h"
#include "MarchingSquare.h"
#include "RvxError.h"
#include "TesseraGeneration.h"

namespace {

// Counts the layers cut at the budget and prints what the viewer would tell.
class CountingProgress : public rvx::ExtractionProgress {
 public:
  // Counts LayerCut calls; any count above zero is printed as the budget having been reached.
  int messages = 0;
  void BeginLayer(int) override {}
  void SetPercent(float) override {}
  // Messages go to stderr, so stdout keeps only the key=value result lines.
  void LayerCut(int layerNumber) override {
    ++messages;
    std::fprintf(stderr, "message: %s\n", rvx::LayerCutMessage(layerNumber).c_str());
  }
  void EndLayer() override {}
};

struct Timing {
  double median, min, max;
};

template <typename Work>
Timing Time(int runs, Work work) {
  // The first call is untimed.
  work();  // warm caches and the store's allocation
  std::vector<double> ms;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  // With sorted times, this returns the upper middle value as median, plus the fastest and slowest
  // runs.
  return {ms[ms.size() / 2], ms.front(), ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  // Fewer than three arguments prints the usage and exits with 2.
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: bench_extract GRID.f32 N LEVEL [RUNS=9] [PROGRAM_FOLDER]\n"
                 "  GRID.f32: N^3 raw little-endian float32 values, x fastest\n");
    return 2;
  }
  const std::string path = argv[1];
  const int n = std::atoi(argv[2]);
  const float level = std::strtof(argv[3], nullptr);
  // RUNS is clamped to at least 1, so Time always has a value to sort.
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
  // Without a PROGRAM_FOLDER, the folder is the directory part of argv[0]. For example,
  // "./bench_extract" gives ".", and a bare "bench_extract" gives an empty string, which is then
  // replaced by ".".
  std::string folder = argc > 5 ? argv[5] : std::string(argv[0]);
  if (argc <= 5)
    folder = folder.substr(
        0, folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
  if (folder.empty()) folder = ".";

  // The product is taken in size_t: for n = 1300, n^3 is about 2.2e9, past the int range.
  const std::size_t count =
      static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  std::vector<float> raw(count);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(count * sizeof(float)));
  // A file shorter than n^3 floats leaves the stream failed, and the program exits with 1.
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %zu floats\n", path.c_str(), count);
    return 1;
  }
  rvx::MapHeader header;
  header.nx = header.ny = header.nz = static_cast<float>(n);
  header.dx = header.dy = header.dz = 0.3f;
  rvx::GridValues grid;
  grid.allocate(n, n, n);
  // k outermost and i innermost walk raw in file order. The grid is indexed from 1 and raw from 0:
  // with n = 4, (i,j,k) = (1,2,3) reads raw[1 + 4*(2+12)] = raw[57] into at(2,3,4).
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        grid.at(i + 1, j + 1, k + 1) = raw[static_cast<std::size_t>(i + n * (j + n * k))];
      }

  rvx::CellTables tables;
  try {
    // The tables are loaded once before any timing. A load error ends the run with 1.
    rvx::LoadCellTable(folder, tables);
  } catch (const rvx::RvxError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  rvx::TriangleStore store;
  CountingProgress progress;
  const Timing surface =
      Time(runs, [&] { rvx::ExtractLayer(header, grid, level, 1, tables, store, progress); });
  std::printf("ours=ExtractLayer median_ms=%.3f min_ms=%.3f max_ms=%.3f triangles=%d%s\n",
              surface.median, surface.min, surface.max, store.TriangleCount(1),
              progress.messages > 0 ? " (budget reached)" : "");

  // Contours of the middle plane at three levels spread over the density range.
  rvx::SegmentStore segments;
  // These are fixed absolute levels, the same for every grid whatever its values.
  const std::array<float, 3> levels = {0.5f, 1.0f, 2.0f};
  // The middle plane; for example, n = 200 gives plane 100.
  const auto plane = static_cast<std::int16_t>(n / 2);
  const Timing contour =
      Time(std::max(runs, 51), [&] { rvx::ContourLevels(header, grid, levels, plane, segments); });
  std::printf(
      "ours=ContourLevels plane=%d^2 median_ms=%.3f min_ms=%.3f max_ms=%.3f segments=%d,%d,%d\n", n,
      contour.median, contour.min, contour.max, segments.SegmentCount(1), segments.SegmentCount(2),
      segments.SegmentCount(3));
  return 0;
}
