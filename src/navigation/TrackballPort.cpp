// Trackball arithmetic: virtual sphere, drag rotations, quaternion composition, model-view.
#include "TrackballPort.h"

#include <cmath>

namespace rvx {
namespace {

// Radius of the virtual sphere in normalised window units.
constexpr float kSphereRadius = 0.8f;
// 1/√2: the sphere is used up to d = r/√2, which is 0.5657 for r = 0.8; at that point the sphere
// height √(r² − r²/2) and the hyperbola height (r²/2)/d are both r/√2, so the two surfaces meet.
constexpr double kSphereSwitch = 0.707106781186548;
constexpr double kHyperbolaDivisor = 1.4142135623731;
// Twice the sphere radius: chord / (2r) is the sine of half the angle between two points on the
// sphere, and DragRotation doubles the arcsine of it.
constexpr double kChordDivisor = 1.6;
constexpr double kHalfPi = 1.5707963267948966;

}  // namespace

// Element q[3] is the scalar. Elements 0..3 form the first column and 12..14, the translation, are
// zero.
Matrix16 RotationMatrix(const Quaternion& q) {
  Matrix16 m{};
  m[0] = 1.0f - 2.0f * (q[1] * q[1] + q[2] * q[2]);
  m[1] = 2.0f * (q[0] * q[1] - q[2] * q[3]);
  m[2] = 2.0f * (q[2] * q[0] + q[1] * q[3]);
  m[3] = 0.0f;
  m[4] = 2.0f * (q[0] * q[1] + q[2] * q[3]);
  m[5] = 1.0f - 2.0f * (q[2] * q[2] + q[0] * q[0]);
  m[6] = 2.0f * (q[1] * q[2] - q[0] * q[3]);
  m[7] = 0.0f;
  m[8] = 2.0f * (q[2] * q[0] - q[1] * q[3]);
  m[9] = 2.0f * (q[1] * q[2] + q[0] * q[3]);
  m[10] = 1.0f - 2.0f * (q[1] * q[1] + q[0] * q[0]);
  m[11] = m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
  return m;
}

void VecZero(Vec4& v) { v[0] = v[1] = v[2] = 0.0f; }

void VecSet(Vec4& v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void VecSub(const Vec4& a, const Vec4& b, Vec4& dst) {
  for (int i = 0; i < 3; ++i) dst[i] = a[i] - b[i];
}

void VecCopy(const Vec4& src, Vec4& dst) { dst = src; }

void VecCross(const Vec4& a, const Vec4& b, Vec4& dst) {
  // Built aside so that dst may be a or b.
  Vec4 cross{0.0f, 0.0f, 0.0f, 0.0f};
  cross[0] = a[1] * b[2] - a[2] * b[1];
  cross[1] = a[2] * b[0] - a[0] * b[2];
  cross[2] = a[0] * b[1] - a[1] * b[0];
  VecCopy(cross, dst);
}

float VecLength(const Vec4& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void VecScale(Vec4& v, float s) {
  for (int i = 0; i < 3; ++i) v[i] = v[i] * s;
}

void VecNormalize(Vec4& v) { VecScale(v, 1.0f / VecLength(v)); }

float VecDot(const Vec4& a, const Vec4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void VecAdd(const Vec4& a, const Vec4& b, Vec4& dst) {
  for (int i = 0; i < 3; ++i) dst[i] = a[i] + b[i];
}

float ArcSine(float t) {
  // At t = 1 the arctan form would divide by zero, so the half-turn angle is returned directly.
  if (t == 1.0f) return static_cast<float>(kHalfPi);
  const double td = t;
  return static_cast<float>(std::atan(td / std::sqrt(1.0 - td * td)));
}

float ProjectToSphere(float r, float x, float y) {
  const float d = std::sqrt(x * x + y * y);
  const float sphereLimit = static_cast<float>(r * kSphereSwitch);
  if (sphereLimit <= d) {
    // Beyond the switch radius the sphere would drop off steeply; the hyperbola keeps drags near
    // the window edge smooth. d is at least 0.5656 here, never 0.
    const float t = static_cast<float>(r / kHyperbolaDivisor);
    return t * t / d;
  }
  return std::sqrt(r * r - d * d);
}

void DragRotation(Quaternion& q, float p1x, float p1y, float p2x, float p2y) {
  // Coincident points would give a zero cross product, so this returns the identity before the
  // axis is built.
  if (p1x == p2x && p1y == p2y) {
    VecZero(q);
    q[3] = 1.0f;
    return;
  }
  Vec4 p1{};
  Vec4 p2{};
  VecSet(p1, p1x, p1y, ProjectToSphere(kSphereRadius, p1x, p1y));
  VecSet(p2, p2x, p2y, ProjectToSphere(kSphereRadius, p2x, p2y));
  Vec4 axis{};
  // The operand order p2 × p1 sets the direction in which the model turns for a given drag.
  VecCross(p2, p1, axis);
  Vec4 chord{};
  VecSub(p1, p2, chord);
  // The chord length is never negative, so in practice only the upper clamp acts; it keeps ArcSine
  // inside its domain when hyperbola heights make the chord longer than 1.6.
  float t = static_cast<float>(VecLength(chord) / kChordDivisor);
  if (t > 1.0f) t = 1.0f;
  if (t < -1.0f) t = -1.0f;
  const float phi = 2.0f * ArcSine(t);
  AxisAngleToQuaternion(axis, phi, q);
}

void AxisAngleToQuaternion(std::array<float, 4>& axis, float angle, Quaternion& q) {
  // The caller's axis is normalised in place and changed.
  VecNormalize(axis);
  VecCopy(axis, q);
  VecScale(q, std::sin(angle / 2.0f));
  q[3] = std::cos(angle / 2.0f);
}

void ComposeRotations(const Quaternion& q1, const Quaternion& q2, Quaternion& dest) {
  // The vector part is w2·v1 + w1·v2 + v2 × v1 and the scalar part is w1·w2 − v1·v2, each built in
  // a temporary.
  Vec4 t1{};
  VecCopy(q1, t1);
  VecScale(t1, q2[3]);
  Vec4 t2{};
  VecCopy(q2, t2);
  VecScale(t2, q1[3]);
  Vec4 t3{};
  VecCross(q2, q1, t3);
  Vec4 sum{};
  VecAdd(t1, t2, sum);
  VecAdd(t3, sum, sum);
  const float scalar = q1[3] * q2[3] - VecDot(q1, q2);
  // Everything is computed before dest is written: dest may be q2.
  dest[0] = sum[0];
  dest[1] = sum[1];
  dest[2] = sum[2];
  dest[3] = scalar;
  // Renormalising after each composition keeps repeated spin steps from drifting away from unit
  // length.
  NormalizeQuaternion(dest);
}

void NormalizeQuaternion(Quaternion& q) {
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // A zero quaternion has no direction; leaving it alone keeps NaN out of the view.
  if (!(length > 0.0f)) return;
  for (float& element : q) element = element / length;
}

// lastquat is the increment that HandleMouseMove stores through DragRotation. Each call applies
// that increment again, so the model keeps turning while spin is set.
void SpinStep(ViewState& view) { ComposeRotations(view.lastquat, view.curquat, view.curquat); }

Matrix16 ModelViewMatrix(const ViewState& view) {
  const Matrix16 r = RotationMatrix(view.curquat);
  Matrix16 m{};
  // Column c of R*T*S is zoom * (column c of R) for c < 3; the last column is R * t.
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) m[c * 4 + row] = view.zoom * r[c * 4 + row];
  // Column 3 is R·t: column row of R is at elements row, 4 + row and 8 + row.
  for (int row = 0; row < 3; ++row) {
    m[12 + row] = r[row] * view.translation[0] + r[4 + row] * view.translation[1] +
                  r[8 + row] * view.translation[2];
  }
  m[15] = 1.0f;
  return m;
}

void ResetView(ViewState& view) {
  view.rotateDrag = false;
  view.zoomDrag = false;
  view.spin = false;
  view.zoom = 1.0f;
  view.translation = {0.0f, 0.0f, 0.0f};
  // curquat is cleared and then set to the identity by a drag with coincident points. lastquat
  // stays all zero, so there is no spin increment until a drag sets one.
  view.curquat = {0.0f, 0.0f, 0.0f, 0.0f};
  view.lastquat = {0.0f, 0.0f, 0.0f, 0.0f};
  DragRotation(view.curquat, 0.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace rvx
