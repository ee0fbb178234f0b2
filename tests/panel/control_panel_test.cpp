// The control panel driven as a user drives it: captions, scroll bars, Apply, presets, the layer
// box and its buttons, switches that survive closing the panel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "LayerDefaults.h"
#include "NumberText.h"
#include "PanelDoubles.h"
#include "PanelNumbers.h"
#include "ScriptedDialogs.h"
#include "frmControlPanel.h"

namespace rvx {
namespace {

// A map from -2 to 8 with 48 planes along z; the defaults put the layers at -1, 1 and 3.
struct PanelWorld {
  // Holds nx, ny and nz and the map's value range, which the panel reads for its captions, its
  // scroll bar scale and the upper bound of the contour layer.
  MapHeader header;
  IsoLayers layers{};
  DisplaySettings display;
  LayerPresetTable presets;
  // Mean 1 and sigma 0.5: the sigma labels and the typed "s" suffix work from these two numbers.
  MapStatistics stats{1.0, 0.5};
  // Records each host call as a string in calls, in order; its busy flag makes live redraw
  // requests come back as "Busy n" instead of "Live n".
  test::RecordingHost host;
  // Collects every message the panel reports; the refusal test expects exactly one entry per
  // refused box.
  test::RecordingMessageSink messages;

  // Equal bounds, as in the flat map tests, give a map with no range at all.
  explicit PanelWorld(float minValue = -2.0f, float maxValue = 8.0f) {
    // Called before any widget is built.
    test::App();
    header.nx = header.ny = 24;
    // nz of 48 is both the "<1, 48>" caption and the upper bound for Text6 and the step buttons.
    header.nz = 48;
    header.minValue = minValue;
    header.maxValue = maxValue;
    // Sets the default levels and visibility from the range; the panel then moves these levels
    // onto scroll steps when it loads.
    SetLayersProperites(minValue, maxValue, layers, display);
    // Atoms start shown and picking starts in 3D, so the switch test can see Check4 and Option4
    // flip them.
    display.ShowAtoms = true;
    display.PickingMode = PickMode::Surface3D;
    // Each preset is a name line followed by three levels; the name becomes the button's tool tip,
    // and "wide sweep" lies outside -2..8 on purpose so that clamping shows.
    presets = ParseLayerPresets(
        "wide sweep\n-100\n3\n100\n"
        "low and high\n-1.5\n0.25\n7\n"
        "third\n1\n2\n3\n");
  }

