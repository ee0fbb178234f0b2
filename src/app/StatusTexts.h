// The status bar's notes: what a pick did, in words a user understands.
#pragma once

#include <string>

#include "MapModel.h"
#include "PickDriver.h"
#include "ViewState.h"

namespace rvx {

// Why a pick found nothing, or which peak it added and where (fractional coordinates); a point
// that was not added says so.
std::string PickStatusText(const PickReport& report, const PeakList& peaks, const UnitCell& cell);

// The message box a pick that found nothing shows at once, before its status note: for 3D
// picking without exactly one visible layer, "Exactly 1 layer must be used for 3D ZEZ map
// picking  !!"; empty for every other miss, which only the status bar tells.
std::string PickMissMessage(PickMiss miss);

// Fractional coordinates of a display-frame point, "x = 0.1234, y = ..., z = ...", or nothing
// when the cell matrix has no inverse.
std::string FractionalText(const Vec3& point, const UnitCell& cell);

}  // namespace rvx
