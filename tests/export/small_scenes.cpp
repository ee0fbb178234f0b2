// The hand-made scenes of the export tests.
#include "small_scenes.h"

#include "AtomParameters.h"
#include "CellTable.h"
#include "ExtractionProgress.h"
#include "GenerateFields.h"
#include "LayerDefaults.h"
#include "ReadAndSaveDensity.h"
#include "TrackballPort.h"

namespace rvx::test {
namespace {

// Appends one atom at the end of the atom list; bonds name atoms by their position in this list,
// so in the scenes below the first call is atom 0, the second atom 1 and the third atom 2.
void AddAtom(ZezMap& map, const std::string& name, float x, float y, float z) {
  Atom atom;
  atom.label = name;
  atom.position = {x, y, z};
  map.atoms.Atoms.push_back(atom);
}

// A box from (-3, -3, -2) to (3, 3, 2) as the cell, and a 4 x 4 x 3 grid filling it.
void SetBoxGeometry(ZezMap& map) {
  // Four points spaced 2 apart from -3 reach -3 + 3 * 2 = 3, and three points from -2 reach -2 + 2
  // * 2 = 2, so the grid's last point meets the cell's far corner.
  map.header.nx = 4;
  map.header.ny = 4;
  map.header.nz = 3;
  map.header.x0 = -3;
  map.header.y0 = -3;
  map.header.z0 = -2;
  map.header.dx = 2;
  map.header.dy = 2;
  map.header.dz = 2;
  const float lo[3] = {-3, -3, -2};
  const float hi[3] = {3, 3, 2};
  // The four corners at z = -2 come first, going round the face, and the corner listed four places
  // later sits straight above each one.
  map.cell.CellCorners = {Vec3{lo[0], lo[1], lo[2]}, Vec3{hi[0], lo[1], lo[2]},
                          Vec3{hi[0], hi[1], lo[2]}, Vec3{lo[0], hi[1], lo[2]},
                          Vec3{lo[0], lo[1], hi[2]}, Vec3{hi[0], lo[1], hi[2]},
                          Vec3{hi[0], hi[1], hi[2]}, Vec3{lo[0], hi[1], hi[2]}};
}

}  // namespace

SceneParts EdgeCaseScene() {
  SceneParts s;
  SetBoxGeometry(s.map);
  AddAtom(s.map, "C   ", 0.5f, -0.25f, 0);
  AddAtom(s.map, "Cl  ", 1.75f, -0.25f, 0);
  AddAtom(s.map, "Q   ", 0.5f, -0.25f, 0);  // on top of the carbon: its bond has no length
  // Bond {0, 1} is 1.25 long; bond {0, 2} joins the carbon to the atom placed on it.
  s.map.atoms.BondList = {{0, 1}, {0, 2}};
  s.layers[0].LayerVisible = true;
  s.layers[1].LayerVisible = true;
  s.layers[2].LayerVisible = false;
  const Vec3 p{1, 2, 3};
  // The second triangle has all three corners at p; the third has two corners at p and one 1
  // higher in z. Layer index 1 stays visible and empty.
  s.triangles.layers[0] = {Triangle{{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, Triangle{p, p, p},
                           Triangle{p, p, {1, 2, 4}}};
  // Layer index 2 is hidden by the setting above, yet it still holds a triangle.
  s.triangles.layers[2] = {Triangle{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}};
  s.segments.levels[0] = {Segment{{-1, -1, 0}, {1, 1, 0}}};
  // The segment's length is 0.00005, only along y; level index 2 is left empty.
  s.segments.levels[1] = {Segment{{2, 2, 0}, {2, 2.00005f, 0}}};
  s.display.ShowAtoms = true;
  s.display.ShowContourMap = true;
  s.display.ShowCell = true;
  s.display.GridStyle = SurfaceGrid::Web;
  s.display.ContourLayer = 2;
  // The last four numbers hold the translation (1.5, -2, -3), as in the identity the scene starts
  // from; 1e-5f is written with an exponent.
  s.modelView = {0.5f, -0.25f, 0, 0, 0.25f, 0.5f, 1e-5f, 0, 0, 0, 1, 0, 1.5f, -2, -3, 1};
  return s;
}

SceneParts RenderableScene() {
  SceneParts s;
  SetBoxGeometry(s.map);
  AddAtom(s.map, "C   ", 0, 0, 0);
  AddAtom(s.map, "O   ", 1.2f, 0, 0);
  AddAtom(s.map, "Cl  ", -1.5f, 0.8f, 0.5f);
  s.map.atoms.BondList = {{0, 1}, {0, 2}};
  s.layers[0].LayerVisible = true;
  s.layers[1].LayerVisible = true;
  s.layers[2].LayerVisible = false;
  // The two triangles share the edge from (2, 0, 1) to (0, 2, 1).
  s.triangles.layers[0] = {Triangle{{0, 0, 1}, {2, 0, 1}, {0, 2, 1}},
                           Triangle{{2, 0, 1}, {2, 2, 1.5f}, {0, 2, 1}}};
  s.triangles.layers[1] = {Triangle{{-2, -2, -1}, {-1, -2, -1}, {-2, -1, -1}}};
  s.triangles.layers[2] = {Triangle{{0, 0, -1}, {1, 0, -1}, {0, 1, -1}}};
  // Each level gets two segments forming a peak of half-width r, so r is 0.5, 1.5 and 2.5 and
  // every contour level holds two objects.
  for (int level = 0; level < 3; ++level) {
    const float r = 0.5f + static_cast<float>(level);
    s.segments.levels[static_cast<std::size_t>(level)] = {Segment{{-r, 0, 0}, {0, r, 0}},
                                                          Segment{{0, r, 0}, {r, 0, 0}}};
  }
  s.display.ShowAtoms = true;
  s.display.ShowContourMap = true;
  s.display.ShowCell = true;
  s.display.GridStyle = SurfaceGrid::Web;
  s.display.ContourLayer = 2;
  // Turned a little about x and y so that the cell's depth shows.
  Quaternion q{0.15f, 0.2f, 0.0f, 0.97f};
  // The raw components have a norm of about 1.0017, so they are scaled to length 1 before the
  // rotation matrix is built.
  NormalizeQuaternion(q);
  s.modelView = RotationMatrix(q);
  return s;
}

SceneParts ExampleMapScene(const std::string& mapPath, MapFormat format) {
  SceneParts s;
  s.mapFileName = mapPath;
  // The steps run in order: the layers' levels come from the map's header, and GenerateFields
  // reads the layers and the display settings, so both must be set before it runs.
  s.map = ReadMapFile(mapPath, format);
  SetLayersProperites(s.map.header.minValue, UpperValueForFormat(s.map.header, s.map.format),
                      s.layers, s.display);
  PrepareAtoms(s.map.atoms, RVX_DATA_DIR);
  // Half of the grid's z count, cut to a whole number: 21 planes give plane 10.
  s.display.ContourLayer = static_cast<std::int16_t>(s.map.header.gridZ() / 2);
  s.display.ShowAtoms = true;
  s.display.ShowCell = true;
  s.display.PickingMode = PickMode::Surface3D;
  CellTables tables;
  SilentProgress progress;
  GenerateFields(s.map, s.layers, s.display, tables, RVX_DATA_DIR, s.triangles, s.segments,
                 progress);
  ViewState view;
  ResetView(view);
  s.modelView = ModelViewMatrix(view);
  return s;
}

}  // namespace rvx::test