  // The panel writes straight into the world's layers and display, which is why the tests read the
  // results from world and not from the panel.
  std::unique_ptr<frmControlPanel> MakePanel() {
    auto panel = std::make_unique<frmControlPanel>(
        host, ControlPanelState{layers, display, header, presets, &stats}, messages, nullptr);
    // Otherwise close() would schedule a delete of an object that the unique_ptr also deletes.
    panel->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    panel->show();
    return panel;
  }
};

// A missing child fails the current test with its name but still returns nullptr.
template <typename Widget>
Widget* Find(QWidget& panel, const char* name) {
  // Finds children by object name at any depth, not only direct children.
  Widget* widget = panel.findChild<Widget*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

std::string Text(QWidget& panel, const char* name) {
  return Find<QLineEdit>(panel, name)->text().toStdString();
}

// Sets the text directly, with no key events; TypeKeys and QTest::keyClicks are used where typing
// itself must drive the panel.
void Type(QWidget& panel, const char* name, const char* text) {
  Find<QLineEdit>(panel, name)->setText(text);
}

void Click(QWidget& panel, const char* name) { Find<QAbstractButton>(panel, name)->click(); }

// Maps a bar position to a level over the full bar range and the map's bounds.
float LevelOfPosition(int position, const MapHeader& header) {
  return PositionToLevel(position, kScrollMin, kScrollMax, header.minValue, header.maxValue);
}

// The level a value settles on once its scroll bar has moved to the nearest step.
float Snapped(float level, const MapHeader& header) {
  // For example, level 1 in -2..8 goes to position 9830, and that position does not give back
  // exactly 1.
  return LevelOfPosition(
      LevelToPosition(level, kScrollMin, kScrollMax, header.minValue, header.maxValue), header);
}

// Checks every caption, tool tip and frame title against the expected strings, then the first box
// texts and the range of the scroll bars.
TEST(ControlPanel, ShowsEveryCaptionAndToolTip) {
  PanelWorld world;
  auto panel = world.MakePanel();
  EXPECT_EQ(panel->windowTitle().toStdString(), "Control Panel");

  struct Control {
    const char* name;
    const char* caption;  // nullptr: not checked (text boxes, icon-only buttons)
    const char* toolTip;
  };
  // An empty tool tip means the control must have none; captions are compared exactly as written
  // here.
  const Control controls[] = {
      {"Label9", "ZEZ Maximum", ""},
      {"Label10", "ZEZ Minimum", ""},
      {"Label5", "Layer Value", ""},
      {"Label8", "Layer Visible", ""},
      {"Limit1", nullptr, "map limit 1"},
      {"Limit2", nullptr, "map limit 2"},
      {"Limit3", nullptr, "map limit 3"},
      {"Check1", "Layer1", "enable/disable 3D contour 1"},
      {"Check2", "Layer 2", "enable/disable 3D contour 2"},
      {"Check3", "Layer 3", "enable/disable 3D contour 3"},
      {"Command1", "Apply", "apply changes and redraw all"},
      {"Check6", nullptr, "show lattice cell"},
      {"Option1", nullptr, "web type 3D grid"},
      {"Option2", nullptr, "triangle 3D grid"},
      {"Check4", nullptr, "enable/disable atoms visibility"},
      {"Check5", nullptr, "enable/disable contour map"},
      {"Command2", "-", "-1 contour hight"},
      {"Command3", "+", "+1 contour hight"},
      {"Label7", "<1, 48>", ""},
      {"Option3", "3D", "Set 3D picking mode"},
      {"Option4", "2D", "Set 2D picking mode"},
      {"Preset1", "1", "wide sweep"},
      {"Preset2", "2", "low and high"},
      {"Preset3", "3", "third"},
      {"ForceAxisX", "X", "Force viewing along X axes"},
      {"ForceAxesY", "Y", "Force viewing along Y axes"},
      {"ForceAxisZ", "Z", "Force viewing along Z axes"},
  };
  for (const Control& c : controls) {
    QWidget* widget = Find<QWidget>(*panel, c.name);
    // Find has already reported the missing control, so the loop only moves on.
    if (!widget) continue;
    EXPECT_EQ(widget->toolTip().toStdString(), c.toolTip) << c.name;
    if (!c.caption) continue;
    QString caption;
    // Only labels and buttons carry a caption; any other widget with a caption set leaves it
    // empty, and the check fails.
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = button->text();
    EXPECT_EQ(caption.toStdString(), c.caption) << c.name;
  }

  QStringList frames;
  // Only presence is checked, not the order or nesting of the frames.
  for (QGroupBox* box : panel->findChildren<QGroupBox*>()) frames << box->title();
  for (const char* frame :
       {"Map layers parametres", "Object style and visibility", "2 D map Z layer number", "Picking",
        "User layer setting", "Force axis view"})
    EXPECT_TRUE(frames.contains(frame)) << frame;

  // Text1 and Text2 show the header's minimum and maximum; Text6 starts at layer 1.
  EXPECT_EQ(Text(*panel, "Text1"), "-2");
  EXPECT_EQ(Text(*panel, "Text2"), "8");
  EXPECT_EQ(Text(*panel, "Text6"), "1");
  // All three bars run from 0 to 32767 and lie horizontally.
  for (const char* name : {"HScroll1", "HScroll2", "HScroll3"}) {
    auto* bar = Find<QScrollBar>(*panel, name);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 32767);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
  }
}

// Loading the panel moves each default level onto its nearest scroll step and writes that stepped
// value back into the layers.
TEST(ControlPanel, LoadSettlesLevelsOnTheirScrollSteps) {
  PanelWorld world;
  auto panel = world.MakePanel();
  const float defaults[3] = {-1.0f, 1.0f, 3.0f};
  const char* limits[3] = {"Limit1", "Limit2", "Limit3"};
  for (std::size_t i = 0; i < 3; ++i) {
    // Compares exactly: the stored level must be the stepped value, not the default of -1, 1 or 3.
    EXPECT_EQ(world.layers[i].LayerLevel, Snapped(defaults[i], world.header)) << i;
    EXPECT_EQ(Text(*panel, limits[i]), TextBoxNumber(world.layers[i].LayerLevel)) << i;
  }
  // Loading alone asks the host for nothing.
  EXPECT_TRUE(world.host.calls.empty());
}

TEST(ControlPanel, ScrollEndsGiveTheMapsRange) {
  PanelWorld world;
  auto panel = world.MakePanel();
  struct Case {
    const char* bar;
    const char* limit;
    std::size_t layer;
    int position;
    float level;
    const char* text;
  };
  // The two ends give the map's bounds exactly, so their boxes show "-2" and "8"; the middle
  // position has no round level, so its text is taken from TextBoxNumber.
  const Case cases[] = {
      {"HScroll1", "Limit1", 0, 0, -2.0f, "-2"},
      {"HScroll2", "Limit2", 1, 32767, 8.0f, "8"},
      {"HScroll3", "Limit3", 2, 16384, LevelOfPosition(16384, world.header), nullptr},
  };
  for (const Case& c : cases) {
    // setValue fires the bar's handler at once, so the level and box can be read straight after.
    Find<QScrollBar>(*panel, c.bar)->setValue(c.position);
    EXPECT_EQ(world.layers[c.layer].LayerLevel, c.level) << c.bar;
    EXPECT_EQ(Text(*panel, c.limit), c.text ? c.text : TextBoxNumber(c.level)) << c.bar;
  }
  // A scroll move changes the setting only; the scene waits for Apply.
  EXPECT_TRUE(world.host.calls.empty());
}

// Apply reads all four boxes, puts each level on its scroll step, writes the results back into the
// boxes and then regenerates the scene.
TEST(ControlPanel, ApplyTakesTypedValuesOnTheScrollStepsThenRegenerates) {
  PanelWorld world;
  auto panel = world.MakePanel();
  Type(*panel, "Limit1", "1.23456");
  Type(*panel, "Limit2", "  42 units");  // above the map: clamped to the top
  Type(*panel, "Limit3", "nonsense");    // reads 0, then lands on the nearest step
  // 17 lies within 1..48, so it is kept as it is.
  Type(*panel, "Text6", "17");
  Click(*panel, "Command1");

  // The top of the bar gives 8 exactly, so the clamped level needs no Snapped.
  const float expected[3] = {Snapped(1.23456f, world.header), 8.0f, Snapped(0.0f, world.header)};
  const char* limits[3] = {"Limit1", "Limit2", "Limit3"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(world.layers[i].LayerLevel, expected[i]) << i;
    EXPECT_EQ(Text(*panel, limits[i]), TextBoxNumber(expected[i])) << i;
  }
  EXPECT_NE(world.layers[0].LayerLevel, 1.23456f);  // the step, not the typed digits
  EXPECT_EQ(world.display.ContourLayer, 17);
  // GenerateFields comes before Repaint, and each is called once.
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"GenerateFields", "Repaint"}));
  // No box was refused, so nothing is reported.
  EXPECT_TRUE(world.messages.messages.empty());
}

