// The view (rotation, spin, translation, zoom, drag state) and the peak list, held by the main
// window and passed by reference.
#pragma once

#include <array>
#include <cstdint>

#include "MapModel.h"

namespace rvx {

// Quaternions keep the vector part in [0..2] and the scalar part in [3].
using Quaternion = std::array<float, 4>;

struct ViewState {
  Quaternion curquat{0.0f, 0.0f, 0.0f, 1.0f};   // current rotation, unit length
  Quaternion lastquat{0.0f, 0.0f, 0.0f, 0.0f};  // spin increment from the last drag step
  std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
  float zoom = 1.0f;
  bool rotateDrag = false;
  bool zoomDrag = false;
  bool spin = false;
  std::int16_t lastX = 0;
  std::int16_t lastY = 0;
};

inline constexpr std::int32_t kMaxPeaks = 200;

// Confirmed peaks in display coordinates; size() is the peak count (0..200).
struct PeakList {
  std::array<Vec3, kMaxPeaks> positions{};
  std::int32_t count = 0;
};

}  // namespace rvx
