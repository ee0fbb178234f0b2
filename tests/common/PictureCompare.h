// Pictures as the image tests look at them: a TGA file read back into RGB pixels (row 0 at the
// top, whichever row order the file has), and the comparisons those tests make, as gtest
// assertions that say where two pictures part.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rvx::test {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> rgb;  // red, green, blue; row 0 at the top

  bool empty() const { return rgb.empty(); }
  const std::array<int, 3>& at(int x, int yFromTop) const {
    return rgb[static_cast<std::size_t>(yFromTop * width + x)];
  }
  // Pixels the scene drew on the black background: some channel above `level`.
  std::vector<bool> DrawnMask(int level) const {
    std::vector<bool> mask(rgb.size());
    for (std::size_t i = 0; i < rgb.size(); ++i)
      mask[i] = std::max({rgb[i][0], rgb[i][1], rgb[i][2]}) > level;
    return mask;
  }
  // Channel values above `level` over the whole picture (a pixel counts once per bright
  // channel): how much of the scene is there at all.
  long BrightChannels(int level) const {
    long n = 0;
    for (const auto& pixel : rgb)
      for (int channel : pixel) n += channel > level;
    return n;
  }
};

// An uncompressed true-colour TGA (24 or 32 bits, either row order) from its bytes; an empty
// picture when the bytes are not one or end early.
inline Picture TgaPicture(const std::string& b) {
  auto byte = [&b](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(b[i])); };
  Picture p;
  if (b.size() < 18 || byte(2) != 2) return p;
  p.width = byte(12) + 256 * byte(13);
  p.height = byte(14) + 256 * byte(15);
  const std::size_t pixelSize = static_cast<std::size_t>(byte(16) / 8);
  const bool topFirst = (byte(17) & 0x20) != 0;
  const std::size_t start = 18 + static_cast<std::size_t>(byte(0));
  if (pixelSize < 3 || b.size() < start + pixelSize * static_cast<std::size_t>(p.width * p.height))
    return Picture{};
  p.rgb.resize(static_cast<std::size_t>(p.width * p.height));
  for (int row = 0; row < p.height; ++row) {
    const int y = topFirst ? row : p.height - 1 - row;
    for (int x = 0; x < p.width; ++x) {
      const std::size_t i = start + pixelSize * static_cast<std::size_t>(row * p.width + x);
      p.rgb[static_cast<std::size_t>(y * p.width + x)] = {byte(i + 2), byte(i + 1), byte(i)};
    }
  }
  return p;
}

inline Picture ReadTgaPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return TgaPicture(
      std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Same size and every pixel the same; otherwise says how many pixels differ and the first one.
inline ::testing::AssertionResult SamePictures(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) {
    return ::testing::AssertionFailure() << "sizes differ: " << a.width << " x " << a.height
                                         << " and " << b.width << " x " << b.height;
  }
  if (a.empty()) return ::testing::AssertionFailure() << "no picture";
  long differ = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    if (a.rgb[i] != b.rgb[i] && differ++ == 0) first = i;
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  const auto w = static_cast<std::size_t>(a.width);
  const auto& p = a.rgb[first];
  const auto& q = b.rgb[first];
  return ::testing::AssertionFailure()
         << differ << " pixels differ, the first at (" << first % w << ", " << first / w
         << ") from the top left: " << p[0] << " " << p[1] << " " << p[2] << " against " << q[0]
         << " " << q[1] << " " << q[2];
}

// Share of the pixels drawn in `a` (a channel above `level`) that have a pixel drawn in `b`
// within `reach` pixels: where lines are drawn differently, positions still compare.
inline double ShareDrawnNear(const Picture& a, const Picture& b, int level, int reach) {
  const std::vector<bool> ma = a.DrawnMask(level), mb = b.DrawnMask(level);
  const int w = a.width, h = a.height;
  long drawn = 0, near = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!ma[static_cast<std::size_t>(y * w + x)]) continue;
      ++drawn;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy)
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < w && v < h && mb[static_cast<std::size_t>(v * w + u)];
        }
      near += found;
    }
  }
  return drawn ? static_cast<double>(near) / static_cast<double>(drawn) : 0.0;
}

// Both pictures the same size and each one's drawn pixels, all but a share of 1 - `share`, near
// drawn pixels of the other.
inline ::testing::AssertionResult DrawnInTheSamePlaces(const Picture& a, const Picture& b,
                                                       int level, int reach, double share) {
  if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) {
    return ::testing::AssertionFailure() << "sizes differ or no picture: " << a.width << " x "
                                         << a.height << " and " << b.width << " x " << b.height;
  }
  const double ab = ShareDrawnNear(a, b, level, reach);
  const double ba = ShareDrawnNear(b, a, level, reach);
  if (ab >= share && ba >= share) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "drawn within " << reach << " pixels of the other: " << ab << " of the first, " << ba
         << " of the second, " << share << " wanted";
}

}  // namespace rvx::test