// Cases: 0 and -7 rise to 1, 49 falls to nz 48, 2.5 and 3.5 round half to even (2 and 4), "abc"
// reads 0 and rises to 1, and spaces around 12 are ignored.
TEST(ControlPanel, ApplyKeepsTheLayerNumberWithinOneToNz) {
  struct Case {
    const char* typed;
    std::int16_t layer;
  };
  const Case cases[] = {{"0", 1},   {"-7", 1},  {"49", 48}, {"48", 48},
                        {"2.5", 2}, {"3.5", 4}, {"abc", 1}, {" 12 ", 12}};
  for (const Case& c : cases) {
    // A new world for each case, so one Apply cannot leak into the next.
    PanelWorld world;
    // Starting at 5, a result equal to the start value would not hide a missed write.
    world.display.ContourLayer = 5;
    auto panel = world.MakePanel();
    Type(*panel, "Text6", c.typed);
    Click(*panel, "Command1");
    EXPECT_EQ(world.display.ContourLayer, c.layer) << c.typed;
    // The box shows the clamped number, not the text that was typed.
    EXPECT_EQ(Text(*panel, "Text6"), std::to_string(c.layer)) << c.typed;
    EXPECT_TRUE(world.messages.messages.empty()) << c.typed;
  }
}

TEST(ControlPanel, ApplyRefusesNumbersThatDoNotFitAndKeepsTheOldValue) {
  struct Case {
    const char* box;
    const char* typed;
    const char* named;  // what the message must mention
  };
  // 1e40 is beyond float range and -1e400 beyond double range, so both are refused for a level;
  // 99999 and -32769 do not fit a 16-bit layer number.
  const Case cases[] = {
      {"Limit2", "1e40", "Layer 2"},
      {"Limit1", "-1e400", "Layer 1"},
      {"Text6", "99999", "Z layer"},
      {"Text6", "-32769", "Z layer"},
  };
  for (const Case& c : cases) {
    PanelWorld world;
    world.display.ContourLayer = 5;
    auto panel = world.MakePanel();
    // Taken after loading, so these levels are already on their scroll steps.
    const IsoLayers before = world.layers;
    // Typed first, so the cases that refuse a level also show Text6 still being taken.
    Type(*panel, "Text6", "9");
    Type(*panel, c.box, c.typed);
    Click(*panel, "Command1");
    // Exactly one message per refused box.
    ASSERT_EQ(world.messages.messages.size(), 1u) << c.typed;
    const std::string& message = world.messages.messages[0];
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    // The message quotes the typed text back.
    EXPECT_NE(message.find(c.typed), std::string::npos) << message;
    // The refused box shows its old value again; the other boxes still take effect.
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string limit = "Limit" + std::to_string(i + 1);
      // The other limit boxes still hold their loaded text, so Apply reads them back to the same
      // stepped levels and all three boxes must match the snapshot.
      if (limit == c.box) EXPECT_EQ(world.layers[i].LayerLevel, before[i].LayerLevel) << c.typed;
      EXPECT_EQ(Text(*panel, limit.c_str()), TextBoxNumber(before[i].LayerLevel)) << c.typed;
    }
    // When Text6 is refused, the contour layer keeps 5; otherwise it takes the 9 typed above.
    const bool layerRefused = std::string(c.box) == "Text6";
    EXPECT_EQ(world.display.ContourLayer, layerRefused ? 5 : 9) << c.typed;
    EXPECT_EQ(Text(*panel, "Text6"), layerRefused ? "5" : "9") << c.typed;
    // The rest of Apply still runs.
    EXPECT_EQ(world.host.calls, (std::vector<std::string>{"GenerateFields", "Repaint"}));
  }
}

