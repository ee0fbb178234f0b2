// 3D picking through the surface of the visible layer.
#include "GLPicking3D.h"

#include <GL/gl.h>

#include <vector>

#include "PickWindowCull.h"
#include "SelectionPick.h"

namespace rvx {
namespace {

// Averages the three corners coordinate by coordinate, so each hit triangle is reduced to a single
// point.
Vec3 Centroid(const Triangle& t) {
  return {(t.a.x + t.b.x + t.c.x) / 3.0f, (t.a.y + t.b.y + t.c.y) / 3.0f,
          (t.a.z + t.b.z + t.c.z) / 3.0f};
}

}  // namespace

bool Pick3D(float x, float y, const TriangleStore& triangles, const IsoLayers& layers,
            const AspectFactors& aspect, const ViewState& view, MessageSink& messages,
            Vec3& picked) {
  // Counts the visible layers and keeps the index of the last one seen; that index is used only
  // when the count is exactly one.
  int visibleCount = 0;
  std::size_t layerIndex = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].LayerVisible) {
      ++visibleCount;
      layerIndex = i;
    }
  }
  // No visible layer and two or more visible layers are treated the same way: the user is told and
  // nothing is picked.
  if (visibleCount != 1) {
    messages.Message("Exactly 1 layer must be used for 3D ZEZ map picking  !!");
    return false;
  }

  const std::vector<Triangle>& layer = triangles.layers[layerIndex];
  const std::vector<HitRecord> hits = SelectAt(x, y, aspect, view, [&layer] {
    // Selection mode is slow per primitive; most of a layer lies far from the one-pixel window.
    const ClipMatrix clip = CurrentClipMatrix();
    // Names count from 1 in layer order and go up even for skipped triangles, so name - 1 is the
    // triangle's index in the layer; name 0 is never loaded.
    GLuint name = 0;
    for (const Triangle& t : layer) {
      ++name;
      if (!MayMeetClipVolume(clip, t)) continue;
      glLoadName(name);
      glBegin(GL_TRIANGLES);
      glVertex3f(t.a.x, t.a.y, t.a.z);
      glVertex3f(t.b.x, t.b.y, t.b.z);
      glVertex3f(t.c.x, t.c.y, t.c.z);
      glEnd();
    }
  });

  // Any other number of hits gives no pick, whether none, one, or three or more.
  if (hits.size() != 2) return false;
  for (const HitRecord& hit : hits) {
    // Each hit must carry a name in 1..layer.size(); this guards the indexing below.
    if (!hit.named || hit.name < 1 || hit.name > layer.size()) return false;
  }
  const Vec3 a = Centroid(layer[hits[0].name - 1]);
  const Vec3 b = Centroid(layer[hits[1].name - 1]);
  // The midpoint of the two centroids; for example, centroids (0,0,0) and (2,4,6) give (1,2,3).
  picked = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
  return true;
}

}  // namespace rvx
