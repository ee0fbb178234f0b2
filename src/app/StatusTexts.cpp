/*
 * Builds the status-bar and message-box texts that follow a pick. FractionalText maps a
 * display-frame point through the inverse cell matrix into fractional coordinates. PickStatusText
 * decides by the pick's outcome first and turns to the miss reason only when nothing was found.
 */
#include "StatusTexts.h"

#include <cstdio>

#include "CellGeometry.h"

namespace rvx {

std::string FractionalText(const Vec3& point, const UnitCell& cell) {
  // A singular cell matrix gives an empty text; callers then leave out the position.
  const std::optional<Mat3> inverse = InvertCellMatrix(cell.CellMatrix);
  if (!inverse) return {};
  const Float3 f = DisplayToFractional(*inverse, cell.CellOrigin, point);
  // snprintf stays within the buffer and always ends the text with a terminator.
  char text[96];
  std::snprintf(text, sizeof text, "x = %.4f, y = %.4f, z = %.4f", static_cast<double>(f[0]),
                static_cast<double>(f[1]), static_cast<double>(f[2]));
  return text;
}

std::string PickMissMessage(PickMiss miss) {
  // Only the two layer-count misses also get a box; every other miss is told in the status bar
  // alone.
  if (miss == PickMiss::NoLayerVisible || miss == PickMiss::SeveralLayersVisible)
    return "Exactly 1 layer must be used for 3D ZEZ map picking  !!";
  return {};
}

std::string PickStatusText(const PickReport& report, const PeakList& peaks, const UnitCell& cell) {
  switch (report.outcome) {
    case PickOutcome::Added: {
      // An added peak is the last in the list, so count 5 reads positions[4]; this needs count of
      // at least 1 after an Added outcome.
      const std::int32_t number = peaks.count;
      const std::string where =
          FractionalText(peaks.positions[static_cast<std::size_t>(number - 1)], cell);
      // For example, "Peak 5 added at x = 0.1234, y = 0.5000, z = 0.2500 (fractional).", or "Peak
      // 5 added." without a position.
      return "Peak " + std::to_string(number) + " added" +
             (where.empty() ? "." : " at " + where + " (fractional).");
    }
    case PickOutcome::NotAdded:
      return "Peak not added.";
    case PickOutcome::NothingFound:
      // Only a pick that found nothing goes on to explain why.
      break;
  }
  switch (report.miss) {
    case PickMiss::NoSurface:
      return "Nothing picked: there is no surface under the pointer.";
    case PickMiss::RimOnly:
      return "Nothing picked: the line of sight only touches the rim of the surface; click "
             "nearer the middle of the blob.";
    case PickMiss::SeveralSurfaces:
      return "Nothing picked: the line of sight crosses more than one surface; turn the model "
             "so that one blob lies under the pointer.";
    case PickMiss::SeveralLayersVisible:
      return "Nothing picked: more than one layer is visible; 3D picking needs exactly one.";
    case PickMiss::NoLayerVisible:
      return "Nothing picked: no layer is visible; 3D picking needs exactly one.";
    case PickMiss::OffContourMap:
      return "Nothing picked: the pointer is not over the contour map.";
    case PickMiss::NoPickingMode:
    // These reasons carry no explanation and fall to the plain "Nothing picked."
    case PickMiss::None:
      break;
  }
  return "Nothing picked.";
}

}  // namespace rvx
