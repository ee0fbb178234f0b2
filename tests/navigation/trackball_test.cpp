// Trackball: the virtual sphere, drag rotations, composition and the model-view matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TrackballPort.h"

namespace rvx {
namespace {

// Tests check the trackball arithmetic. ProjectToSphere lifts a point in the normalised [-1, 1]
// window square onto a sphere near the centre and a hyperbola further out. DragRotation turns two
// such points into a quaternion with w last. ComposeRotations chains two quaternions, and SpinStep
// applies the drag increment lastquat to curquat. RotationMatrix and ModelViewMatrix give
// column-major 16-float matrices, which the tests read by column.
constexpr float kPi = 3.14159265358979f;

float Length(const Quaternion& q) {
  return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
}

// Where model axis k points in eye space after the rotation q.
std::array<float, 3> EyeDirectionOfModelAxis(const Quaternion& q, int k) {
  // Column k holds the eye direction of model axis k.
  const Matrix16 m = RotationMatrix(q);
  return {m[4 * k], m[4 * k + 1], m[4 * k + 2]};
}

TEST(ProjectToSphere, CentreSphereAndHyperbola) {
  struct Case {
    const char* name;
    float x, y, expected;
  };
  // With radius 0.8, the centre height is 0.8 and the hyperbola height is r squared / 2 / d, so
  // 0.32 at d = 1. Inside the switch radius the height is sqrt(r squared - d squared).
  const std::vector<Case> cases = {
      {"centre lifts to the radius", 0.0f, 0.0f, 0.8f},
      {"centre of the right edge is on the hyperbola", 1.0f, 0.0f, 0.32f},
      {"centre of the bottom edge is on the hyperbola", 0.0f, -1.0f, 0.32f},
      {"inside the switch radius is on the sphere", 0.3f, 0.4f, std::sqrt(0.64f - 0.25f)},
      // At the switch radius both sheets meet at height r / sqrt(2).
      {"at the switch radius", 0.565685f, 0.0f, 0.565685f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ProjectToSphere(0.8f, c.x, c.y), c.expected, 2e-6f) << c.name;
  }
}

TEST(ArcSine, ExactAtOneAndArcsinElsewhere) {
  // At 1 the result must equal asin exactly, not just be close.
  EXPECT_EQ(ArcSine(1.0f), static_cast<float>(std::asin(1.0)));
  for (float t : {0.0f, 0.25f, 0.5f, 0.9f, 0.999f}) {
    EXPECT_NEAR(ArcSine(t), std::asin(t), 2e-6f) << t;
  }
}

TEST(DragRotation, CoincidentPointsGiveTheIdentity) {
  for (float p : {0.0f, 0.3f, -1.0f}) {
    // The 9s show that DragRotation overwrites every component.
    Quaternion q{9.0f, 9.0f, 9.0f, 9.0f};
    DragRotation(q, p, -p, p, -p);
    EXPECT_EQ(q, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f})) << p;
  }
}

TEST(DragRotation, FarApartPointsGiveAHalfTurn) {
  // From the left edge to the right edge the chord is 2 > 1.6, so t is clamped to 1: phi = pi.
  Quaternion q{};
  DragRotation(q, -1.0f, 0.0f, 1.0f, 0.0f);
  EXPECT_NEAR(q[3], 0.0f, 1e-6f);  // cos(pi / 2)
  EXPECT_NEAR(q[0], 0.0f, 1e-6f);
  EXPECT_NEAR(q[1], -1.0f, 1e-6f);  // about the vertical axis
  EXPECT_NEAR(q[2], 0.0f, 1e-6f);
  EXPECT_NEAR(Length(q), 1.0f, 1e-6f);
}

TEST(DragRotation, TheFrontFollowsTheDrag) {
  struct Case {
    const char* name;
    float toX, toY;
    float eyeX, eyeY;  // sign of where the model's front (model +z) ends up
  };
  const std::vector<Case> cases = {
      {"right", 0.5f, 0.0f, 1.0f, 0.0f},
      {"left", -0.5f, 0.0f, -1.0f, 0.0f},
      {"up", 0.0f, 0.5f, 0.0f, 1.0f},
      {"down", 0.0f, -0.5f, 0.0f, -1.0f},
  };
  for (const Case& c : cases) {
    ViewState view;
    ResetView(view);
    DragRotation(view.lastquat, 0.0f, 0.0f, c.toX, c.toY);
    SpinStep(view);
    const std::array<float, 3> front = EyeDirectionOfModelAxis(view.curquat, 2);
    // The positive dot product shows the front moved along the drag. The zero cross term shows it
    // moved along that direction only.
    EXPECT_GT(front[0] * c.eyeX + front[1] * c.eyeY, 0.3f) << c.name;
    EXPECT_NEAR(front[0] * c.eyeY - front[1] * c.eyeX, 0.0f, 1e-6f) << c.name;
    EXPECT_GT(front[2], 0.0f) << c.name << ": still facing the viewer";
  }
}

