// Interlace mask: one-pixel lines through the centres of every second pixel row.
#include "IntrlaceStencil.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace rvx {

void DrawInterlaceMask(std::int32_t w, std::int32_t h, int firstRow) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per pixel with pixel centres at half units: a line at row y + 0.5 hits exactly
  // pixel row y. Shrinking the ortho range by a fraction of a pixel instead lets rounding drop
  // rows on some rasterisers.
  gluOrtho2D(0.0, static_cast<GLdouble>(w), 0.0, static_cast<GLdouble>(h));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  glDrawBuffer(GL_BACK);
  glEnable(GL_STENCIL_TEST);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  glDisable(GL_DEPTH_TEST);
  glStencilFunc(GL_ALWAYS, 1, 1);

  glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
  glLineWidth(1.0f);
  const GLfloat right = static_cast<GLfloat>(w);
  glBegin(GL_LINES);
  for (std::int32_t y = firstRow & 1; y < h; y += 2) {
    const GLfloat rowCentre = static_cast<GLfloat>(y) + 0.5f;
    glVertex2f(0.0f, rowCentre);
    glVertex2f(right, rowCentre);
  }
  glEnd();

  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glFlush();
}

int OddScreenRowsFirstRow(std::int32_t screenTop, std::int32_t h) {
  // Bottom row 0 lies on screen row screenTop + h - 1; row y on screenTop + h - 1 - y.
  const std::int64_t bottomScreenRow = std::int64_t{screenTop} + h - 1;
  return (bottomScreenRow & 1) ? 0 : 1;
}

void WantInterlaceMask(InterlaceMask& mask, std::int32_t w, std::int32_t h, int firstRow) {
  if (w <= 0 || h <= 0) {
    w = 1;
    h = 1;
  }
  mask.width = w;
  mask.height = h;
  mask.firstRow = firstRow & 1;
}

void InvalidateInterlaceMask(InterlaceMask& mask) {
  mask.drawnFirstRow = -1;
  mask.settled = false;
}

bool EnsureInterlaceMask(InterlaceMask& mask) {
  if (mask.drawnFirstRow == mask.firstRow && mask.drawnWidth == mask.width &&
      mask.drawnHeight == mask.height)
    return false;
  if (mask.drawnWidth != mask.width || mask.drawnHeight != mask.height) mask.settled = false;
  DrawInterlaceMask(mask.width, mask.height, mask.firstRow);
  mask.drawnWidth = mask.width;
  mask.drawnHeight = mask.height;
  mask.drawnFirstRow = mask.firstRow;
  return true;
}

}  // namespace rvx
