// Small hand-made scenes for the export tests: one full of edge cases, one POV-Ray renders cleanly.
#pragma once

#include <string>

#include "MapModel.h"
#include "Matrix16.h"
#include "PovrayOutput.h"
#include "Stores.h"

namespace rvx::test {

// Everything a scene export reads, owned in one place so a test can flip switches on it.
struct SceneParts {
  std::string mapFileName = "/data/maps/small.fou";
  ZezMap map;
  IsoLayers layers{};
  DisplaySettings display;
  TriangleStore triangles;
  SegmentStore segments;
  Matrix16 modelView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  PovSceneSource source() const {
    return {mapFileName, map, layers, display, triangles, segments, modelView};
  }
};

// Layer 1 with a normal triangle, one whose corners coincide and one with two equal corners;
// layer 2 visible but empty; layer 3 hidden but holding a triangle; a bond of length 0; a
// contour segment shorter than the cylinder limit and an empty contour level; a matrix with
// fractions, negatives and a number that needs an exponent.
SceneParts EdgeCaseScene();

// A scene inside the camera's view in which every union holds at least two objects, so that
// POV-Ray has nothing to warn about: three atoms with two bonds, two visible layers of a few
// triangles each, contours on all three levels, and the cell.
SceneParts RenderableScene();

// An example map as the program shows it after loading: default levels, atoms and bonds, all
// three layers extracted, the contour map on a middle plane (where every level has lines), atoms
// and cell switched on, and the start view's model-view matrix.
SceneParts ExampleMapScene(const std::string& mapPath, MapFormat format);

}  // namespace rvx::test
