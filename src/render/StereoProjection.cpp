// Eye frusta: every intermediate is single precision so that both eyes agree to the bit at the
// zero-parallax plane.
#include "StereoProjection.h"

#include <GL/gl.h>

namespace rvx {
namespace {

// Single-precision copies of the camera constants, so every frustum parameter below is computed in
// float from the same values for each eye.
constexpr float kDistance = kViewDistance;
constexpr float kNearValue = kNearZ;
constexpr float kFarValue = kFarZ;
constexpr float kZeroParallaxZ = 0.0f;
constexpr float kHalfExtent = kViewHalfExtent;

// Central eye at aspect 1: xmin = -6, xmax = 6, clipNear = 22.5 - 15 = 7.5, clipFar = 22.5 + 15 =
// 37.5, ratio = 1/3, top = 2. For the right eye (offset 0.31), right = (6 - 0.31)/3 and left = (-6
// - 0.31)/3.
void ApplyEyeFrustum(float xmin, float xmax, float ymin, float ymax, float nearValue,
                     float farValue, float zeroParallaxZ, float distance, float eyeOffset) {
  const float dx = xmax - xmin;
  const float dy = ymax - ymin;
  const float xmid = (xmin + xmax) / 2.0f;
  const float ymid = (ymin + ymax) / 2.0f;
  // Near and far are given as z positions, positive towards the viewer; they become distances from
  // the eye, which sits at distance + zeroParallaxZ.
  const float clipNear = distance + zeroParallaxZ - nearValue;
  const float clipFar = distance + zeroParallaxZ - farValue;
  // The window's half-extents are given at the zero-parallax plane, distance away; by similar
  // triangles they shrink by this ratio at the near plane, where glFrustum takes them.
  const float ratio = clipNear / distance;
  const float top = ratio * dy / 2.0f;
  const float bottom = -top;
  // The window is shifted against the eye offset, so at the zero-parallax plane both eyes' frusta
  // cover the same rectangle and points there have no parallax.
  const float right = ratio * (dx / 2.0f - eyeOffset);
  const float left = ratio * (-dx / 2.0f - eyeOffset);
  glFrustum(left, right, bottom, top, clipNear, clipFar);
  // Moves the eye to the origin: the scene shifts by the window centre plus the eye offset
  // sideways and back by the eye's distance from the origin.
  glTranslatef(-xmid - eyeOffset, -ymid, -zeroParallaxZ - distance);
}

}  // namespace

void SetEyeProjection(float xmin, float xmax, float ymin, float ymax, float nearValue,
                      float farValue, float zeroParallaxZ, float distance, float eyeOffset) {
  // Replaces the projection; MultEyeProjection skips these two steps so that a pick matrix already
  // loaded stays underneath.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  ApplyEyeFrustum(xmin, xmax, ymin, ymax, nearValue, farValue, zeroParallaxZ, distance, eyeOffset);
}

void MultEyeProjection(float xmin, float xmax, float ymin, float ymax, float nearValue,
                       float farValue, float zeroParallaxZ, float distance, float eyeOffset) {
  ApplyEyeFrustum(xmin, xmax, ymin, ymax, nearValue, farValue, zeroParallaxZ, distance, eyeOffset);
}

void Kamera(Eye eye, float aspectX, float aspectY) {
  const float xmax = kHalfExtent * aspectX;
  const float xmin = -kHalfExtent * aspectX;
  const float ymax = kHalfExtent * aspectY;
  const float ymin = -kHalfExtent * aspectY;
  switch (eye) {
    case Eye::CentralPicking:
      // Picking multiplies onto the current matrix, which the caller has set to the pick matrix
      // beforehand; the offset is 0, as for the central eye.
      MultEyeProjection(xmin, xmax, ymin, ymax, kNearValue, kFarValue, kZeroParallaxZ, kDistance,
                        0.0f);
      break;
    case Eye::Central:
      SetEyeProjection(xmin, xmax, ymin, ymax, kNearValue, kFarValue, kZeroParallaxZ, kDistance,
                       0.0f);
      break;
    case Eye::Left:
      // The left eye uses the negative offset and the right eye the positive one, each half the
      // eye separation.
      SetEyeProjection(xmin, xmax, ymin, ymax, kNearValue, kFarValue, kZeroParallaxZ, kDistance,
                       -kEyeOffset);
      break;
    case Eye::Right:
      SetEyeProjection(xmin, xmax, ymin, ymax, kNearValue, kFarValue, kZeroParallaxZ, kDistance,
                       kEyeOffset);
      break;
  }
}

}  // namespace rvx
