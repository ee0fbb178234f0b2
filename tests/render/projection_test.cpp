// Eye projections and the model-view matrix, read back from a real context.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "GlReadback.h"
#include "GlTestContext.h"
#include "ModelView.h"
#include "StereoProjection.h"
#include "TrackballPort.h"

namespace rvx::test {
namespace {

using Mat = std::array<double, 16>;  // column order, as OpenGL

// Returns a times b in column order: element (row, c) sits at index c * 4 + row and sums a(row, k)
// * b(k, c) over k.
Mat Multiply(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) r[c * 4 + row] += a[k * 4 + row] * b[c * 4 + k];
  return r;
}

// glFrustum's matrix as its manual page writes it.
Mat Frustum(double l, double r, double b, double t, double n, double f) {
  // Index 11 is -1, which copies -z into w for the perspective divide.
  Mat m{};
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
  return m;
}

// In column order the offsets occupy indices 12 to 14.
Mat Translation(double x, double y, double z) {
  Mat m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  return m;
}

// Values come back as floats and are widened to double, so comparisons carry float precision.
Mat ReadMatrix(GLenum which) {
  std::array<GLfloat, 16> f{};
  glGetFloatv(which, f.data());
  Mat m{};
  for (int i = 0; i < 16; ++i) m[i] = f[i];
  return m;
}

// The tolerance grows with size: an expected value of -1.666 allows about 5.3e-5, and 0 allows
// 2e-5.
void ExpectNear(const Mat& actual, const Mat& expected, const std::string& what) {
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(actual[i], expected[i], 2e-5 * (1.0 + std::fabs(expected[i])))
        << what << " element " << i;
  }
}

using ProjectionTest = GlTest;

