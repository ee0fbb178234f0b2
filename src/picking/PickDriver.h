// The right-click pick: runs the picking mode's technique, shows the marker, beeps and asks
// whether the point joins the peak list.
#pragma once

#include <functional>

#include "GLPicking3D.h"
#include "MapModel.h"
#include "Scene.h"
#include "StereoProjection.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

// The user's side of a pick that found a point. The main window answers with its message boxes.
class PickDialogue {
 public:
  virtual ~PickDialogue() = default;
  virtual void Beep() = 0;
  // Whether the marked point joins the peak list; true for Yes.
  virtual bool AskAddPeak() = 0;
  // The user said Yes, but the peak list is full: the point was not added.
  virtual void PeakListFull() = 0;
};

// What a pick reads and never changes.
struct PickScene {
  const MapHeader& header;
  const TriangleStore& triangles;
  const IsoLayers& layers;
  const ViewState& view;
  AspectFactors aspect;
};

enum class PickOutcome {
  NothingFound,  // no point under the pointer, or a picking mode that picks nothing
  NotAdded,      // a point was shown and asked about; No, or the peak list was full
  Added,         // the point is the last peak of the list
};

// What a pick did: its outcome and, when nothing was found, why. Compares equal to its outcome.
struct PickReport {
  PickOutcome outcome = PickOutcome::NothingFound;
  PickMiss miss = PickMiss::None;
  friend bool operator==(const PickReport& report, PickOutcome outcome) {
    return report.outcome == outcome;
  }
};

// PickingMode Plane2D picks on the contour plane of ContourLayer, Surface3D inside the one
// visible layer; None picks nothing. On a found point: marker := point, the scene is invalidated
// and the marker shown, repaint, beep, repaint, the question (AskAddPeak; Yes adds the point under
// the peak list's capacity rule, and a full list is told with PeakListFull), then the marker is
// hidden, the scene invalidated again and repaint. Nothing found: no repaint, beep or question; the
// report says why, and the caller tells the user (see PickMissMessage).
// adjust, when given, may move the found point (snapping it to the density maximum) before the
// marker is set, so the marker and the question show the point that would join the list.
PickReport PickAt(float x, float y, const PickScene& scene, DisplaySettings& display, Vec3& marker,
                  PeakList& peaks, Scene& drawn, PickDialogue& dialogue,
                  const std::function<void()>& repaint,
                  const std::function<Vec3(const Vec3&)>& adjust = {});

}  // namespace rvx