// Pressed twice, to show the first press leaves the preset table as it was.
TEST(ControlPanel, PresetsAreClampedToTheMapAndNeverOverwritten) {
  PanelWorld world;
  auto panel = world.MakePanel();
  for (int press = 0; press < 2; ++press) {
    Click(*panel, "Preset1");
    // -100 and 100 clamp to the map's ends, which lie exactly on the ends of the bar; the middle
    // value 3 is stepped.
    EXPECT_EQ(world.layers[0].LayerLevel, -2.0f);
    EXPECT_EQ(world.layers[1].LayerLevel, Snapped(3.0f, world.header));
    EXPECT_EQ(world.layers[2].LayerLevel, 8.0f);
    EXPECT_EQ(Text(*panel, "Limit1"), "-2");
    EXPECT_EQ(Text(*panel, "Limit3"), "8");
    Click(*panel, "Preset2");
    // Preset2's -1.5 and 7 lie inside the map and are only stepped.
    EXPECT_EQ(world.layers[0].LayerLevel, Snapped(-1.5f, world.header));
    EXPECT_EQ(world.layers[2].LayerLevel, Snapped(7.0f, world.header));
  }
  // The stored preset still holds its unclamped -100.
  EXPECT_EQ(world.presets.presets[0].level1, -100.0);
  // Presets change the settings only; the scene waits for Apply.
  EXPECT_TRUE(world.host.calls.empty());
}

TEST(ControlPanel, MissingPresetFileIsToldAndItsButtonsKeepTheLevels) {
  PanelWorld world;
  // A folder that does not exist, so the preset file cannot be read.
  world.presets = ReadLayerPresets(std::string(RVX_TEST_DATA_DIR) + "/no_such_folder");
  auto panel = world.MakePanel();
  const IsoLayers before = world.layers;
  for (const char* name : {"Preset1", "Preset2", "Preset3"}) {
    const std::string tip = Find<QWidget>(*panel, name)->toolTip().toStdString();
    // Each button's tool tip names the file it looked for.
    EXPECT_NE(tip.find("layer_limit_presets.txt"), std::string::npos) << tip;
    Click(*panel, name);
  }
  // Clicking buttons that have no preset leaves every level as loaded.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(world.layers[i].LayerLevel, before[i].LayerLevel);
}

TEST(ControlPanel, LayerStepButtonsStopAtTheBounds) {
  struct Case {
    std::int16_t start;
    const char* button;
    std::int16_t expected;
  };
  // Cases: down from 1 and up from 48 stay put; down from 2 and up from 47 reach the bounds; from
  // 10 the buttons move one layer either way.
  const Case cases[] = {{1, "Command2", 1},   {2, "Command2", 1},   {48, "Command3", 48},
                        {47, "Command3", 48}, {10, "Command3", 11}, {10, "Command2", 9}};
  for (const Case& c : cases) {
    PanelWorld world;
    world.display.ContourLayer = c.start;
    auto panel = world.MakePanel();
    Click(*panel, c.button);
    EXPECT_EQ(world.display.ContourLayer, c.expected) << c.start << " " << c.button;
    EXPECT_EQ(Text(*panel, "Text6"), std::to_string(c.expected));
    // The step buttons change the number only, with no redraw.
    EXPECT_TRUE(world.host.calls.empty());
  }
}

