#include "ViewFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "TrackballPort.h"

namespace rvx {
namespace {

using Point3 = std::array<double, 3>;

// Whether the corners (relative to the box centre, already rotated into eye axes) fit at zoom
// for every eye offset: the same projection as the eye frusta, onto the zero-parallax window.
bool Fits(const std::vector<Point3>& corners, const std::vector<double>& eyes, double zoom,
          const AspectFactors& aspect) {
  const double limitX = kFitMargin * kViewHalfExtent * aspect.x;
  const double limitY = kFitMargin * kViewHalfExtent * aspect.y;
  const double nearZ = kFitMargin * kNearZ;
  const double farZ = kFitMargin * kFarZ;
  for (const Point3& d : corners) {
    const double px = zoom * d[0], py = zoom * d[1], pz = zoom * d[2];
    if (pz > nearZ || pz < farZ) return false;
    const double scale = kViewDistance / (kViewDistance - pz);
    if (std::abs(py * scale) > limitY) return false;
    for (const double eye : eyes) {
      if (std::abs(eye + (px - eye) * scale) > limitX) return false;
    }
  }
  return true;
}

}  // namespace

MapBox MapBoxOf(const MapHeader& header) {
  MapBox box;
  box.low = {header.x0, header.y0, header.z0};
  box.high = {header.x0 + (header.nx - 1.0f) * header.dx,
              header.y0 + (header.ny - 1.0f) * header.dy,
              header.z0 + (header.nz - 1.0f) * header.dz};
  return box;
}

void FitMapInView(ViewState& view, const MapHeader& header, const AspectFactors& aspect,
                  StereoMode stereoMode) {
  view.rotateDrag = false;
  view.zoomDrag = false;
  view.spin = false;
  const MapBox box = MapBoxOf(header);
  const Point3 low{box.low.x, box.low.y, box.low.z};
  const Point3 high{box.high.x, box.high.y, box.high.z};
  Point3 centre{};
  for (std::size_t a = 0; a < 3; ++a) {
    if (!std::isfinite(low[a]) || !std::isfinite(high[a])) return;
    centre[a] = (low[a] + high[a]) / 2.0;
  }

  // The corners about the centre in eye axes: model axis c goes to eye axis r by m[4c + r].
  const Matrix16 m = RotationMatrix(view.curquat);
  std::vector<Point3> corners;
  double radius = 0.0;
  for (int n = 0; n < 8; ++n) {
    const Point3 v{(n & 1 ? high[0] : low[0]) - centre[0], (n & 2 ? high[1] : low[1]) - centre[1],
                   (n & 4 ? high[2] : low[2]) - centre[2]};
    Point3 eye{};
    for (std::size_t r = 0; r < 3; ++r) {
      for (std::size_t c = 0; c < 3; ++c) eye[r] += static_cast<double>(m[4 * c + r]) * v[c];
    }
    radius = std::max(radius, std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]));
    corners.push_back(eye);
  }
  const std::vector<double> eyes =
      stereoMode != StereoMode::NoStereo
          ? std::vector<double>{-static_cast<double>(kEyeOffset), static_cast<double>(kEyeOffset)}
          : std::vector<double>{0.0};

  double zoom = view.zoom;
  if (radius > 0.0) {
    // Every zoom up to `fits` fits; bisect towards the largest. The box's radius bounds it, since
    // beyond kNearZ / radius a corner can leave the depth range.
    double fits = 0.0;
    double fails = kNearZ / radius;
    if (Fits(corners, eyes, fails, aspect)) {
      fits = fails;
    } else {
      for (int step = 0; step < 60; ++step) {
        const double mid = (fits + fails) / 2.0;
        (Fits(corners, eyes, mid, aspect) ? fits : fails) = mid;
      }
    }
    // Stored in single precision: step down until the rounded value fits as well.
    float rounded = static_cast<float>(fits);
    while (rounded > 0.0f && !Fits(corners, eyes, rounded, aspect)) {
      rounded = std::nextafter(rounded, 0.0f);
    }
    if (!(rounded > 0.0f)) return;
    zoom = rounded;
  }
  view.zoom = static_cast<float>(zoom);
  // Model-view is R (zoom v + t): t = -zoom c puts the centre on the rotation's fixed point.
  for (std::size_t a = 0; a < 3; ++a) {
    view.translation[a] = static_cast<float>(-static_cast<double>(view.zoom) * centre[a]);
  }
}

}  // namespace rvx
