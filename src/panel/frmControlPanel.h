// The control panel: a modeless tool window that edits the layer levels and the display
// switches; "Apply" makes the changes take effect.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "LayerDefaults.h"
#include "MapModel.h"

namespace rvx {

// What the panel asks of the main window.
class ControlPanelHost {
 public:
  virtual ~ControlPanelHost() = default;
  // Re-extracts surfaces and contours from the current settings (Apply).
  virtual void PanelGenerateFields() = 0;
  virtual void PanelRepaint() = 0;
  // Snaps the model to an axis view: "X", "Y" or "Z".
  virtual void PanelSetView(const std::string& direction) = 0;
};

// The shared settings the panel reads and writes.
struct ControlPanelState {
  IsoLayers& layers;
  DisplaySettings& display;
  const MapHeader& header;
  const LayerPresetTable& presets;
};

class frmControlPanel;  // defined by the panel's implementation file(s)

}  // namespace rvx
