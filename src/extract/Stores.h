// Where the extraction puts its output: the triangles of the three layers and the contour
// segments of the three levels. Owned by the main window, passed by reference.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "MapModel.h"

namespace rvx {

// One surface triangle, vertices in stored order, display coordinates. 36 bytes.
struct Triangle {
  Vec3 a, b, c;
};

// One contour segment: from the crossing on its first edge to the crossing on its second.
struct Segment {
  Vec3 a, b;
};

inline constexpr std::int32_t kMaxTrianglesPerLayer = 400000;
inline constexpr std::int32_t kMaxSegmentsPerLevel = 100000;

// Per layer (index number-1) the valid triangles; the vector's size is the layer's
// TriangleCount. A layer that is not re-extracted keeps what it held.
struct TriangleStore {
  std::array<std::vector<Triangle>, 3> layers;
  // Where the parallel extraction collects the slabs of a layer before putting them together;
  // kept between runs so that its memory is reused. Holds nothing between runs.
  std::vector<std::vector<Triangle>> slabScratch;

  std::int32_t TriangleCount(int layerNumber) const {
    return static_cast<std::int32_t>(layers[static_cast<std::size_t>(layerNumber - 1)].size());
  }
};

// Per contour level (index number-1) the valid segments; the size is the level's SegmentCount.
struct SegmentStore {
  std::array<std::vector<Segment>, 3> levels;

  std::int32_t SegmentCount(int levelNumber) const {
    return static_cast<std::int32_t>(levels[static_cast<std::size_t>(levelNumber - 1)].size());
  }
};

}  // namespace rvx