TEST(ControlPanel, SwitchesChangeOnlyTheirOwnSetting) {
  PanelWorld world;
  auto panel = world.MakePanel();
  // Check2 turns layer 2 off and leaves layer 1 shown.
  Click(*panel, "Check2");
  EXPECT_FALSE(world.layers[1].LayerVisible);
  EXPECT_TRUE(world.layers[0].LayerVisible);
  // The cell starts hidden, so one click shows it.
  Click(*panel, "Check6");
  EXPECT_TRUE(world.display.ShowCell);
  Click(*panel, "Check4");
  EXPECT_FALSE(world.display.ShowAtoms);
  Click(*panel, "Check5");
  EXPECT_FALSE(world.display.ShowContourMap);
  Click(*panel, "Option2");
  EXPECT_EQ(world.display.GridStyle, SurfaceGrid::Triangles);
  // Snapshot taken so the next click can be shown to change only the picking mode.
  const DisplaySettings before = world.display;
  Click(*panel, "Option4");
  EXPECT_EQ(world.display.PickingMode, PickMode::Plane2D);
  EXPECT_EQ(world.display.GridStyle, before.GridStyle);
  EXPECT_EQ(world.display.ShowCell, before.ShowCell);
  EXPECT_EQ(world.display.ContourLayer, before.ContourLayer);
  Click(*panel, "Option1");
  Click(*panel, "Option3");
  EXPECT_EQ(world.display.GridStyle, SurfaceGrid::Web);
  EXPECT_EQ(world.display.PickingMode, PickMode::Surface3D);
  EXPECT_TRUE(world.host.calls.empty());  // nothing is redrawn before Apply

  // Unlike the switches, the axis buttons call the host at once, one call per click in click
  // order.
  Click(*panel, "ForceAxisX");
  Click(*panel, "ForceAxesY");
  Click(*panel, "ForceAxisZ");
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"View X", "View Y", "View Z"}));
}

TEST(ControlPanel, ClosedPanelKeepsTheSettingsAndANewOneShowsThem) {
  PanelWorld world;
  {
    // Built with new and without turning off WA_DeleteOnClose, so closing schedules its delete;
    // this state passes no statistics.
    auto* panel = new frmControlPanel(
        world.host, ControlPanelState{world.layers, world.display, world.header, world.presets},
        world.messages, nullptr);
    panel->show();
    // QPointer becomes null once the panel is deleted.
    QPointer<frmControlPanel> watch(panel);
    Click(*panel, "Check2");
    Click(*panel, "Check6");
    Click(*panel, "Option2");
    Click(*panel, "Option4");
    panel->close();
    // Runs the deferred delete that close scheduled, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());  // closing unloads the panel
  }
  // The clicks wrote into the world's settings, which outlive the panel.
  EXPECT_FALSE(world.layers[1].LayerVisible);
  EXPECT_TRUE(world.display.ShowCell);

  // A new panel starts its boxes and buttons from those stored settings.
  auto panel = world.MakePanel();
  EXPECT_FALSE(Find<QCheckBox>(*panel, "Check2")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*panel, "Check1")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(*panel, "Check6")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(*panel, "Option2")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(*panel, "Option4")->isChecked());
  // Showing the settings did not flip them.
  EXPECT_FALSE(world.layers[1].LayerVisible);
  EXPECT_TRUE(world.layers[0].LayerVisible);
  EXPECT_TRUE(world.display.ShowCell);
  EXPECT_EQ(world.display.GridStyle, SurfaceGrid::Triangles);
  EXPECT_EQ(world.display.PickingMode, PickMode::Plane2D);

  // Calling SyncChoices on the new panel leaves the stored switches as they were.
  panel->SyncChoices();
  EXPECT_FALSE(world.layers[1].LayerVisible);
  EXPECT_TRUE(world.display.ShowCell);
}

TEST(ControlPanel, FlatMapPutsTheBarsAtZero) {
  // Minimum and maximum both 5: there is no range to divide by.
  PanelWorld world(5.0f, 5.0f);
  auto panel = world.MakePanel();
  for (const char* name : {"HScroll1", "HScroll2", "HScroll3"})
    EXPECT_EQ(Find<QScrollBar>(*panel, name)->value(), 0) << name;
  Type(*panel, "Limit1", "9");
  // The typed 9 clamps to 5, and 5 is the only level any layer can hold.
  Click(*panel, "Command1");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(world.layers[i].LayerLevel, 5.0f) << i;
}

std::string LabelText(QWidget& panel, const char* name) {
  // Fails the test if the label is missing, then returns its text.
  return Find<QLabel>(panel, name)->text().toStdString();
}

// Types into a box as a user does, one key at a time; the text may hold characters beyond
// Latin-1 (QTest::keyClicks would drop them).
void TypeKeys(QWidget& panel, const char* name, const QString& text) {
  QLineEdit* box = Find<QLineEdit>(panel, name);
  // Focus and select all, so the first key replaces the box's old text as a user's typing would.
  box->setFocus();
  box->selectAll();
  for (const QChar c : text) {
    // Key_unknown with the character as event text: the line edit inserts the event's text
    // whatever the key code is.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    // sendEvent delivers at once, so each character is in the box before the next one is sent.
    QCoreApplication::sendEvent(box, &press);
  }
}

