// The picture in the 3D window as an uncompressed 24-bit TGA file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace rvx {

inline constexpr const char* kDefaultTgaFileName = "ZEZ_picture.tga";
inline constexpr std::size_t kTgaHeaderSize = 18;
// Width and height are stored in two bytes each.
inline constexpr std::int32_t kTgaLargestSide = 65535;

// The fixed 18-byte header for a picture of this size (true colour, 24 bits, origin at the
// lower left). Throws RvxError for a width or height outside 1..65535.
std::array<std::uint8_t, kTgaHeaderSize> TgaHeader(std::int32_t width, std::int32_t height);

// The whole file: header, then the pixels as blue, green, red, bottom row first. rgb holds the
// pixels as glReadPixels gives them with GL_PACK_ALIGNMENT 1: red, green, blue, bottom row
// first, rows packed tightly. Throws RvxError for a size outside 1..65535 or a buffer that is
// not width * height * 3 bytes long.
std::string TgaFileBytes(std::int32_t width, std::int32_t height,
                         std::span<const std::uint8_t> rgb);

// Replaces the file at path with the picture in one step; on any failure (a bad size, a path
// that cannot be written) throws RvxError naming the path and writes nothing.
void WriteTgaImage(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint8_t> rgb);

}  // namespace rvx
