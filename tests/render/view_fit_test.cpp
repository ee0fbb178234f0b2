// "Fit map in view": every corner of the map box projects into the window, through the real
// eye projections and model-view, for every stereo mode, window shape and orientation.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "ModelView.h"
#include "ReadAndSaveDensity.h"
#include "RenderPass.h"
#include "StereoProjection.h"
#include "TrackballPort.h"
#include "ViewFit.h"

namespace rvx::test {
namespace {

class ViewFitTest : public GlTest {};

MapHeader ExampleHeader(const char* name) {
  const std::string path = std::string(RVX_EXAMPLES_DIR) + "/" + name;
  return ReadMapFile(path, *MapFormatForPath(path)).header;
}

std::vector<std::array<double, 3>> Corners(const MapHeader& header) {
  const MapBox box = MapBoxOf(header);
  std::vector<std::array<double, 3>> corners;
  for (int n = 0; n < 8; ++n) {
    corners.push_back({n & 1 ? box.high.x : box.low.x, n & 2 ? box.high.y : box.low.y,
                       n & 4 ? box.high.z : box.low.z});
  }
  return corners;
}

std::vector<Eye> EyesOf(StereoMode stereoMode) {
  if (stereoMode == StereoMode::NoStereo) return {Eye::Central};
  return {Eye::Left, Eye::Right};
}

// How far out the box reaches in the window, as a fraction of the half width or height (the
// largest over the corners and eyes); fails the test when a corner leaves the window.
double ProjectedReach(const MapHeader& header, const ViewState& view, const AspectFactors& aspect,
                      StereoMode stereoMode, int width, int height, const std::string& label) {
  double reach = 0.0;
  for (const Eye eye : EyesOf(stereoMode)) {
    Kamera(eye, aspect.x, aspect.y);
    recalcModelView(view);
    std::array<GLdouble, 16> modelView{}, projection{};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    const std::array<GLint, 4> viewport{0, 0, width, height};
    for (const auto& c : Corners(header)) {
      GLdouble x = 0, y = 0, z = 0;
      EXPECT_TRUE(gluProject(c[0], c[1], c[2], modelView.data(), projection.data(), viewport.data(),
                             &x, &y, &z) == GL_TRUE);
      EXPECT_TRUE(x >= 0 && x <= width && y >= 0 && y <= height && z >= 0 && z <= 1)
          << label << " eye " << static_cast<int>(eye) << ": corner (" << c[0] << ", " << c[1]
          << ", " << c[2] << ") at pixel (" << x << ", " << y << ") depth " << z;
      reach = std::max({reach, std::abs(x - width / 2.0) / (width / 2.0),
                        std::abs(y - height / 2.0) / (height / 2.0)});
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << label;
  return reach;
}

TEST_F(ViewFitTest, EveryCornerOfTheMapBoxLandsInTheWindowInEveryStereoMode) {
  struct Size {
    int width, height;
  };
  const std::vector<Size> sizes = {{240, 240}, {400, 160}, {160, 400}};
  Quaternion tilted{0.3f, -0.5f, 0.2f, 0.78f};
  const float length = std::sqrt(0.09f + 0.25f + 0.04f + 0.78f * 0.78f);
  for (float& q : tilted) q /= length;
  const std::vector<Quaternion> rotations = {
      {0, 0, 0, 1}, tilted, {0.70710677f, 0.70710677f, 0, 0}};
  for (const char* name : {"thpp_fo.fou", "sucrose_fofc.mt1", "thpp_fo.grd"}) {
    const MapHeader header = ExampleHeader(name);
    for (const Size& size : sizes) {
      UseSize(size.width, size.height);
      for (const StereoMode mode :
           {StereoMode::NoStereo, StereoMode::StereoHW, StereoMode::StereoInterlaced}) {
        const AspectFactors aspect = ResizeView(size.width, size.height, mode);
        for (std::size_t r = 0; r < rotations.size(); ++r) {
          const std::string label = std::string(name) + " " + std::to_string(size.width) + "x" +
                                    std::to_string(size.height) + " " + StereoModeName(mode) +
                                    " rotation " + std::to_string(r);
          // Start from a view that shows nothing of the map: far off, tiny and spinning.
          ViewState view;
          view.curquat = rotations[r];
          view.translation = {40.0f, -25.0f, 3.0f};
          view.zoom = 0.01f;
          view.spin = true;
          FitMapInView(view, header, aspect, mode);
          EXPECT_FALSE(view.spin) << label;
          EXPECT_EQ(view.curquat, rotations[r]) << label;
          const double reach =
              ProjectedReach(header, view, aspect, mode, size.width, size.height, label);
          // Not merely inside: the box fills most of the window along its tighter direction.
          EXPECT_GT(reach, 0.75) << label;
        }
      }
    }
  }
}

// A map of one point has no size to zoom to: the view is centred on it and keeps its zoom.
TEST_F(ViewFitTest, BoxOfNoExtentIsOnlyCentred) {
  MapHeader header;
  header.nx = header.ny = header.nz = 1.0f;
  header.x0 = 2.0f;
  header.y0 = -3.0f;
  header.z0 = 0.5f;
  header.dx = header.dy = header.dz = 1.0f;
  ViewState view;
  view.zoom = 2.0f;
  FitMapInView(view, header, AspectFactors{}, StereoMode::NoStereo);
  EXPECT_EQ(view.zoom, 2.0f);
  EXPECT_EQ(view.translation, (std::array<float, 3>{-4.0f, 6.0f, -1.0f}));
}

}  // namespace
}  // namespace rvx::test
