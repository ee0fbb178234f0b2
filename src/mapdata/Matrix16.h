// A 4 x 4 matrix in the element order OpenGL's matrix calls read (column order).
#pragma once

#include <array>

namespace rvx {

using Matrix16 = std::array<float, 16>;

}  // namespace rvx
