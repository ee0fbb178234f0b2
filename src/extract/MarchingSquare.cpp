// Contouring works on a copy of the plane: the grid stores the third axis fastest, so the plane's
// points lie one cache line apart, and gathering them once serves all three levels.
#include "MarchingSquare.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "NumberText.h"
#include "TesseraGeneration.h"

namespace rvx {
namespace {

struct SquareCase {
  std::int8_t count;
  std::int8_t edges[4];  // first segment's two edges, then the second's
};

// Index = case number. Cases 0 and 15 have no segment.
constexpr SquareCase kSquareCases[16] = {
    {0, {0, 0, 0, 0}},  // 0
    {1, {1, 4, 0, 0}},  // 1
    {1, {1, 2, 0, 0}},  // 2
    {1, {4, 2, 0, 0}},  // 3
    {1, {2, 3, 0, 0}},  // 4
    {2, {1, 4, 2, 3}},  // 5: corners 1 and 3 above, each cut off
    {1, {1, 3, 0, 0}},  // 6
    {1, {4, 3, 0, 0}},  // 7
    {1, {4, 3, 0, 0}},  // 8
    {1, {1, 3, 0, 0}},  // 9
    {2, {1, 2, 3, 4}},  // 10: corners 2 and 4 above, each cut off
    {1, {2, 3, 0, 0}},  // 11
    {1, {2, 4, 0, 0}},  // 12
    {1, {1, 2, 0, 0}},  // 13
    {1, {1, 4, 0, 0}},  // 14
    {0, {0, 0, 0, 0}},  // 15
};

// The plane's values, contiguous, row i (first axis) after row i, j = 1..ny.
struct Plane {
  int nx = 0, ny = 0;
  float z = 0;
  std::vector<float> values;
  float at(int i, int j) const {
    return values[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ny) +
                  static_cast<std::size_t>(j - 1)];
  }
};

// An empty plane (nx or ny 0) when the grid has no points.
Plane GatherPlane(const MapHeader& header, const GridValues& grid, std::int16_t contourLayer) {
  Plane plane;
  const int nz = std::min(header.gridZ(), grid.nz);
  if (nz < 1) return plane;
  plane.nx = std::max(0, std::min(header.gridX(), grid.nx));
  plane.ny = std::max(0, std::min(header.gridY(), grid.ny));
  const int zl = std::clamp(static_cast<int>(contourLayer), 1, nz);
  plane.z = header.z0 + static_cast<float>(zl - 1) * header.dz;
  plane.values.resize(static_cast<std::size_t>(plane.nx) * static_cast<std::size_t>(plane.ny));
  std::size_t n = 0;
  for (int i = 1; i <= plane.nx; ++i) {
    for (int j = 1; j <= plane.ny; ++j) plane.values[n++] = grid.at(i, j, zl);
  }
  return plane;
}

// Returns whether the level was cut at the budget.
bool ContourPlane(const MapHeader& header, const Plane& plane, float level, int levelNumber,
                  SegmentStore& store) {
  std::vector<Segment>& segments = store.levels.at(static_cast<std::size_t>(levelNumber - 1));
  segments.clear();
  segments.reserve(static_cast<std::size_t>(kMaxSegmentsPerLevel));
  if (plane.nx < 2 || plane.ny < 2) return false;

  // Squares are classified a row at a time and skipped eight at a time where a row's squares all
  // lie on one side; most of a plane is empty.
  const auto ny = static_cast<std::size_t>(plane.ny);
  std::vector<std::uint8_t> flags(plane.values.size());
  for (std::size_t n = 0; n < flags.size(); ++n) flags[n] = plane.values[n] > level ? 1 : 0;
  std::vector<std::uint8_t> cases(ny + 8, 0);
  std::array<Segment, 2> found;
  for (int i = 1; i <= plane.nx - 1; ++i) {
    const std::uint8_t* low = flags.data() + static_cast<std::size_t>(i - 1) * ny;
    const std::uint8_t* high = low + ny;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      cases[j] = static_cast<std::uint8_t>(low[j] | (high[j] << 1) | (high[j + 1] << 2) |
                                           (low[j + 1] << 3));
    }
    std::memset(cases.data() + ny - 1, 0, 8);
    const float x = header.x0 + static_cast<float>(i - 1) * header.dx;
    for (std::size_t j0 = 0; j0 + 1 < ny;) {
      std::uint64_t word;
      std::memcpy(&word, cases.data() + j0, sizeof word);
      if (word == 0 || word == 0x0F0F0F0F0F0F0F0Full) {
        j0 += 8;
        continue;
      }
      const std::size_t end = std::min(j0 + 8, ny - 1);
      for (; j0 < end; ++j0) {
        const int caseNumber = cases[j0];
        if (caseNumber == 0 || caseNumber == 15) continue;
        const int j = static_cast<int>(j0) + 1;
        const SquareCorners corners = {plane.at(i, j), plane.at(i + 1, j), plane.at(i + 1, j + 1),
                                       plane.at(i, j + 1)};
        const Vec3 base{x, header.y0 + static_cast<float>(j - 1) * header.dy, plane.z};
        const int count = ContourSquare(caseNumber, base, corners, level, header, found);
        for (int s = 0; s < count; ++s) {
          if (segments.size() >= static_cast<std::size_t>(kMaxSegmentsPerLevel)) return true;
          segments.push_back(found[static_cast<std::size_t>(s)]);
        }
      }
    }
  }
  return false;
}

}  // namespace

