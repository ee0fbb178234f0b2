/*
 * Reads the start-up request. Stereo switches are taken off the front of the joined command line,
 * and the rest is kept as the map path. A forced mode name, when it is not empty, overrides
 * whatever the command line chose.
 */
#include "StartupRequest.h"

#include "RvxError.h"

namespace rvx {
namespace {

// Drops a switch and the one character after it; what is left is the new request.
std::string AfterSwitch(const std::string& request, std::size_t switchLength) {
  // The character after the switch is dropped whatever it is. With "-StereoHW map.fou" and length
  // 9 the result is "map.fou"; "-StereoHW" alone leaves an empty path, so the Open dialog asks.
  return request.size() > switchLength + 1 ? request.substr(switchLength + 1) : std::string();
}

}  // namespace

StartupRequest ParseRequest(std::string request) {
  static const std::string kHardware = "-StereoHW";
  static const std::string kInterlaced = "-StereoInterlaced";
  StereoMode mode = StereoMode::NoStereo;
  // The two switches are tried in this order, and each one applies to what the other left.
  // "-StereoHW -StereoInterlaced m.fou" ends as StereoInterlaced with path "m.fou".
  if (request.compare(0, kHardware.size(), kHardware) == 0) {
    mode = StereoMode::StereoHW;
    request = AfterSwitch(request, kHardware.size());
  }
  if (request.compare(0, kInterlaced.size(), kInterlaced) == 0) {
    mode = StereoMode::StereoInterlaced;
    request = AfterSwitch(request, kInterlaced.size());
  }
  return {mode, request};
}

std::optional<StereoMode> ParseForcedStereoMode(std::string_view name) {
  // An empty name means nothing is forced; only names StereoModeFromName knows pass.
  if (name.empty()) return std::nullopt;
  const std::optional<StereoMode> mode = StereoModeFromName(name);
  if (!mode) throw RvxError("unknown stereo mode \"" + std::string(name) + "\"");
  return mode;
}

StereoMode ApplyForcedStereoMode(StereoMode chosen, std::optional<StereoMode> forced) {
  return forced.value_or(chosen);
}

std::string JoinArguments(int argc, char** argv) {
  std::string text;
  // Index 0, the program name, is skipped. Arguments are joined without quoting, so "a b" as one
  // argument reads the same as two.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace rvx
