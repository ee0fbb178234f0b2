// Pointer and key rules of the 3D view: how each event changes the view state and the contour
// plane, and what the main window must do afterwards. Knows no window system.
#pragma once

#include <string_view>

#include "MapModel.h"
#include "ViewState.h"

namespace rvx {

// What the main window does after an event; handlers return an OR of these flags.
enum InputAction : int {
  kActionNone = 0,
  kActionRepaint = 1 << 0,
  // Run GenerateFields (which also invalidates the scene list).
  kActionGenerateFields = 1 << 1,
  // Write the new ContourLayer into the control panel's layer box.
  kActionUpdateLayerBox = 1 << 2,
  kActionShowControlPanel = 1 << 3,
  // Unload the main window (the orderly end of the program, with its peak-file save).
  kActionUnload = 1 << 4,
  // Pick at the pointer position of the press, with the current picking mode.
  kActionPick = 1 << 5,
  // Centre the map box and zoom so that all of it shows ("f").
  kActionFitView = 1 << 7,
};

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kShiftAlone = 1;

inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;

// Model units that one move key shifts the model by.
inline constexpr float kMoveStep = 0.3f;

// Button press at window pixel (x, y), y downwards. shift is the shift state: 1 for Shift alone.
int HandleMouseDown(ViewState& view, int button, int shift, float x, float y);
int HandleMouseUp(ViewState& view, int button);
// Pointer move to (x, y) in a client area of width x height whole pixels.
int HandleMouseMove(ViewState& view, float x, float y, int width, int height);
// Key-down with a virtual-key code (37..40 arrows, 27 Escape).
int HandleKeyDown(ViewState& view, int keyCode);
// Character typed; ContourLayer is kept within 1..nz.
int HandleKeyPress(ViewState& view, DisplaySettings& display, const MapHeader& header,
                   int character);

// Snaps the model to the axis view "X", "Y" or "Z" (any other text keeps the rotation), clears
// drag and spin and the translation, keeps the zoom. The caller repaints.
void SetView(ViewState& view, std::string_view direction);

}  // namespace rvx
