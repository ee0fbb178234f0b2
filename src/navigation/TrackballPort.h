// Virtual trackball: drags become unit quaternions, quaternions become rotation matrices.
// Pure arithmetic, no OpenGL. Quaternions keep the scalar part last; matrices are column order.
#pragma once

#include "Matrix16.h"
#include "ViewState.h"

namespace rvx {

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

// The view a freshly loaded map starts with: no rotation, no spin increment, no translation,
// zoom 1, no drag and no spin. The last pointer position is left as it is.
void ResetView(ViewState& view);

// Vector helpers on 4-element arrays: elements 0..2 are the vector, element 3 is carried along
// only by VecCopy.
using Vec4 = std::array<float, 4>;
void VecZero(Vec4& v);
void VecSet(Vec4& v, float x, float y, float z);
void VecSub(const Vec4& a, const Vec4& b, Vec4& dst);
void VecCopy(const Vec4& src, Vec4& dst);
void VecCross(const Vec4& a, const Vec4& b, Vec4& dst);
float VecLength(const Vec4& v);
void VecScale(Vec4& v, float s);
void VecNormalize(Vec4& v);
float VecDot(const Vec4& a, const Vec4& b);
void VecAdd(const Vec4& a, const Vec4& b, Vec4& dst);
// arcsin by way of arctan, exact at t = 1 (a half-turn drag).
float ArcSine(float t);

}  // namespace rvx
