#include "TrackballPort.h"

namespace rvx {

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

}  // namespace rvx
