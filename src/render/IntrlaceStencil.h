// The stencil line mask that splits the window's pixel rows between the two eyes.
#pragma once

#include <cstdint>

namespace rvx {

// Writes stencil 1 into every second pixel row, starting with row firstRow (0 or 1, counted from
// the bottom), and 0 into the others, for a window of w x h pixels. Leaves the depth test off and
// the stencil test on; also marks the rows in the colour buffer, which the next frame clears.
void DrawInterlaceMask(std::int32_t w, std::int32_t h, int firstRow = 0);

// The mask a window needs and what its stencil buffer is known to hold. The stencil buffer is
// not the program's to keep: the window system may hand out new buffers when the window is
// resized, shown again or moved to another screen, and some do so only at the next buffer swap.
// So the mask is drawn again before a frame whenever it may be wrong, and once more after the
// first swap that follows a new mask.
struct InterlaceMask {
  // Wanted: the window's size in pixels and the first stencil-1 row, from the screen position.
  std::int32_t width = 1;
  std::int32_t height = 1;
  int firstRow = 0;

  // Held: the mask last drawn, or drawnFirstRow -1 when the stencil may hold anything.
  std::int32_t drawnWidth = 0;
  std::int32_t drawnHeight = 0;
  int drawnFirstRow = -1;
  // The mask was drawn again after the first swap that followed it: the buffers it lies in are
  // the ones the window system shows.
  bool settled = false;
};

// The first pixel row from the bottom whose screen row (counted from the top of the screen) is
// odd, for a window h pixels high whose top edge is on screen row screenTop. Taking the parity
// from the screen keeps each eye on the same screen rows wherever the window is.
int OddScreenRowsFirstRow(std::int32_t screenTop, std::int32_t h);

// Sets the wanted mask; a zero or negative side counts as 1 x 1, as for the viewport.
void WantInterlaceMask(InterlaceMask& mask, std::int32_t w, std::int32_t h, int firstRow);

// Forgets what the stencil buffer holds, so that the next frame draws the mask again.
void InvalidateInterlaceMask(InterlaceMask& mask);

// Draws the wanted mask when the stencil buffer may not hold it; true when it drew.
bool EnsureInterlaceMask(InterlaceMask& mask);

}  // namespace rvx
