// The scene display list: marker, peaks, atoms and bonds, surface grids, contour map, cell box.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

#include "MapModel.h"
#include "StereoMode.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

// The fixed number of the scene's display list.
inline constexpr GLuint kSceneList = 1;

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
// recording. Needs a current context for objekt and Release; the destructor only frees memory.
class Scene {
 public:
  Scene() = default;
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Replays list 1 while it is valid; otherwise records it anew, after which it is valid, and
  // replays it to draw this frame.
  void objekt(const SceneInputs& in);

  // Whatever the scene is built from has changed: the next objekt records list 1 anew.
  void Invalidate() { listValid_ = false; }
  // Whether the next objekt replays list 1 as it is.
  bool IsValid() const { return listValid_; }

  void DrawPeaks(const PeakList& peaks);
  // Atom spheres, then the bond lines; leaves lighting off.
  void DrawAtoms(const AtomList& atoms, StereoMode stereoMode);

  // Deletes list 1 and the quadrics; call with the context current before it goes away.
  void Release();

 private:
  GLUquadric* Quadric(std::size_t slot);
  std::array<GLUquadric*, 2> quadrics_{};
  bool listValid_ = false;
};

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
