// The control panel window: its controls, their handlers and the load and Apply sequences.
#include "frmControlPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "LayerDefaults.h"
#include "MapStatistics.h"
#include "NumberText.h"
#include "PanelIcons.h"
#include "PanelNumbers.h"

namespace rvx {
namespace {

// Converts through fromStdString, so the text is read as UTF-8; this lets the σ and dash literals
// show correctly.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Sets the object name and, when one is given, the tool tip, then returns the same widget so that
// it can be passed straight into a layout.
template <typename Widget>
Widget* Named(Widget* widget, const char* name, const char* toolTip = nullptr) {
  widget->setObjectName(name);
  if (toolTip) widget->setToolTip(toolTip);
  return widget;
}

QLabel* Caption(const char* name, const char* text) { return Named(new QLabel(text), name); }

// Shared by the mean and sigma boxes, their captions and the three per-layer sigma labels.
const char* const kSigmaTip =
    "Levels in \u03c3: n \u03c3 is the level mean + n \u00b7 \u03c3, where \u03c3 is the rms "
    "deviation of the map's values from their mean.\nType a level as n followed by s or \u03c3 "
    "(e.g. 3s) to get mean + n \u00b7 \u03c3.";

// Applied to a level box by MarkCutLayers while that layer is cut, and cleared again when it is
// not.
const char* const kCutColour = "QLineEdit { background-color: #f4c27a; color: black; }";

}  // namespace

frmControlPanel::frmControlPanel(ControlPanelHost& host, ControlPanelState state,
                                 MessageSink& messages, QWidget* parent)
    : QWidget(parent, Qt::Tool), host_(host), state_(state), messages_(messages) {
  setObjectName("frmControlPanel");
  setWindowTitle("Control Panel");
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  // Runs after BuildControls so the connections already exist. If SyncScrollBars moves a bar,
  // HScroll_Change runs and replaces that layer's level and box text with the level of the new bar
  // position.
  Form_Load();
  // Opening the panel settles the bars on the levels; that is no move of a level to draw.
  livePending_ = {};
  liveTimer_->stop();
}

void frmControlPanel::BuildControls() {
  // Each of these tables is indexed by layer, 0..2, in the same order as state_.layers.
  static const char* const kScrollNames[3] = {"HScroll1", "HScroll2", "HScroll3"};
  static const char* const kLimitNames[3] = {"Limit1", "Limit2", "Limit3"};
  static const char* const kLimitTips[3] = {"map limit 1", "map limit 2", "map limit 3"};
  static const char* const kCheckNames[3] = {"Check1", "Check2", "Check3"};
  static const char* const kSigmaNames[3] = {"Sigma1", "Sigma2", "Sigma3"};
  static const char* const kCheckCaptions[3] = {"Layer1", "Layer 2", "Layer 3"};
  static const char* const kCheckTips[3] = {
      "enable/disable 3D contour 1", "enable/disable 3D contour 2", "enable/disable 3D contour 3"};

  // Map layers: range, one row per layer, Apply.
  auto* layersFrame = new QGroupBox("Map layers parametres");
  auto* layersGrid = new QGridLayout(layersFrame);
  Text1_ = Named(new QLineEdit, "Text1");
  Text2_ = Named(new QLineEdit, "Text2");
  // The minimum and maximum boxes only show the header's range; levels are clamped to that range
  // everywhere else.
  Text1_->setReadOnly(true);
  Text2_->setReadOnly(true);
  layersGrid->addWidget(Caption("Label10", "ZEZ Minimum"), 0, 0);
  layersGrid->addWidget(Text1_, 0, 1);
  layersGrid->addWidget(Caption("Label9", "ZEZ Maximum"), 1, 0);
  layersGrid->addWidget(Text2_, 1, 1);
  // The map's mean and sigma: the scale in which levels are usually judged.
  TextMean_ = Named(new QLineEdit, "TextMean", kSigmaTip);
  TextSigma_ = Named(new QLineEdit, "TextSigma", kSigmaTip);
  TextMean_->setReadOnly(true);
  TextSigma_->setReadOnly(true);
  layersGrid->addWidget(Named(new QLabel("Mean"), "LabelMean", kSigmaTip), 0, 2);
  layersGrid->addWidget(TextMean_, 0, 3);
  layersGrid->addWidget(Named(new QLabel("\u03c3 (rms)"), "LabelSigma", kSigmaTip), 1, 2);
  layersGrid->addWidget(TextSigma_, 1, 3);
  layersGrid->addWidget(Caption("Label5", "Layer Value"), 2, 1);
  layersGrid->addWidget(Caption("Label8", "Layer Visible"), 2, 3);
  for (int i = 0; i < 3; ++i) {
    QScrollBar* bar = Named(new QScrollBar(Qt::Horizontal), kScrollNames[i]);
    // All three bars share this one range. SyncScrollBars and HScroll_Change read it from bar 0
    // and use it for every bar.
    bar->setRange(kScrollMin, kScrollMax);
    bar->setMinimumWidth(160);
    HScroll_[static_cast<std::size_t>(i)] = bar;
    Limit_[static_cast<std::size_t>(i)] = Named(new QLineEdit, kLimitNames[i], kLimitTips[i]);
    CheckLayer_[static_cast<std::size_t>(i)] =
        Named(new QCheckBox(kCheckCaptions[i]), kCheckNames[i], kCheckTips[i]);
    Sigma_[static_cast<std::size_t>(i)] = Named(new QLabel, kSigmaNames[i], kSigmaTip);
    // The label is as wide as its widest usual text, so the grid does not shift as the sigma value
    // changes length.
    Sigma_[static_cast<std::size_t>(i)]->setMinimumWidth(
        Sigma_[static_cast<std::size_t>(i)]->fontMetrics().horizontalAdvance("-888.88 \u03c3"));
    layersGrid->addWidget(bar, 3 + i, 0);
    layersGrid->addWidget(Limit_[static_cast<std::size_t>(i)], 3 + i, 1);
    layersGrid->addWidget(Sigma_[static_cast<std::size_t>(i)], 3 + i, 2);
    layersGrid->addWidget(CheckLayer_[static_cast<std::size_t>(i)], 3 + i, 3);
  }
  auto* Command1 = Named(new QPushButton("Apply"), "Command1", "apply changes and redraw all");
  layersGrid->addWidget(Command1, 6, 0, 1, 3);
  CheckLive_ = Named(new QCheckBox("Live"), "CheckLive",
                     "redraw a layer at each move of its level, without Apply");
  layersGrid->addWidget(CheckLive_, 6, 3);
  liveTimer_ = new QTimer(this);
  liveTimer_->setSingleShot(true);
  // Single shot with no delay: the timeout runs only once control is back in the event loop, so
  // several bar moves in one pass lead to a single RunLive.
  liveTimer_->setInterval(0);
  connect(liveTimer_, &QTimer::timeout, this, [this] { RunLive(); });

  // Style and visibility: pictures instead of captions.
  auto* styleFrame = new QGroupBox("Object style and visibility");
  auto* styleRow = new QHBoxLayout(styleFrame);
  Check6_ = Named(new QCheckBox, "Check6", "show lattice cell");
  Check6_->setIcon(CellIcon());
  Option1_ = Named(new QRadioButton, "Option1", "web type 3D grid");
  Option1_->setIcon(WebGridIcon());
  Option2_ = Named(new QRadioButton, "Option2", "triangle 3D grid");
  Option2_->setIcon(TriangleGridIcon());
  Check4_ = Named(new QCheckBox, "Check4", "enable/disable atoms visibility");
  Check4_->setIcon(AtomsIcon());
  Check5_ = Named(new QCheckBox, "Check5", "enable/disable contour map");
  Check5_->setIcon(ContourIcon());
  for (QWidget* w : {static_cast<QWidget*>(Check6_), static_cast<QWidget*>(Option1_),
                     static_cast<QWidget*>(Option2_), static_cast<QWidget*>(Check4_),
                     static_cast<QWidget*>(Check5_)})
    styleRow->addWidget(w);

  // The contour map's z plane.
  auto* layerFrame = new QGroupBox("2 D map Z layer number");
  auto* layerRow = new QHBoxLayout(layerFrame);
  auto* Command2 = Named(new QPushButton("-"), "Command2", "-1 contour hight");
  auto* Command3 = Named(new QPushButton("+"), "Command3", "+1 contour hight");
  Text6_ = Named(new QLineEdit, "Text6");
  Label7_ = Named(new QLabel, "Label7");
  layerRow->addWidget(Command2);
  layerRow->addWidget(Text6_);
  layerRow->addWidget(Command3);
  layerRow->addWidget(Label7_);

  auto* pickingFrame = new QGroupBox("Picking");
  auto* pickingRow = new QHBoxLayout(pickingFrame);
  Option3_ = Named(new QRadioButton("3D"), "Option3", "Set 3D picking mode");
  Option4_ = Named(new QRadioButton("2D"), "Option4", "Set 2D picking mode");
  pickingRow->addWidget(Option3_);
  pickingRow->addWidget(Option4_);

  auto* presetFrame = new QGroupBox("User layer setting");
  auto* presetRow = new QHBoxLayout(presetFrame);
  static const char* const kPresetNames[3] = {"Preset1", "Preset2", "Preset3"};
  static const char* const kPresetCaptions[3] = {"1", "2", "3"};
  for (int k = 0; k < 3; ++k) {
    Preset_[static_cast<std::size_t>(k)] =
        Named(new QPushButton(kPresetCaptions[k]), kPresetNames[k]);
    presetRow->addWidget(Preset_[static_cast<std::size_t>(k)]);
  }

  auto* axisFrame = new QGroupBox("Force axis view");
  auto* axisRow = new QHBoxLayout(axisFrame);
  auto* ForceAxisX = Named(new QPushButton("X"), "ForceAxisX", "Force viewing along X axes");
  auto* ForceAxesY = Named(new QPushButton("Y"), "ForceAxesY", "Force viewing along Y axes");
  auto* ForceAxisZ = Named(new QPushButton("Z"), "ForceAxisZ", "Force viewing along Z axes");
  axisRow->addWidget(ForceAxisX);
  axisRow->addWidget(ForceAxesY);
  axisRow->addWidget(ForceAxisZ);

  // Compact enough to stand beside the main window on a small screen: number boxes as wide as
  // the numbers they show, one-character buttons as narrow as their captions.
  const int numberWidth = fontMetrics().horizontalAdvance("-0.000000000") + 12;
  for (QLineEdit* box : {Text1_, Text2_, TextMean_, TextSigma_, Limit_[0], Limit_[1], Limit_[2]})
    box->setMaximumWidth(numberWidth);
  Text6_->setMaximumWidth(fontMetrics().horizontalAdvance("000000") + 12);
  const int buttonWidth = fontMetrics().horizontalAdvance("XX") + 24;
  for (QPushButton* button :
       {Preset_[0], Preset_[1], Preset_[2], ForceAxisX, ForceAxesY, ForceAxisZ, Command2, Command3})
    button->setMaximumWidth(buttonWidth);

  auto* column = new QVBoxLayout(this);
  column->addWidget(layersFrame);
  column->addWidget(styleFrame);
  column->addWidget(layerFrame);
  auto* bottomRow = new QHBoxLayout;
  bottomRow->addWidget(pickingFrame);
  bottomRow->addWidget(presetFrame);
  bottomRow->addWidget(axisFrame);
  column->addLayout(bottomRow);

  // User actions only: mirroring the settings into the controls must not raise these.
  for (int i = 0; i < 3; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // Unlike clicked and textEdited, valueChanged also fires on setValue, so moves made by
    // SyncScrollBars reach HScroll_Change too.
    connect(HScroll_[k], &QScrollBar::valueChanged, this, [this, i] { HScroll_Change(i); });
    // The switch writes straight into state_; nothing is extracted again until Apply.
    connect(CheckLayer_[k], &QCheckBox::clicked, this,
            [this, k](bool checked) { state_.layers[k].LayerVisible = checked; });
    connect(Preset_[k], &QPushButton::clicked, this, [this, i] { Preset_Click(i); });
    // textEdited fires only on typing, so setText from SetLevels or HScroll_Change does not
    // re-enter Limit_Edited.
    connect(Limit_[k], &QLineEdit::textEdited, this, [this, i] { Limit_Edited(i); });
    // textChanged fires on setText as well as on typing, so the sigma label follows every change
    // to the box.
    connect(Limit_[k], &QLineEdit::textChanged, this, [this, i] { UpdateSigmaLabel(i); });
  }
  connect(Check4_, &QCheckBox::clicked, this,
          [this](bool checked) { state_.display.ShowAtoms = checked; });
  connect(Check5_, &QCheckBox::clicked, this,
          [this](bool checked) { state_.display.ShowContourMap = checked; });
  connect(CheckLive_, &QCheckBox::clicked, this,
          [this](bool checked) { CheckLive_Click(checked); });
  connect(Check6_, &QCheckBox::clicked, this,
          [this](bool checked) { state_.display.ShowCell = checked; });
  connect(Option1_, &QRadioButton::clicked, this,
          [this] { state_.display.GridStyle = SurfaceGrid::Web; });
  connect(Option2_, &QRadioButton::clicked, this,
          [this] { state_.display.GridStyle = SurfaceGrid::Triangles; });
  connect(Option3_, &QRadioButton::clicked, this,
          [this] { state_.display.PickingMode = PickMode::Surface3D; });
  connect(Option4_, &QRadioButton::clicked, this,
          [this] { state_.display.PickingMode = PickMode::Plane2D; });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  // Each axis button passes its letter to the host, which sets the view.
  connect(ForceAxisX, &QPushButton::clicked, this, [this] { host_.PanelSetView("X"); });
  connect(ForceAxesY, &QPushButton::clicked, this, [this] { host_.PanelSetView("Y"); });
  connect(ForceAxisZ, &QPushButton::clicked, this, [this] { host_.PanelSetView("Z"); });
}

void frmControlPanel::Form_Load() {
  const MapHeader& header = state_.header;
  // Every control is filled from state_ here; nothing is read back until Apply.
  Text1_->setText(Q(TextBoxNumber(header.minValue)));
  Text2_->setText(Q(TextBoxNumber(header.maxValue)));
  const MapStatistics stats = Stats();
  TextMean_->setText(Q(TextBoxNumber(static_cast<float>(stats.mean))));
  // A dash stands in when rms is not positive, which is also the case for the MapStatistics
  // default that Stats returns.
  TextSigma_->setText(stats.rms > 0.0 ? Q(TextBoxNumber(static_cast<float>(stats.rms)))
                                      : QString::fromUtf8("\u2013"));
  for (std::size_t i = 0; i < 3; ++i) Limit_[i]->setText(LevelText(state_.layers[i].LayerLevel));
  // The tool tips are numbered 1..3 while the buttons are indexed 0..2.
  for (int k = 0; k < 3; ++k)
    Preset_[static_cast<std::size_t>(k)]->setToolTip(Q(PresetToolTip(state_.presets, k + 1)));
  SetContourLayerText(state_.display.ContourLayer);
  // Shows the range that ClampContourLayer allows, for example "<1,64>" when nz is 64.
  Label7_->setText(Q("<1," + MessageNumber(header.nz) + ">"));
  SyncScrollBars();
  SyncChoices();
}

QString frmControlPanel::LevelText(float level) const { return Q(TextBoxNumber(level)); }

MapStatistics frmControlPanel::Stats() const {
  // Falls back to a value-initialised MapStatistics when state_ holds no statistics, so the sigma
  // text is built from that default.
  return state_.stats ? *state_.stats : MapStatistics{};
}

void frmControlPanel::UpdateSigmaLabel(int layerIndex) {
  const std::size_t i = static_cast<std::size_t>(layerIndex);
  // Text that reads as no number within the float range leaves the label empty rather than showing
  // a stale value.
  const std::optional<double> level = ReadLevelText(Limit_[i]->text().toStdString());
  Sigma_[i]->setText(level ? Q(LevelInSigmaText(Stats(), *level)) : QString());
}

void frmControlPanel::Limit_Edited(int layerIndex) {
  const std::size_t i = static_cast<std::size_t>(layerIndex);
  // When SigmaLevelFromText accepts the text (the tool tip gives "3s" as mean + 3·σ), the box is
  // rewritten as that absolute level before LiveLevelTyped reads it.
  if (const auto level = SigmaLevelFromText(Limit_[i]->text().toStdString(), Stats())) {
    Limit_[i]->setText(LevelText(static_cast<float>(*level)));
  }
  LiveLevelTyped(layerIndex);
}

void frmControlPanel::MarkCutLayers(const std::array<bool, 3>& cut) {
  // These texts must match the tips given in BuildControls, because an uncut layer gets its plain
  // tip back from here.
  static const char* const kLimitTips[3] = {"map limit 1", "map limit 2", "map limit 3"};
  for (std::size_t i = 0; i < 3; ++i) {
    // Each layer is set one way or the other on every call, so a layer that is no longer cut loses
    // its colour and its note.
    if (cut[i]) {
      Limit_[i]->setToolTip(Q(std::string(kLimitTips[i]) + "\nCut at the triangle budget: layer " +
                              std::to_string(i + 1) +
                              " shows only its first 400 000 triangles. A level further from "
                              "the mean needs fewer."));
      Limit_[i]->setStyleSheet(kCutColour);
    } else {
      Limit_[i]->setToolTip(kLimitTips[i]);
      Limit_[i]->setStyleSheet(QString());
    }
  }
}

void frmControlPanel::SetLevels(double level1, double level2, double level3) {
  const double levels[3] = {level1, level2, level3};
  for (std::size_t i = 0; i < 3; ++i) {
    // Clamping here is what keeps a preset or typed level beyond the map range off the bars' ends;
    // for example, 5 on a range of -1..1 is stored as 1.
    const float level = ClampLevel(levels[i], state_.header.minValue, state_.header.maxValue);
    state_.layers[i].LayerLevel = level;
    Limit_[i]->setText(LevelText(level));
  }
  SyncScrollBars();
}

void frmControlPanel::SyncScrollBars() {
  const int scrollMin = HScroll_[0]->minimum();
  const int scrollMax = HScroll_[0]->maximum();
  for (std::size_t i = 0; i < 3; ++i) {
    // setValue raises valueChanged only when the position differs, as a user move would.
    HScroll_[i]->setValue(LevelToPosition(state_.layers[i].LayerLevel, scrollMin, scrollMax,
                                          state_.header.minValue, state_.header.maxValue));
  }
}

void frmControlPanel::SyncChoices() {
  const DisplaySettings& display = state_.display;
  for (std::size_t i = 0; i < 3; ++i) {
    // The blockers keep setChecked from emitting the buttons' change signals while the stored
    // settings are mirrored.
    const QSignalBlocker quiet(CheckLayer_[i]);
    CheckLayer_[i]->setChecked(state_.layers[i].LayerVisible);
  }
  const QSignalBlocker quietAtoms(Check4_), quietContours(Check5_), quietCell(Check6_);
  const QSignalBlocker quietLive(CheckLive_);
  CheckLive_->setChecked(display.LiveLevels);
  Check4_->setChecked(display.ShowAtoms);
  Check5_->setChecked(display.ShowContourMap);
  Check6_->setChecked(display.ShowCell);
  const QSignalBlocker quietWeb(Option1_), quietTriangles(Option2_);
  const QSignalBlocker quiet3D(Option3_), quiet2D(Option4_);
  (display.GridStyle == SurfaceGrid::Web ? Option1_ : Option2_)->setChecked(true);
  (display.PickingMode == PickMode::Surface3D ? Option3_ : Option4_)->setChecked(true);
}

void frmControlPanel::HScroll_Change(int layerIndex) {
  const std::size_t i = static_cast<std::size_t>(layerIndex);
  // Example with a range of -1..1: position 32767 gives 1 exactly, and position 16384 gives about
  // 0.00003. A level round-tripped through the bar is therefore snapped to the bar's steps.
  const float level =
      PositionToLevel(HScroll_[i]->value(), HScroll_[0]->minimum(), HScroll_[0]->maximum(),
                      state_.header.minValue, state_.header.maxValue);
  state_.layers[i].LayerLevel = level;
  Limit_[i]->setText(LevelText(level));
  if (state_.display.LiveLevels) RequestLive(layerIndex);
}

void frmControlPanel::LiveLevelTyped(int layerIndex) {
  // With Live off, a typed level stays in the box alone until Apply reads it.
  if (!state_.display.LiveLevels) return;
  // The box is left as typed and the bar where it is: Apply settles both, as without live
  // levels. Text that is not (yet) a number changes nothing.
  const std::size_t i = static_cast<std::size_t>(layerIndex);
  const std::string text = Limit_[i]->text().toStdString();
  // This skips partial input such as "-" or ".", which the lenient reader would turn into 0 and
  // then redraw the layer at that level.
  if (text.find_first_of("0123456789") == std::string::npos) return;  // "", "-", "." ...
  const std::optional<double> typed = ReadLevelText(text);
  if (!typed) return;
  const float level = ClampLevel(*typed, state_.header.minValue, state_.header.maxValue);
  // A level that is the same after clamping asks for no redraw, as happens when typing past the
  // map range.
  if (level == state_.layers[i].LayerLevel) return;
  state_.layers[i].LayerLevel = level;
  RequestLive(layerIndex);
}

void frmControlPanel::CheckLive_Click(bool checked) {
  state_.display.LiveLevels = checked;
  // Turning Live off drops any request still waiting, so no live redraw follows the switch.
  if (!checked) {
    livePending_ = {};
    liveTimer_->stop();
  }
}

void frmControlPanel::RequestLive(int layerIndex) {
  livePending_[static_cast<std::size_t>(layerIndex)] = true;
  // The timer is started only when it is idle, so marks for several layers in one pass are
  // gathered into one host call.
  if (!liveTimer_->isActive()) liveTimer_->start(0);
}

void frmControlPanel::RunLive() {
  if (!state_.display.LiveLevels || livePending_ == std::array<bool, 3>{}) return;
  // Clears the marks before calling the host, so any layer marked during the call is kept for the
  // next run.
  const std::array<bool, 3> layers = livePending_;
  livePending_ = {};
  if (!host_.PanelLiveLevels(layers)) {
    // Busy: keep the marks (and any that came meanwhile) and look again shortly.
    for (std::size_t i = 0; i < 3; ++i) livePending_[i] = livePending_[i] || layers[i];
    liveTimer_->start(10);
  }
}

void frmControlPanel::ReadInputs() {
  double levels[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string typed = Limit_[i]->text().toStdString();
    // A sigma form is tried before a plain number; a box that is neither keeps the old level and
    // tells the user.
    if (const auto sigmaLevel = SigmaLevelFromText(typed, Stats())) {
      levels[i] = *sigmaLevel;
    } else if (const auto level = ReadLevelText(typed)) {
      levels[i] = *level;
    } else {
      messages_.Message("Layer " + std::to_string(i + 1) + " level \"" + typed +
                        "\" is out of range; the level stays " +
                        TextBoxNumber(state_.layers[i].LayerLevel) + ".");
      levels[i] = state_.layers[i].LayerLevel;
    }
  }
  SetLevels(levels[0], levels[1], levels[2]);
  SyncScrollBars();

  const std::string typed = Text6_->text().toStdString();
  // Rounded with ties to even and then kept within 1..nz. With nz 10: "2.5" gives 2, "12" gives
  // 10, "0" gives 1, and "70000" is refused.
  if (const auto layer = ReadLayerNumberText(typed)) {
    state_.display.ContourLayer = ClampContourLayer(*layer, state_.header.nz);
  } else {
    messages_.Message("Z layer number \"" + typed + "\" is out of range; the layer stays " +
                      TextBoxNumber(std::int64_t{state_.display.ContourLayer}) + ".");
  }
  // The box is rewritten either way, so it always shows the layer actually stored.
  SetContourLayerText(state_.display.ContourLayer);
}

void frmControlPanel::Command1_Click() {
  // The inputs are settled first so that the host extracts the layers at the clamped levels.
  // SetLevels' bar moves may have marked live requests along the way, which are dropped below.
  ReadInputs();
  host_.PanelGenerateFields();
  // Apply has extracted every layer at its settled level: live requests raised on the way
  // (the bars moving to their steps) have nothing left to do.
  livePending_ = {};
  liveTimer_->stop();
  host_.PanelRepaint();
}

void frmControlPanel::Command2_Click() {
  // Steps from the stored layer, not from any unapplied text in the box, and never goes below 1.
  state_.display.ContourLayer = ContourLayerDown(state_.display.ContourLayer);
  SetContourLayerText(state_.display.ContourLayer);
}

void frmControlPanel::Command3_Click() {
  // With nz 10, layer 10 stays 10, because 11 is above nz and is clamped back to it.
  state_.display.ContourLayer = ContourLayerUp(state_.display.ContourLayer, state_.header.nz);
  SetContourLayerText(state_.display.ContourLayer);
}

void frmControlPanel::Preset_Click(int presetIndex) {
  // A preset the file does not hold at all would only zero the levels; its tool tip says why.
  if (!state_.presets.fileRead || state_.presets.linesRead <= 4 * presetIndex) return;
  const LayerPreset& preset = state_.presets.presets[static_cast<std::size_t>(presetIndex)];
  // Only the levels and bars change here; the bar moves go through HScroll_Change, which asks for
  // a live redraw only when Live is on.
  SetLevels(preset.level1, preset.level2, preset.level3);
}

void frmControlPanel::SetContourLayerText(std::int16_t layer) {
  // Written through the integer overload of TextBoxNumber, so the box shows a whole number.
  Text6_->setText(Q(TextBoxNumber(std::int64_t{layer})));
}

}  // namespace rvx
