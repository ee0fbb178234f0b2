// Framebuffer requests per stereo technique.
#include "SurfaceRequest.h"

namespace rvx {

SurfaceRequest SurfaceRequestFor(StereoMode stereoMode) {
  SurfaceRequest request;
  if (stereoMode == StereoMode::StereoHW) {
    request.stereo = true;
  } else if (stereoMode == StereoMode::StereoInterlaced) {
    request.stencilBits = 1;
  }
  return request;
}

}  // namespace rvx
