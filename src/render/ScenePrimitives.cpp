// Box and sphere primitives, recorded into the scene list like any other drawing.
#include "ScenePrimitives.h"

#include <GL/gl.h>

namespace rvx {

// Passes the one edge to DrawBox for all three sides, so the cube is centred exactly as a box is.
void DrawCube(double edge) { DrawBox(edge, edge, edge); }

void DrawBox(double sizeX, double sizeY, double sizeZ) {
  // DrawBoxFaces builds from the origin up to (x, y, z), so shifting by minus half the size first
  // puts the box centre on the current origin; an edge of 2 spans -1 to 1 on each axis.
  glTranslated(-sizeX / 2.0, -sizeY / 2.0, -sizeZ / 2.0);
  DrawBoxFaces(sizeX, sizeY, sizeZ);
  // Shifts back by the same amounts rather than pushing and popping the matrix, so later drawing
  // starts from the model-view it had before.
  glTranslated(sizeX / 2.0, sizeY / 2.0, sizeZ / 2.0);
}

void DrawBoxFaces(double sizeX, double sizeY, double sizeZ) {
  const double x = sizeX;
  const double y = sizeY;
  const double z = sizeZ;
  // Corners run counter-clockwise seen from outside, matching the normals.
  glBegin(GL_QUADS);
  glNormal3d(0.0, 0.0, -1.0);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(0.0, y, 0.0);
  glVertex3d(x, y, 0.0);
  glVertex3d(x, 0.0, 0.0);

  glNormal3d(0.0, 0.0, 1.0);
  glVertex3d(0.0, 0.0, z);
  glVertex3d(x, 0.0, z);
  glVertex3d(x, y, z);
  glVertex3d(0.0, y, z);

  glNormal3d(0.0, 1.0, 0.0);
  glVertex3d(0.0, y, 0.0);
  glVertex3d(0.0, y, z);
  glVertex3d(x, y, z);
  glVertex3d(x, y, 0.0);

  glNormal3d(0.0, -1.0, 0.0);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(x, 0.0, 0.0);
  glVertex3d(x, 0.0, z);
  glVertex3d(0.0, 0.0, z);

  glNormal3d(1.0, 0.0, 0.0);
  glVertex3d(x, 0.0, 0.0);
  glVertex3d(x, y, 0.0);
  glVertex3d(x, y, z);
  glVertex3d(x, 0.0, z);

  glNormal3d(-1.0, 0.0, 0.0);
  glVertex3d(0.0, 0.0, 0.0);
  glVertex3d(0.0, 0.0, z);
  glVertex3d(0.0, y, z);
  glVertex3d(0.0, y, 0.0);
  glEnd();
}

void DrawSphere(GLUquadric* quadric, float radius, int divisions) {
  // A null quadric returns here, before gluSphere, so nothing is drawn.
  if (quadric == nullptr) return;
  gluSphere(quadric, radius, divisions, divisions);
}

}  // namespace rvx
