// Picking a point inside the surface of the one visible layer, midway between the two places
// where the line of sight crosses it.
#pragma once

#include "Dialogs.h"
#include "MapModel.h"
#include "StereoProjection.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

// Picks under the pointer (x, y in window pixels, y downwards) in the triangles of the one layer
// whose LayerVisible is set. Any other number of visible layers shows "Exactly 1 layer must be
// used for 3D ZEZ map picking  !!" and finds nothing. The pick counts only when exactly two
// triangles are hit; picked becomes the midpoint of their centroids. Triangles are named with
// 32-bit names, so every triangle of a full layer can be picked.
bool Pick3D(float x, float y, const TriangleStore& triangles, const IsoLayers& layers,
            const AspectFactors& aspect, const ViewState& view, MessageSink& messages,
            Vec3& picked);

}  // namespace rvx
