// The picture in the 3D window as a PNG file, written with Qt's image writer.
#include "PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "RvxError.h"
#include "SafeFileWrite.h"

namespace rvx {

// Shorter paths cannot end in ".png". The last four characters are lowered and compared, so
// "Shot.PNG" counts.
bool IsPngPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  // The cast to unsigned char keeps std::tolower away from negative char values, for which it is
  // undefined.
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".png";
}

std::string PngFileBytes(std::int32_t width, std::int32_t height,
                         std::span<const std::uint8_t> rgb) {
  if (width < 1 || height < 1) {
    throw RvxError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels cannot be saved");
  }
  // Pixels are three bytes with no row padding, counted in size_t so that width * height cannot
  // overflow int32: 640 x 480 needs 1920-byte rows and 921600 bytes in all.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (rgb.size() != rowBytes * static_cast<std::size_t>(height)) {
    throw RvxError("the pixel buffer holds " + std::to_string(rgb.size()) + " bytes, " +
                   std::to_string(rowBytes * static_cast<std::size_t>(height)) + " expected");
  }
  QImage image(width, height, QImage::Format_RGB888);
  // QImage gives a null image when it cannot allocate its pixels.
  if (image.isNull()) throw RvxError("no memory for a picture of this size");
  // OpenGL gives the bottom row first; PNG stores the top row first.
  for (std::int32_t row = 0; row < height; ++row) {
    // Image row 0 takes the last source row: for height 480, it copies from offset 479 * rowBytes.
    const std::size_t source = static_cast<std::size_t>(height - 1 - row) * rowBytes;
    // The copy goes row by row because QImage pads each scan line to 32-bit alignment, so its rows
    // may be longer than rowBytes.
    std::memcpy(image.scanLine(row), rgb.data() + source, rowBytes);
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  // Encoding into memory means the file is touched only after the whole PNG exists.
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    throw RvxError("the PNG encoder failed: " + writer.errorString().toStdString());
  }
  // The explicit length keeps the zero bytes of the PNG data in the string.
  return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

void WritePngImage(const std::string& path, std::int32_t width, std::int32_t height,
                   std::span<const std::uint8_t> rgb) {
  std::string bytes;
  try {
    bytes = PngFileBytes(width, height, rgb);
  } catch (const RvxError& error) {
    // The path is prefixed, giving, for example, "shot.png: a picture of 0 x 480 pixels cannot be
    // saved".
    throw RvxError(path + ": " + error.what());
  }
  WriteFileAtomically(path, bytes);
}

}  // namespace rvx
