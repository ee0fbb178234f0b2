// Finding density maxima: the peak search over the whole map, and the maximum nearest to a point.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DensityInterpolation.h"
#include "MapModel.h"

namespace rvx {

// Distances in the display frame's unit (Angstrom for the maps this program reads).
inline constexpr double kPeakMergeDistance = 0.5;  // maxima closer than this are one peak
inline constexpr double kPeakAtomDistance = 0.7;   // a peak this close to an atom is that atom
inline constexpr double kSnapDistance = 0.7;       // how far a pick may move to a maximum

struct PeakSearchOptions {
  double threshold = 0.0;         // absolute density; only maxima at or above it count
  bool excludeNearAtoms = false;  // leave out peaks within kPeakAtomDistance of a map atom
};

struct PeakSearchResult {
  std::vector<RefinedMaximum> peaks;  // highest first; positions in the display frame
  std::size_t nearAtoms = 0;          // left out because an atom lies within kPeakAtomDistance
};

// Every local maximum of the map at or above the threshold: the grid points higher than their 26
// neighbours (points on the map's faces have no full neighbourhood and are not candidates), each
// refined to the maximum of the interpolated density, maxima closer than kPeakMergeDistance merged
// into the higher one, optionally those near atoms left out, sorted by height (highest first).
// progress, when given, is called with the fraction of the grid scanned (0 to 1).
PeakSearchResult FindPeaks(const ZezMap& map, const PeakSearchOptions& options,
                           const std::function<void(double)>& progress = {});

// The refined local maximum nearest to p within maxDistance, or nothing when there is none.
std::optional<RefinedMaximum> NearestMaximum(const ZezMap& map, const Vec3& p,
                                             double maxDistance = kSnapDistance);

// A level typed by the user: an absolute density ("0.85", "-1e-2") or a multiple of sigma above
// the mean ("3s", "2.5 s", "3σ", as SigmaLevelFromText reads it). Nothing when the text is
// neither.
std::optional<double> ParseLevelText(const std::string& text, const MapStatistics& stats);

// Display-frame distance and the nearest atom (0-based index) of a point; nothing without atoms.
double DisplayDistance(const Vec3& a, const Vec3& b);
struct NearestAtom {
  std::size_t index = 0;
  double distance = 0.0;
};
std::optional<NearestAtom> FindNearestAtom(const AtomList& atoms, const Vec3& p);

}  // namespace rvx
