// A conservative test that lets a pick skip, before OpenGL sees them, the triangles that lie
// wholly outside the pick window's frustum and so can never produce a hit.
#pragma once

#include <array>

#include "Stores.h"

namespace rvx {

// Projection times model-view, column order as OpenGL holds it.
using ClipMatrix = std::array<double, 16>;

// The matrix of the current projection and model-view (read back from OpenGL).
ClipMatrix CurrentClipMatrix();

// False only when all three corners lie beyond one and the same side of the clip volume, widened
// by a quarter of its size on every side: such a triangle cannot reach the volume, whatever the
// rounding. Skipping it changes no hit record, as it can set no hit while its name is loaded.
bool MayMeetClipVolume(const ClipMatrix& m, const Triangle& t);

}  // namespace rvx
