// What the peak list window shows for each peak: its number, the fractional coordinates the peak
// file will hold, the density there and the nearest atom.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MapModel.h"
#include "ViewState.h"

namespace rvx {

struct PeakRow {
  std::int32_t number = 0;  // 1-based, as in the file
  // The three fractional numbers exactly as the peak file writes them (".25", "-.5", "0"); empty
  // when the cell matrix has no inverse and the list cannot be saved.
  std::array<std::string, 3> fractional;
  std::optional<double> density;  // interpolated; nothing outside the map box
  std::optional<double> sigma;    // density in sigma above the mean; nothing for a flat map
  std::string nearestAtom;        // element label and atom number, "O 12"; empty without atoms
  std::optional<double> atomDistance;
};

// One row per peak, in list (and file) order.
std::vector<PeakRow> PeakRows(const PeakList& peaks, const ZezMap& map);

}  // namespace rvx