// Mean 1 and sigma 0.5: the defaults -1, 1 and 3 are -4, 0 and 4 sigma.
TEST(ControlPanel, EveryLevelIsShownInSigmaAsItChanges) {
  PanelWorld world;
  auto panel = world.MakePanel();
  // The mean and sigma boxes show the map statistics.
  EXPECT_EQ(Text(*panel, "TextMean"), "1");
  EXPECT_EQ(Text(*panel, "TextSigma"), "0.5");
  const float level1 = world.layers[0].LayerLevel;
  // Each sigma label is computed from its layer's stored level, which is stepped, so the expected
  // text comes from the same function.
  EXPECT_EQ(LabelText(*panel, "Sigma1"), LevelInSigmaText(world.stats, level1));
  EXPECT_EQ(LabelText(*panel, "Sigma2"), LevelInSigmaText(world.stats, world.layers[1].LayerLevel));
  EXPECT_EQ(LabelText(*panel, "Sigma3"), LevelInSigmaText(world.stats, world.layers[2].LayerLevel));
  // The label's tool tip explains the scale as mean + n sigma.
  EXPECT_NE(Find<QLabel>(*panel, "Sigma1")->toolTip().indexOf("mean + n"), -1);

  // Scroll bar: the top is the maximum, 8 = 14 sigma.
  Find<QScrollBar>(*panel, "HScroll2")->setValue(kScrollMax);
  // (8 - 1) / 0.5 = 14.
  EXPECT_EQ(LabelText(*panel, "Sigma2"), "14.00 \u03c3");
  // Typing an absolute level.
  TypeKeys(*panel, "Limit3", "2.175");
  EXPECT_EQ(LabelText(*panel, "Sigma3"), "2.35 \u03c3");
  // A preset: levels 1, 2, 3.
  Click(*panel, "Preset3");
  EXPECT_EQ(LabelText(*panel, "Sigma1"), LevelInSigmaText(world.stats, world.layers[0].LayerLevel));
  EXPECT_EQ(LabelText(*panel, "Sigma3"), LevelInSigmaText(world.stats, world.layers[2].LayerLevel));
  // Level 1 is the mean, but only after stepping, so just the leading digits are compared.
  EXPECT_EQ(LabelText(*panel, "Sigma1").substr(0, 4), "0.00");
  // The main window's keys write into the boxes the same way.
  panel->SetLevels(3.0, 2.0, 1.0);
  EXPECT_EQ(LabelText(*panel, "Sigma1").substr(0, 4), "4.00");
}

// A number ending in "s" or the sigma sign is read in sigma and at once replaced by its absolute
// level.
TEST(ControlPanel, LevelTypedInSigmaBecomesAbsoluteAtOnce) {
  PanelWorld world;
  auto panel = world.MakePanel();
  // A plain number stays absolute: 3 is (3 - 1) / 0.5 = 4 sigma.
  TypeKeys(*panel, "Limit1", "3");
  EXPECT_EQ(Text(*panel, "Limit1"), "3");
  EXPECT_EQ(LabelText(*panel, "Sigma1"), "4.00 \u03c3");
  TypeKeys(*panel, "Limit1", "3s");
  EXPECT_EQ(Text(*panel, "Limit1"), "2.5");  // 1 + 3 * 0.5
  EXPECT_EQ(LabelText(*panel, "Sigma1"), "3.00 \u03c3");
  // Typed as key events because the sigma sign is beyond Latin-1: 1 - 1.5 * 0.5 = 0.25.
  TypeKeys(*panel, "Limit2", QString::fromUtf8("-1.5\u03c3"));
  EXPECT_EQ(Text(*panel, "Limit2"), "0.25");
  // Apply takes the absolute levels as if they had been typed so.
  Click(*panel, "Command1");
  // The rewritten boxes are stepped like any typed level.
  EXPECT_EQ(world.layers[0].LayerLevel, Snapped(2.5f, world.header));
  EXPECT_EQ(world.layers[1].LayerLevel, Snapped(0.25f, world.header));
  EXPECT_TRUE(world.messages.messages.empty());
}

TEST(ControlPanel, FlatMapShowsNoSigmaScale) {
  PanelWorld world(5.0f, 5.0f);
  // Mean 5 and sigma 0: there is no sigma scale.
  world.stats = {5.0, 0.0};
  auto panel = world.MakePanel();
  // A dash in place of the sigma and of every level in sigma.
  EXPECT_EQ(Text(*panel, "TextSigma"), "\u2013");
  for (const char* name : {"Sigma1", "Sigma2", "Sigma3"})
    EXPECT_EQ(LabelText(*panel, name), "\u2013") << name;
  TypeKeys(*panel, "Limit1", "3s");
  // With sigma 0, 3s gives 5, which is both the mean and the only level of this flat map.
  EXPECT_EQ(Text(*panel, "Limit1"), "5");
}

