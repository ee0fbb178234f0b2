// Picking cells of the contour plane under a real OpenGL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GLPicking2D.h"
#include "PickWorld.h"

namespace rvx::test {
namespace {

// A 50 x 50 unit plane in 100 steps of 0.5 (exact in float): cells are 10 pixels wide at z = 0.
constexpr float kX0 = -25.0f, kXEnd = 25.0f, kY0 = -25.0f, kYEnd = 25.0f, kStep = 0.5f;

float CellCentre(float origin, int index) {
  return origin + kStep * static_cast<float>(index) + kStep / 2;
}

// A view turned about an axis in the x-y plane; w is set so the quaternion has unit length, the
// root of 1 - 0.0625 - 0.0289.
ViewState Tilted() {
  ViewState view;
  view.curquat = {0.25f, -0.17f, 0.0f, 0.0f};
  view.curquat[3] = std::sqrt(1.0f - 0.25f * 0.25f - 0.17f * 0.17f);
  return view;
}

// No rotation. The translation is in model units, so it moves a cell far from the origin back near
// the window centre: the first cell's centre, -24.75, plus 24.5 lies at -0.25.
ViewState Shifted(float tx, float ty, float zoom = 1.0f) {
  ViewState view;
  view.translation = {tx, ty, 0.0f};
  view.zoom = zoom;
  return view;
}

// The pointer is put on the centre of cell (i, j) on the plane z = zPlane, seen through view in a
// width x height window.
struct CellCase {
  std::string label;
  ViewState view;
  int width, height;
  int i, j;  // 0-based cell column and row
  float zPlane;
};

using Pick2DTest = PickTest;

TEST_F(Pick2DTest, FindsTheCentreOfTheCellUnderThePointer) {
  const std::vector<CellCase> cases = {
      {"centre_cell", ViewState{}, 240, 240, 50, 50, 0.0f},
      {"off_centre_cell", ViewState{}, 240, 240, 45, 57, 0.0f},
      {"plane_behind_zero_parallax", ViewState{}, 240, 240, 52, 47, -3.0f},
      {"plane_in_front", ViewState{}, 240, 240, 47, 52, 4.0f},
      {"tilted_view", Tilted(), 240, 240, 48, 53, 1.0f},
      {"translated_and_zoomed", Shifted(1.0f, -0.5f, 1.5f), 240, 240, 53, 50, 0.0f},
      {"wide_window", ViewState{}, 480, 240, 40, 52, 0.0f},
      {"tall_window", ViewState{}, 240, 480, 55, 41, 0.0f},
      // The accumulated loop runs 101 cells per axis; the last lies past the range's end.
      {"last_cell_past_range_end", Shifted(-24.5f, -24.5f), 240, 240, 100, 100, 0.0f},
      {"first_cell", Shifted(24.5f, 24.5f), 240, 240, 0, 0, 0.0f},
  };
  for (const CellCase& c : cases) {
    UseSize(c.width, c.height);
    const Point target{CellCentre(kX0, c.i), CellCentre(kY0, c.j), c.zPlane};
    // With 240 pixels on the shorter side a unit is 20 pixels. A plane at z = 4 is magnified by
    // 22.5 / 18.5 and a plane at -3 is shrunk by 22.5 / 25.5.
    const auto pointer = PointerAt(target, c.view, c.width, c.height);
    // Filled with values that no cell centre has, so a pick that reports success without writing
    // fails the checks below.
    Vec3 picked{-99.0f, -99.0f, -99.0f};
    ASSERT_TRUE(Pick2D(pointer[0], pointer[1], kX0, kXEnd, kY0, kYEnd, c.zPlane,
                       AspectOf(c.width, c.height), c.view, picked))
        << c.label;
    EXPECT_FLOAT_EQ(picked.x, CellCentre(kX0, c.i)) << c.label;
    EXPECT_FLOAT_EQ(picked.y, CellCentre(kY0, c.j)) << c.label;
    EXPECT_FLOAT_EQ(picked.z, c.zPlane) << c.label;
  }
}

TEST_F(Pick2DTest, AtACellCornerTakesTheFirstDrawnOfTheFourCells) {
  // Cells are drawn column by column (x outer, y inner), so the lower-left cell is recorded first.
  const std::vector<std::array<int, 2>> corners = {{50, 50}, {43, 58}};
  for (const auto& corner : corners) {
    // Corner {50, 50} lies at (0, 0), where cells 49 and 50 meet on each axis; the expected answer
    // is cell (49, 49), whose centre is (-0.25, -0.25).
    const Point at{kX0 + kStep * static_cast<float>(corner[0]),
                   kY0 + kStep * static_cast<float>(corner[1]), 0.0};
    const auto pointer = PointerAt(at, ViewState{}, kSize, kSize);
    Vec3 picked;
    ASSERT_TRUE(
        Pick2D(pointer[0], pointer[1], kX0, kXEnd, kY0, kYEnd, 0.0f, {}, ViewState{}, picked));
    EXPECT_FLOAT_EQ(picked.x, CellCentre(kX0, corner[0] - 1));
    EXPECT_FLOAT_EQ(picked.y, CellCentre(kY0, corner[1] - 1));
  }
}

struct MissCase {
  std::string label;
  ViewState view;
  Point target;
  float x0, xEnd, y0, yEnd;
};

TEST_F(Pick2DTest, FindsNothingOffThePlaneOrOnADegenerateRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<MissCase> cases = {
      {"left_of_first_cell", Shifted(25.0f, 0.0f), {kX0 - 0.75, 0.0, 0.0}, kX0, kXEnd, kY0, kYEnd},
      {"below_first_cell", Shifted(0.0f, 25.0f), {0.0, kY0 - 0.75, 0.0}, kX0, kXEnd, kY0, kYEnd},
      {"beyond_last_cell",
       Shifted(-25.0f, 0.0f),
       {kXEnd + kStep + 0.75, 0.0, 0.0},
       kX0,
       kXEnd,
       kY0,
       kYEnd},
      {"single_column_map", ViewState{}, {0.1, 0.1, 0.0}, 0.0f, 0.0f, kY0, kYEnd},
      {"single_row_map", ViewState{}, {0.1, 0.1, 0.0}, kX0, kXEnd, 0.0f, 0.0f},
      {"reversed_range", ViewState{}, {0.1, 0.1, 0.0}, kXEnd, kX0, kY0, kYEnd},
      {"nan_origin", ViewState{}, {0.1, 0.1, 0.0}, nan, kXEnd, kY0, kYEnd},
      // Far from 0 a step of 0.48 no longer moves a float: the loop must still end.
      {"steps_too_small_to_advance",
       ViewState{},
       {0.1, 0.1, 0.0},
       1.0e8f,
       1.0e8f + 50.0f,
       kY0,
       kYEnd},
  };
  // Every pick here uses the default aspect and the plane z = 0. The first three cases shift the
  // view so that their target, 0.75 units outside the drawn cells, sits near the window centre.
  for (const MissCase& c : cases) {
    const auto pointer = PointerAt(c.target, c.view, kSize, kSize);
    Vec3 picked;
    EXPECT_FALSE(
        Pick2D(pointer[0], pointer[1], c.x0, c.xEnd, c.y0, c.yEnd, 0.0f, {}, c.view, picked))
        << c.label;
  }
}

}  // namespace
}  // namespace rvx::test
