// Framebuffer requests per stereo technique.
#include "SurfaceRequest.h"

namespace rvx {

SurfaceRequest SurfaceRequestFor(const std::string& stereoMode) {
  SurfaceRequest request;
  if (stereoMode == "StereoHW") {
    request.stereo = true;
  } else if (stereoMode == "StereoInterlaced") {
    request.stencilBits = 1;
  }
  return request;
}

}  // namespace rvx
