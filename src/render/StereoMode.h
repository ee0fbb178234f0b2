// The stereo technique of a run, fixed once the command line has been read.
#pragma once

#include <optional>
#include <string_view>

namespace rvx {

enum class StereoMode {
  NoStereo,          // one central eye
  StereoHW,          // quad-buffered: back-left and back-right buffers
  StereoInterlaced,  // alternate pixel rows through the stencil mask
};

// The mode's own name, as About shows it: "NoStereo", "StereoHW" or "StereoInterlaced".
constexpr const char* StereoModeName(StereoMode mode) {
  switch (mode) {
    case StereoMode::NoStereo:
      return "NoStereo";
    case StereoMode::StereoHW:
      return "StereoHW";
    case StereoMode::StereoInterlaced:
      return "StereoInterlaced";
  }
  return "";
}

// The mode a name stands for, exactly as StereoModeName writes it (case-sensitive); nullopt for
// any other text.
constexpr std::optional<StereoMode> StereoModeFromName(std::string_view name) {
  for (StereoMode mode : {StereoMode::NoStereo, StereoMode::StereoHW, StereoMode::StereoInterlaced})
    if (name == StereoModeName(mode)) return mode;
  return std::nullopt;
}

}  // namespace rvx
