#include "StartupRequest.h"

namespace rvx {
namespace {

// Drops a switch and the one character after it; what is left is the new request.
std::string AfterSwitch(const std::string& request, std::size_t switchLength) {
  return request.size() > switchLength + 1 ? request.substr(switchLength + 1) : std::string();
}

}  // namespace

StartupRequest ParseRequest(std::string request, const std::string& currentMode) {
  static const std::string kHardware = "-StereoHW";
  static const std::string kInterlaced = "-StereoInterlaced";
  std::string mode = currentMode;
  if (request.compare(0, kHardware.size(), kHardware) == 0) {
    mode = "StereoHW";
    request = AfterSwitch(request, kHardware.size());
  }
  if (request.compare(0, kInterlaced.size(), kInterlaced) == 0) {
    mode = "StereoInterlaced";
    request = AfterSwitch(request, kInterlaced.size());
  }
  if (mode == "Nothing" || mode.empty()) mode = "NoStereo";
  return {mode, request};
}

std::string ApplyForcedStereoMode(const std::string& chosen, const std::string& forced) {
  return forced.empty() ? chosen : forced;
}

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace rvx
