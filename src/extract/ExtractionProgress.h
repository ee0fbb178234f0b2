// How the surface extraction reports its progress; the progress window implements it.
#pragma once

#include <string>

namespace rvx {

// Per layer: BeginLayer (bar at 0, caption set, window shown), SetPercent once per first-axis
// slice before the slice is processed, LayerCut when the layer stops at its triangle budget
// (after its last SetPercent), EndLayer (window hidden). Begin and End always pair up, even for a
// grid without cubes.
class ExtractionProgress {
 public:
  virtual ~ExtractionProgress() = default;
  virtual void BeginLayer(int layerNumber) = 0;
  virtual void SetPercent(float percent) = 0;
  // The layer keeps only its first kMaxTrianglesPerLayer triangles; the program tells the user
  // (LayerCutMessage) while the layer's progress is still up.
  virtual void LayerCut(int layerNumber) = 0;
  virtual void EndLayer() = 0;
};

// For callers without a window (tools, benchmarks).
class SilentProgress final : public ExtractionProgress {
 public:
  void BeginLayer(int) override {}
  void SetPercent(float) override {}
  void LayerCut(int) override {}
  void EndLayer() override {}
};

// "ZEZ map processing progress. Layer number: 3" for layer 3.
std::string ProgressCaption(int layerNumber);

}  // namespace rvx
