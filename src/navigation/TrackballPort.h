// Virtual trackball: drags become unit quaternions, quaternions become rotation matrices.
// Pure arithmetic, no OpenGL. Quaternions keep the scalar part last; matrices are column order.
#pragma once

#include <array>

#include "ViewState.h"

namespace rvx {

using Matrix16 = std::array<float, 16>;

// Rotation matrix of a unit quaternion, in the element order OpenGL's matrix calls read.
Matrix16 RotationMatrix(const Quaternion& q);

// Height of window point (x, y) lifted onto a sphere of radius r that blends into a hyperbola.
float ProjectToSphere(float r, float x, float y);

// Rotation for a drag step from (p1x, p1y) to (p2x, p2y), normalised window coordinates in
// [-1, 1], y upwards. Coincident points give the identity (0, 0, 0, 1).
void DragRotation(Quaternion& q, float p1x, float p1y, float p2x, float p2y);

// dest = q1 composed after q2, renormalised; dest may be q2 itself.
void ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest);
void NormalizeQuaternion(Quaternion& q);
void AxisAngleToQuaternion(std::array<float, 4>& axis, float angle, Quaternion& q);

// One turn of the spin: composes the spin increment into the current rotation.
// (The caller repaints.)
void SpinStep(ViewState& view);

// The model-view matrix R * T * S that the view state describes: a model point v lands at
// R(zoom * v + t).
Matrix16 ModelViewMatrix(const ViewState& view);

}  // namespace rvx