// The expected matrix is Frustum times Translation(shiftX, 0, -22.5): the scene moves 22.5 back
// and sideways by the eye's shift. The near plane at 7.5 is a third of that distance, so the
// half-width of 6 at z = 0 becomes 2. For the left eye the frustum is skewed by 0.31 / 3, giving
// -1.8967 to 2.1033.
TEST_F(ProjectionTest, EachEyeGetsItsOffAxisFrustumAndShift) {
  // Near clipping distance 22.5 - 15 = 7.5, far 22.5 + 15 = 37.5, frustum a third of the view
  // window; the eye's shift cancels its frustum skew at z = 0. Figures from the camera constants.
  struct Case {
    Eye eye;
    float aspectX, aspectY;
    double left, right, bottom, top, shiftX;
  };
  const Case cases[] = {
      {Eye::Central, 1, 1, -2, 2, -2, 2, 0},
      {Eye::Central, 2, 1, -4, 4, -2, 2, 0},  // window twice as wide as high: 24 x 12 at z = 0
      {Eye::Central, 1, 2, -2, 2, -4, 4, 0},
      {Eye::Left, 1, 1, (-6 + 0.31) / 3, (6 + 0.31) / 3, -2, 2, 0.31},
      {Eye::Right, 1, 1, (-6 - 0.31) / 3, (6 - 0.31) / 3, -2, 2, -0.31},
      {Eye::Left, 2, 1, (-12 + 0.31) / 3, (12 + 0.31) / 3, -2, 2, 0.31},
  };
  for (const Case& c : cases) {
    // The model-view mode is selected first, so the check at 335 proves that Kamera itself
    // switches to GL_PROJECTION.
    glMatrixMode(GL_MODELVIEW);
    Kamera(c.eye, c.aspectX, c.aspectY);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION) << static_cast<int>(c.eye);
    const Mat expected = Multiply(Frustum(c.left, c.right, c.bottom, c.top, 7.5, 37.5),
                                  Translation(c.shiftX, 0, -22.5));
    ExpectNear(ReadMatrix(GL_PROJECTION_MATRIX), expected,
               "eye " + std::to_string(static_cast<int>(c.eye)) + " aspect " +
                   std::to_string(c.aspectX) + "x" + std::to_string(c.aspectY));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The loaded matrix scales x and y by 4 and shifts them by (-1, 2). The expectation is pick times
// the eye matrix, so this eye multiplies onto the matrix instead of replacing it.
TEST_F(ProjectionTest, PickingEyeMultipliesOntoTheCurrentMatrix) {
  const Mat pick = {4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, -1, 2, 0, 1};
  std::array<GLfloat, 16> pickF{};
  for (int i = 0; i < 16; ++i) pickF[i] = static_cast<GLfloat>(pick[i]);

  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(pickF.data());
  Kamera(Eye::CentralPicking, 1, 1);
  ExpectNear(ReadMatrix(GL_PROJECTION_MATRIX),
             Multiply(pick, Multiply(Frustum(-2, 2, -2, 2, 7.5, 37.5), Translation(0, 0, -22.5))),
             "CentralEyePicking");
}

// Each eye's projection goes through gluProject with an identity model-view into a 640 x 480
// viewport. At z = 0 the eye shift cancels the frustum skew, so both eyes give the same pixel.
TEST_F(ProjectionTest, PointsAtZeroParallaxLandOnTheSamePixelForBothEyes) {
  const GLint viewport[4] = {0, 0, 640, 480};
  const Mat identity = Translation(0, 0, 0);
  struct Case {
    double x, y, z;
    bool same;
  };
  const Case cases[] = {{0, 0, 0, true},
                        {5.5, -3, 0, true},
                        {-7.9, 5.9, 0, true},
                        {0, 0, 10, false},
                        {3, 1, -10, false}};
  for (const Case& c : cases) {
    std::array<double, 2> left{}, right{};
    for (const auto& [eye, out] : {std::pair{Eye::Left, &left}, std::pair{Eye::Right, &right}}) {
      Kamera(eye, 640.0f / 480.0f, 1.0f);
      const Mat projection = ReadMatrix(GL_PROJECTION_MATRIX);
      double wx = 0, wy = 0, wz = 0;
      ASSERT_EQ(
          gluProject(c.x, c.y, c.z, identity.data(), projection.data(), viewport, &wx, &wy, &wz),
          GL_TRUE);
      *out = {wx, wy};
    }
    // The eyes differ only horizontally, so the window y must agree in every case.
    EXPECT_NEAR(left[1], right[1], 1e-3) << c.x << "," << c.y << "," << c.z;
    if (c.same) {
      EXPECT_NEAR(left[0], right[0], 1e-3) << c.x << "," << c.y;
    } else if (c.z > 0) {
      // In front of the screen plane: crossed disparity, the left eye sees it further right.
      EXPECT_GT(left[0], right[0] + 1.0) << c.x << "," << c.y << "," << c.z;
    } else {
      // Behind the screen plane the disparity is uncrossed, so the left eye sees the point further
      // left.
      EXPECT_LT(left[0], right[0] - 1.0) << c.x << "," << c.y << "," << c.z;
    }
  }
}

TEST_F(ProjectionTest, ModelViewIsRotationThenTranslationThenZoom) {
  const float s = std::sqrt(0.5f);
  struct Case {
    Quaternion q;
    std::array<float, 3> t;
    float zoom;
    bool normalize;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {0, 0, 0}, 1.0f, false},
      {{s, s, 0, 0}, {1, -2, 3}, 1.0f, false},
      {{0, s, s, 0}, {0.5f, 0, 0}, 2.5f, true},
      {{0.1f, 0.7f, 0.1f, 0.7f}, {-1, 4, 0}, 0.5f, true},
      // Any zoom other than exactly 1 scales normals, however close to 1.
      {{0, 0, 0, 1}, {0, 0, 0}, std::nextafter(1.0f, 2.0f), true},
  };
  for (const Case& c : cases) {
    ViewState view;
    view.curquat = c.q;
    view.translation = c.t;
    view.zoom = c.zoom;
    // Starting in projection mode shows that recalcModelView switches to GL_MODELVIEW itself.
    glMatrixMode(GL_PROJECTION);
    recalcModelView(view);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(glIsEnabled(GL_NORMALIZE), c.normalize ? GL_TRUE : GL_FALSE) << "zoom " << c.zoom;

    const Matrix16 rotation = RotationMatrix(c.q);
    Mat r{};
    for (int i = 0; i < 16; ++i) r[i] = rotation[i];
    Mat scale{};
    scale[0] = scale[5] = scale[10] = c.zoom;
    scale[15] = 1;
    // R times T times S: vertices are scaled first, then translated along model axes, then
    // rotated.
    const Mat expected = Multiply(r, Multiply(Translation(c.t[0], c.t[1], c.t[2]), scale));
    ExpectNear(ReadMatrix(GL_MODELVIEW_MATRIX), expected, "recalcModelView");

    // The computed matrix must equal the one that recalcModelView loaded into OpenGL.
    const Matrix16 readBack = ReadModelViewMatrix(view);
    Mat readBackD{};
    for (int i = 0; i < 16; ++i) readBackD[i] = readBack[i];
    ExpectNear(readBackD, expected, "ReadModelViewMatrix");
  }

  // The "Z" view: model x becomes eye y, model y eye x, model z eye -z.
  ViewState zView;
  zView.curquat = {s, s, 0, 0};
  const Matrix16 m = ReadModelViewMatrix(zView);
  // Column 0 is (0, 1, 0), column 1 is (1, 0, 0) and column 2 is (0, 0, -1).
  const Mat expectedAxes = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expectedAxes[i], 1e-6) << "Z view element " << i;
}

}  // namespace
}  // namespace rvx::test
