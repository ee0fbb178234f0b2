// Recording and replaying the scene: its two display lists and the surface grid arrays.
#include "Scene.h"

#include <algorithm>

#include "AtomStyle.h"
#include "CellGeometry.h"
#include "ScenePrimitives.h"

namespace rvx {
namespace {

constexpr std::size_t kAtomQuadric = 0;
constexpr std::size_t kPeakQuadric = 1;
constexpr int kSphereDivisions = 8;

inline void Vertex(const Vec3& v) { glVertex3f(v.x, v.y, v.z); }

inline void Colour(const std::array<float, 3>& rgb) { glColor3f(rgb[0], rgb[1], rgb[2]); }

}  // namespace

float ThinLineWidth(StereoMode stereoMode) {
  return stereoMode == StereoMode::StereoInterlaced ? 2.0f : 1.0f;
}

Scene::~Scene() {
  for (GLUquadric*& quadric : quadrics_) {
    if (quadric != nullptr) gluDeleteQuadric(quadric);
    quadric = nullptr;
  }
}

void Scene::Release() {
  glDeleteLists(kSceneList, 1);
  glDeleteLists(kSceneTailList, 1);
  grids_.clear();
  grids_.shrink_to_fit();
  listValid_ = false;
  for (GLUquadric*& quadric : quadrics_) {
    if (quadric != nullptr) gluDeleteQuadric(quadric);
    quadric = nullptr;
  }
}

GLUquadric* Scene::Quadric(std::size_t slot) {
  GLUquadric*& quadric = quadrics_[slot];
  if (quadric == nullptr) {
    quadric = gluNewQuadric();
    if (quadric == nullptr) return nullptr;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
  }
  return quadric;
}

void Scene::objekt(const SceneInputs& in) {
  if (!listValid_) Record(in);
  Replay();
}

void Scene::Record(const SceneInputs& in) {
  // Lists are compiled and then called, rather than drawn while they record: Mesa's list
  // compiler reports GL_INVALID_OPERATION in glEnd when compile-and-execute meets a vertex array
  // larger than its vertex store (seen with Mesa 22.3).
  glNewList(kSceneList, GL_COMPILE);
  glEnable(GL_LIGHTING);
  if (in.display.ShowMarker) {
    glColor3f(1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(in.marker.x, in.marker.y, in.marker.z);
    DrawCube(0.3);
    glPopMatrix();
  }
  if (in.peaks.count > 0) DrawPeaks(in.peaks);
  if (in.display.ShowAtoms) DrawAtoms(in.map.atoms, in.stereoMode);
  glDisable(GL_LIGHTING);
  glEndList();

  std::size_t used = 0;
  gridsDrawn_ =
      in.display.GridStyle == SurfaceGrid::Web || in.display.GridStyle == SurfaceGrid::Triangles;
  if (gridsDrawn_) {
    for (std::size_t layer = 0; layer < 3; ++layer) {
      if (!in.layers[layer].LayerVisible) continue;
      if (grids_.size() <= used) grids_.emplace_back();
      GridLines& grid = grids_[used++];
      GridLineVertices(in.triangles.layers[layer], in.display.GridStyle, grid.vertices);
      grid.colour = in.layers[layer].LayerColour;
    }
  }
  grids_.resize(used);
  gridLineWidth_ = ThinLineWidth(in.stereoMode);

  glNewList(kSceneTailList, GL_COMPILE);
  if (in.display.ShowContourMap) {
    ContourMap(in.layers, in.segments, in.map.header, in.display.ContourLayer);
  }
  if (in.display.ShowCell) DrawCell(in.map.cell);
  glEndList();
  listValid_ = true;
}

void Scene::Replay() const {
  glCallList(kSceneList);
  if (gridsDrawn_) {
    glLineWidth(gridLineWidth_);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const GridLines& grid : grids_) {
      Colour(grid.colour);
      if (grid.vertices.empty()) continue;
      glVertexPointer(3, GL_FLOAT, sizeof(Vec3), grid.vertices.data());
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(grid.vertices.size()));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
  }
  glCallList(kSceneTailList);
}

void Scene::DrawPeaks(const PeakList& peaks) {
  GLUquadric* quadric = Quadric(kPeakQuadric);
  // The count is trusted only as far as the list's storage reaches.
  const std::int32_t count = std::clamp(peaks.count, std::int32_t{0}, kMaxPeaks);
  for (std::int32_t i = 0; i < count; ++i) {
    const Vec3& p = peaks.positions[static_cast<std::size_t>(i)];
    glPushMatrix();
    glColor3f(1.0f, 0.6f, 0.1f);
    glTranslatef(p.x, p.y, p.z);
    DrawSphere(quadric, 0.25f, kSphereDivisions);
    glPopMatrix();
  }
}

void Scene::DrawAtoms(const AtomList& atoms, StereoMode stereoMode) {
  GLUquadric* quadric = Quadric(kAtomQuadric);
  const std::size_t atomCount = atoms.Atoms.size();
  for (const Atom& atom : atoms.Atoms) {
    const std::string& name = atom.label;
    glPushMatrix();
    SetAtomColor(name);
    const Vec3& p = atom.position;
    glTranslatef(p.x, p.y, p.z);
    DrawSphere(quadric, AtomRadius(name), kSphereDivisions);
    glPopMatrix();
  }
  glColor3f(0.7f, 0.7f, 0.7f);
  glDisable(GL_LIGHTING);
  glLineWidth(ThinLineWidth(stereoMode));
  glBegin(GL_LINES);
  for (const auto& bond : atoms.BondList) {
    // A bond naming an atom that is not there would read outside the atom table.
    if (bond[0] < 0 || bond[1] < 0 || static_cast<std::size_t>(bond[0]) >= atomCount ||
        static_cast<std::size_t>(bond[1]) >= atomCount) {
      continue;
    }
    Vertex(atoms.position(static_cast<std::size_t>(bond[0])));
    Vertex(atoms.position(static_cast<std::size_t>(bond[1])));
  }
  glEnd();
}

// Both grid styles send a layer as separate lines. Each segment of a strip or loop is rasterised
// exactly like a separate line, and all lines of a layer share one colour, so the picture is the
// same as with a strip or loop per triangle. The scene keeps a layer's lines in one array
// (GridLineVertices); SpiderGrid and TriangleGrid draw them at once, block by block through a
// small array, for drawing without a scene and for recording them into a list of one's own.
namespace {

// Vertices per block: a multiple of 6 (one triangle's lines) and of 2 (one line), small enough
// to stay in the cache while it is filled and drawn.
constexpr std::size_t kBlockVertices = 6 * 4096;

// Fills each triangle's six line vertices through lines(triangle, out) and draws them block by
// block from a vertex array, each block in the layer's colour.
//
// Setting the colour again before every block changes nothing on screen, but it closes the
// block's vertices off as a piece of their own inside the list. Mesa's list compiler looks every
// vertex up in a table of the vertices of the current piece, to store each distinct one once;
// unbroken, that table would span many blocks and outgrow the cache. Scattered triangles (no
// shared corners) record 10 to 20 % faster this way; a real surface about as fast as before.
template <typename Lines>
void DrawLayerLines(const std::vector<Triangle>& layer, const std::array<float, 3>& colour,
                    Lines lines) {
  if (layer.empty()) return;
  std::vector<Vec3> block(std::min(kBlockVertices, layer.size() * 6));
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vec3), block.data());
  auto draw = [&colour](std::size_t count) {
    Colour(colour);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
  };
  std::size_t filled = 0;
  for (const Triangle& t : layer) {
    lines(t, block.data() + filled);
    filled += 6;
    if (filled == block.size()) {
      draw(filled);
      filled = 0;
    }
  }
  if (filled > 0) draw(filled);
  glDisableClientState(GL_VERTEX_ARRAY);
}

