// Interlace mask: one-pixel lines through the centres of the even pixel rows.
#include "IntrlaceStencil.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace rvx {

void DrawInterlaceMask(std::int32_t w, std::int32_t h) {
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
  for (std::int32_t y = 0; y < h; y += 2) {
    const GLfloat rowCentre = static_cast<GLfloat>(y) + 0.5f;
    glVertex2f(0.0f, rowCentre);
    glVertex2f(right, rowCentre);
  }
  glEnd();

  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glFlush();
}

}  // namespace rvx
