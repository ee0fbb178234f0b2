// One frame for each stereo technique, and the window-size bookkeeping behind it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IntrlaceStencil.h"
#include "Scene.h"
#include "StereoMode.h"
#include "StereoProjection.h"
#include "ViewState.h"

namespace rvx {

// OpenGL error codes already shown to the user this run. A failing state (for example stereo
// buffers the display does not have) raises the same error on every frame; one box per frame
// would leave no way to use the program, so each code is shown once and logged every time.
struct GlWarningLog {
  std::vector<int> shownCodes;
};

// Where a frame tells of a pending OpenGL error whose code was not shown before this run; the
// main window shows GlErrorWarning(code) in a message box.
class GlErrorReport {
 public:
  virtual ~GlErrorReport() = default;
  virtual void NewGlError(int code) = 0;
};

// "Warning: OpenGL error nuber: 1280" for code 1280.
std::string GlErrorWarning(int code);

// Draws one frame: reports a pending OpenGL error (a new code to errors, a repeated one only to
// stderr), then draws one eye (NoStereo) or both eyes
// (StereoHW into back-left and back-right, StereoInterlaced through the stencil mask) and calls
// swapBuffers (may be empty).
// mask (interlaced only, may be null): the window's mask record; the mask is drawn first when
// the stencil buffer may not hold it, and a new mask is drawn again with a second frame after
// the first swap. swapEyes gives the left eye's picture to the right buffer or rows and the
// right eye's to the left ones, for displays wired the other way round.
void RenderFrame(StereoMode stereoMode, const AspectFactors& aspect, const ViewState& view,
                 Scene& scene, const SceneInputs& inputs, GlErrorReport& errors,
                 GlWarningLog& warnings, const std::function<void()>& swapBuffers,
                 InterlaceMask* mask = nullptr, bool swapEyes = false);

// New inner window size in pixels: sets the viewport, redraws the interlace mask when needed and
// returns the aspect factors. A zero or negative side (minimised window) counts as 1 x 1. The
// caller repaints afterwards. With a mask record the mask takes the new size, keeps its first
// row and is drawn afresh.
AspectFactors ResizeView(int width, int height, StereoMode stereoMode,
                         InterlaceMask* mask = nullptr);

}  // namespace rvx
