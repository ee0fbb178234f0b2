// Start-up OpenGL state.
#include "GLinicializace.h"

#include <GL/gl.h>

namespace rvx {

void SetupDepth() {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_DITHER);
  glDepthFunc(GL_LESS);
  glClearDepth(1.0);
  // With colour material on, later glColor calls also set the lit material, so SetAtomColor
  // colours lit spheres.
  glEnable(GL_COLOR_MATERIAL);
}

void SetupLights() {
  const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // w = 0 makes light 0 directional, shining along +Z.
  const GLfloat position[4] = {0.0f, 0.0f, 100.0f, 0.0f};
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 50.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

void SetClearColour(float red, float green, float blue) { glClearColor(red, green, blue, 0.0f); }

}  // namespace rvx