TEST(ControlPanel, CutLayersAreMarkedUntilTheNextExtraction) {
  PanelWorld world;
  auto panel = world.MakePanel();
  QLineEdit* limit2 = Find<QLineEdit>(*panel, "Limit2");
  // Samples a pixel near the box's top right corner, before and after marking, to see whether its
  // look changes.
  const QColor plain = limit2->grab().toImage().pixelColor(limit2->width() - 3, 3);
  // Marks layer 2 only.
  panel->MarkCutLayers({false, true, false});
  const std::string tip = limit2->toolTip().toStdString();
  // rfind at 0 checks that the tool tip still starts with its normal text, with the note added
  // after a line break.
  EXPECT_EQ(tip.rfind("map limit 2\n", 0), 0u) << tip;
  EXPECT_NE(tip.find("first 400 000 triangles"), std::string::npos) << tip;
  EXPECT_NE(limit2->grab().toImage().pixelColor(limit2->width() - 3, 3), plain);
  EXPECT_EQ(Find<QLineEdit>(*panel, "Limit1")->toolTip().toStdString(), "map limit 1");
  EXPECT_EQ(Find<QLineEdit>(*panel, "Limit3")->toolTip().toStdString(), "map limit 3");
  // Unmarking brings back both the plain tool tip and the plain look.
  panel->MarkCutLayers({false, false, false});
  EXPECT_EQ(limit2->toolTip().toStdString(), "map limit 2");
  EXPECT_EQ(limit2->grab().toImage().pixelColor(limit2->width() - 3, 3), plain);
}

TEST(ControlPanel, ContourLayerTextFromTheMainWindow) {
  PanelWorld world;
  world.display.ContourLayer = 3;
  auto panel = world.MakePanel();
  // Only the box's text changes; Text6 then shows a number the setting does not hold.
  panel->SetContourLayerText(7);
  EXPECT_EQ(Text(*panel, "Text6"), "7");
  EXPECT_EQ(world.display.ContourLayer, 3);  // the main window owns the setting
}

// Lets the event loop run its zero timers, as it does between two moves of a drag.
void Settle() {
  // Called twice, so work that the first pass queued, such as a coalesced redraw, also runs.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// With live levels off, scroll moves and typed levels reach the host only through Apply.
TEST(LiveLevels, OffByDefaultAScrollMoveWaitsForApply) {
  PanelWorld world;
  auto panel = world.MakePanel();
  EXPECT_FALSE(Find<QCheckBox>(*panel, "CheckLive")->isChecked());
  EXPECT_FALSE(world.display.LiveLevels);
  // One arrow key press moves the bar one step, as a user does.
  QTest::keyClick(Find<QScrollBar>(*panel, "HScroll1"), Qt::Key_Right);
  Type(*panel, "Limit2", "3");
  Settle();
  EXPECT_TRUE(world.host.calls.empty());
  Click(*panel, "Command1");
  Settle();
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"GenerateFields", "Repaint"}));
}

// With live levels on, moves that come before the event loop runs are merged into one "Live" call
// naming each changed layer, at its newest level.
TEST(LiveLevels, OnEachMoveRedrawsItsLayerAndMovesFasterThanDrawingMerge) {
  PanelWorld world;
  auto panel = world.MakePanel();
  Click(*panel, "CheckLive");
  // The switch is stored in the display settings as soon as it is clicked.
  ASSERT_TRUE(world.display.LiveLevels);
  auto* bar1 = Find<QScrollBar>(*panel, "HScroll1");
  // Three moves of bar 1 and one of bar 3 before the event loop comes round: one redraw of
  // both layers, at the newest level.
  bar1->setValue(100);
  bar1->setValue(200);
  // A key press after the move to 200 takes the bar one step further, so the newest position is
  // not 200.
  QTest::keyClick(bar1, Qt::Key_Right);
  Find<QScrollBar>(*panel, "HScroll3")->setValue(30000);
  // Nothing is drawn during the moves themselves; the redraw waits for the event loop.
  EXPECT_TRUE(world.host.calls.empty());
  Settle();
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"Live 1 3"}));
  EXPECT_EQ(world.layers[0].LayerLevel, LevelOfPosition(bar1->value(), world.header));
  EXPECT_NE(bar1->value(), 200);
  EXPECT_EQ(world.layers[2].LayerLevel, LevelOfPosition(30000, world.header));
  // The next move is the next redraw.
  Find<QScrollBar>(*panel, "HScroll2")->setValue(5000);
  Settle();
  // Once the first redraw is done, a later move starts a new call of its own.
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"Live 1 3", "Live 2"}));
}

