// The scene: display list 1 (marker, peaks, atoms and bonds), the surface grids from vertex
// arrays kept with it, then a second list (contour map, cell box).
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <vector>

#include "MapModel.h"
#include "StereoMode.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

// The fixed number of the scene's display list, and of the list drawn after the surface grids.
inline constexpr GLuint kSceneList = 1;
inline constexpr GLuint kSceneTailList = 3;

// Everything the scene is built from; none of it is written.
struct SceneInputs {
  const ZezMap& map;
  const IsoLayers& layers;
  const DisplaySettings& display;
  const TriangleStore& triangles;
  const SegmentStore& segments;
  const PeakList& peaks;
  const Vec3& marker;
  StereoMode stereoMode;
};

// Width of surface grid lines and bonds: doubled under interlaced stereo, where each eye only
// gets every second pixel row.
float ThinLineWidth(StereoMode stereoMode);

// Owns the two sphere quadrics (atoms, peaks), created on first use and reused for every
// recording, and the line vertices of the surface grids. Needs a current context for objekt,
// Record and Release; the destructor only frees memory.
//
// The surface grids are drawn from vertex arrays that the scene keeps, between list 1 and the
// tail list, rather than from inside a list: Mesa's list compiler handles every vertex on its
// own (a hash-table lookup with an allocation each), so compiling a large layer into a list cost
// about as much as drawing it several times, while the arrays are filled in a few milliseconds
// and drawn exactly as fast as the list replayed them. The calls and their order are those of
// the single list, so the pixels are the same.
class Scene {
 public:
  Scene() = default;
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Replays the scene while it is valid; otherwise records it anew (Record), after which it is
  // valid, and replays it to draw this frame.
  void objekt(const SceneInputs& in);
  // Records the scene from `in` without drawing it: the two lists and the grid line arrays.
  void Record(const SceneInputs& in);

  // Whatever the scene is built from has changed: the next objekt records list 1 anew.
  void Invalidate() { listValid_ = false; }
  // Whether the next objekt replays list 1 as it is.
  bool IsValid() const { return listValid_; }

  void DrawPeaks(const PeakList& peaks);
  // Atom spheres, then the bond lines; leaves lighting off.
  void DrawAtoms(const AtomList& atoms, StereoMode stereoMode);

  // Deletes the lists, the grid arrays and the quadrics; call with the context current before it
  // goes away.
  void Release();

 private:
  struct GridLines {
    std::vector<Vec3> vertices;  // GL_LINES, six per triangle
    std::array<float, 3> colour{};
  };
  GLUquadric* Quadric(std::size_t slot);
  void Replay() const;
  std::array<GLUquadric*, 2> quadrics_{};
  std::vector<GridLines> grids_;  // visible layers in order
  float gridLineWidth_ = 1.0f;
  bool gridsDrawn_ = false;  // a grid style is chosen: the grid line width is set
  bool listValid_ = false;
};

// The line vertices of one layer in a grid style: six per triangle, as the two functions below
// draw them.
void GridLineVertices(const std::vector<Triangle>& layer, SurfaceGrid style,
                      std::vector<Vec3>& vertices);

// Web style: per triangle the spokes A -> M -> B and M -> C, M the centre.
void SpiderGrid(const IsoLayers& layers, const TriangleStore& triangles, StereoMode stereoMode);
// Triangle style: per triangle the closed outline A -> B -> C -> A.
void TriangleGrid(const IsoLayers& layers, const TriangleStore& triangles, StereoMode stereoMode);
// Contour lines of all three levels, visible or not, then the frame of the contour plane.
void ContourMap(const IsoLayers& layers, const SegmentStore& segments, const MapHeader& header,
                std::int16_t contourLayer);
// The 12 edges of the unit cell.
void DrawCell(const UnitCell& cell);

}  // namespace rvx
