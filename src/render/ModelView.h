// The model-view matrix rebuilt from the view state before every drawing of the scene.
#pragma once

#include "ViewState.h"

namespace rvx {

// Model-view = R(curquat) * T(translation) * S(zoom). Normal renormalisation is off exactly
// when the zoom is 1.0, since only a scale makes the lit normals change length.
void recalcModelView(const ViewState& view);

}  // namespace rvx