Vec3 ContourEdgePoint(const Vec3& base, const MapHeader& header, float level,
                      const SquareCorners& corners, int edge) {
  const auto f = [&](int a, int b) {
    return EdgeFraction(corners[static_cast<std::size_t>(a - 1)],
                        corners[static_cast<std::size_t>(b - 1)], level);
  };
  switch (edge) {
    case 1:
      return {base.x + f(1, 2) * header.dx, base.y, base.z};
    case 2:
      return {base.x + header.dx, base.y + f(2, 3) * header.dy, base.z};
    case 3:
      return {base.x + f(4, 3) * header.dx, base.y + header.dy, base.z};
    case 4:
      return {base.x, base.y + f(1, 4) * header.dy, base.z};
    default:
      return base;
  }
}

int ContourSquare(int caseNumber, const Vec3& base, const SquareCorners& corners, float level,
                  const MapHeader& header, std::array<Segment, 2>& out) {
  if (caseNumber < 1 || caseNumber > 14) return 0;
  const SquareCase& square = kSquareCases[caseNumber];
  for (std::size_t s = 0; s < static_cast<std::size_t>(square.count); ++s) {
    out[s] = {ContourEdgePoint(base, header, level, corners, square.edges[2 * s]),
              ContourEdgePoint(base, header, level, corners, square.edges[2 * s + 1])};
  }
  return square.count;
}

bool ContourLevel(const MapHeader& header, const GridValues& grid, float levelValue,
                  std::int16_t contourLayer, int levelNumber, SegmentStore& store) {
  return ContourPlane(header, GatherPlane(header, grid, contourLayer), levelValue, levelNumber,
                      store);
}

std::array<bool, 3> ContourLevels(const MapHeader& header, const GridValues& grid,
                                  const std::array<float, 3>& levelValues,
                                  std::int16_t contourLayer, SegmentStore& store) {
  const Plane plane = GatherPlane(header, grid, contourLayer);
  std::array<bool, 3> cut{};
  for (int level = 1; level <= 3; ++level) {
    const auto n = static_cast<std::size_t>(level - 1);
    cut[n] = ContourPlane(header, plane, levelValues[n], level, store);
  }
  return cut;
}

std::string SegmentBudgetMessage(int levelNumber) {
  return "Contour level" + MessageNumber(std::int64_t{levelNumber}) + " needs more than" +
         MessageNumber(std::int64_t{kMaxSegmentsPerLevel}) + " segments; only the first" +
         MessageNumber(std::int64_t{kMaxSegmentsPerLevel}) + " are shown.";
}

}  // namespace rvx