void WebLines(const Triangle& t, Vec3* out) {
  const Vec3 m = TriangleCentre(t.a, t.b, t.c);
  out[0] = t.a;  // A -> M -> B
  out[1] = m;
  out[2] = m;
  out[3] = t.b;
  out[4] = m;  // M -> C
  out[5] = t.c;
}

void OutlineLines(const Triangle& t, Vec3* out) {
  out[0] = t.a;  // closed loop A -> B -> C -> A
  out[1] = t.b;
  out[2] = t.b;
  out[3] = t.c;
  out[4] = t.c;
  out[5] = t.a;
}

}  // namespace

void GridLineVertices(const std::vector<Triangle>& layer, SurfaceGrid style,
                      std::vector<Vec3>& vertices) {
  vertices.resize(layer.size() * 6);
  Vec3* out = vertices.data();
  const auto lines = style == SurfaceGrid::Web ? WebLines : OutlineLines;
  for (const Triangle& t : layer) {
    lines(t, out);
    out += 6;
  }
}

void SpiderGrid(const IsoLayers& layers, const TriangleStore& triangles, StereoMode stereoMode) {
  glLineWidth(ThinLineWidth(stereoMode));
  for (std::size_t layer = 0; layer < 3; ++layer) {
    if (!layers[layer].LayerVisible) continue;
    Colour(layers[layer].LayerColour);
    DrawLayerLines(triangles.layers[layer], layers[layer].LayerColour, WebLines);
  }
}

