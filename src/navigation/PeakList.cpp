// Peak list operations and the "ATOM Q" peak file.
#include "PeakList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "CellGeometry.h"
#include "NumberText.h"
#include "RvxError.h"

namespace rvx {

// Writes at slot count and then raises it, so count is always the number of valid entries; slots
// at or beyond count hold stale positions that later adds overwrite.
bool AddPeak(PeakList& peaks, const Vec3& point) {
  // Refusing the one point keeps the program, and the peaks already picked, alive.
  if (peaks.count >= kMaxPeaks) return false;
  peaks.positions[static_cast<std::size_t>(peaks.count)] = point;
  ++peaks.count;
  return true;
}

void ClearPeaks(PeakList& peaks) { peaks.count = 0; }

bool DeletePeak(PeakList& peaks, std::int32_t index) {
  if (index < 0 || index >= peaks.count) return false;
  const auto at = peaks.positions.begin() + index;
  // Shifts the entries after index down by one. Example: with count 3, deleting index 0 moves
  // slots 1 and 2 to 0 and 1. For the last peak the copied range is empty and only count drops.
  std::copy(at + 1, peaks.positions.begin() + peaks.count, at);
  --peaks.count;
  return true;
}

bool UndoLastPeak(PeakList& peaks) {
  // The empty check keeps count from going below zero.
  if (peaks.count < 1) return false;
  --peaks.count;
  return true;
}

FoundPeaksAdded AddFoundPeaks(PeakList& peaks, const std::vector<Vec3>& found,
                              double mergeDistance) {
  FoundPeaksAdded result;
  // Found peaks are compared only with the peaks listed before this call, not with those this call
  // appends, so two found peaks close to each other can both join.
  const std::int32_t listedBefore = peaks.count;
  for (const Vec3& p : found) {
    bool listed = false;
    for (std::int32_t i = 0; i < listedBefore && !listed; ++i) {
      const Vec3& q = peaks.positions[static_cast<std::size_t>(i)];
      const double dx = static_cast<double>(p.x) - q.x;
      const double dy = static_cast<double>(p.y) - q.y;
      const double dz = static_cast<double>(p.z) - q.z;
      // Squared distances are compared in double, so no square root is needed; a peak exactly
      // mergeDistance away counts as already listed.
      listed = dx * dx + dy * dy + dz * dz <= mergeDistance * mergeDistance;
    }
    // The listed test comes first, so a found peak on a listed one counts as alreadyListed even
    // when the list is full.
    if (listed) {
      ++result.alreadyListed;
    } else if (peaks.count >= kMaxPeaks) {
      ++result.leftOut;
    } else {
      peaks.positions[static_cast<std::size_t>(peaks.count++)] = p;
      ++result.added;
    }
  }
  return result;
}

float CutToSixDecimals(float value) {
  // Towards minus infinity: -0.0000004 becomes -0.000001, 0.0000004 becomes 0.
  return static_cast<float>(std::floor(static_cast<double>(value) * 1000000.0) / 1000000.0);
}

Float3 PeakFileCoordinates(const Mat3& inverse, const UnitCell& cell, const Vec3& p) {
  const Float3 f = DisplayToFractional(inverse, cell.CellOrigin, p);
  return {CutToSixDecimals(f[0]), CutToSixDecimals(f[1]), CutToSixDecimals(f[2])};
}

std::string PeakFileText(const PeakList& peaks, const UnitCell& cell) {
  // The matrix is inverted once for the whole file; when that fails the throw comes before any
  // text is built.
  const std::optional<Mat3> inverse = InvertCellMatrix(cell.CellMatrix);
  if (!inverse) {
    throw RvxError(
        "cannot convert the peaks to fractional coordinates: the cell matrix has no inverse");
  }
  std::string text;
  // i is the 1-based record number; the position comes from slot i - 1.
  for (std::int32_t i = 1; i <= peaks.count; ++i) {
    const Vec3& p = peaks.positions[static_cast<std::size_t>(i - 1)];
    const Float3 f = PeakFileCoordinates(*inverse, cell, p);
    text += "ATOM Q ";
    text += FileNumber(static_cast<std::int64_t>(i));
    text += "  X=";
    text += FileNumber(f[0]);
    text += " Y=";
    text += FileNumber(f[1]);
    text += " Z=";
    text += FileNumber(f[2]);
    text += "\r\n";
  }
  return text;
}

}  // namespace rvx
