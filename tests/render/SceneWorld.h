// A small scene state for drawing tests: everything off, empty stores, a square 240-pixel window
// where scene point (x, y, 0) lands on pixel ((x + 6) * 20, (y + 6) * 20) with the identity view.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "GLinicializace.h"
#include "GlReadback.h"
#include "GlTestContext.h"
#include "RecordingSink.h"
#include "RenderPass.h"

namespace rvx::test {

// The mode of a name in a table of cases; the name must be one of the three.
inline StereoMode ModeNamed(const std::string& name) {
  const std::optional<StereoMode> mode = StereoModeFromName(name);
  EXPECT_TRUE(mode.has_value()) << name;
  return mode.value_or(StereoMode::NoStereo);
}

struct SceneWorld {
  ZezMap map;
  IsoLayers layers{};
  DisplaySettings display;
  TriangleStore triangles;
  SegmentStore segments;
  PeakList peaks;
  Vec3 marker;
  StereoMode stereoMode = StereoMode::NoStereo;
  bool swapEyes = false;
  ViewState view;
  Scene scene;
  RecordingSink sink;
  GlWarningLog warnings;
  int size = GlTest::kSize;

  SceneWorld() {
    layers[0].LayerColour = {0.1f, 0.7f, 0.1f};
    layers[1].LayerColour = {0.1f, 0.1f, 0.7f};
    layers[2].LayerColour = {0.7f, 0.1f, 0.1f};
    layers[0].ContourColour = {0.2f, 0.9f, 0.2f};
    layers[1].ContourColour = {0.4f, 0.4f, 1.0f};
    layers[2].ContourColour = {1.0f, 0.3f, 0.3f};
    display.GridStyle = SurfaceGrid::Web;
    display.ContourLayer = 1;
  }

  SceneInputs Inputs() {
    return SceneInputs{map, layers, display, triangles, segments, peaks, marker, stereoMode};
  }

  // Start-up state, resize and one frame; the picture of the frame.
  std::vector<std::uint8_t> Frame(StereoMode frameMode = StereoMode::NoStereo) {
    SetupDepth();
    SetupLights();
    SetClearColour(0, 0, 0);
    const AspectFactors aspect = ResizeView(size, size, frameMode);
    const SceneInputs in = Inputs();
    RenderFrame(frameMode, aspect, view, scene, in, sink, warnings, {}, nullptr, swapEyes);
    return ReadFramePixels(size, size);
  }

  static int PixelOf(float sceneCoordinate) {
    return static_cast<int>((sceneCoordinate + 6.0f) * 20.0f);
  }
};

// Pixels in the box [x0, x1] x [y0, y1] (inclusive) for which the predicate holds.
template <typename Predicate>
int CountPixels(const std::vector<std::uint8_t>& rgb, int width, int x0, int y0, int x1, int y1,
                Predicate predicate) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (predicate(PixelAt(rgb, width, x, y))) ++n;
  return n;
}

// Close to the 8-bit form of an unlit colour.
inline auto Near(float r, float g, float b) {
  return [r, g, b](const Pixel& p) {
    auto close = [](int got, float want) { return std::abs(got - int(want * 255.0f + 0.5f)) <= 3; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
  };
}
inline auto Lit() {
  return [](const Pixel& p) { return !p.dark(); };
}

}  // namespace rvx::test