void TriangleGrid(const IsoLayers& layers, const TriangleStore& triangles, StereoMode stereoMode) {
  glLineWidth(ThinLineWidth(stereoMode));
  for (std::size_t layer = 0; layer < 3; ++layer) {
    if (!layers[layer].LayerVisible) continue;
    Colour(layers[layer].LayerColour);
    DrawLayerLines(triangles.layers[layer], layers[layer].LayerColour, OutlineLines);
  }
}

void ContourMap(const IsoLayers& layers, const SegmentStore& segments, const MapHeader& header,
                std::int16_t contourLayer) {
  glLineWidth(3.0f);
  // A segment's two end points lie next to each other, so the store is itself the line array.
  static_assert(sizeof(Segment) == 2 * sizeof(Vec3));
  glEnableClientState(GL_VERTEX_ARRAY);
  for (std::size_t level = 0; level < 3; ++level) {
    Colour(layers[level].ContourColour);
    const std::vector<Segment>& lines = segments.levels[level];
    if (lines.empty()) continue;
    glVertexPointer(3, GL_FLOAT, sizeof(Vec3), &lines.front().a);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * lines.size()));
  }
  glDisableClientState(GL_VERTEX_ARRAY);

  const ContourPlaneRect r = ContourPlaneOf(header, contourLayer);
  glColor3f(0.7f, 0.7f, 0.7f);
  glLineWidth(2.0f);
  glBegin(GL_LINE_LOOP);
  glVertex3f(r.x0, r.y0, r.z);
  glVertex3f(r.x1, r.y0, r.z);
  glVertex3f(r.x1, r.y1, r.z);
  glVertex3f(r.x0, r.y1, r.z);
  glEnd();
}

void DrawCell(const UnitCell& cell) {
  const auto& c = cell.CellCorners;
  glColor3f(0.5f, 0.5f, 0.5f);
  glLineWidth(2.0f);
  glBegin(GL_LINE_LOOP);
  for (std::size_t k = 0; k < 4; ++k) Vertex(c[k]);
  glEnd();
  glBegin(GL_LINE_LOOP);
  for (std::size_t k = 4; k < 8; ++k) Vertex(c[k]);
  glEnd();
  glBegin(GL_LINES);
  for (std::size_t k = 0; k < 4; ++k) {
    Vertex(c[k]);
    Vertex(c[k + 4]);
  }
  glEnd();
}

}  // namespace rvx
