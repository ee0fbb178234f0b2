// Everything the main window owns while a map is shown; passed by reference to the code that
// reads or changes it.
#pragma once

#include <array>
#include <string>

#include "AtomParameters.h"
#include "CellTable.h"
#include "IntrlaceStencil.h"
#include "LayerDefaults.h"
#include "MapModel.h"
#include "StereoMode.h"
#include "StereoProjection.h"
#include "Stores.h"
#include "ViewState.h"

namespace rvx {

struct ViewerState {
  StereoMode stereoMode = StereoMode::NoStereo;  // fixed for the run by the command line
  // The mode the view draws with: stereoMode, or NoStereo when the display lacks its buffers.
  StereoMode stereoModeInUse = StereoMode::NoStereo;
  bool swapEyes = false;  // the left eye's picture on the right eye's rows or buffer; kept all run
  InterlaceMask mask;     // what the view's stencil buffer should and does hold
  std::string MapFileName;
  std::string programFolder;  // where the data files are

  ZezMap map;
  IsoLayers layers{};
  DisplaySettings display;
  LayerPresetTable presets;

  TriangleStore triangles;
  // Layers whose stored surface stops at the triangle budget, as the last extraction left them.
  std::array<bool, 3> layersCut{};
  SegmentStore segments;
  CellTables cellTables;  // read on the first extraction, kept for the run

  ViewState view;
  PeakList peaks;
  Vec3 marker;
  AspectFactors aspect;
  float clearColour[3] = {0.0f, 0.0f, 0.0f};
  bool exitFlag = false;
};

}  // namespace rvx
