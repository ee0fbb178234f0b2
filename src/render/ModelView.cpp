// Model-view from the trackball rotation, the translation and the zoom.
#include "ModelView.h"

#include <GL/gl.h>

#include "TrackballPort.h"

namespace rvx {

void recalcModelView(const ViewState& view) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const Matrix16 rotation = RotationMatrix(view.curquat);
  glMultMatrixf(rotation.data());
  if (view.zoom == 1.0f) {
    glDisable(GL_NORMALIZE);
  } else {
    glEnable(GL_NORMALIZE);
  }
  glTranslatef(view.translation[0], view.translation[1], view.translation[2]);
  glScalef(view.zoom, view.zoom, view.zoom);
}

}  // namespace rvx
