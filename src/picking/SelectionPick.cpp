// Selection-mode set-up and hit-record reading.
#include "SelectionPick.h"

#include <GL/glu.h>

#include "ModelView.h"

namespace rvx {

// Walks the records in order, each 3 header words (name count, min depth, max depth) followed by
// its names; the checks below keep at within wordCount, so wordCount - at never wraps.
std::vector<HitRecord> ReadHitRecords(const GLuint* words, std::size_t wordCount, GLint hits) {
  std::vector<HitRecord> records;
  if (hits <= 0) return records;
  std::size_t at = 0;
  for (GLint i = 0; i < hits; ++i) {
    if (wordCount - at < 3) return {};
    const std::size_t nameCount = words[at];
    // Names must fit in the words after this header, else the whole list is dropped rather than
    // cut short.
    if (nameCount > wordCount - at - 3) return {};
    HitRecord record;
    record.minDepth = words[at + 1];
    record.maxDepth = words[at + 2];
    if (nameCount > 0) {
      record.named = true;
      // The last name written is the innermost one. Example: words {2, d1, d2, 5, 9} give name 9,
      // and the next record starts at word 5.
      record.name = words[at + 3 + nameCount - 1];
    }
    records.push_back(record);
    at += 3 + nameCount;
  }
  return records;
}

void BeginSelection(float x, float y, const AspectFactors& aspect, const ViewState& view,
                    std::vector<GLuint>& buffer) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  buffer.assign(static_cast<std::size_t>(kSelectionWords) + 1u, 0u);
  glSelectBuffer(kSelectionWords, buffer.data());
  // The next paint enables again what its stereo technique needs.
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // OpenGL counts rows from the bottom, so y is flipped by the viewport height: height 600,
  // pointer y 100 gives 500.
  gluPickMatrix(static_cast<GLdouble>(x), static_cast<GLdouble>(viewport[3]) - y, 1.0, 1.0,
                viewport);
  Kamera(Eye::CentralPicking, aspect.x, aspect.y);

  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  recalcModelView(view);
}

GLint EndSelection() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glFlush();
  // Leaving selection mode is what yields the hit count for the records written since
  // glRenderMode(GL_SELECT).
  return glRenderMode(GL_RENDER);
}

}  // namespace rvx
