// The control panel: a modeless tool window that edits the layer levels and the display
// switches; "Apply" makes the changes take effect.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "Dialogs.h"
#include "LayerDefaults.h"
#include "MapModel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

namespace rvx {

// What the panel asks of the main window.
class ControlPanelHost {
 public:
  virtual ~ControlPanelHost() = default;
  // Re-extracts surfaces and contours from the current settings and records the scene anew
  // (Apply).
  virtual void PanelGenerateFields() = 0;
  virtual void PanelRepaint() = 0;
  // Live levels: extracts the marked layers (index 0..2) again at their current levels and
  // redraws. False when the main window cannot do it now (a dialog of another of its handlers
  // is open); the panel then asks again a little later.
  virtual bool PanelLiveLevels(const std::array<bool, 3>& layers) = 0;
  // Snaps the model to an axis view: "X", "Y" or "Z".
  virtual void PanelSetView(const std::string& direction) = 0;
};

// The shared settings the panel reads and writes.
struct ControlPanelState {
  IsoLayers& layers;
  DisplaySettings& display;
  const MapHeader& header;
  const LayerPresetTable& presets;
  // The map's mean and sigma, shown beside the range and used for levels in sigma; none shows
  // no sigma scale.
  const MapStatistics* stats = nullptr;
};

// The panel holds no settings of its own beyond its controls: it shows and edits the shared
// state it is given, so closing it keeps every setting and a new panel shows them again. Closing
// it deletes it; the main window makes a new one when it is wanted.
class frmControlPanel : public QWidget {
 public:
  // Builds the controls and fills them from the state (the load sequence).
  frmControlPanel(ControlPanelHost& host, ControlPanelState state, MessageSink& messages,
                  QWidget* parent = nullptr);

  // Clamps the three levels to the map's range, stores them, shows them in the boxes and moves
  // the scroll bars to them.
  void SetLevels(double level1, double level2, double level3);
  // Moves each bar to its layer's level. A bar whose position actually changes then acts as if
  // the user had moved it: the level becomes that of the new position.
  void SyncScrollBars();
  // Shows the switches and modes without changing any of them.
  void SyncChoices();
  // Takes the typed levels and layer number into the settings. A level that does not fit a
  // 32-bit float, or a layer number that does not fit 16 bits, is refused with a message and
  // the old value stays.
  void ReadInputs();
  // Shows a contour layer number in the layer box (the main window's "+" and "-" keys).
  void SetContourLayerText(std::int16_t layer);
  // Marks the level boxes of the layers that were cut at the triangle budget (colour and a
  // second tool-tip line) and clears the mark of the others.
  void MarkCutLayers(const std::array<bool, 3>& cut);

  // Event handlers, as the controls raise them.
  void HScroll_Change(int layerIndex);
  void Command1_Click();  // Apply
  void Command2_Click();  // one contour layer down
  void Command3_Click();  // one contour layer up
  void Preset_Click(int presetIndex);
  void CheckLive_Click(bool checked);

 private:
  void BuildControls();
  void Form_Load();
  QString LevelText(float level) const;
  // Live levels: marks the layer for extraction and lets the event loop take the marks up, so
  // that changes coming faster than they can be drawn are merged into the newest one.
  void RequestLive(int layerIndex);
  void RunLive();
  // Live levels: a level typed into its box (after Limit_Edited has turned sigma text into a
  // level) takes effect at once.
  void LiveLevelTyped(int layerIndex);
  // A level typed as "3s" or "3σ" becomes mean + 3 sigma in the box at once.
  void Limit_Edited(int layerIndex);
  void UpdateSigmaLabel(int layerIndex);
  MapStatistics Stats() const;

  ControlPanelHost& host_;
  ControlPanelState state_;
  MessageSink& messages_;

  QLineEdit* Text1_ = nullptr;
  QLineEdit* Text2_ = nullptr;
  std::array<QScrollBar*, 3> HScroll_{};
  std::array<QLineEdit*, 3> Limit_{};
  std::array<QLabel*, 3> Sigma_{};
  QLineEdit* TextMean_ = nullptr;
  QLineEdit* TextSigma_ = nullptr;
  std::array<QCheckBox*, 3> CheckLayer_{};
  QCheckBox* Check4_ = nullptr;
  QCheckBox* Check5_ = nullptr;
  QCheckBox* Check6_ = nullptr;
  QRadioButton* Option1_ = nullptr;
  QRadioButton* Option2_ = nullptr;
  QRadioButton* Option3_ = nullptr;
  QRadioButton* Option4_ = nullptr;
  QLineEdit* Text6_ = nullptr;
  QLabel* Label7_ = nullptr;
  std::array<QPushButton*, 3> Preset_{};
  QCheckBox* CheckLive_ = nullptr;
  QTimer* liveTimer_ = nullptr;
  std::array<bool, 3> livePending_{};
};

}  // namespace rvx
