// Reading the command-line request: stereo switches off the front, the rest is the map path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "StereoMode.h"

namespace rvx {

struct StartupRequest {
  StereoMode stereoMode = StereoMode::NoStereo;
  std::string mapPath;  // empty: ask with the Open dialog
};

// Takes "-StereoHW" and then "-StereoInterlaced" (each with one separator character) off the
// front of the request, case-sensitively; the rest is the map path, untouched. Without a switch
// the mode is NoStereo.
StartupRequest ParseRequest(std::string request);

// The stereo mode a program forces, as compiled into it: none for "", otherwise the mode's name
// ("StereoHW", "StereoInterlaced"). Any other name throws RvxError.
std::optional<StereoMode> ParseForcedStereoMode(std::string_view name);

// The deliverable's forced stereo mode, if it has one, replaces the command line's choice.
StereoMode ApplyForcedStereoMode(StereoMode chosen, std::optional<StereoMode> forced);

// The text after the program name, as one string: the arguments joined with single blanks.
std::string JoinArguments(int argc, char** argv);

}  // namespace rvx
