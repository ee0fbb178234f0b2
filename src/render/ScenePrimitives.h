// Small solids of the scene: boxes with outward normals and quadric spheres.
#pragma once

#include <GL/glu.h>

namespace rvx {

// Solid cube of the given edge centred on the current origin.
void DrawCube(double edge);

// Box of the given size centred on the current origin; the model-view is shifted and shifted
// back, so the matrix ends where it began (up to rounding).
void DrawBox(double sizeX, double sizeY, double sizeZ);

// One batch of six quads from (0,0,0) to (x,y,z), each with its outward unit normal.
void DrawBoxFaces(double sizeX, double sizeY, double sizeZ);

// Sphere of the quadric's style with slices = stacks = divisions.
void DrawSphere(GLUquadric* quadric, float radius, int divisions);

}  // namespace rvx
