// What framebuffer each stereo technique asks the window system for; the app maps it onto its own
// format type and checks what it got.
#pragma once

#include <string>

#include "StereoMode.h"

namespace rvx {

struct SurfaceRequest {
  bool doubleBuffer = true;
  // 16-bit colour as 5/6/5; no alpha, accumulation or auxiliary buffers.
  int redBits = 5;
  int greenBits = 6;
  int blueBits = 5;
  int alphaBits = 0;
  int depthBits = 16;
  int stencilBits = 0;  // 1 for the interlace line mask
  bool stereo = false;  // left and right back buffers
};

// The request for a stereo mode: stereo buffers for StereoHW, a 1-bit stencil for
// StereoInterlaced, the mono request for NoStereo.
SurfaceRequest SurfaceRequestFor(StereoMode stereoMode);

}  // namespace rvx

namespace rvx {

// The stereo mode a window can draw with the buffers the platform gave, and what to tell the
// user when that is not the mode asked for (empty when it is).
struct StereoModeInUse {
  StereoMode mode = StereoMode::NoStereo;
  std::string message;
};

// StereoHW without stereo buffers and StereoInterlaced without a stencil bit fall back to
// NoStereo; every other request keeps its mode.
StereoModeInUse ModeForGrantedBuffers(StereoMode requested, bool stereo, int stencilBits);

}  // namespace rvx
