// Selection-mode set-up shared by the 2D and 3D picks, and the reading of OpenGL's hit records.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "StereoProjection.h"
#include "ViewState.h"

namespace rvx {

// Words handed to OpenGL for the hit records; the buffer itself has one word more.
inline constexpr GLsizei kSelectionWords = 30000;

// One hit record. name is the innermost name on the stack when the hit was recorded; a record
// written while the stack was empty has named == false.
struct HitRecord {
  GLuint minDepth = 0;
  GLuint maxDepth = 0;
  bool named = false;
  GLuint name = 0;
};

// Parses hits records from the first wordCount words, each record by its own name count. A
// negative hit count (the buffer overflowed) or records that run past wordCount give no records:
// a partial list would miscount the hits.
std::vector<HitRecord> ReadHitRecords(const GLuint* words, std::size_t wordCount, GLint hits);

// Hands buffer (resized to kSelectionWords + 1 words) to OpenGL, turns the stencil and depth tests
// off, enters selection mode with one name (0) on the stack, and sets a projection of one pixel
// around the pointer (x, y in window pixels, y downwards) times the central eye, and the model-view
// of view. The buffer must stay untouched until EndSelection.
void BeginSelection(float x, float y, const AspectFactors& aspect, const ViewState& view,
                    std::vector<GLuint>& buffer);

// Restores both matrices, leaves the model-view matrix selected, leaves selection mode and returns
// the hit count (negative when the buffer overflowed).
GLint EndSelection();

// Draws the named elements through draw() in selection mode at the pointer; returns the hits.
// hitCount, when given, receives OpenGL's own count (negative on an overflow).
template <typename Draw>
std::vector<HitRecord> SelectAt(float x, float y, const AspectFactors& aspect,
                                const ViewState& view, Draw&& draw, GLint* hitCount = nullptr) {
  std::vector<GLuint> buffer;
  BeginSelection(x, y, aspect, view, buffer);
  draw();
  const GLint hits = EndSelection();
  if (hitCount) *hitCount = hits;
  return ReadHitRecords(buffer.data(), static_cast<std::size_t>(kSelectionWords), hits);
}

}  // namespace rvx
