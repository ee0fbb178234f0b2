// Picking a point inside the surface of the one visible layer, midway between the two places
// where the line of sight crosses it.
#pragma once

#include <vector>

#include "MapModel.h"
#include "StereoProjection.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

// Why a pick found nothing, so that the program can say so.
enum class PickMiss {
  None,                  // a point was found
  NoSurface,             // the line of sight meets no surface under the pointer
  RimOnly,               // it only touches the surface once, at its rim
  SeveralSurfaces,       // it crosses more than one surface (more than two crossings)
  NoLayerVisible,        // 3D picking needs exactly one visible layer; none is
  SeveralLayersVisible,  // ... and more than one is
  OffContourMap,         // 2D: the pointer is not over the contour plane
  NoPickingMode,         // a picking mode that picks nothing
};

// The result of a 3D pick: true when a point was found, else why not.
struct Pick3DResult {
  PickMiss miss = PickMiss::None;
  explicit operator bool() const { return miss == PickMiss::None; }
};

// Draws the triangles for a selection pass, each named by its 1-based index. With cull, those
// that cannot meet the current clip volume (MayMeetClipVolume) are left out; their names are
// used up all the same, so the records are those of drawing every triangle.
void DrawNamedTriangles(const std::vector<Triangle>& triangles, bool cull);

// Picks under the pointer (x, y in window pixels, y downwards) in the triangles of the one layer
// whose LayerVisible is set. Any other number of visible layers finds nothing (NoLayerVisible or
// SeveralLayersVisible), and the caller tells the user. The pick counts only when the line of
// sight crosses the surface exactly twice; picked becomes the midpoint of the two crossings.
// Triangles are named with 32-bit names, so every triangle of a full layer can be picked.
Pick3DResult Pick3D(float x, float y, const TriangleStore& triangles, const IsoLayers& layers,
                    const AspectFactors& aspect, const ViewState& view, Vec3& picked);

}  // namespace rvx
