// Times a raw read of a large .fou and .mt1 map against the readers on the same files.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MapStatistics.h"
#include "MapWriter.h"
#include "ReadAndSaveDensity.h"
#include "SyntheticMap.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the process's CPU time (all its threads: a large .mt1 grid is filled by two),
// which other work on a busy machine does not inflate.
struct Stopwatch {
  Clock::time_point wall = Clock::now();
  double cpu = CpuMilliseconds();
  static double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double WallMs() const {
    return std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
  }
  double CpuMs() const { return CpuMilliseconds() - cpu; }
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

// Anonymous memory of at least `bytes`, aligned to and backed by huge pages where the system
// allows it, as the loader asks for its buffers.
struct FreshMemory {
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  void* mapped = nullptr;
  std::size_t length = 0;
  char* data = nullptr;
  explicit FreshMemory(std::size_t bytes) : length(bytes + kHugePage) {
    mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) std::exit(1);
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    data = static_cast<char*>(mapped) + (kHugePage - address % kHugePage) % kHugePage;
    ::madvise(data, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
  }
  ~FreshMemory() { ::munmap(mapped, length); }
  FreshMemory(const FreshMemory&) = delete;
  FreshMemory& operator=(const FreshMemory&) = delete;
};

// The floor of a reader that copies: read() the whole file into fresh memory, then write a fresh
// grid of gridBytes once (the file's bytes copied in order, the rest zeroed): no parsing, no
// reordering. The grid is released after the clock stops, as the reader's map is.
std::size_t FreshReadAndFill(const std::string& path, std::size_t gridBytes, Stopwatch& clock,
                             double& wallMs, double& cpuMs) {
  clock = Stopwatch{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::exit(1);
  struct stat info {};
  ::fstat(fd, &info);
  const auto size = static_cast<std::size_t>(info.st_size);
  std::size_t done = 0;
  FreshMemory grid(gridBytes);
  {
    FreshMemory bytes(size);
    while (done < size) {
      const ssize_t got = ::read(fd, bytes.data + done, size - done);
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    const std::size_t copied = std::min(done, gridBytes);
    std::memcpy(grid.data, bytes.data, copied);
    std::memset(grid.data + copied, 0, gridBytes - copied);
  }
  wallMs = clock.WallMs();
  cpuMs = clock.CpuMs();
  volatile char sink = grid.data[gridBytes / 2];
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

void Measure(const std::string& path, rvx::MapFormat format, int n, int runs) {
  std::vector<double> rawWall, rawCpu, freshWall, freshCpu, readerWall, readerCpu, separateWall,
      separateCpu;
  std::size_t bytes = 0;
  const std::size_t gridBytes = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1) *
                                static_cast<std::size_t>(n + 1) * sizeof(float);
  RawRead(path);  // page cache warm
  for (int run = 0; run < runs; ++run) {
    Stopwatch raw;
    bytes = RawRead(path);
    rawWall.push_back(raw.WallMs());
    rawCpu.push_back(raw.CpuMs());
    Stopwatch fresh;
    double wall = 0, cpu = 0;
    FreshReadAndFill(path, gridBytes, fresh, wall, cpu);
    freshWall.push_back(wall);
    freshCpu.push_back(cpu);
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
  auto line = [&](const char* clock, double rawMs, double freshMs, double readerMs) {
    std::printf(
        "%s %-4s %6.1f MB  raw read %7.2f ms %5.0f MB/s  fresh read+fill %7.2f ms  reader "
        "%7.2f ms %5.0f MB/s  reader/raw %.2f  reader/fresh %.2f\n",
        rvx::MapFormatName(format), clock, megabytes, rawMs, megabytes / rawMs * 1e3, freshMs,
        readerMs, megabytes / readerMs * 1e3, readerMs / rawMs, readerMs / freshMs);
  };
  line("wall", Median(rawWall), Median(freshWall), Median(readerWall));
  line("cpu", Median(rawCpu), Median(freshCpu), Median(readerCpu));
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
  std::printf("grid %d x %d x %d, median of %d runs (wall clock, and CPU time of the process)\n", n,
              n, n, runs);
  const rvx::mapwriter::MapDescription map = rvx::mapwriter::SmoothMap(n, n, n, 100);
  const std::string fou = "/tmp/rvx_bench_load.fou";
  const std::string mt1 = "/tmp/rvx_bench_load.mt1";
  rvx::mapwriter::WriteFile(fou, rvx::mapwriter::WriteFou(map));
  rvx::mapwriter::WriteFile(mt1, rvx::mapwriter::WriteMt1(map));
  Measure(fou, rvx::MapFormat::Fou, n, runs);
  Measure(mt1, rvx::MapFormat::Mt1, n, runs);
  std::remove(fou.c_str());
  std::remove(mt1.c_str());
  return 0;
}
