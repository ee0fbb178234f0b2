// The peak list: adding and clearing confirmed peaks, and saving them as "ATOM Q" records in
// fractional cell coordinates.
#pragma once

#include <string>
#include <vector>

#include "CellGeometry.h"
#include "MapModel.h"
#include "ViewState.h"

namespace rvx {

// Appends a display-frame point. A full list refuses the point and keeps every peak it holds;
// returns whether the point was added.
bool AddPeak(PeakList& peaks, const Vec3& point);

// Empties the list (the stored positions are not erased). The caller invalidates the scene list
// and repaints.
void ClearPeaks(PeakList& peaks);

// Removes peak index (0-based); the later peaks move up one place, so they are numbered as the
// file will number them. False when there is no such peak.
bool DeletePeak(PeakList& peaks, std::int32_t index);

// Removes the peak added last. Peaks are only ever appended, so that is the last one in the list;
// false when the list is empty.
bool UndoLastPeak(PeakList& peaks);

// What adding found peaks did: how many joined the list, how many were left out because they lie
// on a peak already listed, and how many because the list was full.
struct FoundPeaksAdded {
  std::int32_t added = 0;
  std::int32_t alreadyListed = 0;
  std::int32_t leftOut = 0;
};

// Appends found peaks in the order given (highest first) until the list holds 200; a found peak
// within mergeDistance of a listed one is that peak and is not added again.
FoundPeaksAdded AddFoundPeaks(PeakList& peaks, const std::vector<Vec3>& found,
                              double mergeDistance);

// Fractional coordinate of a display position, cut downwards to 6 decimals.
float CutToSixDecimals(float value);

// The three fractional numbers the peak file holds for a display position: inverse is the
// inverted cell matrix.
Float3 PeakFileCoordinates(const Mat3& inverse, const UnitCell& cell, const Vec3& p);

// The whole peak file: one "ATOM Q" record per peak, in list order, each ending in CR LF.
// Throws RvxError when the cell matrix has no inverse.
std::string PeakFileText(const PeakList& peaks, const UnitCell& cell);

}  // namespace rvx
