// Recording doubles for the progress window and the texts the viewer shows, and small grid
// builders.
#pragma once

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ExtractionProgress.h"
#include "MapModel.h"
#include "MarchingSquare.h"
#include "Stores.h"
#include "TesseraGeneration.h"

namespace rvx::test {

// The messages the viewer shows for what an extraction reports, in order, and whether anything
// would have ended the process.
struct RecordingSink {
  std::vector<std::string> messages;
  int endProcessCalls = 0;
};

class RecordingProgress : public ExtractionProgress {
 public:
  RecordingProgress() = default;
  // Each layer cut is also told in told, with the text the main window shows.
  explicit RecordingProgress(RecordingSink& told) : told_(&told) {}

  std::vector<std::string> events;  // "begin 2", "end"
  std::vector<float> percents;
  void BeginLayer(int layerNumber) override {
    events.push_back("begin " + std::to_string(layerNumber));
  }
  void SetPercent(float percent) override { percents.push_back(percent); }
  void LayerCut(int layerNumber) override {
    if (told_ != nullptr) told_->messages.push_back(LayerCutMessage(layerNumber));
  }
  void EndLayer() override { events.push_back("end"); }

 private:
  RecordingSink* told_ = nullptr;
};

// The contour levels cut at the budget, told as the main window tells them.
inline void TellContourCuts(const std::array<bool, 3>& cut, RecordingSink& told) {
  for (int level = 1; level <= 3; ++level)
    if (cut[static_cast<std::size_t>(level - 1)])
      told.messages.push_back(SegmentBudgetMessage(level));
}

// A map of nx x ny x nz points with the given geometry and values from value(i, j, k).
inline ZezMap MakeMap(int nx, int ny, int nz, Vec3 origin, Vec3 step,
                      const std::function<float(int, int, int)>& value) {
  ZezMap map;
  map.header.nx = static_cast<float>(nx);
  map.header.ny = static_cast<float>(ny);
  map.header.nz = static_cast<float>(nz);
  map.header.x0 = origin.x;
  map.header.y0 = origin.y;
  map.header.z0 = origin.z;
  map.header.dx = step.x;
  map.header.dy = step.y;
  map.header.dz = step.z;
  map.grid.allocate(nx, ny, nz);
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      for (int k = 1; k <= nz; ++k) map.grid.at(i, j, k) = value(i, j, k);
  return map;
}

inline ZezMap RandomMap(int nx, int ny, int nz, unsigned seed, Vec3 origin = {0, 0, 0},
                        Vec3 step = {1, 1, 1}) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  return MakeMap(nx, ny, nz, origin, step, [&](int, int, int) { return uniform(random); });
}

inline bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool SameTriangles(const std::vector<Triangle>& a, const std::vector<Triangle>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Triangle)) == 0);
}

inline bool SameSegments(const std::vector<Segment>& a, const std::vector<Segment>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Segment)) == 0);
}

}  // namespace rvx::test