// Typed levels are taken as typed while live, with no stepping; only Apply moves them onto scroll
// steps.
TEST(LiveLevels, TypedLevelsRedrawAsTypedAndApplySettlesThem) {
  PanelWorld world;
  auto panel = world.MakePanel();
  Click(*panel, "CheckLive");
  auto* box = Find<QLineEdit>(*panel, "Limit2");
  const int position = Find<QScrollBar>(*panel, "HScroll2")->value();
  box->clear();
  // "-" alone is not a number yet, so neither the level nor the host changes.
  QTest::keyClicks(box, "-");  // not a number yet: nothing changes
  Settle();
  EXPECT_TRUE(world.host.calls.empty());
  QTest::keyClicks(box, "1.2345");
  Settle();
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"Live 2"}));
  // Taken exactly as typed, and the bar stays where it was.
  EXPECT_EQ(world.layers[1].LayerLevel, -1.2345f);  // as typed, not yet on a scroll step
  EXPECT_EQ(Text(*panel, "Limit2"), "-1.2345");
  EXPECT_EQ(Find<QScrollBar>(*panel, "HScroll2")->value(), position);
  // The box now reads -1.2345e9, which clamps to the map's bottom.
  QTest::keyClicks(box, "e9");  // below the map: clamped to its bottom
  Settle();
  EXPECT_EQ(world.layers[1].LayerLevel, -2.0f);

  world.host.calls.clear();
  // Set after clearing the calls, so only Apply's own calls are recorded.
  box->setText("2.5");
  Click(*panel, "Command1");
  Settle();
  // Apply extracts everything itself; the moves of the bars on the way ask for nothing more.
  EXPECT_EQ(world.host.calls, (std::vector<std::string>{"GenerateFields", "Repaint"}));
  EXPECT_EQ(world.layers[1].LayerLevel, Snapped(2.5f, world.header));
}

// While the host is busy, the request is retried on a timer; a move that comes meanwhile joins it,
// and turning the switch off drops what waits.
TEST(LiveLevels, ABusyMainWindowIsAskedAgainAndSwitchingOffDropsWhatWaits) {
  PanelWorld world;
  auto panel = world.MakePanel();
  Click(*panel, "CheckLive");
  world.host.busy = true;
  Find<QScrollBar>(*panel, "HScroll1")->setValue(1000);
  Settle();
  // Asked at least once, and again every few milliseconds while it stays busy.
  ASSERT_FALSE(world.host.calls.empty());
  // Every recorded call so far must be a busy try for layer 1.
  const std::vector<std::string> busyCalls(world.host.calls.size(), "Busy 1");
  EXPECT_EQ(world.host.calls, busyCalls);
  world.host.busy = false;
  Find<QScrollBar>(*panel, "HScroll2")->setValue(1000);  // comes while the first waits
  // Runs the event loop until a call other than a busy try is recorded, or five seconds pass.
  EXPECT_TRUE(QTest::qWaitFor([&] { return world.host.calls.back() != "Busy 1"; }, 5000));
  QCoreApplication::processEvents();
  std::vector<std::string> expected = busyCalls;
  // All calls but the last are busy tries, however many the timer made before the host was free.
  expected.resize(world.host.calls.size() - 1, "Busy 1");  // more tries before it was free
  // The waiting layer 1 and the new layer 2 go out in one call.
  expected.push_back("Live 1 2");
  EXPECT_EQ(world.host.calls, expected);

  world.host.calls.clear();
  Find<QScrollBar>(*panel, "HScroll3")->setValue(1000);
  // The move is still queued when the switch goes off, so it is never sent.
  Click(*panel, "CheckLive");  // off before the event loop took the move up
  Settle();
  EXPECT_FALSE(world.display.LiveLevels);
  EXPECT_TRUE(world.host.calls.empty());
}

TEST(LiveLevels, TheSwitchOutlivesThePanel) {
  PanelWorld world;
  {
    // The panel is deleted when the block ends; the switch stays in the display settings.
    auto panel = world.MakePanel();
    Click(*panel, "CheckLive");
  }
  // A level off its scroll step: the new panel moves the bar there, which redraws nothing.
  world.layers[0].LayerLevel = 1.2345f;
  auto panel = world.MakePanel();
  EXPECT_TRUE(Find<QCheckBox>(*panel, "CheckLive")->isChecked());
  Settle();
  // Moving a bar while loading is not a live move, so nothing is drawn.
  EXPECT_TRUE(world.host.calls.empty());
}

}  // namespace
}  // namespace rvx
