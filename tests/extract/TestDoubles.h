// Recording doubles for the message sink and the progress window, and small grid builders.
#pragma once

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ExtractionProgress.h"
#include "MapModel.h"
#include "Stores.h"

namespace rvx::test {

class RecordingSink : public MessageSink {
 public:
  std::vector<std::string> messages;
  int endProcessCalls = 0;
  void Message(const std::string& text) override { messages.push_back(text); }
  bool AskYesNo(const std::string&) override { return false; }
  void Beep() override {}
  void FatalBox(const std::string& message) override { messages.push_back(message); }
  void EndProcess(int) override { ++endProcessCalls; }
};

class RecordingProgress : public ExtractionProgress {
 public:
  std::vector<std::string> events;  // "begin 2", "end"
  std::vector<float> percents;
  void BeginLayer(int layerNumber) override {
    events.push_back("begin " + std::to_string(layerNumber));
  }
  void SetPercent(float percent) override { percents.push_back(percent); }
  void EndLayer() override { events.push_back("end"); }
};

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
