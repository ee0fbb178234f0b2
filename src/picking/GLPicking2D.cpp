// 2D picking on the contour plane.
#include "GLPicking2D.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "SelectionPick.h"

namespace rvx {
namespace {

bool UsableStep(float step) { return std::isfinite(step) && step > 0.0f; }

}  // namespace

bool Pick2D(float x, float y, float x0, float xEnd, float y0, float yEnd, float zPlane,
            const AspectFactors& aspect, const ViewState& view, Vec3& picked) {
  const float stepX = (xEnd - x0) / static_cast<float>(kPickStepsPerAxis);
  const float stepY = (yEnd - y0) / static_cast<float>(kPickStepsPerAxis);
  if (!UsableStep(stepX) || !UsableStep(stepY)) return false;

  // PickCellCentres: x and y of the centre of each named cell, rebuilt for every pick.
  std::vector<std::array<float, 2>> cellCentres(static_cast<std::size_t>(kPickCellNames) + 1u);
  GLuint lastName = 0;
  const std::vector<HitRecord> hits = SelectAt(x, y, aspect, view, [&] {
    // The per-axis caps keep every name inside the table even where a step is too small to move
    // the accumulated coordinate.
    int column = 0;
    for (float cx = x0; cx <= xEnd && column < kPickCellsPerAxis; cx += stepX, ++column) {
      int row = 0;
      for (float cy = y0; cy <= yEnd && row < kPickCellsPerAxis; cy += stepY, ++row) {
        ++lastName;
        glLoadName(lastName);
        glBegin(GL_QUADS);
        glVertex3f(cx, cy, zPlane);
        glVertex3f(cx + stepX, cy, zPlane);
        glVertex3f(cx + stepX, cy + stepY, zPlane);
        glVertex3f(cx, cy + stepY, zPlane);
        glEnd();
        cellCentres[lastName] = {cx + stepX / 2.0f, cy + stepY / 2.0f};
      }
    }
  });

  if (hits.empty() || hits.size() > 4) return false;
  const HitRecord& first = hits.front();
  if (!first.named || first.name < 1 || first.name > lastName) return false;
  const std::array<float, 2>& centre = cellCentres[first.name];
  picked = {centre[0], centre[1], zPlane};
  return true;
}

}  // namespace rvx
