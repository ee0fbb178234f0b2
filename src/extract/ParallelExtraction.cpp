// Layers split into slabs walked by worker threads; every report stays on the calling thread.
#include "ParallelExtraction.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "CubeWalk.h"
#include "RvxError.h"
#include "TesseraGeneration.h"

namespace rvx {
namespace {

constexpr std::size_t kBudget = static_cast<std::size_t>(kMaxTrianglesPerLayer);
// How often the calling thread looks at a running slab's progress.
constexpr std::chrono::milliseconds kLookInterval{15};

// One slab of first-axis slices. Written by its worker; read by the calling thread under the
// mutex (ends, reported, finished) or once finished (triangles, error). The first slab of a layer
// walks straight into the layer's store; the others into scratch that the store keeps between
// runs, so neither is allocated again.
struct Slab {
  int first = 0, last = 0;
  std::vector<Triangle>* triangles = nullptr;
  std::vector<std::size_t> ends;  // the slab's triangle count after each slice it reported
  std::size_t reported = 0;
  bool finished = false;
  std::exception_ptr error;
};

struct Job {
  int number = 0;
  float level = 0.0f;
  std::vector<Slab> slabs;
  std::atomic<bool> stop{false};  // the layer is complete: slabs not yet walked are not needed
};

struct Task {
  std::size_t job, slab;
};

class SlabWorkers {
 public:
  SlabWorkers(const MapHeader& header, const GridValues& grid, const CellTables& tables,
              std::vector<Job>& jobs, unsigned threads)
      : header_(header), grid_(grid), tables_(tables), jobs_(jobs) {
    for (std::size_t j = 0; j < jobs_.size(); ++j)
      for (std::size_t s = 0; s < jobs_[j].slabs.size(); ++s) tasks_.push_back({j, s});
    const std::size_t count = std::min<std::size_t>(threads, tasks_.size());
    for (std::size_t t = 0; t < count; ++t) threads_.emplace_back([this] { Work(); });
  }
  // Whatever ends the caller's merge, the workers are stopped and joined before the jobs go.
  ~SlabWorkers() {
    for (Job& job : jobs_) job.stop = true;
    for (std::thread& thread : threads_) thread.join();
  }
  SlabWorkers(const SlabWorkers&) = delete;
  SlabWorkers& operator=(const SlabWorkers&) = delete;

  // Waits until slice index idx of the slab is reported or the slab's walk has ended; returns
  // the slab's triangle count after that slice, or nothing when the walk ended without it.
  std::optional<std::size_t> WaitForSlice(const Slab& slab, std::size_t idx) {
    std::unique_lock lock(mutex_);
    while (!changed_.wait_for(lock, kLookInterval,
                              [&] { return slab.reported > idx || slab.finished; })) {
    }
    if (slab.reported > idx) return slab.ends[idx];
    return std::nullopt;
  }
  void WaitUntilFinished(const Slab& slab) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slab.finished; });
  }

 private:
  void Work() {
    for (;;) {
      const std::size_t t = next_.fetch_add(1);
      if (t >= tasks_.size()) return;
      Job& job = jobs_[tasks_[t].job];
      Slab& slab = job.slabs[tasks_[t].slab];
      try {
        if (!job.stop) Walk(job, slab);
      } catch (...) {
        slab.error = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        slab.finished = true;
      }
      changed_.notify_all();
    }
  }

  void Walk(Job& job, Slab& slab) {
    std::vector<Triangle>& triangles = *slab.triangles;
    triangles.clear();
    if (&slab == &job.slabs.front()) triangles.reserve(kBudget + 1);
    SlabOutput output(triangles, job.stop, [this, &slab, &triangles](int) {
      {
        const std::lock_guard lock(mutex_);
        slab.ends.push_back(triangles.size());
        ++slab.reported;
      }
      // No wake-up per slice: the calling thread looks in now and then (WaitForSlice), which
      // costs far less than being woken hundreds of times.
    });
    WalkSlab(header_, grid_, job.level, tables_, slab.first, slab.last, output);
    // Over the budget in the middle of a slice: that slice ends the layer, whatever came before.
    if (triangles.size() > kBudget) {
      const std::lock_guard lock(mutex_);
      slab.ends.push_back(triangles.size());
      ++slab.reported;
    }
  }

  const MapHeader& header_;
  const GridValues& grid_;
  const CellTables& tables_;
  std::vector<Job>& jobs_;
  std::vector<Task> tasks_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};

