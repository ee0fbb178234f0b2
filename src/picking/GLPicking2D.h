// Picking a point on the contour plane: the plane is cut into named cells drawn in selection mode.
#pragma once

#include "MapModel.h"
#include "StereoProjection.h"
#include "ViewState.h"

namespace rvx {

// Cells per axis of the plane; the accumulated float steps can give one cell more.
inline constexpr int kPickStepsPerAxis = 100;
inline constexpr int kPickCellsPerAxis = kPickStepsPerAxis + 1;
// Highest cell name; name 0 is never drawn.
inline constexpr int kPickCellNames = kPickCellsPerAxis * kPickCellsPerAxis;

// Picks the cell of the plane z = zPlane, spanning x0..xEnd and y0..yEnd, under the pointer (x, y
// in window pixels, y downwards). When 1 to 4 cells are hit the first recorded cell counts and
// picked becomes its centre at height zPlane; returns whether a cell was found. A range without
// a positive, finite step finds nothing.
bool Pick2D(float x, float y, float x0, float xEnd, float y0, float yEnd, float zPlane,
            const AspectFactors& aspect, const ViewState& view, Vec3& picked);

}  // namespace rvx
