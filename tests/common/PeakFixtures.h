// Small peak lists and cells for the tests of the peak file and its save flow.
#pragma once

#include <cstddef>
#include <vector>

#include "PeakList.h"

namespace rvx::test {

inline UnitCell IdentityCell() {
  UnitCell cell;
  cell.CellMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  return cell;
}

// A peak list holding `points` in order.
inline PeakList Peaks(const std::vector<Vec3>& points) {
  PeakList peaks;
  for (const Vec3& p : points) peaks.positions[static_cast<std::size_t>(peaks.count++)] = p;
  return peaks;
}

}  // namespace rvx::test