// Puts one layer together from its slabs on the calling thread, reporting as the serial walk
// does: the percentage as each slice begins, and the cut where the walk would stop.
bool MergeLayer(Job& job, int nx, SlabWorkers& workers, std::vector<Triangle>& layer,
                ExtractionProgress& progress) {
  if (job.slabs.empty()) layer.clear();  // no cube to walk: an empty layer
  for (Slab& slab : job.slabs) {
    const bool inPlace = slab.triangles == &layer;
    // Triangles of the layer before this slab; the first slab's worker is still filling it.
    const std::size_t base = inPlace ? 0 : layer.size();
    bool cut = false;
    bool whole = true;
    for (int i = slab.first; i <= slab.last && !cut; ++i) {
      const auto idx = static_cast<std::size_t>(i - slab.first);
      // The slab's triangle count after slice i.
      const std::optional<std::size_t> after = workers.WaitForSlice(slab, idx);
      if (!after) {
        whole = false;
        break;
      }
      progress.SetPercent(SlicePercent(i, nx));
      if (base + *after > kBudget) cut = true;
    }
    if (cut) job.stop = true;
    workers.WaitUntilFinished(slab);
    if (slab.error) std::rethrow_exception(slab.error);
    if (!whole) throw RvxError("a slab of the surface extraction ended before its last slice");
    if (inPlace) {
      if (layer.size() > kBudget) layer.resize(kBudget);
    } else {
      const std::vector<Triangle>& part = *slab.triangles;
      const std::size_t take = std::min(part.size(), kBudget - layer.size());
      layer.insert(layer.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(take));
      slab.triangles->clear();
    }
    if (cut) {
      progress.LayerCut(job.number);
      return true;
    }
  }
  return false;
}

}  // namespace

unsigned ExtractionThreads(const GridValues& grid) {
  // Below this many grid points a layer takes well under a millisecond, less than starting the
  // threads and passing the slices on costs.
  constexpr double kPointsWorthThreads = 131072.0;
  const double points =
      static_cast<double>(grid.nx) * static_cast<double>(grid.ny) * static_cast<double>(grid.nz);
  if (points < kPointsWorthThreads) return 1;
  return std::max(1u, std::thread::hardware_concurrency());
}

std::array<bool, 3> ExtractLayers(const MapHeader& header, const GridValues& grid,
                                  const std::array<float, 3>& levels,
                                  const std::array<bool, 3>& extract, const CellTables& tables,
                                  TriangleStore& store, ExtractionProgress& progress,
                                  unsigned threads) {
  std::array<bool, 3> cut{};
  const int wanted = static_cast<int>(std::count(extract.begin(), extract.end(), true));
  if (wanted == 0) return cut;
  if (threads <= 1) {
    for (int number = 1; number <= 3; ++number) {
      const auto n = static_cast<std::size_t>(number - 1);
      if (!extract[n]) continue;
      cut[n] = ExtractLayer(header, grid, levels[n], number, tables, store, progress);
    }
    return cut;
  }
  if (!tables.CellTableLoaded) {
    throw RvxError("the marching-cube case table is not loaded; no surface extracted");
  }

  const int nx = ExtentOf(header, grid).nx;
  const int slices = std::max(nx - 1, 0);
  // A few slabs per thread and layer keep both cores busy to the end, whatever the layers cost.
  const int slabCount = std::clamp(slices / 2, 1, 2 * static_cast<int>(threads));
  std::vector<Job> jobs(static_cast<std::size_t>(wanted));
  const auto scratchCount = static_cast<std::size_t>(wanted * (slabCount - 1));
  if (store.slabScratch.size() < scratchCount) store.slabScratch.resize(scratchCount);
  std::size_t scratch = 0;
  std::size_t j = 0;
  for (int number = 1; number <= 3; ++number) {
    const auto n = static_cast<std::size_t>(number - 1);
    if (!extract[n]) continue;
    Job& job = jobs[j++];
    job.number = number;
    job.level = levels[n];
    if (slices == 0) continue;
    for (int s = 0; s < slabCount; ++s) {
      Slab slab;
      slab.first = 1 + slices * s / slabCount;
      slab.last = slices * (s + 1) / slabCount;
      slab.ends.reserve(static_cast<std::size_t>(slab.last - slab.first + 2));
      slab.triangles = s == 0 ? &store.layers[n] : &store.slabScratch[scratch++];
      job.slabs.push_back(std::move(slab));
    }
  }

  SlabWorkers workers(header, grid, tables, jobs, threads);
  for (Job& job : jobs) {
    const auto n = static_cast<std::size_t>(job.number - 1);
    progress.BeginLayer(job.number);
    cut[n] = MergeLayer(job, nx, workers, store.layers[n], progress);
    progress.EndLayer();
  }
  return cut;
}

}  // namespace rvx
