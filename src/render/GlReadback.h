// Reading state and pixels back from OpenGL, for export, picking and the About window.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TrackballPort.h"
#include "ViewState.h"

namespace rvx {

// The model-view matrix that recalcModelView builds for the view, as OpenGL holds it (column
// order). Leaves that matrix loaded.
Matrix16 ReadModelViewMatrix(const ViewState& view);

// The current read buffer's w x h pixels from the lower left corner as RGB bytes, bottom row
// first, rows packed without padding. Empty for a non-positive size.
std::vector<std::uint8_t> ReadFramePixels(int width, int height);

// glGetString as text, for example GL_VENDOR or GL_VERSION; empty when OpenGL returns nothing.
std::string GetGLString(GLenum name);

}  // namespace rvx
