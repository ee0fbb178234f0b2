// 3D picking through the surface of the visible layer.
#include "GLPicking3D.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "PickWindowCull.h"
#include "SelectionPick.h"

namespace rvx {
namespace {

Vec3 Centroid(const Triangle& t) {
  return {(t.a.x + t.b.x + t.c.x) / 3.0f, (t.a.y + t.b.y + t.c.y) / 3.0f,
          (t.a.z + t.b.z + t.c.z) / 3.0f};
}

// Depth units (of 2^32) by which two triangles' depth ranges may miss each other and still be
// one crossing: their shared edge is clipped to the pick window in each triangle separately.
constexpr GLuint kSameCrossingSlack = 1u << 12;

// One place where the line of sight passes through the surface: every triangle that meets the
// one-pixel pick window there, and the mean of their centroids.
struct SurfaceCrossing {
  GLuint farthest = 0;
  Vec3 centroidSum;
  int triangles = 0;
  Vec3 Point() const {
    const auto n = static_cast<float>(triangles);
    return {centroidSum.x / n, centroidSum.y / n, centroidSum.z / n};
  }
};

// A pick window of a whole pixel meets two or more neighbouring triangles where the line passes
// near their shared edge or corner, so hit records are grouped into crossings: records whose
// depth ranges touch or overlap belong to the same crossing.
std::vector<SurfaceCrossing> GroupIntoCrossings(std::vector<HitRecord> hits,
                                                const std::vector<Triangle>& layer) {
  std::sort(hits.begin(), hits.end(),
            [](const HitRecord& a, const HitRecord& b) { return a.minDepth < b.minDepth; });
  std::vector<SurfaceCrossing> crossings;
  for (const HitRecord& hit : hits) {
    const Vec3 c = Centroid(layer[hit.name - 1]);
    const bool joins =
        !crossings.empty() && (hit.minDepth <= crossings.back().farthest ||
                               hit.minDepth - crossings.back().farthest <= kSameCrossingSlack);
    if (!joins) crossings.emplace_back();
    SurfaceCrossing& crossing = crossings.back();
    crossing.farthest = std::max(crossing.farthest, hit.maxDepth);
    crossing.centroidSum = {crossing.centroidSum.x + c.x, crossing.centroidSum.y + c.y,
                            crossing.centroidSum.z + c.z};
    ++crossing.triangles;
  }
  return crossings;
}

}  // namespace

void DrawNamedTriangles(const std::vector<Triangle>& triangles, bool cull) {
  const ClipMatrix clip = CurrentClipMatrix();
  GLuint name = 0;
  for (const Triangle& t : triangles) {
    ++name;
    if (cull && !MayMeetClipVolume(clip, t)) continue;
    glLoadName(name);
    glBegin(GL_TRIANGLES);
    glVertex3f(t.a.x, t.a.y, t.a.z);
    glVertex3f(t.b.x, t.b.y, t.b.z);
    glVertex3f(t.c.x, t.c.y, t.c.z);
    glEnd();
  }
}

Pick3DResult Pick3D(float x, float y, const TriangleStore& triangles, const IsoLayers& layers,
                    const AspectFactors& aspect, const ViewState& view, Vec3& picked) {
  int visibleCount = 0;
  std::size_t layerIndex = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].LayerVisible) {
      ++visibleCount;
      layerIndex = i;
    }
  }
  if (visibleCount != 1) {
    return {visibleCount == 0 ? PickMiss::NoLayerVisible : PickMiss::SeveralLayersVisible};
  }

  const std::vector<Triangle>& layer = triangles.layers[layerIndex];
  GLint hitCount = 0;
  const std::vector<HitRecord> hits = SelectAt(
      x, y, aspect, view,
      // Selection mode is slow per primitive; most of a layer lies far from the one-pixel window.
      [&layer] { DrawNamedTriangles(layer, true); }, &hitCount);
  // An overflowing buffer means more records than one pixel's line could meet in one blob.
  if (hitCount < 0) return {PickMiss::SeveralSurfaces};

  for (const HitRecord& hit : hits) {
    if (!hit.named || hit.name < 1 || hit.name > layer.size()) return {PickMiss::NoSurface};
  }
  // The pick counts when the line passes through the surface exactly twice: in at the front,
  // out at the back. Once (the rim) or more often (several blobs in a row) finds nothing.
  const std::vector<SurfaceCrossing> crossings = GroupIntoCrossings(hits, layer);
  if (crossings.empty()) return {PickMiss::NoSurface};
  if (crossings.size() == 1) return {PickMiss::RimOnly};
  if (crossings.size() > 2) return {PickMiss::SeveralSurfaces};
  const Vec3 a = crossings[0].Point();
  const Vec3 b = crossings[1].Point();
  picked = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
  return {};
}

}  // namespace rvx
