// Picking inside the surface of the visible layer under a real OpenGL context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GLPicking3D.h"
#include "PickWorld.h"
#include "SelectionPick.h"

namespace rvx::test {
namespace {

IsoLayers OnlyVisible(int layerNumber) {
  IsoLayers layers{};
  layers[static_cast<std::size_t>(layerNumber - 1)].LayerVisible = true;
  return layers;
}

ViewState Turned(const Quaternion& q, std::array<float, 3> translation = {0, 0, 0},
                 float zoom = 1.0f) {
  ViewState view;
  view.curquat = q;
  NormalizeQuaternion(view.curquat);
  view.translation = translation;
  view.zoom = zoom;
  return view;
}

// Far off-screen specks that push the blob's names past 16 bits.
std::vector<Triangle> Specks(int count) {
  std::vector<Triangle> specks;
  for (int i = 0; i < count; ++i) {
    const float x = 100.0f + static_cast<float>(i % 100);
    specks.push_back({{x, 100, 0}, {x + 0.1f, 100, 0}, {x, 100.1f, 0}});
  }
  return specks;
}

struct BlobCase {
  std::string label;
  ViewState view;
  Vec3 centre;
  float radius;
  Point target;  // model point the pointer is put on
  int fillerTriangles;
};

using Pick3DTest = PickTest;

TEST_F(Pick3DTest, PicksMidwayBetweenTheTwoCrossingsOfAClosedBlob) {
  const float s = std::sqrt(0.5f);
  const std::vector<BlobCase> cases = {
      {"front_view", ViewState{}, {0, 0, 0}, 3.0f, {1.0, 0.8, 0.0}, 0},
      {"blob_off_centre", ViewState{}, {2, -1, 3}, 2.0f, {1.4, -1.5, 3.0}, 0},
      {"x_axis_view_translated",
       Turned({0, s, s, 0}, {0.5f, -1, 0.3f}),
       {0, 0, 0},
       3.0f,
       {-0.9, 0.0, 1.2},
       0},
      {"tilted_and_zoomed",
       Turned({0.3f, 0.2f, -0.1f, 0.9f}, {0, 0, 0}, 0.7f),
       {1, 1, -1},
       4.0f,
       {2.1, 0.4, -1.0},
       0},
      {"names_beyond_16_bits", ViewState{}, {0, 0, 0}, 3.0f, {-1.1, 0.7, 0.0}, 70000},
  };
  for (const BlobCase& c : cases) {
    TriangleStore store;
    store.layers[1] = Specks(c.fillerTriangles);
    const std::vector<Triangle> blob = Octahedron(c.centre, c.radius);
    store.layers[1].insert(store.layers[1].end(), blob.begin(), blob.end());
    const auto pointer = PointerAt(c.target, c.view, kSize, kSize);

    // Independent answer: the two faces the line of sight crosses, well inside each.
    const std::vector<Crossing> crossings =
        Crossings(SightLineAt(pointer, c.view, kSize, kSize), store.layers[1]);
    ASSERT_EQ(crossings.size(), 2u) << c.label;
    ASSERT_GT(crossings[0].margin, 0.05) << c.label;
    ASSERT_GT(crossings[1].margin, 0.05) << c.label;
    const Point a = Centroid(store.layers[1][crossings[0].index]);
    const Point b = Centroid(store.layers[1][crossings[1].index]);

    Vec3 picked;
    ASSERT_TRUE(Pick3D(pointer[0], pointer[1], store, OnlyVisible(2), {}, c.view, picked))
        << c.label;
    EXPECT_NEAR(picked.x, (a[0] + b[0]) / 2, 1e-5) << c.label;
    EXPECT_NEAR(picked.y, (a[1] + b[1]) / 2, 1e-5) << c.label;
    EXPECT_NEAR(picked.z, (a[2] + b[2]) / 2, 1e-5) << c.label;
    const double l1 = std::fabs(picked.x - c.centre.x) + std::fabs(picked.y - c.centre.y) +
                      std::fabs(picked.z - c.centre.z);
    EXPECT_LT(l1, c.radius) << c.label << ": the point lies inside the blob";
  }
}

TEST_F(Pick3DTest, FrontViewOfAnOctahedronGivesTheMidPlanePoint) {
  // Faces (+x, +y, +z) and (+x, +y, -z) have centroids (r/3, r/3, +-r/3).
  TriangleStore store;
  store.layers[0] = Octahedron({0, 0, 0}, 3.0f);
  const auto pointer = PointerAt({1.0, 0.8, 0.0}, ViewState{}, kSize, kSize);
  Vec3 picked;
  ASSERT_TRUE(Pick3D(pointer[0], pointer[1], store, OnlyVisible(1), {}, ViewState{}, picked));
  EXPECT_FLOAT_EQ(picked.x, 1.0f);
  EXPECT_FLOAT_EQ(picked.y, 1.0f);
  EXPECT_NEAR(picked.z, 0.0f, 1e-6);
}

// Where the line passes a shared edge, a whole-pixel pick window meets both neighbours: what
// counts is how often the line goes through the surface, not how many triangles it touches.
TEST_F(Pick3DTest, CountsCrossingsNotTrianglesAtSharedEdges) {
  TriangleStore store;
  store.layers[0] = Octahedron({0, 0, 0}, 3.0f);
  Vec3 picked{7, 7, 7};

  // On the projection of the edge x > 0, y = 0: two front faces and two back faces, each pair
  // one crossing. The point is the mean of the four centroids (1, +-1, +-1): (1, 0, 0).
  auto pointer = PointerAt({1.0, 0.0, 0.0}, ViewState{}, kSize, kSize);
  ASSERT_TRUE(Pick3D(pointer[0], pointer[1], store, OnlyVisible(1), {}, ViewState{}, picked));
  EXPECT_NEAR(picked.x, 1.0f, 1e-5);
  EXPECT_NEAR(picked.y, 0.0f, 1e-5);
  EXPECT_NEAR(picked.z, 0.0f, 1e-5);

  // On the rim, the edge between a front and a back face: the line only grazes the blob, once,
  // although two triangles are hit. Nothing is found (counting records found a point on the rim).
  pointer = PointerAt({1.5, 1.5, 0.0}, ViewState{}, kSize, kSize);
  EXPECT_EQ(Pick3D(pointer[0], pointer[1], store, OnlyVisible(1), {}, ViewState{}, picked).miss,
            PickMiss::RimOnly);
}

struct MissCase {
  std::string label;
  std::vector<Triangle> mesh;
  Point target;
  PickMiss why;
};

std::vector<Triangle> FrontHalf(const Vec3& centre, float radius) {
  std::vector<Triangle> faces = Octahedron(centre, radius);
  faces.resize(4);  // the four faces around +z: a blob cut open by the map's edge
  return faces;
}

std::vector<Triangle> TwoBlobsInLine() {
  std::vector<Triangle> mesh = Octahedron({0, 0, 4}, 2.0f);
  const std::vector<Triangle> back = Octahedron({0, 0, -4}, 2.0f);
  mesh.insert(mesh.end(), back.begin(), back.end());
  return mesh;
}

// Enough stacked sheets under the pointer to fill the selection buffer (4 words per record).
std::vector<Triangle> SheetStack(int count) {
  std::vector<Triangle> sheets;
  for (int i = 0; i < count; ++i) {
    const float z = -7.0f + 14.0f * static_cast<float>(i) / static_cast<float>(count);
    sheets.push_back({{-5, -5, z}, {5, -5, z}, {0, 5, z}});
  }
  return sheets;
}

TEST_F(Pick3DTest, FindsNothingUnlessTheLineCrossesExactlyTwoTriangles) {
  const std::vector<MissCase> cases = {
      {"background", Octahedron({0, 0, 0}, 2.0f), {4.0, 4.0, 0.0}, PickMiss::NoSurface},
      {"blob_cut_open_touches_once",
       FrontHalf({0, 0, 0}, 3.0f),
       {1.0, 0.8, 0.0},
       PickMiss::RimOnly},
      {"two_blobs_in_line", TwoBlobsInLine(), {0.6, 0.5, 0.0}, PickMiss::SeveralSurfaces},
      {"empty_layer", {}, {0.0, 0.0, 0.0}, PickMiss::NoSurface},
      {"selection_buffer_overflow", SheetStack(8000), {0.0, 0.0, 0.0}, PickMiss::SeveralSurfaces},
  };
  for (const MissCase& c : cases) {
    TriangleStore store;
    store.layers[2] = c.mesh;
    const auto pointer = PointerAt(c.target, ViewState{}, kSize, kSize);
    Vec3 picked{7, 7, 7};
    EXPECT_EQ(Pick3D(pointer[0], pointer[1], store, OnlyVisible(3), {}, ViewState{}, picked).miss,
              c.why)
        << c.label;
  }
}

TEST_F(Pick3DTest, SheetStackReallyOverflowsTheSelectionBuffer) {
  const std::vector<Triangle> sheets = SheetStack(8000);
  const auto pointer = PointerAt({0.0, 0.0, 0.0}, ViewState{}, kSize, kSize);
  std::vector<GLuint> buffer;
  BeginSelection(pointer[0], pointer[1], {}, ViewState{}, buffer);
  GLuint name = 0;
  for (const Triangle& t : sheets) {
    glLoadName(++name);
    glBegin(GL_TRIANGLES);
    glVertex3f(t.a.x, t.a.y, t.a.z);
    glVertex3f(t.b.x, t.b.y, t.b.z);
    glVertex3f(t.c.x, t.c.y, t.c.z);
    glEnd();
  }
  EXPECT_LT(EndSelection(), 0);
}

TEST_F(Pick3DTest, NeedsExactlyOneVisibleLayer) {
  TriangleStore store;
  for (auto& layer : store.layers) layer = Octahedron({0, 0, 0}, 3.0f);
  const auto pointer = PointerAt({1.0, 0.8, 0.0}, ViewState{}, kSize, kSize);
  const std::vector<std::vector<int>> visibleSets = {{}, {1, 2}, {2, 3}, {1, 3}, {1, 2, 3}};
  for (const std::vector<int>& visible : visibleSets) {
    IsoLayers layers{};
    for (int number : visible) layers[static_cast<std::size_t>(number - 1)].LayerVisible = true;
    Vec3 picked;
    EXPECT_EQ(Pick3D(pointer[0], pointer[1], store, layers, {}, ViewState{}, picked).miss,
              visible.empty() ? PickMiss::NoLayerVisible : PickMiss::SeveralLayersVisible)
        << visible.size() << " visible";
  }
}

TEST_F(Pick3DTest, PicksOnlyInTheVisibleLayer) {
  TriangleStore store;
  store.layers[0] = Octahedron({-3, 0, 0}, 2.0f);  // hidden
  store.layers[2] = Octahedron({3, 0, 0}, 2.0f);   // visible
  const IsoLayers layers = OnlyVisible(3);
  Vec3 picked;
  const auto onHidden = PointerAt({-2.6, 0.5, 0.0}, ViewState{}, kSize, kSize);
  EXPECT_FALSE(Pick3D(onHidden[0], onHidden[1], store, layers, {}, ViewState{}, picked));
  const auto onVisible = PointerAt({3.4, 0.5, 0.0}, ViewState{}, kSize, kSize);
  ASSERT_TRUE(Pick3D(onVisible[0], onVisible[1], store, layers, {}, ViewState{}, picked));
  EXPECT_GT(picked.x, 3.0f);
}

}  // namespace
}  // namespace rvx::test
