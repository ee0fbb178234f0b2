// Picking test world: where a model point lands in the window, the line of sight under a pointer
// with its crossings of a mesh, small closed and open meshes, and a fixture that checks the
// OpenGL state every pick must leave behind.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "GlTestContext.h"
#include "StereoProjection.h"
#include "Stores.h"
#include "TrackballPort.h"
#include "ViewState.h"

namespace rvx::test {

using Point = std::array<double, 3>;

// The central eye sits 22.5 units in front of the zero-parallax plane z = 0 (eye space), where
// the shorter window side spans 12 units.
constexpr double kViewerDistance = 22.5;

inline double PixelsPerUnit(int width, int height) {
  return static_cast<double>(width < height ? width : height) / 12.0;
}

// Aspect factors of a width x height window, as the resize handler sets them.
inline AspectFactors AspectOf(int width, int height) {
  AspectFactors aspect;
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  if (ratio > 1.0f) aspect.y = ratio;
  if (ratio < 1.0f) aspect.x = static_cast<float>(width) / static_cast<float>(height);
  return aspect;
}

// Eye-space position of a model point: R(zoom * v + t).
inline Point ToEye(const Point& v, const ViewState& view) {
  const Matrix16 m = RotationMatrix(view.curquat);
  Point shifted;
  for (int k = 0; k < 3; ++k) shifted[k] = view.zoom * v[k] + view.translation[k];
  Point eye{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) eye[row] += m[col * 4 + row] * shifted[col];
  return eye;
}

// Inverse rotation of an eye-space vector into model axes (R is orthonormal).
inline Point RotateBack(const Point& p, const ViewState& view) {
  const Matrix16 m = RotationMatrix(view.curquat);
  Point v{};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) v[col] += m[col * 4 + row] * p[row];
  return v;
}

// Pointer position (pixels, y downwards) at which a model point appears.
inline std::array<float, 2> PointerAt(const Point& v, const ViewState& view, int width,
                                      int height) {
  const Point eye = ToEye(v, view);
  const double scale = PixelsPerUnit(width, height) * kViewerDistance / (kViewerDistance - eye[2]);
  const double wx = width / 2.0 + eye[0] * scale;
  const double wy = height / 2.0 + eye[1] * scale;
  return {static_cast<float>(wx), static_cast<float>(height - wy)};
}

// The line of sight under a pointer in model coordinates.
struct SightLine {
  Point origin;
  Point direction;
};

inline SightLine SightLineAt(const std::array<float, 2>& pointer, const ViewState& view, int width,
                             int height) {
  const double s = PixelsPerUnit(width, height);
  const Point through{(pointer[0] - width / 2.0) / s, ((height - pointer[1]) - height / 2.0) / s,
                      0.0};
  const Point eye{0.0, 0.0, kViewerDistance};
  const Point eyeDirection{through[0] - eye[0], through[1] - eye[1], through[2] - eye[2]};
  const Point back = RotateBack(eye, view);
  const Point direction = RotateBack(eyeDirection, view);
  // v = (R^T p - t) / zoom: the translation is in model units, applied before the rotation.
  SightLine line;
  for (int k = 0; k < 3; ++k) {
    line.origin[k] = (back[k] - view.translation[k]) / view.zoom;
    line.direction[k] = direction[k] / view.zoom;
  }
  return line;
}

// A triangle the line of sight crosses, with the smallest barycentric coordinate of the
// crossing: near 0 means near an edge, where a one-pixel pick window may touch neighbours too.
struct Crossing {
  std::size_t index = 0;
  double margin = 0.0;
};

inline std::vector<Crossing> Crossings(const SightLine& line, const std::vector<Triangle>& mesh) {
  auto sub = [](const Vec3& a, const Vec3& b) -> Point {
    return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  };
  auto cross = [](const Point& a, const Point& b) -> Point {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto dot = [](const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  std::vector<Crossing> crossings;
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const Triangle& t = mesh[i];
    const Point e1 = sub(t.b, t.a);
    const Point e2 = sub(t.c, t.a);
    const Point p = cross(line.direction, e2);
    const double det = dot(e1, p);
    if (std::fabs(det) < 1e-12) continue;
    const Point s{line.origin[0] - t.a.x, line.origin[1] - t.a.y, line.origin[2] - t.a.z};
    const double u = dot(s, p) / det;
    const Point q = cross(s, e1);
    const double v = dot(line.direction, q) / det;
    if (u < 0 || v < 0 || u + v > 1) continue;
    if (dot(e2, q) / det <= 0) continue;  // behind the eye
    crossings.push_back({i, std::fmin(std::fmin(u, v), 1 - u - v)});
  }
  return crossings;
}

inline Point Centroid(const Triangle& t) {
  return {(double(t.a.x) + t.b.x + t.c.x) / 3, (double(t.a.y) + t.b.y + t.c.y) / 3,
          (double(t.a.z) + t.b.z + t.c.z) / 3};
}

// A closed octahedron: 8 faces around the centre, corners at +-radius on each axis.
inline std::vector<Triangle> Octahedron(const Vec3& c, float r) {
  const Vec3 px{c.x + r, c.y, c.z}, nx{c.x - r, c.y, c.z};
  const Vec3 py{c.x, c.y + r, c.z}, ny{c.x, c.y - r, c.z};
  const Vec3 pz{c.x, c.y, c.z + r}, nz{c.x, c.y, c.z - r};
  return {{px, py, pz}, {py, nx, pz}, {nx, ny, pz}, {ny, px, pz},
          {py, px, nz}, {nx, py, nz}, {ny, nx, nz}, {px, ny, nz}};
}

// Fixture: a fresh context with the central eye's projection, and after the test the state a
// pick must leave: no OpenGL error, render mode, the model-view matrix selected, both matrix
// stacks back at depth 1 and the projection unchanged.
class PickTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    Kamera(Eye::Central, 1.0f, 1.0f);
    glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore_.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
  }

  void TearDown() override {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint value = 0;
    glGetIntegerv(GL_RENDER_MODE, &value);
    EXPECT_EQ(value, GL_RENDER);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, 1);
    std::array<float, 16> projection{};
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_EQ(projection, projectionBefore_);
  }

  std::array<float, 16> projectionBefore_{};
};

}  // namespace rvx::test
