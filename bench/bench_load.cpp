// Times a raw read of a large .fou and .mt1 map against the readers on the same files.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MapStatistics.h"
#include "MapWriter.h"
#include "ReadAndSaveDensity.h"
#include "SyntheticMap.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the thread's CPU time, which other work on a busy machine does not inflate.
struct Stopwatch {
  Clock::time_point wall = Clock::now();
  double cpu = ThreadCpuMilliseconds();
  static double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double WallMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
  }
  double CpuMs() const { return ThreadCpuMilliseconds() - cpu; }
};

// The raw read: open, read() the whole file into a buffer that is already in memory (no page
// faults), close. The fastest way to get the file's bytes into the program.
std::size_t RawRead(const std::string& path) {
  static std::vector<char> buffer;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::exit(1);
  struct stat info {};
  ::fstat(fd, &info);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (buffer.size() < size) buffer.assign(size, 1);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, buffer.data() + done, size - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  volatile char sink = buffer[done / 2];
  static_cast<void>(sink);
  return done;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The load with the mean and sigma taken in a separate pass over the grid afterwards, as they
// were before the readers took the sums while placing the values.
rvx::ZezMap ReadWithSeparateStatistics(const std::string& path, rvx::MapFormat format) {
  rvx::ZezMap map = rvx::ReadMapFile(path, format);
  map.stats = rvx::ComputeMapStatistics(map.grid);
  return map;
}

void Measure(const std::string& path, rvx::MapFormat format, int runs) {
  std::vector<double> rawWall, rawCpu, readerWall, readerCpu, separateWall, separateCpu;
  std::size_t bytes = 0;
  RawRead(path);  // page cache warm
  for (int run = 0; run < runs; ++run) {
    Stopwatch raw;
    bytes = RawRead(path);
    rawWall.push_back(raw.WallMs());
    rawCpu.push_back(raw.CpuMs());
    Stopwatch reader;
    const rvx::ZezMap map = rvx::ReadMapFile(path, format);
    readerWall.push_back(reader.WallMs());
    readerCpu.push_back(reader.CpuMs());
    if (map.header.gridX() < 1) std::exit(1);
    Stopwatch separate;
    const rvx::ZezMap twoPass = ReadWithSeparateStatistics(path, format);
    separateWall.push_back(separate.WallMs());
    separateCpu.push_back(separate.CpuMs());
    if (twoPass.header.gridX() < 1) std::exit(1);
  }
  const double megabytes = static_cast<double>(bytes) / 1e6;
  auto line = [&](const char* clock, double rawMs, double readerMs) {
    std::printf(
        "%s %-4s %7.1f MB  raw read %8.2f ms %6.0f MB/s   reader %8.2f ms %6.0f MB/s   "
        "reader/raw %.2f\n",
        rvx::MapFormatName(format), clock, megabytes, rawMs, megabytes / rawMs * 1e3, readerMs,
        megabytes / readerMs * 1e3, readerMs / rawMs);
  };
  line("wall", Median(rawWall), Median(readerWall));
  line("cpu", Median(rawCpu), Median(readerCpu));
  // The same load plus a separate mean and sigma pass (the way before the readers took the sums),
  // timed in the same runs.
  std::printf(
      "%s      reader + separate mean/sigma pass %8.2f ms wall %8.2f ms cpu   (reader %8.2f / "
      "%8.2f)\n",
      rvx::MapFormatName(format), Median(separateWall), Median(separateCpu), Median(readerWall),
      Median(readerCpu));
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 160;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (n < 2 || n > 1000 || runs < 1) {
    std::fprintf(stderr, "usage: bench_load [GRID_POINTS_PER_AXIS [RUNS]]\n");
    return 2;
  }
  std::printf("grid %d x %d x %d, median of %d runs (wall clock, and CPU time of the thread)\n", n,
              n, n, runs);
  const rvx::mapwriter::MapDescription map = rvx::mapwriter::SmoothMap(n, n, n, 100);
  const std::string fou = "/tmp/rvx_bench_load.fou";
  const std::string mt1 = "/tmp/rvx_bench_load.mt1";
  rvx::mapwriter::WriteFile(fou, rvx::mapwriter::WriteFou(map));
  rvx::mapwriter::WriteFile(mt1, rvx::mapwriter::WriteMt1(map));
  Measure(fou, rvx::MapFormat::Fou, runs);
  Measure(mt1, rvx::MapFormat::Mt1, runs);
  std::remove(fou.c_str());
  std::remove(mt1.c_str());
  return 0;
}
