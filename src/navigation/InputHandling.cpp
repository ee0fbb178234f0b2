// Pointer and key rules of the 3D view.
#include "InputHandling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "TrackballPort.h"

namespace rvx {
namespace {

// Rounds a pixel coordinate into a 16-bit slot; a value that does not fit (or is not a number)
// leaves the slot as it was, as the press handler's carry-on-after-error rule does.
void StorePixel(float value, std::int16_t& slot) {
  const float rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) return;
  slot = static_cast<std::int16_t>(rounded);
}

// Window x in pixels to [-1, 1], left to right.
float NormalisedX(float x, float width) { return (2.0f * x - width) / width; }
// Window y in pixels (downwards) to [-1, 1], bottom to top.
float NormalisedY(float y, float height) { return (height - 2.0f * y) / height; }

void AddScaled(std::array<float, 3>& translation, float scale, float ax, float ay, float az) {
  translation[0] += scale * ax;
  translation[1] += scale * ay;
  translation[2] += scale * az;
}

// The highest contour plane: nz rounded to the nearest whole number, at least plane 1.
std::int32_t TopPlane(const MapHeader& header) {
  const float top = std::nearbyint(header.nz);
  if (!(top >= 1.0f)) return 1;
  if (top > 32767.0f) return 32767;
  return static_cast<std::int32_t>(top);
}

}  // namespace

int HandleMouseDown(ViewState& view, int button, int shift, float x, float y) {
  if (button == kLeftButton) {
    view.spin = false;
    view.rotateDrag = true;
    StorePixel(x, view.lastX);
    StorePixel(y, view.lastY);
    view.zoomDrag = shift == kShiftAlone;
    return kActionNone;
  }
  if (button == kRightButton) return kActionPick;
  return kActionNone;
}

int HandleMouseUp(ViewState& view, int button) {
  if (button == kLeftButton) {
    view.rotateDrag = false;
    view.zoomDrag = false;
  }
  return kActionNone;
}

int HandleMouseMove(ViewState& view, float x, float y, int width, int height) {
  if (!view.zoomDrag && !view.rotateDrag) return kActionNone;
  // A window without area has no normalised coordinates; the move would only spread NaN.
  if (width < 1 || height < 1) return kActionNone;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  if (view.zoomDrag) {
    view.zoom = view.zoom * ((static_cast<float>(view.lastY) - y) / h + 1.0f);
    StorePixel(x, view.lastX);
    StorePixel(y, view.lastY);
    return kActionRepaint;
  }
  // The drag only replaces the spin increment; the main loop's spin step turns the model.
  DragRotation(view.lastquat, NormalisedX(static_cast<float>(view.lastX), w),
               NormalisedY(static_cast<float>(view.lastY), h), NormalisedX(x, w),
               NormalisedY(y, h));
  StorePixel(x, view.lastX);
  StorePixel(y, view.lastY);
  view.spin = true;
  return kActionNone;
}

int HandleKeyDown(ViewState& view, int keyCode) {
  view.spin = false;
  const Matrix16 m = RotationMatrix(view.curquat);
  // Screen x and y expressed in model coordinates: the translation lives in model space.
  switch (keyCode) {
    case kKeyLeft:
      AddScaled(view.translation, kMoveStep, m[0], m[4], m[8]);
      break;
    case kKeyUp:
      AddScaled(view.translation, -kMoveStep, m[1], m[5], m[9]);
      break;
    case kKeyRight:
      AddScaled(view.translation, -kMoveStep, m[0], m[4], m[8]);
      break;
    case kKeyDown:
      AddScaled(view.translation, kMoveStep, m[1], m[5], m[9]);
      break;
    case kKeyEscape:
      return kActionRepaint | kActionUnload;
    default:
      break;
  }
  return kActionRepaint;
}

int HandleKeyPress(ViewState& view, DisplaySettings& display, const MapHeader& header,
                   int character) {
  view.spin = false;
  const Matrix16 m = RotationMatrix(view.curquat);
  const std::int32_t top = TopPlane(header);
  switch (character) {
    case 'h':
      return kActionRepaint | kActionShowControlPanel;
    case 'q':
      return kActionRepaint | kActionUnload;
    case 'a':
      AddScaled(view.translation, kMoveStep, m[2], m[6], m[10]);
      break;
    case 's':
      AddScaled(view.translation, -kMoveStep, m[2], m[6], m[10]);
      break;
    case 'c':
      view.translation = {0.0f, 0.0f, 0.0f};
      view.zoom = 1.0f;
      break;
    case 'x':
      SetView(view, "X");
      break;
    case 'y':
      SetView(view, "Y");
      break;
    case 'z':
      SetView(view, "Z");
      break;
    case 'f':
      return kActionRepaint | kActionFitView;
    case '-':
    case '+': {
      // At a bound the plane stays, yet the contours are still extracted again.
      const std::int32_t step = character == '+' ? 1 : -1;
      const std::int32_t plane = std::clamp<std::int32_t>(display.ContourLayer + step, 1, top);
      display.ContourLayer = static_cast<std::int16_t>(plane);
      return kActionRepaint | kActionUpdateLayerBox | kActionGenerateFields;
    }
    default:
      break;
  }
  return kActionRepaint;
}

void SetView(ViewState& view, std::string_view direction) {
  view.rotateDrag = false;
  view.zoomDrag = false;
  view.spin = false;
  const float s = static_cast<float>(std::sqrt(0.5));
  if (direction == "X") {
    view.curquat = {0.0f, s, s, 0.0f};
  } else if (direction == "Y") {
    view.curquat = {s, 0.0f, s, 0.0f};
  } else if (direction == "Z") {
    view.curquat = {s, s, 0.0f, 0.0f};
  }
  view.translation = {0.0f, 0.0f, 0.0f};
}

}  // namespace rvx
