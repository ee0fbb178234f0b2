// Header bytes, the red-blue exchange and the one-step write of a TGA picture.
#include "SaveOpenGLImage.h"

#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {
namespace {

void CheckSize(std::int32_t width, std::int32_t height) {
  // Zero, negative and oversized sides are rejected before any byte is computed, so each side fits
  // the two-byte fields below.
  if (width < 1 || height < 1 || width > kTgaLargestSide || height > kTgaLargestSide) {
    throw RvxError("cannot save a picture of " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels: a TGA picture needs a width and a height " +
                   "from 1 to 65535");
  }
}

}  // namespace

std::array<std::uint8_t, kTgaHeaderSize> TgaHeader(std::int32_t width, std::int32_t height) {
  CheckSize(width, height);
  std::array<std::uint8_t, kTgaHeaderSize> header{};
  header[2] = 2;  // uncompressed true colour
  // Colour map entry size: meaningless without a colour map, but readers of our files expect 24.
  header[7] = 24;
  // Sizes are stored low byte first: a width of 800 gives 32 in header[12] and 3 in header[13].
  // Bytes not set stay 0, meaning no image ID and no colour map.
  header[12] = static_cast<std::uint8_t>(width % 256);
  header[13] = static_cast<std::uint8_t>(width / 256);
  header[14] = static_cast<std::uint8_t>(height % 256);
  header[15] = static_cast<std::uint8_t>(height / 256);
  header[16] = 24;  // bits per pixel
  header[17] = 0;   // origin at the lower left, no alpha bits
  return header;
}

std::string TgaFileBytes(std::int32_t width, std::int32_t height,
                         std::span<const std::uint8_t> rgb) {
  const auto header = TgaHeader(width, height);
  const std::size_t pixelBytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
  // The buffer length must match exactly; a buffer padded to 4-byte rows would be rejected.
  if (rgb.size() != pixelBytes) {
    throw RvxError("cannot save a picture of " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels from " + std::to_string(rgb.size()) +
                   " bytes; " + std::to_string(pixelBytes) + " expected");
  }
  std::string bytes(kTgaHeaderSize + pixelBytes, '\0');
  for (std::size_t i = 0; i < kTgaHeaderSize; ++i) bytes[i] = static_cast<char>(header[i]);
  char* out = bytes.data() + kTgaHeaderSize;
  // Only bytes 0 and 2 of each pixel are exchanged, so pure red (255, 0, 0) becomes 0, 0, 255. The
  // rows keep their order, since both forms start at the bottom row.
  for (std::size_t i = 0; i < pixelBytes; i += 3) {
    out[i] = static_cast<char>(rgb[i + 2]);
    out[i + 1] = static_cast<char>(rgb[i + 1]);
    out[i + 2] = static_cast<char>(rgb[i]);
  }
  return bytes;
}

void WriteTgaImage(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint8_t> rgb) {
  std::string bytes;
  try {
    bytes = TgaFileBytes(width, height, rgb);
  } catch (const RvxError& error) {
    throw RvxError(path + ": " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace rvx
