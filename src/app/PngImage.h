// The picture in the 3D window as a PNG file, written with Qt's image writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rvx {

inline constexpr const char* kPngFilter = "PNG pictures (*.png)|*.png";

// True when the path names a PNG picture: it ends in ".png", in any mix of case.
bool IsPngPath(const std::string& path);

// The PNG file of a picture given as glReadPixels gives it (red, green, blue, bottom row first,
// rows packed tightly): the same pixels as the TGA picture, top row first as PNG stores them.
// Throws RvxError for a width or height below 1 or a buffer that is not width * height * 3
// bytes long, or when the encoder fails.
std::string PngFileBytes(std::int32_t width, std::int32_t height,
                         std::span<const std::uint8_t> rgb);

// Replaces the file at path with the picture in one step; on any failure throws RvxError naming
// the path and leaves the file as it was.
void WritePngImage(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint8_t> rgb);

}  // namespace rvx
