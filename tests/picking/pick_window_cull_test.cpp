// Skipping triangles far from the pick window must leave OpenGL's hit records exactly as they are
// when every triangle is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GLPicking3D.h"
#include "PickWindowCull.h"
#include "PickWorld.h"
#include "SelectionPick.h"

namespace rvx::test {
namespace {

// A closed latitude-longitude sphere, plus sheets that cross the near plane, lie behind the eye
// and straddle the pick line edge-on: the places where a careless cull goes wrong.
std::vector<Triangle> AwkwardMesh() {
  std::vector<Triangle> mesh;
  const float pi = 3.14159265f;
  const int rings = 24, segments = 40;
  auto at = [&](int r, int s) {
    const float theta = pi * static_cast<float>(r) / rings;
    const float phi = 2 * pi * static_cast<float>(s) / segments;
    return Vec3{4 * std::sin(theta) * std::cos(phi), 4 * std::cos(theta),
                4 * std::sin(theta) * std::sin(phi)};
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      if (r > 0) mesh.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
      if (r < rings - 1) mesh.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
    }
  }
  mesh.push_back({{-1, -1, 10}, {1, -1, 20}, {0, 1, 30}});         // through the near plane
  mesh.push_back({{-1, -1, 25}, {1, -1, 25}, {0, 1, 25}});         // behind the eye
  mesh.push_back({{-20, 0.3f, 0}, {20, 0.3f, 2}, {0, 0.3f, -5}});  // edge-on, wide
  mesh.push_back({{-0.5f, -0.5f, 14.9f}, {0.5f, -0.5f, 14.9f}, {0, 0.5f, 14.9f}});  // at near
  return mesh;
}

std::vector<std::array<GLuint, 3>> Records(float x, float y, const ViewState& view,
                                           const std::vector<Triangle>& mesh, bool cull) {
  // The pick's own drawing, with the cull switched on or off.
  const std::vector<HitRecord> hits =
      SelectAt(x, y, {}, view, [&] { DrawNamedTriangles(mesh, cull); });
  std::vector<std::array<GLuint, 3>> records;
  for (const HitRecord& h : hits) records.push_back({h.name, h.minDepth, h.maxDepth});
  return records;
}

using PickWindowCullTest = PickTest;

TEST_F(PickWindowCullTest, LeavesTheHitRecordsUnchanged) {
  ViewState turned;
  turned.curquat = {0.3f, -0.4f, 0.2f, 0.0f};
  turned.curquat[3] = std::sqrt(1.0f - 0.09f - 0.16f - 0.04f);
  turned.translation = {0.4f, -0.2f, 1.0f};
  turned.zoom = 1.3f;
  const std::vector<ViewState> views = {ViewState{}, turned};
  const std::vector<Triangle> mesh = AwkwardMesh();
  int picksWithHits = 0;
  for (const ViewState& view : views) {
    for (float y = 10.25f; y < kSize; y += 13.0f) {
      for (float x = 7.5f; x < kSize; x += 11.0f) {
        const auto all = Records(x, y, view, mesh, false);
        EXPECT_EQ(Records(x, y, view, mesh, true), all) << "pointer " << x << ", " << y;
        if (!all.empty()) ++picksWithHits;
      }
    }
  }
  EXPECT_GT(picksWithHits, 100);  // the sweep really crosses the mesh
}

}  // namespace
}  // namespace rvx::test
