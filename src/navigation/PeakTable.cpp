// The peak list window's rows.
#include "PeakTable.h"

#include "CellGeometry.h"
#include "DensityInterpolation.h"
#include "MapStatistics.h"
#include "NumberText.h"
#include "PeakList.h"
#include "PeakSearch.h"

namespace rvx {
namespace {

// The file's number field without its sign blank and trailing blank.
std::string FileNumberText(float value) {
  std::string text = FileNumber(value);
  // When the text is all blanks, both searches give npos and the result is empty.
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string AtomLabel(const AtomList& atoms, std::size_t index) {
  std::string label = atoms.Atoms[index].label;
  const std::size_t last = label.find_last_not_of(' ');
  // Only trailing blanks are cut. Example: label "O  " at index 11 gives "O 12"; an all-blank
  // label gives " 12".
  label = last == std::string::npos ? std::string() : label.substr(0, last + 1);
  return label + " " + std::to_string(index + 1);
}

}  // namespace

std::vector<PeakRow> PeakRows(const PeakList& peaks, const ZezMap& map) {
  std::vector<PeakRow> rows;
  // Inverted once for all rows. Without an inverse each row still gets its density, sigma and
  // nearest atom; only the fractional texts stay empty.
  const std::optional<Mat3> inverse = InvertCellMatrix(map.cell.CellMatrix);
  for (std::int32_t i = 0; i < peaks.count; ++i) {
    const Vec3& p = peaks.positions[static_cast<std::size_t>(i)];
    PeakRow row;
    row.number = i + 1;
    if (inverse) {
      const Float3 f = PeakFileCoordinates(*inverse, map.cell, p);
      for (std::size_t k = 0; k < 3; ++k) row.fractional[k] = FileNumberText(f[k]);
    }
    row.density = DensityAt(map, p);
    // Sigma is only looked up when the interpolation gave a density.
    if (row.density) row.sigma = LevelInSigma(map.stats, *row.density);
    // The row's atom fields stay empty when no nearest atom is found.
    if (const std::optional<NearestAtom> atom = FindNearestAtom(map.atoms, p)) {
      row.nearestAtom = AtomLabel(map.atoms, atom->index);
      row.atomDistance = atom->distance;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace rvx
