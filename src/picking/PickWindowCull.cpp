// Trivial rejection of triangles against the pick frustum, in homogeneous clip coordinates.
#include "PickWindowCull.h"

#include <GL/gl.h>

namespace rvx {
namespace {

// Each clip plane as a linear form in (x, y, z, w); positive means outside. With the factor 1.5
// on w the outside half-spaces stay clear of the volume -w <= x, y, z <= w by a quarter of its
// width on each side (a quarter pixel across the pick window).
// Being linear, a form positive at all three corners is positive on the whole triangle.
constexpr double kWiden = 1.5;

std::array<double, 4> ToClip(const ClipMatrix& m, const Vec3& v) {
  std::array<double, 4> c{};
  for (std::size_t row = 0; row < 4; ++row) {
    c[row] = m[row] * v.x + m[4 + row] * v.y + m[8 + row] * v.z + m[12 + row];
  }
  return c;
}

// Bit k set: outside plane k.
unsigned OutsideBits(const std::array<double, 4>& c) {
  const double reach = kWiden * c[3];
  unsigned bits = 0;
  if (c[0] > reach) bits |= 1u;
  if (-c[0] > reach) bits |= 2u;
  if (c[1] > reach) bits |= 4u;
  if (-c[1] > reach) bits |= 8u;
  if (c[2] > reach) bits |= 16u;
  if (-c[2] > reach) bits |= 32u;
  return bits;
}

}  // namespace

ClipMatrix CurrentClipMatrix() {
  GLdouble projection[16];
  GLdouble modelView[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  ClipMatrix m{};
  for (std::size_t col = 0; col < 4; ++col) {
    for (std::size_t row = 0; row < 4; ++row) {
      double sum = 0.0;
      for (std::size_t k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[col * 4 + k];
      m[col * 4 + row] = sum;
    }
  }
  return m;
}

bool MayMeetClipVolume(const ClipMatrix& m, const Triangle& t) {
  return (OutsideBits(ToClip(m, t.a)) & OutsideBits(ToClip(m, t.b)) &
          OutsideBits(ToClip(m, t.c))) == 0u;
}

}  // namespace rvx
