// The right-click pick driver.
#include "PickDriver.h"

#include "GLPicking2D.h"
#include "GLPicking3D.h"
#include "PeakList.h"

namespace rvx {

PickReport PickAt(float x, float y, const PickScene& scene, DisplaySettings& display, Vec3& marker,
                  PeakList& peaks, Scene& drawn, PickDialogue& dialogue,
                  const std::function<void()>& repaint,
                  const std::function<Vec3(const Vec3&)>& adjust) {
  Vec3 picked;
  // Starting at NoPickingMode means any mode other than Plane2D or Surface3D skips both pickers
  // and returns NothingFound with that reason.
  PickMiss miss = PickMiss::NoPickingMode;
  if (display.PickingMode == PickMode::Plane2D) {
    const ContourPlaneRect r = ContourPlaneOf(scene.header, display.ContourLayer);
    const bool found = Pick2D(x, y, r.x0, r.x1, r.y0, r.y1, r.z, scene.aspect, scene.view, picked);
    // Every Pick2D failure, including a plane range with no usable step, is reported as
    // OffContourMap.
    miss = found ? PickMiss::None : PickMiss::OffContourMap;
  } else if (display.PickingMode == PickMode::Surface3D) {
    miss = Pick3D(x, y, scene.triangles, scene.layers, scene.aspect, scene.view, picked).miss;
  }
  if (miss != PickMiss::None) return {PickOutcome::NothingFound, miss};

  // An empty adjust leaves the point as picked; marker keeps the adjusted point, and that is also
  // the point AddPeak receives.
  marker = adjust ? adjust(picked) : picked;
  drawn.Invalidate();
  display.ShowMarker = true;
  repaint();
  dialogue.Beep();
  repaint();
  bool added = false;
  if (dialogue.AskAddPeak()) {
    added = AddPeak(peaks, marker);
    if (!added) dialogue.PeakListFull();
  }
  // Runs whatever the answer, so the marker shows only while the question is open.
  display.ShowMarker = false;
  drawn.Invalidate();
  repaint();
  return {added ? PickOutcome::Added : PickOutcome::NotAdded, PickMiss::None};
}

}  // namespace rvx
