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

// Fractional coordinates of a display-frame point, "x = 0.1234, y = ..., z = ...", or nothing
// when the cell matrix has no inverse.
std::string FractionalText(const Vec3& point, const UnitCell& cell);

}  // namespace rvx
