// Off-axis eye projections around a fixed zero-parallax plane.
#pragma once

namespace rvx {

// Scale of the view window per axis; the shorter window side spans 12 units at z = 0.
struct AspectFactors {
  float x = 1.0f;
  float y = 1.0f;
};

inline constexpr float kEyeOffset = 0.31f;  // half the eye separation, scene units

// The camera: eyes this far in front of the zero-parallax plane z = 0, the window there spanning
// kViewHalfExtent (times the aspect factor) either side of the centre, and the depth range from
// z = kNearZ (towards the viewer) to z = kFarZ, all in eye-space units.
inline constexpr float kViewDistance = 22.5f;
inline constexpr float kViewHalfExtent = 6.0f;
inline constexpr float kNearZ = 15.0f;
inline constexpr float kFarZ = -15.0f;

// The eye a projection is made for.
enum class Eye {
  Central,         // mono: replaces the projection matrix
  Left,            // stereo: replaces the projection matrix
  Right,           // stereo: replaces the projection matrix
  CentralPicking,  // mono, multiplied onto the current matrix, which holds the pick matrix
};

// Projection for the eye at the given aspect factors.
void Kamera(Eye eye, float aspectX, float aspectY);

// Selects the projection matrix, loads the identity and applies the eye's frustum and shift.
void SetEyeProjection(float xmin, float xmax, float ymin, float ymax, float nearValue,
                      float farValue, float zeroParallaxZ, float distance, float eyeOffset);

// The same frustum and shift multiplied onto whatever matrix is current.
void MultEyeProjection(float xmin, float xmax, float ymin, float ymax, float nearValue,
                       float farValue, float zeroParallaxZ, float distance, float eyeOffset);

}  // namespace rvx
