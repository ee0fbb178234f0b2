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

namespace rvx {

StereoModeInUse ModeForGrantedBuffers(const std::string& requested, bool stereo, int stencilBits) {
  if (requested == "StereoHW" && !stereo)
    return {"NoStereo", "Quad-buffered stereo is not available on this display; showing mono."};
  if (requested == "StereoInterlaced" && stencilBits < 1)
    return {"NoStereo",
            "Interlaced stereo needs a stencil buffer, which this display does not give; "
            "showing mono."};
  return {requested, ""};
}

}  // namespace rvx
