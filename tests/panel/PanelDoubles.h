// Test doubles for the panel's tests: a recording main window and the one QApplication.
#pragma once

#include <QApplication>
#include <array>
#include <string>
#include <vector>

#include "frmControlPanel.h"

namespace rvx::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "panel_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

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
