// The stencil line mask that splits the window's pixel rows between the two eyes.
#pragma once

#include <cstdint>

namespace rvx {

// Writes stencil 1 into pixel rows 0, 2, 4, ... (counted from the bottom) and 0 into the others,
// for a window of w x h pixels. Leaves the depth test off and the stencil test on; also marks
// the rows in the colour buffer, which the next frame clears.
void DrawInterlaceMask(std::int32_t w, std::int32_t h);

}  // namespace rvx
