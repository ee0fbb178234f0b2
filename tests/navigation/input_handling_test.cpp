// Pointer and key rules: what each event changes in the view and what the window must do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputHandling.h"
#include "TrackballPort.h"

namespace rvx {
namespace {

using Float3 = std::array<float, 3>;

// Tests drive the input handlers on a ViewState and check both the state they leave and the action
// bits they return for the window to act on. BusyView gives each case a start with spin on, a
// nonzero translation and zoom 1.5, so a test can see what a handler clears and what it keeps.
// EyeShift reads moves in screen terms, whatever the rotation. The mouse tests depend on the call
// order press, move, release, and on SpinStep being what applies lastquat to curquat.
const float kS = std::sqrt(0.5f);

// A view in the middle of something: spinning, shifted, zoomed, turned.
ViewState BusyView() {
  ViewState view;
  // Reset first, so curquat is the identity and every field not set below has its reset value.
  ResetView(view);
  // Spin is on so that each test can tell whether a handler stops it.
  view.spin = true;
  view.translation = {0.5f, -1.0f, 2.0f};
  view.zoom = 1.5f;
  return view;
}

// Eye-space position of the model origin: the translation column of the model-view matrix.
Float3 EyeShift(const ViewState& view) {
  // The matrix is column-major, so entries 12 to 14 are the translation after rotation.
  const Matrix16 m = ModelViewMatrix(view);
  return {m[12], m[13], m[14]};
}

void ExpectNear3(const Float3& got, const Float3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " [" << i << "]";
}

// Each case starts from BusyView with ContourLayer 5. Arrow keys shift x or y by 0.3 and 'a'/'s'
// shift z by 0.3. 'c' clears the move and sets zoom back to 1. x/y/z clear the move but keep zoom
// 1.5. The upper-case letters only repaint.
TEST(Keys, EachKeyStopsTheSpinAndMakesItsChange) {
  struct Case {
    const char* name;
    bool keyDown;  // virtual-key code, else a character
    int code;
    Float3 translation;
    float zoom;
    Quaternion rotation;
    int actions;
  };
  // w is the last component, so this is the identity rotation.
  const Quaternion id{0.0f, 0.0f, 0.0f, 1.0f};
  const int repaint = kActionRepaint;
  // Starting translation (0.5, -1, 2), zoom 1.5, no rotation: eye axes are the model axes.
  const std::vector<Case> cases = {
      {"left arrow", true, 37, {0.8f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"up arrow", true, 38, {0.5f, -1.3f, 2.0f}, 1.5f, id, repaint},
      {"right arrow", true, 39, {0.2f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"down arrow", true, 40, {0.5f, -0.7f, 2.0f}, 1.5f, id, repaint},
      {"escape", true, 27, {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint | kActionUnload},
      {"unbound key", true, 65, {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"a", false, 'a', {0.5f, -1.0f, 2.3f}, 1.5f, id, repaint},
      {"s", false, 's', {0.5f, -1.0f, 1.7f}, 1.5f, id, repaint},
      {"c restores move and zoom", false, 'c', {0, 0, 0}, 1.0f, id, repaint},
      {"x", false, 'x', {0, 0, 0}, 1.5f, {0.0f, kS, kS, 0.0f}, repaint},
      {"y", false, 'y', {0, 0, 0}, 1.5f, {kS, 0.0f, kS, 0.0f}, repaint},
      {"z", false, 'z', {0, 0, 0}, 1.5f, {kS, kS, 0.0f, 0.0f}, repaint},
      {"h", false, 'h', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint | kActionShowControlPanel},
      {"q", false, 'q', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint | kActionUnload},
      {"f asks for the fit", false, 'f', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint | kActionFitView},
      {"F", false, 'F', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"H", false, 'H', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"Q", false, 'Q', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"A", false, 'A', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
      {"X", false, 'X', {0.5f, -1.0f, 2.0f}, 1.5f, id, repaint},
  };
  // The grid depth goes to HandleKeyPress. These keys never touch the contour layer, but the
  // header must still be passed.
  MapHeader header;
  header.nz = 20.0f;
  for (const Case& c : cases) {
    ViewState view = BusyView();
    DisplaySettings display;
    display.ContourLayer = 5;
    // keyDown picks the virtual-key handler, which sees only the view. Characters also get the
    // display settings and the header.
    const int actions =
        c.keyDown ? HandleKeyDown(view, c.code) : HandleKeyPress(view, display, header, c.code);
    EXPECT_EQ(actions, c.actions) << c.name;
    EXPECT_FALSE(view.spin) << c.name;
    ExpectNear3(view.translation, c.translation, c.name);
    EXPECT_EQ(view.zoom, c.zoom) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(view.curquat[i], c.rotation[i], 1e-7f) << c.name;
    // None of these keys moves the contour plane; only '+' and '-' do, as the next test shows.
    EXPECT_EQ(display.ContourLayer, 5) << c.name;
  }
}

// The model-view matrix rotates after it translates, so the eye shift is the rotation applied to
// translation. A key must therefore add the inverse-rotated step for the model to move by a fixed
// (0.3, 0, 0)-style step on screen.
TEST(Keys, MoveKeysFollowTheScreenWhateverTheRotation) {
  struct Key {
    bool keyDown;
    int code;
    Float3 eyeMove;  // how the model moves on screen
  };
  const std::vector<Key> keys = {
      {true, 37, {0.3f, 0, 0}}, {true, 39, {-0.3f, 0, 0}},  {true, 38, {0, -0.3f, 0}},
      {true, 40, {0, 0.3f, 0}}, {false, 'a', {0, 0, 0.3f}}, {false, 's', {0, 0, -0.3f}},
  };
  // These are the Z-view and X-view quaternions. Each sends model axes onto other eye axes, so a
  // move made in model axes would fail here.
  std::vector<Quaternion> rotations = {{kS, kS, 0.0f, 0.0f}, {0.0f, kS, kS, 0.0f}};
  Quaternion dragged{};
  // A drag off every axis adds a rotation that matches no coordinate axis.
  DragRotation(dragged, 0.1f, -0.2f, 0.6f, 0.3f);
  rotations.push_back(dragged);
  MapHeader header;
  header.nz = 10.0f;
  for (const Quaternion& rotation : rotations) {
    for (const Key& key : keys) {
      ViewState view = BusyView();
      view.curquat = rotation;
      DisplaySettings display;
      // Only the difference is compared, so the nonzero start translation does not matter.
      const Float3 before = EyeShift(view);
      if (key.keyDown) {
        HandleKeyDown(view, key.code);
      } else {
        HandleKeyPress(view, display, header, key.code);
      }
      const Float3 after = EyeShift(view);
      ExpectNear3({after[0] - before[0], after[1] - before[1], after[2] - before[2]}, key.eyeMove,
                  "key " + std::to_string(key.code));
    }
  }
}

// '-' and '+' step the plane by one within 1..nz (20 here). Both keys clamp a plane above nz
// straight to 20; for example '-' from 25 gives 20, not 24.
TEST(Keys, ContourLayerStepsStayWithinTheGrid) {
  struct Case {
    int character;
    std::int16_t from, to;
  };
  const std::vector<Case> cases = {
      {'-', 5, 4},
      {'-', 1, 1},
      {'+', 5, 6},
      {'+', 19, 20},
      {'+', 20, 20},
      // A plane left over from a deeper map is brought back into this one.
      {'-', 25, 20},
      {'+', 25, 20},
  };
  MapHeader header;
  header.nz = 20.0f;
  for (const Case& c : cases) {
    ViewState view = BusyView();
    DisplaySettings display;
    display.ContourLayer = c.from;
    const int actions = HandleKeyPress(view, display, header, c.character);
    EXPECT_EQ(display.ContourLayer, c.to) << static_cast<char>(c.character) << " from " << c.from;
    // Even at a bound the contours are extracted again and the box rewritten.
    EXPECT_EQ(actions, kActionRepaint | kActionGenerateFields | kActionUpdateLayerBox);
    // These keys also stop the spin, like every other key.
    EXPECT_FALSE(view.spin);
  }
}

// For "X", "Y" and "Z", each model axis must land on the given eye axis. Drags, spin and
// translation are cleared, and zoom stays at 1.5.
TEST(SetView, AxisViewsClearMotionAndKeepTheZoom) {
  struct Case {
    const char* direction;
    std::array<Float3, 3> modelAxesInEye;  // where model x, y, z end up
  };
  const std::vector<Case> cases = {
      {"X", {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}},
      {"Y", {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}}},
      {"Z", {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}},
  };
  for (const Case& c : cases) {
    ViewState view = BusyView();
    // Both drag flags are set so that SetView's clearing of them can be seen.
    view.rotateDrag = view.zoomDrag = true;
    SetView(view, c.direction);
    EXPECT_FALSE(view.rotateDrag || view.zoomDrag || view.spin) << c.direction;
    EXPECT_EQ(view.translation, (Float3{0, 0, 0})) << c.direction;
    EXPECT_EQ(view.zoom, 1.5f) << c.direction;
    const Matrix16 m = RotationMatrix(view.curquat);
    // Column k of RotationMatrix, its first three entries, is where model axis k points in eye
    // space.
    for (int k = 0; k < 3; ++k) {
      ExpectNear3({m[4 * k], m[4 * k + 1], m[4 * k + 2]}, c.modelAxesInEye[k],
                  std::string(c.direction) + " axis " + std::to_string(k));
    }
  }
  // Lower case, empty and two-letter names are not recognised as an axis.
  for (const char* other : {"x", "", "XY"}) {
    ViewState view = BusyView();
    // 0.6 squared plus 0.8 squared is 1, so this is a unit rotation; any change to it would show.
    view.curquat = {0.0f, 0.6f, 0.0f, 0.8f};
    SetView(view, other);
    EXPECT_EQ(view.curquat, (Quaternion{0.0f, 0.6f, 0.0f, 0.8f})) << '"' << other << '"';
    // An unrecognised direction still clears the translation and stops the spin.
    EXPECT_EQ(view.translation, (Float3{0, 0, 0}));
    EXPECT_FALSE(view.spin);
  }
}

// Button 1 is left, 2 is right and 4 is middle. shift 1 starts a zoom drag along with the rotate
// drag, while 3 gives a rotate drag only. The press position is rounded to the nearest pixel, for
// example 20.6 becomes 21.
TEST(Mouse, PressStartsTheRightKindOfDrag) {
  struct Case {
    const char* name;
    int button, shift;
    float x, y;
    bool rotateDrag, zoomDrag, spin;
    std::int16_t lastX, lastY;
    int actions;
  };
  const std::vector<Case> cases = {
      {"left", 1, 0, 10.4f, 20.6f, true, false, false, 10, 21, kActionNone},
      {"left with shift", 1, 1, 30.0f, 40.0f, true, true, false, 30, 40, kActionNone},
      {"left with shift and ctrl", 1, 3, 30.0f, 40.0f, true, false, false, 30, 40, kActionNone},
      // A coordinate beyond 16 bits is skipped; the rest of the press still happens.
      {"left far outside", 1, 1, 70000.0f, 40.0f, true, true, false, 7, 40, kActionNone},
      {"right picks and keeps spinning", 2, 0, 30.0f, 40.0f, false, false, true, 7, 8, kActionPick},
      {"middle does nothing", 4, 0, 30.0f, 40.0f, false, false, true, 7, 8, kActionNone},
  };
  for (const Case& c : cases) {
    ViewState view = BusyView();
    // A sentinel last position shows which presses leave it alone: far-outside x, right and
    // middle.
    view.lastX = 7;
    view.lastY = 8;
    const Quaternion rotation = view.curquat;
    EXPECT_EQ(HandleMouseDown(view, c.button, c.shift, c.x, c.y), c.actions) << c.name;
    EXPECT_EQ(view.rotateDrag, c.rotateDrag) << c.name;
    EXPECT_EQ(view.zoomDrag, c.zoomDrag) << c.name;
    EXPECT_EQ(view.spin, c.spin) << c.name;
    EXPECT_EQ(view.lastX, c.lastX) << c.name;
    EXPECT_EQ(view.lastY, c.lastY) << c.name;
    // No press changes the current rotation.
    EXPECT_EQ(view.curquat, rotation) << c.name;
  }
}

// The zoom is multiplied by 1 - (toY - pressY) / height. For example 1 - (800 - 200) / 400 = -0.5,
// giving 1.5 * -0.5 = -0.75.
TEST(Mouse, ZoomDragScalesByTheVerticalMoveWithoutClamping) {
  struct Case {
    float toY;
    float zoom;
  };
  // Window 400 pixels high, press at y = 200, zoom 1.5 before.
  const std::vector<Case> cases = {
      {100.0f, 1.5f * 1.25f},  // up a quarter of the height enlarges
      {300.0f, 1.5f * 0.75f},  // down shrinks
      {600.0f, 0.0f},          // down exactly the height
      {800.0f, -0.75f},        // further mirrors the model
  };
  for (const Case& c : cases) {
    ViewState view = BusyView();
    // With shift, the press sets zoomDrag as well as rotateDrag. The move must still leave the
    // increment alone.
    HandleMouseDown(view, 1, 1, 50.0f, 200.0f);
    const Quaternion increment = view.lastquat;
    EXPECT_EQ(HandleMouseMove(view, 60.0f, c.toY, 300, 400), kActionRepaint) << c.toY;
    EXPECT_FLOAT_EQ(view.zoom, c.zoom) << c.toY;
    EXPECT_EQ(view.lastX, 60);
    // lastY stores the new pointer position, converted to int16.
    EXPECT_EQ(view.lastY, static_cast<std::int16_t>(c.toY));
    EXPECT_FALSE(view.spin);
    EXPECT_EQ(view.lastquat, increment);
  }
}

TEST(Mouse, RotateDragSetsTheSpinIncrementAndTheLoopTurnsTheModel) {
  ViewState view = BusyView();
  // The press is at the window centre. With a 400 x 400 window, x 300 maps to (2 * 300 - 400) /
  // 400 = 0.5, which gives the DragRotation points used below.
  HandleMouseDown(view, 1, 0, 200.0f, 200.0f);
  EXPECT_FALSE(view.spin);
  // No repaint: the main loop's spin step applies the increment.
  EXPECT_EQ(HandleMouseMove(view, 300.0f, 200.0f, 400, 400), kActionNone);
  EXPECT_TRUE(view.spin);
  EXPECT_EQ(view.lastX, 300);
  EXPECT_EQ(view.lastY, 200);
  Quaternion expected{};
  DragRotation(expected, 0.0f, 0.0f, 0.5f, 0.0f);
  EXPECT_EQ(view.lastquat, expected);
  // The move only sets the increment; curquat stays the identity until SpinStep.
  EXPECT_EQ(view.curquat, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));

  SpinStep(view);
  const Matrix16 m = RotationMatrix(view.curquat);
  // m[8] is the eye x of model z. Positive means the model's front has turned toward the right.
  EXPECT_GT(m[8], 0.3f) << "the front turns to the right";

  // Releasing while moving leaves it spinning; a move without a button held changes nothing.
  EXPECT_EQ(HandleMouseUp(view, 1), kActionNone);
  EXPECT_FALSE(view.rotateDrag || view.zoomDrag);
  EXPECT_TRUE(view.spin);
  // Snapshot after release, to show that the next move changes nothing.
  const ViewState released = view;
  EXPECT_EQ(HandleMouseMove(view, 10.0f, 10.0f, 400, 400), kActionNone);
  EXPECT_EQ(view.lastquat, released.lastquat);
  EXPECT_EQ(view.lastX, released.lastX);
}

TEST(Mouse, ClickWithoutMovingStopsASpinningModel) {
  ViewState view = BusyView();
  // A nonzero increment stands for a model still spinning from an earlier drag.
  DragRotation(view.lastquat, 0.0f, 0.0f, 0.3f, 0.1f);
  HandleMouseDown(view, 1, 0, 120.0f, 80.0f);
  // Press and release at the same spot, with no move between, stop the spin.
  HandleMouseUp(view, 1);
  EXPECT_FALSE(view.spin || view.rotateDrag || view.zoomDrag);

  // Holding still on the spot after a move gives the identity increment: the model stays.
  HandleMouseDown(view, 1, 0, 120.0f, 80.0f);
  HandleMouseMove(view, 120.0f, 80.0f, 400, 300);
  EXPECT_TRUE(view.spin);
  EXPECT_EQ(view.lastquat, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));

  // Releasing another button leaves the drag on.
  HandleMouseUp(view, 2);
  EXPECT_TRUE(view.rotateDrag);
}

TEST(Mouse, MoveInAWindowWithoutAreaChangesNothing) {
  for (bool zoom : {false, true}) {
    ViewState view = BusyView();
    HandleMouseDown(view, 1, zoom ? 1 : 0, 10.0f, 10.0f);
    const ViewState before = view;
    // A zero-size window gives no pointer mapping, so neither a zoom drag nor a rotate drag
    // reacts.
    EXPECT_EQ(HandleMouseMove(view, 20.0f, 30.0f, 0, 0), kActionNone);
    EXPECT_EQ(view.zoom, before.zoom);
    EXPECT_EQ(view.lastquat, before.lastquat);
    EXPECT_EQ(view.spin, before.spin);
  }
}

}  // namespace
}  // namespace rvx
