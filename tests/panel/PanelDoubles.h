// Test doubles for the panel's tests: a recording main window (App() is the one QApplication).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TestApplication.h"
#include "frmControlPanel.h"

namespace rvx::test {

// Records what the panel asks of the main window, in order: "GenerateFields", "Repaint", "View X".
class RecordingHost : public ControlPanelHost {
 public:
  std::vector<std::string> calls;
  void PanelGenerateFields() override { calls.push_back("GenerateFields"); }
  void PanelRepaint() override { calls.push_back("Repaint"); }
  void PanelSetView(const std::string& direction) override { calls.push_back("View " + direction); }
  // "Live 1 3" for layers 1 and 3; answers busy while `busy` is set.
  bool busy = false;
  bool PanelLiveLevels(const std::array<bool, 3>& layers) override {
    std::string call = busy ? "Busy" : "Live";
    for (int i = 0; i < 3; ++i)
      if (layers[static_cast<std::size_t>(i)]) call += " " + std::to_string(i + 1);
    calls.push_back(call);
    return !busy;
  }
};

}  // namespace rvx::test
