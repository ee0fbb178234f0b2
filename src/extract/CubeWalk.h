// The cube walk over a range of first-axis slices, for extractions that split a layer into slabs.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "CellTable.h"
#include "MapModel.h"
#include "Stores.h"

namespace rvx {

// The progress percentage reported as slice i (1..nx-1) begins.
float SlicePercent(int slice, int nx);

// The points walked along each axis: the header's counts, bounded by the storage's own extent
// even if a header claims more points.
struct WalkExtent {
  int nx, ny, nz;
};
WalkExtent ExtentOf(const MapHeader& header, const GridValues& grid);

// Takes one slab's triangles in walk order. It holds at most one triangle more than a layer's
// budget: enough to tell that the budget is exceeded, after which the walk stops.
class SlabOutput {
 public:
  SlabOutput(std::vector<Triangle>& triangles, const std::atomic<bool>& stop,
             std::function<void(int)> sliceDone)
      : triangles_(triangles), stop_(stop), sliceDone_(std::move(sliceDone)) {}

  bool BeforeSlice(int) const { return !stop_.load(std::memory_order_relaxed); }
  bool Add(const Triangle& triangle) {
    if (triangles_.size() > kBudget) return false;
    triangles_.push_back(triangle);
    return true;
  }
  void AfterSlice(int i) { sliceDone_(i); }

 private:
  static constexpr std::size_t kBudget = static_cast<std::size_t>(kMaxTrianglesPerLayer);
  std::vector<Triangle>& triangles_;
  const std::atomic<bool>& stop_;
  std::function<void(int)> sliceDone_;
};

// Walks slices iFirst..iLast (within 1..nx-1) exactly as ExtractLayer walks them, so the slabs'
// triangles put together in slice order are the layer's. Stops early when the output is over
// budget (the slice is then left unreported) or asked to stop before a slice.
void WalkSlab(const MapHeader& header, const GridValues& grid, float level,
              const CellTables& tables, int iFirst, int iLast, SlabOutput& output);

}  // namespace rvx
