// rvxinfo's peak lines: the highest refined maxima of the map, in fractional coordinates.
#include <algorithm>

#include "CellGeometry.h"
#include "InfoReport.h"
#include "PeakList.h"
#include "PeakSearch.h"
#include "RvxError.h"

namespace rvx::info {

void PeakReport(const InfoContext& context, InfoPrinter& out) {
  // Without --peaks the report prints nothing.
  if (!context.peaks) return;
  const ZezMap& map = context.map;
  // An empty threshold means "3s", three times sigma.
  const std::string levelText = context.threshold.empty() ? "3s" : context.threshold;
  const std::optional<double> threshold = ParseLevelText(levelText, map.stats);
  if (!threshold) {
    throw RvxError("--threshold: expected a density or a multiple of sigma such as 3s, found \"" +
                   levelText + "\"");
  }
  // The cell is inverted before the search, so a singular cell fails without any peak lines.
  const std::optional<Mat3> inverse = InvertCellMatrix(map.cell.CellMatrix);
  if (!inverse) throw RvxError("the cell matrix has no inverse: no fractional coordinates");
  // Peaks near atoms are kept.
  const PeakSearchResult found = FindPeaks(map, {*threshold, /*excludeNearAtoms=*/false});
  // Only the first N peaks are shown, capped by how many were found; --peaks 0 prints "peaks: 0"
  // and no peak lines.
  const std::size_t shown = std::min(found.peaks.size(), static_cast<std::size_t>(*context.peaks));
  out.Count("peaks", static_cast<std::int64_t>(shown));
  for (std::size_t i = 0; i < shown; ++i) {
    const RefinedMaximum& peak = found.peaks[i];
    // The inverse cell matrix turns each peak position into the peak file's fractional
    // coordinates.
    const Float3 f = PeakFileCoordinates(*inverse, map.cell, peak.position);
    out.Numbers("peak_" + std::to_string(i + 1),
                {f[0], f[1], f[2], static_cast<float>(peak.height)});
  }
}

}  // namespace rvx::info
