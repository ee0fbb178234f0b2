// Scene content probed in the pixels of real frames.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AtomStyle.h"
#include "CellGeometry.h"
#include "ModelView.h"
#include "SceneWorld.h"
#include "StereoProjection.h"

namespace rvx::test {
namespace {

constexpr int kS = GlTest::kSize;

Triangle Tri(Vec3 a, Vec3 b, Vec3 c) { return {a, b, c}; }

void AddAtom(AtomList& atoms, const std::string& name, Vec3 p) {
  Atom atom;
  atom.label = name;
  atom.position = p;
  atoms.Atoms.push_back(atom);
}

using SceneTest = GlTest;

TEST_F(SceneTest, EmptySceneDrawsNothingAndLeavesNoGlError) {
  SceneWorld world;  // all switches off, layers visible but without triangles
  for (auto& layer : world.layers) layer.LayerVisible = true;
  const std::vector<std::uint8_t> frame = world.Frame();
  EXPECT_EQ(CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Lit()), 0);
  EXPECT_TRUE(world.scene.IsValid());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneTest, SurfaceGridsShowOnlyVisibleLayersInTheirColours) {
  // Layer 1 left, layer 2 (hidden) right, layer 3 at the top; in both grid styles.
  for (std::int16_t style : {std::int16_t{1}, std::int16_t{2}}) {
    SceneWorld world;
    world.display.GridStyle = static_cast<SurfaceGrid>(style);
    world.layers[0].LayerVisible = true;
    world.layers[1].LayerVisible = false;
    world.layers[2].LayerVisible = true;
    world.triangles.layers[0] = {Tri({-5, -4, 0}, {-1, -4, 0}, {-3, -1, 0})};
    world.triangles.layers[1] = {Tri({1, -4, 0}, {5, -4, 0}, {3, -1, 0})};
    world.triangles.layers[2] = {Tri({-2, 2, 0}, {2, 2, 0}, {0, 5, 0})};
    const std::vector<std::uint8_t> frame = world.Frame();
    const int bottom = SceneWorld::PixelOf(-4.5f);
    const int middle = SceneWorld::PixelOf(-0.5f);
    EXPECT_GT(CountPixels(frame, kS, SceneWorld::PixelOf(-5.5f), bottom, SceneWorld::PixelOf(-0.5f),
                          middle, Near(0.1f, 0.7f, 0.1f)),
              50)
        << "style " << style;
    EXPECT_EQ(CountPixels(frame, kS, SceneWorld::PixelOf(0.5f), bottom, SceneWorld::PixelOf(5.5f),
                          middle, Lit()),
              0)
        << "hidden layer drawn, style " << style;
    EXPECT_GT(
        CountPixels(frame, kS, SceneWorld::PixelOf(-2.5f), SceneWorld::PixelOf(1.5f),
                    SceneWorld::PixelOf(2.5f), SceneWorld::PixelOf(5.5f), Near(0.7f, 0.1f, 0.1f)),
        50)
        << "style " << style;
    // Web style draws spokes to the centre and no edges; triangle style the edges only.
    const int edgeRow = SceneWorld::PixelOf(-4.0f);
    const int edgePixels = CountPixels(frame, kS, SceneWorld::PixelOf(-4.5f), edgeRow - 1,
                                       SceneWorld::PixelOf(-1.5f), edgeRow + 1, Lit());
    if (style == 1) {
      EXPECT_LT(edgePixels, 10) << "web style drew the bottom edge";
    } else {
      EXPECT_GT(edgePixels, 55) << "triangle style missed the bottom edge";
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST_F(SceneTest, ContourMapDrawsEveryLevelAndItsFrameEvenWithoutSegments) {
  struct Case {
    bool withSegment;
    bool showContour;
  };
  for (const Case c : {Case{false, true}, Case{true, true}, Case{true, false}}) {
    SceneWorld world;
    world.display.ShowContourMap = c.showContour;
    world.map.header = MapHeader{11, 11, 3, -5, -5, -1, 1, 1, 0.5f, 0, 1};
    world.display.ContourLayer = 3;        // z = (3 - 1) * 0.5 - 1 = 0
    world.layers[2].LayerVisible = false;  // contours of hidden layers are still drawn
    if (c.withSegment) world.segments.levels[2] = {Segment{{-3, 0.0125f, 0}, {3, 0.0125f, 0}}};
    const std::vector<std::uint8_t> frame = world.Frame();
    const auto frameGrey = Near(0.7f, 0.7f, 0.7f);
    const int left = SceneWorld::PixelOf(-5);
    const int frameRows = CountPixels(frame, kS, left - 1, SceneWorld::PixelOf(-4), left + 1,
                                      SceneWorld::PixelOf(4), frameGrey);
    const int segmentColumn = SceneWorld::PixelOf(0);
    const int segmentPixels =
        CountPixels(frame, kS, segmentColumn, 0, segmentColumn, kS - 1, Near(1.0f, 0.3f, 0.3f));
    if (c.showContour) {
      EXPECT_GE(frameRows, 2 * 160) << "frame edge 2 pixels wide along its length";
      EXPECT_EQ(segmentPixels, c.withSegment ? 3 : 0) << "contour lines are 3 pixels wide";
    } else {
      EXPECT_EQ(CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Lit()), 0);
    }
  }
}

TEST_F(SceneTest, CellBoxIsDrawnInGreyOnlyWhenShown) {
  for (bool show : {true, false}) {
    SceneWorld world;
    world.display.ShowCell = show;
    const Vec3 face[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
    for (int k = 0; k < 4; ++k) {
      world.map.cell.CellCorners[static_cast<std::size_t>(k)] = face[k];
      world.map.cell.CellCorners[static_cast<std::size_t>(k + 4)] = {face[k].x, face[k].y, -2};
    }
    const std::vector<std::uint8_t> frame = world.Frame();
    const int grey = CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Near(0.5f, 0.5f, 0.5f));
    if (show) {
      // The near face's four edges, 2 pixels wide, and more from the far face and the sides.
      EXPECT_GT(grey, 4 * 2 * 150);
      const int c = SceneWorld::PixelOf(0);
      EXPECT_TRUE(PixelAt(frame, kS, c, c).dark()) << "the box is not filled";
    } else {
      EXPECT_EQ(grey, 0);
    }
  }
}

TEST_F(SceneTest, AtomsAreLitSpheresOfTheirElementColourAndSize) {
  struct Case {
    const char* name;
    float radius;
  };
  // "F   " shares the hydrogen colour; unknown and wrongly padded labels are grey 0.4.
  const Case cases[] = {{"O   ", 0.2f},  {"H   ", 0.1f}, {"F   ", 0.2f},
                        {"Q   ", 0.15f}, {"Zn  ", 0.2f}, {"C", 0.2f}};
  for (const Case& c : cases) {
    SceneWorld world;
    world.display.ShowAtoms = true;
    world.view.zoom = 10.0f;  // 200 pixels per unit
    AddAtom(world.map.atoms, c.name, {0, 0, 0});
    const std::vector<std::uint8_t> frame = world.Frame();
    const int centre = kS / 2;
    int halfWidth = 0;
    while (halfWidth < centre && !PixelAt(frame, kS, centre + halfWidth, centre).dark()) {
      ++halfWidth;
    }
    const float radiusPixels = c.radius * 200.0f;
    // Eight slices: the outline lies between the inscribed and the outer polygon.
    EXPECT_GE(halfWidth, int(radiusPixels * 0.9f) - 1) << c.name;
    EXPECT_LE(halfWidth, int(radiusPixels) + 2) << c.name;

    // Lit from the viewer: the centre faces the light, the rim does not.
    const Pixel middle = PixelAt(frame, kS, centre, centre);
    const Pixel rim = PixelAt(frame, kS, centre + halfWidth - 2, centre);
    EXPECT_GT(middle.r + middle.g + middle.b, rim.r + rim.g + rim.b + 100) << c.name;
    // The rim keeps the hue of the material colour (ambient and diffuse follow glColor).
    const Rgb colour = AtomColour(c.name);
    const Pixel shade = PixelAt(frame, kS, centre + halfWidth / 2, centre + halfWidth / 2);
    const float scale = float(shade.r + shade.g + shade.b) / (colour[0] + colour[1] + colour[2]);
    EXPECT_NEAR(shade.r, colour[0] * scale, 12) << c.name;
    EXPECT_NEAR(shade.g, colour[1] * scale, 12) << c.name;
    EXPECT_NEAR(shade.b, colour[2] * scale, 12) << c.name;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneTest, BondsFollowTheAtomSwitch) {
  for (bool show : {true, false}) {
    SceneWorld world;
    world.display.ShowAtoms = show;
    AddAtom(world.map.atoms, "C   ", {-4, 0.0125f, 0});
    AddAtom(world.map.atoms, "C   ", {4, 0.0125f, 0});
    world.map.atoms.BondList = {{0, 1}, {0, 7}};  // the second names an atom that is not there
    const std::vector<std::uint8_t> frame = world.Frame();
    const int column = SceneWorld::PixelOf(0);
    EXPECT_EQ(CountPixels(frame, kS, column, 0, column, kS - 1, Near(0.7f, 0.7f, 0.7f)),
              show ? 1 : 0);
    EXPECT_EQ(CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Lit()) > 0, show);
  }
}

TEST_F(SceneTest, PeaksAndMarkerAreLitSolidsWhereTheyArePlaced) {
  struct Case {
    int peakCount;
    bool marker;
  };
  for (const Case c : {Case{0, false}, Case{2, false}, Case{0, true}, Case{2, true}}) {
    SceneWorld world;
    world.peaks.count = c.peakCount;
    world.peaks.positions[0] = {3, 3, 0};
    world.peaks.positions[1] = {3, -3, 0};
    world.display.ShowMarker = c.marker;
    world.marker = {-3, 3, 0};
    const std::vector<std::uint8_t> frame = world.Frame();
    const int near = SceneWorld::PixelOf(3);
    const int far = SceneWorld::PixelOf(-3);
    auto orange = [](const Pixel& p) { return p.r > p.g + 40 && p.g > p.b + 40; };
    auto white = [](const Pixel& p) { return p.r > 150 && p.r == p.g && p.g == p.b; };
    // The specular highlight whitens a sphere's centre; its flanks keep the orange.
    auto orangeAround = [&](int x, int y) {
      return CountPixels(frame, kS, x - 5, y - 5, x + 5, y + 5, orange) > 5;
    };
    EXPECT_EQ(orangeAround(near, near), c.peakCount > 0);
    EXPECT_EQ(orangeAround(near, far), c.peakCount > 1);
    EXPECT_EQ(white(PixelAt(frame, kS, far, near)), c.marker);
    // Peak radius 0.25 is 5 pixels, the marker edge 0.3 is 6 pixels.
    EXPECT_EQ(CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Lit()) > 0, c.peakCount > 0 || c.marker);
    EXPECT_LT(CountPixels(frame, kS, 0, 0, kS - 1, kS - 1, Lit()),
              c.peakCount * 11 * 11 + (c.marker ? 7 * 7 : 0) + 1);
  }
}

TEST_F(SceneTest, ThinLinesDoubleUnderInterlacedStereoAndContoursStayThree) {
  struct Case {
    const char* mode;
    int gridRows, bondRows, contourRows;
  };
  for (const Case c :
       {Case{"NoStereo", 1, 1, 3}, Case{"StereoHW", 1, 1, 3}, Case{"StereoInterlaced", 2, 2, 3}}) {
    SceneWorld world;
    world.stereoMode = ModeNamed(c.mode);  // what the scene was recorded for; drawn here in mono
    world.display.GridStyle = SurfaceGrid::Triangles;
    world.layers[0].LayerVisible = true;
    world.triangles.layers[0] = {Tri({-5, -3.9875f, 0}, {-1, -3.9875f, 0}, {-3, -1, 0})};
    world.display.ShowAtoms = true;
    AddAtom(world.map.atoms, "Xx  ", {1, 0.0125f, 0});
    AddAtom(world.map.atoms, "Xx  ", {5, 0.0125f, 0});
    world.map.atoms.BondList = {{0, 1}};
    world.display.ShowContourMap = true;
    world.map.header = MapHeader{2, 2, 1, 20, 20, 0, 1, 1, 1, 0, 1};  // frame off screen
    world.segments.levels[0] = {Segment{{-1, 3.0125f, 0}, {0, 3.0125f, 0}}};
    const std::vector<std::uint8_t> frame = world.Frame();
    // Lit rows in one pixel column, near the row where a horizontal line lies.
    auto rowsAt = [&](float x, float y) {
      const int column = SceneWorld::PixelOf(x);
      const int row = SceneWorld::PixelOf(y);
      return CountPixels(frame, kS, column, row - 4, column, row + 4, Lit());
    };
    EXPECT_EQ(rowsAt(-4.0f, -4.0f), c.gridRows) << c.mode << " grid";
    EXPECT_EQ(rowsAt(3.0f, 0.0f), c.bondRows) << c.mode << " bond";
    EXPECT_EQ(rowsAt(-0.5f, 3.0f), c.contourRows) << c.mode << " contour";
  }
}

TEST_F(SceneTest, TheListIsReplayedUntilInvalidated) {
  SceneWorld world;
  world.layers[0].LayerVisible = true;
  world.triangles.layers[0] = {Tri({-5, -4, 0}, {-1, -4, 0}, {-3, -1, 0})};
  const std::vector<std::uint8_t> first = world.Frame();
  ASSERT_TRUE(world.scene.IsValid());
  ASSERT_GT(CountPixels(first, kS, 0, 0, kS - 1, kS - 1, Lit()), 0);

  // A change that nobody announced is not seen: the frame replays the recorded list.
  world.layers[0].LayerVisible = false;
  EXPECT_EQ(world.Frame(), first);
  // Nor is a store replaced and freed meanwhile (as a new extraction swaps its stores in): the
  // recorded scene keeps its own copy of the grid lines and never reads the store again.
  world.triangles.layers[0] = {Tri({1, 1, 0}, {4, 1, 0}, {2, 4, 0})};
  world.triangles.layers[0].shrink_to_fit();
  EXPECT_EQ(world.Frame(), first);

  world.scene.Invalidate();
  const std::vector<std::uint8_t> third = world.Frame();
  EXPECT_EQ(CountPixels(third, kS, 0, 0, kS - 1, kS - 1, Lit()), 0);
  EXPECT_TRUE(world.scene.IsValid());

  world.scene.Release();
  EXPECT_EQ(glIsList(kSceneList), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Per-triangle primitives: the strip A -> M -> B plus the line M -> C, or the loop A -> B -> C.
void PerTriangleGrid(const std::vector<Triangle>& triangles, std::int16_t style) {
  for (const Triangle& t : triangles) {
    const Vec3 m = TriangleCentre(t.a, t.b, t.c);
    if (style == 1) {
      glBegin(GL_LINE_STRIP);
      glVertex3f(t.a.x, t.a.y, t.a.z);
      glVertex3f(m.x, m.y, m.z);
      glVertex3f(t.b.x, t.b.y, t.b.z);
      glEnd();
      glBegin(GL_LINES);
      glVertex3f(m.x, m.y, m.z);
      glVertex3f(t.c.x, t.c.y, t.c.z);
      glEnd();
    } else {
      glBegin(GL_LINE_LOOP);
      glVertex3f(t.a.x, t.a.y, t.a.z);
      glVertex3f(t.b.x, t.b.y, t.b.z);
      glVertex3f(t.c.x, t.c.y, t.c.z);
      glEnd();
    }
  }
}

TEST_F(SceneTest, BatchedGridsDrawTheSamePixelsAsPerTrianglePrimitives) {
  std::vector<Triangle> triangles;
  unsigned state = 7u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  // More line vertices than one vertex-array block holds, so a block boundary is crossed.
  for (int i = 0; i < 4500; ++i) {
    const Vec3 a{next() * 11 - 5.5f, next() * 11 - 5.5f, next() * 6 - 3};
    triangles.push_back({a,
                         {a.x + next() * 2 - 1, a.y + next(), a.z + next()},
                         {a.x - next(), a.y + next() * 2 - 1, a.z - next()}});
  }
  for (const char* mode : {"NoStereo", "StereoInterlaced"}) {
    for (std::int16_t style : {std::int16_t{1}, std::int16_t{2}}) {
      SceneWorld world;
      world.stereoMode = ModeNamed(mode);
      world.display.GridStyle = static_cast<SurfaceGrid>(style);
      world.layers[0].LayerVisible = true;
      world.triangles.layers[0] = triangles;
      const std::vector<std::uint8_t> batched = world.Frame();
      const std::vector<std::uint8_t> replayed = world.Frame();

      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      Kamera(Eye::Central, 1, 1);
      recalcModelView(world.view);
      glDisable(GL_LIGHTING);
      glLineWidth(ThinLineWidth(ModeNamed(mode)));
      glColor3f(0.1f, 0.7f, 0.1f);
      PerTriangleGrid(triangles, style);
      const std::vector<std::uint8_t> reference = ReadFramePixels(kS, kS);
      ASSERT_GT(CountPixels(reference, kS, 0, 0, kS - 1, kS - 1, Lit()), 1000);
      EXPECT_EQ(batched, reference) << mode << ", style " << style;
      EXPECT_EQ(replayed, reference) << mode << ", style " << style << ", list replayed";
    }
  }
}

// Several vertex stores' worth of lines in one list: Mesa's compile-and-execute mode reported
// GL_INVALID_OPERATION for as much as this, so the list is compiled and then called.
TEST_F(SceneTest, ALayerOfManyTrianglesRecordsWithoutGlError) {
  SceneWorld world;
  world.display.GridStyle = SurfaceGrid::Web;
  world.layers[0].LayerVisible = true;
  for (int i = 0; i < 40000; ++i) {
    const float x = static_cast<float>(i % 200) * 0.05f - 5.0f;
    const float y = static_cast<float>(i / 200) * 0.05f - 5.0f;
    world.triangles.layers[0].push_back({{x, y, 0}, {x + 0.04f, y, 0}, {x, y + 0.04f, 0}});
  }
  const std::vector<std::uint8_t> recorded = world.Frame();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(CountPixels(recorded, kS, 0, 0, kS - 1, kS - 1, Lit()), 1000);
  EXPECT_EQ(world.Frame(), recorded);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(AtomStyleTest, LabelsAreComparedWholeAndCaseSensitive) {
  struct Case {
    const char* name;
    Rgb colour;
    float radius;
  };
  const Case cases[] = {
      {"H   ", {0.6f, 0.6f, 1.0f}, 0.1f},  {"C   ", {0.7f, 0.7f, 0.7f}, 0.18f},
      {"N   ", {0.3f, 0.3f, 1.0f}, 0.2f},  {"O   ", {1.0f, 0.1f, 0.1f}, 0.2f},
      {"S   ", {0.8f, 0.8f, 0.2f}, 0.2f},  {"F   ", {0.6f, 0.6f, 1.0f}, 0.2f},
      {"Q   ", {0.9f, 0.5f, 0.1f}, 0.15f}, {"h   ", {0.4f, 0.4f, 0.4f}, 0.2f},
      {"H", {0.4f, 0.4f, 0.4f}, 0.2f},     {" H  ", {0.4f, 0.4f, 0.4f}, 0.2f},
      {"Cl  ", {0.4f, 0.4f, 0.4f}, 0.2f},  {"", {0.4f, 0.4f, 0.4f}, 0.2f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AtomColour(c.name), c.colour) << "'" << c.name << "'";
    EXPECT_EQ(AtomRadius(c.name), c.radius) << "'" << c.name << "'";
  }
}

}  // namespace
}  // namespace rvx::test
