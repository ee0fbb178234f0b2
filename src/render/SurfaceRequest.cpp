// Framebuffer requests per stereo technique.
#include "SurfaceRequest.h"

namespace rvx {

SurfaceRequest SurfaceRequestFor(StereoMode stereoMode) {
  // Starts from the defaults: double-buffered 5/6/5 colour with 16-bit depth, no stencil and no
  // stereo; NoStereo returns them unchanged.
  SurfaceRequest request;
  if (stereoMode == StereoMode::StereoHW) {
    request.stereo = true;
  } else if (stereoMode == StereoMode::StereoInterlaced) {
    // A single stencil bit is enough for the alternate-row mask.
    request.stencilBits = 1;
  }
  return request;
}

}  // namespace rvx

namespace rvx {

StereoModeInUse ModeForGrantedBuffers(StereoMode requested, bool stereo, int stencilBits) {
  // Only a missing buffer forces a fallback: StereoInterlaced with stencilBits 0 gives NoStereo
  // and the stencil message, while NoStereo, or a mode whose buffers were granted, comes back with
  // an empty message.
  if (requested == StereoMode::StereoHW && !stereo)
    return {StereoMode::NoStereo,
            "Quad-buffered stereo is not available on this display; showing mono."};
  if (requested == StereoMode::StereoInterlaced && stencilBits < 1)
    return {StereoMode::NoStereo,
            "Interlaced stereo needs a stencil buffer, which this display does not give; "
            "showing mono."};
  return {requested, ""};
}

}  // namespace rvx
