// Reading the command-line request: stereo switches off the front, the rest is the map path.
#pragma once

#include <optional>
#include <string>

namespace rvx {

struct StartupRequest {
  std::string stereoMode;  // "NoStereo", "StereoHW" or "StereoInterlaced"
  std::string mapPath;     // empty: ask with the Open dialog
};

// Takes "-StereoHW" and then "-StereoInterlaced" (each with one separator character) off the
// front of the request, case-sensitively; the rest is the map path, untouched.
// currentMode is the mode so far ("Nothing" before the first request of the run).
StartupRequest ParseRequest(std::string request, const std::string& currentMode);

// The deliverable's forced stereo mode, if it has one, replaces the command line's choice.
std::string ApplyForcedStereoMode(const std::string& chosen, const std::string& forced);

// The text after the program name, as one string: the arguments joined with single blanks.
std::string JoinArguments(int argc, char** argv);

}  // namespace rvx
