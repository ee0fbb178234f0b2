// Runs a viewer program: start-up, the main loop and tear-down. forcedStereoMode is "" for
// none, else "StereoHW" or "StereoInterlaced".
#pragma once

namespace rvx {

int RunViewer(int argc, char** argv, const char* forcedStereoMode);

}  // namespace rvx
