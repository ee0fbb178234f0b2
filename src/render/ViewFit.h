// "Fit map in view": the view that shows the whole map box.
#pragma once

#include "MapModel.h"
#include "StereoMode.h"
#include "StereoProjection.h"
#include "ViewState.h"

namespace rvx {

// Fraction of the window (and of the depth range) that the fitted box may fill.
inline constexpr float kFitMargin = 0.92f;

// The map box: the extent of the grid points in the display frame, x0 to x0 + (nx - 1) dx and
// so on.
struct MapBox {
  Vec3 low;
  Vec3 high;
};
MapBox MapBoxOf(const MapHeader& header);

// Centres the view on the map box and sets the zoom so that its eight corners lie inside the
// window (within kFitMargin) and inside the depth range for every eye the stereo mode draws,
// keeping the current rotation. Drag and spin stop. A box of no extent is only centred; a
// header that is not finite leaves the view alone. The caller repaints.
void FitMapInView(ViewState& view, const MapHeader& header, const AspectFactors& aspect,
                  StereoMode stereoMode);

}  // namespace rvx
