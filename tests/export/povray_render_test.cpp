// POV-Ray reads and renders exported scenes: without complaints, and with the window's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "AtomParameters.h"
#include "GenerateFields.h"
#include "LayerDefaults.h"
#include "PictureCompare.h"
#include "PovrayOutput.h"
#include "ReadAndSaveDensity.h"
#include "TrackballPort.h"
#include "external_tools.h"
#include "small_scenes.h"

namespace rvx {
namespace {

std::string ShippedHead() {
  std::ifstream in(std::string(RVX_DATA_DIR) + "/" + kPovHeadFileName, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#define SKIP_WITHOUT_POVRAY()                                               \
  do {                                                                      \
    if (auto reason = test::PovrayMissingReason()) GTEST_SKIP() << *reason; \
  } while (false)

// The scene's outer union holds one object, the inner union, so that the mirror applies after
// the model-view matrix; POV-Ray notes that with one "Should have at least 2 objects in csg"
// warning, which changes nothing in the picture. Any other warning or error is a fault.
constexpr const char* kOneObjectUnion = "Should have at least 2 objects in";

void ExpectCleanRender(const std::string& scene, const std::string& what) {
  test::TempDir folder;
  const test::CommandResult run = test::RunPovray(folder, scene, "+Oout.png -D +W320 +H240");
  EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.output;
  const std::string complaints = test::PovrayComplaints(run.output);
  std::istringstream lines(complaints);
  std::string line;
  int oneObjectUnions = 0;
  while (std::getline(lines, line)) {
    if (line.find(kOneObjectUnion) != std::string::npos) {
      ++oneObjectUnions;
    } else {
      ADD_FAILURE() << what << ": " << line;
    }
  }
  EXPECT_EQ(oneObjectUnions, 1) << what << "\n" << complaints;
  EXPECT_TRUE(std::ifstream(folder.file("out.png")).good()) << what;
}

TEST(PovrayRender, SmallSceneInBothGridStyles) {
  SKIP_WITHOUT_POVRAY();
  for (std::int16_t style : {1, 2}) {
    test::SceneParts s = test::RenderableScene();
    s.display.GridStyle = static_cast<SurfaceGrid>(style);
    ExpectCleanRender(PovSceneText(s.source(), ShippedHead()),
                      "grid style " + std::to_string(style));
  }
}

TEST(PovrayRender, ExampleMapInBothGridStyles) {
  SKIP_WITHOUT_POVRAY();
  // A middle plane, where every contour level has lines (an empty level would write a union
  // without objects, which POV-Ray warns about).
  test::SceneParts s =
      test::ExampleMapScene(std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou", MapFormat::Fou);
  for (int level = 1; level <= 3; ++level) ASSERT_GE(s.segments.SegmentCount(level), 2) << level;
  ASSERT_GE(s.map.atoms.BondCount(), 2);
  for (std::int16_t style : {1, 2}) {
    s.display.GridStyle = static_cast<SurfaceGrid>(style);
    ExpectCleanRender(PovSceneText(s.source(), ShippedHead()),
                      "sucrose_fo.fou, grid style " + std::to_string(style));
  }
}

// Centre of the pixels in which one channel clearly dominates the other two.
std::optional<std::array<double, 2>> Centroid(const test::Picture& p, int channel) {
  double sx = 0, sy = 0, n = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const auto& c = p.at(x, y);
      const int other1 = c[static_cast<std::size_t>((channel + 1) % 3)];
      const int other2 = c[static_cast<std::size_t>((channel + 2) % 3)];
      const int mine = c[static_cast<std::size_t>(channel)];
      if (mine > 60 && mine > 2 * other1 && mine > 2 * other2) {
        sx += x + 0.5;
        sy += y + 0.5;
        n += 1;
      }
    }
  }
  if (n == 0) return std::nullopt;
  return std::array<double, 2>{sx / n, sy / n};
}

// Where the 3D window draws a point of eye space (after the model-view matrix): the central
// eye sits 22.5 units in front of the zero-parallax plane z = 0, and the shorter side of the
// window spans 12 units in that plane. Returns the pixel position, y counted from the top.
std::array<double, 2> WindowPosition(const Vec3& eye, int width, int height) {
  const double perspective = 22.5 / (22.5 - eye.z);
  const double pixelsPerUnit = std::min(width, height) / 12.0;
  return {width / 2.0 + eye.x * perspective * pixelsPerUnit,
          height / 2.0 - eye.y * perspective * pixelsPerUnit};
}

// The head's camera and the scene's final mirror together must put every object where the
// window draws it: a red atom in front of the zero-parallax plane and a blue one behind it,
// moved there by the model-view matrix, in a landscape and a portrait picture.
TEST(PovrayRender, AtomsLandWhereTheWindowDrawsThem) {
  SKIP_WITHOUT_POVRAY();
  struct Case {
    int width, height;
  };
  const Case cases[] = {{320, 240}, {200, 300}};
  for (const Case& c : cases) {
    test::SceneParts s;
    s.display.GridStyle = SurfaceGrid::Web;
    s.display.ShowAtoms = true;
    s.map.atoms.Atoms.resize(2);
    s.map.atoms.Atoms[0].label = "O   ";
    s.map.atoms.Atoms[1].label = "N   ";
    // Model (2, 3, 5) + translation (1, -1, 0) = eye (3, 2, 5); the other at eye (-3, -2, -5).
    s.map.atoms.Atoms[0].position = {2, 3, 5};
    s.map.atoms.Atoms[1].position = {-4, -1, -5};
    s.modelView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, -1, 0, 1};
    test::TempDir folder;
    const std::string size = "+W" + std::to_string(c.width) + " +H" + std::to_string(c.height);
    const test::CommandResult run = test::RunPovray(folder, PovSceneText(s.source(), ShippedHead()),
                                                    "+FT +Oout.tga -D " + size);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const test::Picture picture = test::ReadTgaPicture(folder.file("out.tga"));
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    const std::pair<int, Vec3> atoms[] = {{0, {3, 2, 5}}, {2, {-3, -2, -5}}};
    for (const auto& [channel, eye] : atoms) {
      const auto found = Centroid(picture, channel);
      ASSERT_TRUE(found) << size << ": no atom in channel " << channel;
      const auto expected = WindowPosition(eye, c.width, c.height);
      EXPECT_NEAR((*found)[0], expected[0], 1.5) << size << " channel " << channel;
      EXPECT_NEAR((*found)[1], expected[1], 1.5) << size << " channel " << channel;
    }
  }
}

}  // namespace
}  // namespace rvx