TEST(ComposeRotations, QuarterTurnsAddUpAndDestMayBeTheSecondArgument) {
  const float s = std::sqrt(0.5f);
  const Quaternion quarterAboutZ{0.0f, 0.0f, s, s};
  Quaternion separate{};
  ComposeRotations(quarterAboutZ, quarterAboutZ, separate);
  Quaternion aliased = quarterAboutZ;
  // The destination is the second input, and the result must still match the separate call, so
  // ComposeRotations must not read an input it has already overwritten.
  ComposeRotations(quarterAboutZ, aliased, aliased);
  EXPECT_EQ(separate, aliased);
  // Two quarter turns give w = s*s - s*s = 0 and z = 2*s*s = 1, which is a half turn.
  EXPECT_NEAR(std::fabs(aliased[2]), 1.0f, 1e-6f);  // a half turn about z
  EXPECT_NEAR(aliased[3], 0.0f, 1e-6f);
}

TEST(SpinStep, StaysUnitLengthAfterAHundredThousandSteps) {
  ViewState view;
  ResetView(view);
  DragRotation(view.lastquat, 0.1f, 0.2f, 0.13f, 0.17f);
  // A hundred thousand compositions must not drift off unit length by more than 1e-5.
  for (int i = 0; i < 100000; ++i) SpinStep(view);
  EXPECT_NEAR(Length(view.curquat), 1.0f, 1e-5f);
}

TEST(SpinStep, ZeroLengthDragKeepsTheModelStill) {
  ViewState view;
  ResetView(view);
  // 0.36 + 0.64 = 1: a unit rotation about y.
  view.curquat = {0.0f, 0.6f, 0.0f, 0.8f};
  DragRotation(view.lastquat, 0.2f, 0.2f, 0.2f, 0.2f);
  SpinStep(view);
  EXPECT_NEAR(view.curquat[1], 0.6f, 1e-6f);
  EXPECT_NEAR(view.curquat[3], 0.8f, 1e-6f);
}

TEST(RotationMatrix, IdentityAndTheZView) {
  const Matrix16 identity = RotationMatrix({0.0f, 0.0f, 0.0f, 1.0f});
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;

  const float s = std::sqrt(0.5f);
  // This is the quaternion SetView gives for "Z".
  const Quaternion zView{s, s, 0.0f, 0.0f};
  const std::array<std::array<float, 3>, 3> expected = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  for (int k = 0; k < 3; ++k) {
    const std::array<float, 3> eye = EyeDirectionOfModelAxis(zView, k);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(eye[i], expected[k][i], 1e-6f) << k << "," << i;
  }
}

TEST(ModelViewMatrix, ScalesThenTranslatesThenRotates) {
  ViewState view;
  ResetView(view);
  view.curquat = {0.0f, 0.0f, std::sin(kPi / 4), std::cos(kPi / 4)};
  view.translation = {1.0f, 2.0f, 3.0f};
  view.zoom = 2.0f;
  const Matrix16 m = ModelViewMatrix(view);
  const std::array<float, 3> v{0.5f, -1.0f, 4.0f};
  // zoom * v + t = (2, 0, 11); this quaternion carries model x to eye -y and model y to eye +x
  // (m[1] = -2 q2 q3 = -1, m[4] = 1), so (x, y) goes to (y, -x).
  const std::array<float, 3> expected{0.0f, -2.0f, 11.0f};
  for (int r = 0; r < 3; ++r) {
    // Column-major storage: row r of column c is at m[4c + r], and column 3 is the translation.
    const float eye = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r];
    EXPECT_NEAR(eye, expected[r], 1e-5f) << r;
  }
  // The bottom row must be 0, 0, 0, 1 for the matrix to stay affine.
  EXPECT_EQ(m[3], 0.0f);
  EXPECT_EQ(m[7], 0.0f);
  EXPECT_EQ(m[11], 0.0f);
  EXPECT_EQ(m[15], 1.0f);
}

TEST(ResetView, ClearsEverythingButTheLastPointerPosition) {
  ViewState view;
  view.curquat = {0.1f, 0.2f, 0.3f, 0.4f};
  view.lastquat = {0.5f, 0.5f, 0.5f, 0.5f};
  view.translation = {1.0f, 2.0f, 3.0f};
  view.zoom = 3.0f;
  view.rotateDrag = view.zoomDrag = view.spin = true;
  view.lastX = 12;
  view.lastY = 34;
  ResetView(view);
  EXPECT_EQ(view.curquat, (Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
  // lastquat is reset to all zeros, not to the identity.
  EXPECT_EQ(view.lastquat, (Quaternion{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(view.translation, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(view.zoom, 1.0f);
  EXPECT_FALSE(view.rotateDrag || view.zoomDrag || view.spin);
  // The pointer position survives a reset.
  EXPECT_EQ(view.lastX, 12);
  EXPECT_EQ(view.lastY, 34);
}

}  // namespace
}  // namespace rvx
