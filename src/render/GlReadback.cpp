// OpenGL read-back helpers.
#include "GlReadback.h"

#include "ModelView.h"

namespace rvx {

Matrix16 ReadModelViewMatrix(const ViewState& view) {
  // Rebuilt from the view first, so the result does not depend on what the caller left loaded.
  recalcModelView(view);
  Matrix16 m{};
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

std::vector<std::uint8_t> ReadFramePixels(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Three bytes per pixel, multiplied in size_t: 1920 x 1080 gives 6220800 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3u);
  GLint previousAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  // Alignment 1 keeps rows unpadded: at 4, a 5-pixel row of 15 bytes would take 16 and overrun the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
  return pixels;
}

std::string GetGLString(GLenum name) {
  const GLubyte* text = glGetString(name);
  // glGetString may return null, and a std::string cannot be built from it.
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text));
}

}  // namespace rvx
