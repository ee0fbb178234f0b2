// The main window end to end: start-up refusals, menus, peaks kept through cancelled dialogs.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "PictureCompare.h"
#include "ScriptedUi.h"
#include "StartupRequest.h"
#include "TempDir.h"
#include "TesseraGeneration.h"
#include "frmMain.h"

namespace rvx {
namespace {

using test::Harness;

// The example map that most tests open, found in the examples directory fixed at build time.
const std::string kSucrose = std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou";

TEST(MainWindow, StartUpRefusals) {
  struct Case {
    std::string request;
    std::vector<std::string> openAnswers;
    std::vector<std::string> expectedMessages;
  };
  // An empty request, or a bare stereo switch, asks the Open dialog, and the single empty answer
  // cancels it. The extension test is case-sensitive ("Fou" is refused), and the trailing space in
  // "map.fou " yields "ou ", the last three characters.
  const Case cases[] = {
      {"", {""}, {"No input given !!"}},
      {"-StereoHW", {""}, {"No input given !!"}},
      {"/tmp/map.xyz", {}, {"Strange file extension !!!", "xyz"}},
      {"/tmp/map.Fou", {}, {"Strange file extension !!!", "Fou"}},
      {"/tmp/map.fou ", {}, {"Strange file extension !!!", "ou "}},
      {"/nonexistent/map.fou", {}, {}},  // a reader's message, checked below
  };
  for (const Case& c : cases) {
    Harness h;
    // The cases that give a path leave the queue empty, so any Open dialog asked for unexpectedly
    // would be cancelled, because Take returns false on an empty queue.
    h.dialogs.fileAnswers.assign(c.openAnswers.begin(), c.openAnswers.end());
    EXPECT_FALSE(h.window->StartUp(c.request)) << c.request;
    // Every refusal at start-up must request the process end exactly once, with a non-zero code.
    ASSERT_EQ(h.messages.endCodes.size(), 1u) << c.request;
    EXPECT_NE(h.messages.endCodes[0], 0);
    if (!c.expectedMessages.empty()) {
      EXPECT_EQ(h.messages.messages, c.expectedMessages) << c.request;
    } else {
      // For the missing file the wording comes from the map reader, so only the path inside it is
      // checked.
      ASSERT_EQ(h.messages.messages.size(), 1u);
      EXPECT_NE(h.messages.messages[0].find("/nonexistent/map.fou"), std::string::npos);
    }
  }
}

TEST(MainWindow, OpenDialogAskedWithItsFilterWhenNoPathIsGiven) {
  Harness h;
  // Queued before StartUp, since with an empty request the Open dialog is asked during start-up.
  h.dialogs.fileAnswers = {kSucrose};
  ASSERT_TRUE(h.window->StartUp(""));
  ASSERT_EQ(h.dialogs.calls.size(), 1u);
  // ShowOpen records "Open|" followed by the Filter text verbatim, so this is the full filter
  // string the window sets.
  EXPECT_EQ(h.dialogs.calls[0],
            "Open|ZEZ map files (*.mt1,*.fou,*.grd)|*.mt1;*.fou;*.grd|All files (*.*)|*.*"
            "|CCP4/MRC maps (*.ccp4,*.map,*.mrc)|*.ccp4;*.map;*.mrc");
  EXPECT_EQ(h.window->windowTitle().toStdString(), "Visualized file: " + kSucrose);
}

TEST(MainWindow, MenuStructureAndCaptions) {
  Harness h;
  // Captions include their & accelerator marks, as QAction::text returns them.
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"&File", {"&Open ZEZ map", "&Save peak list", "Save &POVRAY file", "Save &image", "&Exit"}},
      {"&Edit", {"&Clear Peaks"}},
      {"&View", {"&Show Control Panel", "&Background Color"}},
      {"&Help", {"&Help", "&About"}},
  };
  const QList<QAction*> menus = h.window->menuBar()->actions();
  ASSERT_EQ(static_cast<std::size_t>(menus.size()), expected.size());
  for (std::size_t m = 0; m < expected.size(); ++m) {
    const auto& [title, items] = expected[m];
    EXPECT_EQ(menus[static_cast<qsizetype>(m)]->text().toStdString(), title);
    // The menu's own items come first; further commands follow after a separator.
    QList<QAction*> actions = menus[static_cast<qsizetype>(m)]->menu()->actions();
    // The list is cut at the first separator, so commands after it are not counted or checked.
    for (qsizetype i = 0; i < actions.size(); ++i) {
      if (actions[i]->isSeparator()) {
        actions = actions.mid(0, i);
        break;
      }
    }
    ASSERT_EQ(static_cast<std::size_t>(actions.size()), items.size()) << title;
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(actions[static_cast<qsizetype>(i)]->text().toStdString(), items[i]);
      // None of the listed items carries a shortcut or a check mark.
      EXPECT_TRUE(actions[static_cast<qsizetype>(i)]->shortcut().isEmpty());
      EXPECT_FALSE(actions[static_cast<qsizetype>(i)]->isCheckable());
    }
  }
}

TEST(MainWindow, StartsOnExampleMapWithThreeLayersAndAllEyesDrawn) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ViewerState& s = h.window->state();
  EXPECT_EQ(s.stereoMode, StereoMode::NoStereo);
  EXPECT_EQ(s.map.header.gridX(), 43);
  // Layers are numbered from 1 here; each of the three must have produced triangles at the default
  // levels.
  for (int layer = 1; layer <= 3; ++layer) EXPECT_GT(s.triangles.TriangleCount(layer), 0);
  EXPECT_GT(s.segments.SegmentCount(1), 0);
  EXPECT_GT(s.map.atoms.BondCount(), 0);
  EXPECT_EQ(s.display.PickingMode, PickMode::Surface3D);
  EXPECT_TRUE(s.display.ShowAtoms);
  EXPECT_FALSE(s.display.ShowCell);
  EXPECT_EQ(s.view.zoom, 1.0f);
  EXPECT_NE(h.window->controlPanel(), nullptr);
  // The view must be exposed before painting; the first Form_Paint then records the scene, after
  // which it is valid.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  h.window->Form_Paint();
  EXPECT_TRUE(h.window->scene().IsValid());
  // Extracting again (Apply) records the scene anew at the next paint.
  h.window->GenerateFields();
  EXPECT_FALSE(h.window->scene().IsValid());
  h.window->Form_Paint();
  EXPECT_TRUE(h.window->scene().IsValid());
  EXPECT_TRUE(h.messages.messages.empty());
}

TEST(MainWindow, ClearPeaksThenSaveSaysThereAreNoneAndOpensNoDialog) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  // The peaks are faked by setting only the count. Clearing must bring it to zero, so that saving
  // gives the message and opens no dialog.
  h.window->state().peaks.count = 3;
  h.window->mnuEditClearPeaks_Click();
  h.window->mnuFile_Save_peak_list_Click();
  EXPECT_EQ(h.messages.messages, std::vector<std::string>{"You do not have any peaks"});
  EXPECT_TRUE(h.dialogs.calls.empty());
}

TEST(MainWindow, PureRedBackgroundGivesClearColourRed) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  // The answer 0x0000FF must come out as a clear colour of (1, 0, 0, 0), so red is read from the
  // low byte of the value and alpha is cleared to 0.
  h.dialogs.colourAnswers = {0x0000FF};
  h.window->mnuViewBackgroundColor_Click();
  // GL state queries read the current context. The -1 fill shows whether glGetFloatv wrote all
  // four values.
  ASSERT_TRUE(h.window->view()->MakeCurrent());
  GLfloat clear[4] = {-1, -1, -1, -1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_FLOAT_EQ(clear[0], 1.0f);
  EXPECT_FLOAT_EQ(clear[1], 0.0f);
  EXPECT_FLOAT_EQ(clear[2], 0.0f);
  EXPECT_FLOAT_EQ(clear[3], 0.0f);
}

TEST(MainWindow, CancelledOrRefusedOpenKeepsMapViewAndPeaks) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ViewerState& s = h.window->state();
  s.peaks.count = 2;
  s.peaks.positions[0] = {1.0f, 2.0f, 3.0f};
  s.view.zoom = 2.0f;
  // Kept to show that neither failed Open replaced the surfaces.
  const std::int32_t triangles = s.triangles.TriangleCount(1);

  // The peaks are saved first each time (saving keeps them in the list).
  const test::TempDir dir("rvx_cancelled_open");
  const std::string saved = dir.file("peaks.dat");
  // With two peaks in the list, each Open asks first for a save file, then for the map. The
  // answers are taken in that order: the save goes to `saved`, then the empty answer cancels the
  // Open dialog.
  h.dialogs.fileAnswers = {saved, ""};  // then Cancel in the Open dialog
  h.window->mnuFile_Open_ZEZ_map_Click();
  // The second round saves again, then names a .txt file, which is refused by its extension.
  h.dialogs.fileAnswers = {saved, dir.file("not-a-map.txt")};  // refused: strange extension
  h.window->mnuFile_Open_ZEZ_map_Click();

  EXPECT_EQ(s.peaks.count, 2);
  EXPECT_EQ(s.view.zoom, 2.0f);
  EXPECT_EQ(s.MapFileName, kSucrose);
  EXPECT_EQ(s.triangles.TriangleCount(1), triangles);
  EXPECT_TRUE(h.messages.endCodes.empty());
  // Only the refusal shows messages; the cancel is silent. No end code is recorded, because a
  // refusal from the menu keeps the program running.
  EXPECT_EQ(h.messages.messages, (std::vector<std::string>{"Strange file extension !!!", "txt"}));
}

// A named pipe with no writer and a device are refused at once, by name and kind: at start-up
// the process ends after the message, from the Open command the current map stays. A plain
// open of the pipe would wait for a writer, so a hang here is the fault.
TEST(MainWindow, MapsThatAreNoFilesAreRefusedAtStartUpAndOnOpen) {
  const test::TempDir dir("rvx_maps_that_are_no_files");
  const std::filesystem::path folder = dir.path();
  const std::string pipe = (folder / "pipe.fou").string();
  // A FIFO with no writer; mode 0644 plus a .fou name gets it past the extension test to the
  // file-kind check.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string device = (folder / "null.mt1").string();
  // A .mt1 link to /dev/null, so the kind reported is that of the character device behind the
  // link.
  std::filesystem::create_symlink("/dev/null", device);
  const std::pair<std::string, std::string> cases[] = {
      {pipe, pipe + ": cannot read: it is a named pipe (FIFO), not a file"},
      {device, device + ": cannot read: it is a character device, not a file"}};
  for (const auto& [path, message] : cases) {
    {
      Harness h;
      EXPECT_FALSE(h.window->StartUp(path));
      EXPECT_EQ(h.messages.messages, std::vector<std::string>{message});
      EXPECT_EQ(h.messages.endCodes.size(), 1u);
    }
    Harness h;
    ASSERT_TRUE(h.window->StartUp(kSucrose));
    const std::int32_t triangles = h.window->state().triangles.TriangleCount(1);
    // Without peaks, Open asks only for the map path, which is the pipe or the device.
    h.dialogs.fileAnswers = {path};
    h.window->mnuFile_Open_ZEZ_map_Click();
    EXPECT_EQ(h.messages.messages, std::vector<std::string>{message});
    EXPECT_TRUE(h.messages.endCodes.empty());
    EXPECT_EQ(h.window->state().MapFileName, kSucrose);
    EXPECT_EQ(h.window->state().triangles.TriangleCount(1), triangles);
  }
}

TEST(MainWindow, ClosingWithPeaksAndCancellingTheSaveKeepsTheProgramOpen) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  h.window->state().peaks.count = 1;
  // One peak means closing offers the save dialog first; the empty answer cancels it.
  h.dialogs.fileAnswers = {""};
  // A cancelled save refuses the close: close() returns false, the exit flag stays false and the
  // peak stays.
  EXPECT_FALSE(h.window->close());
  EXPECT_FALSE(h.window->state().exitFlag);
  EXPECT_EQ(h.window->state().peaks.count, 1);
  ASSERT_EQ(h.dialogs.calls.size(), 1u);
  // The save dialog proposes newatoms.dat with the peak-file filter.
  EXPECT_EQ(h.dialogs.calls[0],
            "Save|newatoms.dat|Peak data file (*.dat)|*.dat|All files (*.*)|*.*");
}

TEST(MainWindow, ForcedStereoModesAndTheMonoFallbackWithoutStereoBuffers) {
  {
    // The forced mode wins over the -StereoHW switch on the command line; both the chosen mode and
    // the mode in use are interlaced, and the context got a stencil bit.
    Harness h("StereoInterlaced");
    ASSERT_TRUE(h.window->StartUp("-StereoHW " + kSucrose));
    EXPECT_EQ(h.window->state().stereoMode, StereoMode::StereoInterlaced);
    EXPECT_EQ(h.window->state().stereoModeInUse, StereoMode::StereoInterlaced);
    EXPECT_GE(h.window->view()->context()->format().stencilBufferSize(), 1);
    EXPECT_TRUE(h.messages.messages.empty());
  }
  {
    // Xvfb has no stereo visuals: the window stays double-buffered with depth and draws the
    // mono picture. One message says so; no OpenGL error follows, however many frames.
    Harness h("StereoHW");
    ASSERT_TRUE(h.window->StartUp(kSucrose));
    EXPECT_EQ(h.window->state().stereoMode, StereoMode::StereoHW);
    const QSurfaceFormat format = h.window->view()->context()->format();
    EXPECT_GE(format.depthBufferSize(), 16);
    EXPECT_EQ(format.swapBehavior(), QSurfaceFormat::DoubleBuffer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
    for (int frame = 0; frame < 5; ++frame) h.window->Form_Paint();
    // The outcome depends on the display, so the test branches on whether the granted format is
    // stereo.
    if (!format.stereo()) {
      EXPECT_EQ(h.window->state().stereoModeInUse, StereoMode::NoStereo);
      EXPECT_EQ(h.messages.messages,
                std::vector<std::string>{
                    "Quad-buffered stereo is not available on this display; showing mono."});
      // About must name the mode in use (NoStereo), never the mode that was asked for.
      h.window->mnuHelpAbout_Click();
      auto* about = h.window->findChild<QWidget*>("frmAbout");
      ASSERT_NE(about, nullptr);
      bool modeShown = false;
      for (const QLabel* label : about->findChildren<QLabel*>()) {
        EXPECT_NE(label->text().toStdString(), "StereoHW");
        if (label->text().contains("NoStereo")) modeShown = true;
      }
      EXPECT_TRUE(modeShown) << "About names the mode in use";
    } else {
      EXPECT_EQ(h.window->state().stereoModeInUse, StereoMode::StereoHW);
      EXPECT_TRUE(h.messages.messages.empty());
    }
    ASSERT_TRUE(h.window->view()->MakeCurrent());
    // Checked after five painted frames and the About box: no OpenGL error may be pending.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST(MainWindow, SwapEyesByKeyAndMenuStaysForTheRunAndDrawsTheOtherEyeOnEachRow) {
  Harness h("StereoInterlaced");
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  QAction* item = nullptr;
  // Every menu is searched for the item by its full caption, including the & mark and the
  // tab-separated shortcut text.
  for (QAction* menu : h.window->menuBar()->actions())
    for (QAction* action : menu->menu()->actions())
      if (action->text() == "Swap &Eyes\tE") item = action;
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(h.window->state().swapEyes);
  GlView* view = h.window->view();
  // The picture as "Save image" writes it.
  const test::TempDir dir("rvx_swap_eyes");
  const std::string file = dir.file("view.tga");
  // Each picture goes through "Save image" into the same file, overwriting it, and is read back as
  // TGA pixels.
  auto picture = [&] { return test::TgaPicture(h.Picture(file)); };
  const test::Picture before = picture();
  ASSERT_FALSE(before.empty());
  QTest::keyClick(view, Qt::Key_E);
  EXPECT_TRUE(h.window->state().swapEyes);
  EXPECT_TRUE(item->isChecked());
  const test::Picture swapped = picture();
  // Swapping the eyes exchanges which eye draws each row, so the picture changes; swapping back
  // restores it exactly.
  EXPECT_FALSE(test::SamePictures(swapped, before));
  item->trigger();
  EXPECT_FALSE(h.window->state().swapEyes);
  EXPECT_FALSE(item->isChecked());
  EXPECT_TRUE(test::SamePictures(picture(), before));

  // Kept when another map is opened.
  item->trigger();
  h.dialogs.fileAnswers = {kSucrose};
  h.window->mnuFile_Open_ZEZ_map_Click();
  EXPECT_TRUE(h.window->state().swapEyes);
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(test::SamePictures(picture(), swapped));
  EXPECT_TRUE(h.messages.messages.empty());
}

}  // namespace
}  // namespace rvx

namespace rvx {
namespace {

// Real events through the 3D view: Qt's keys and buttons reach the handlers with the right codes.
class ViewEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts on the example map with the view exposed, so keys and clicks reach a shown
    // widget.
    h = std::make_unique<Harness>();
    ASSERT_TRUE(h->window->StartUp(kSucrose));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h->window->view()));
  }
  GlView* view() { return h->window->view(); }
  ViewerState& s() { return h->window->state(); }
  std::unique_ptr<Harness> h;
};

TEST_F(ViewEvents, AxisKeysSnapTheViewAndCentreKeyResetsMoves) {
  // The left arrow moves the model sideways, which shows in the x translation.
  QTest::keyClick(view(), Qt::Key_Left);
  EXPECT_NE(s().view.translation[0], 0.0f);
  // The X key snaps the rotation to a fixed quaternion and also resets the translation to zero.
  QTest::keyClick(view(), Qt::Key_X);
  const float half = std::sqrt(0.5f);
  EXPECT_FLOAT_EQ(s().view.curquat[0], 0.0f);
  EXPECT_FLOAT_EQ(s().view.curquat[1], half);
  EXPECT_FLOAT_EQ(s().view.curquat[2], half);
  EXPECT_EQ(s().view.translation, (std::array<float, 3>{0, 0, 0}));
  // A moves the model again; C recentres it without touching the rotation checks above.
  QTest::keyClick(view(), Qt::Key_A);
  EXPECT_NE(s().view.translation, (std::array<float, 3>{0, 0, 0}));
  QTest::keyClick(view(), Qt::Key_C);
  EXPECT_EQ(s().view.translation, (std::array<float, 3>{0, 0, 0}));
  EXPECT_TRUE(h->messages.messages.empty());
}

TEST_F(ViewEvents, PlusAndMinusStepTheContourPlaneAndTheBoxFollows) {
  ASSERT_EQ(s().display.ContourLayer, 1);
  // The contour plane starts at layer 1; two '+' presses reach 3, and the panel's Text6 box
  // follows the value.
  QTest::keyClick(view(), '+');
  QTest::keyClick(view(), '+');
  EXPECT_EQ(s().display.ContourLayer, 3);
  auto* box = h->window->controlPanel()->findChild<QLineEdit*>("Text6");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text().toStdString(), "3");
  QTest::keyClick(view(), '-');
  EXPECT_EQ(s().display.ContourLayer, 2);
}

TEST_F(ViewEvents, LiveLevelsExtractAndDrawTheMovedLayerOnlyWhenSwitchedOn) {
  frmControlPanel* panel = h->window->controlPanel();
  ASSERT_NE(panel, nullptr);
  auto* bar = panel->findChild<QScrollBar*>("HScroll2");
  ASSERT_NE(bar, nullptr);
  // Copy of the surfaces as they are before the level moves.
  const TriangleStore before = s().triangles;
  // Lets pending events, such as the first paint, run, so the scene is valid before the bar moves.
  QCoreApplication::processEvents();
  ASSERT_TRUE(h->window->scene().IsValid());

  // HScroll2 sets layer 2's level, which is held in layers[1]. With live levels off, moving it
  // changes no surface.
  bar->setValue(bar->value() + 3000);  // off: the setting changes, the scene waits for Apply
  QCoreApplication::processEvents();
  EXPECT_TRUE(h->window->scene().IsValid());
  for (std::size_t n = 0; n < 3; ++n)
    EXPECT_EQ(s().triangles.layers[n].size(), before.layers[n].size()) << n;

  // Switching live levels on makes the next move of the bar extract layer 2 at once.
  panel->findChild<QCheckBox*>("CheckLive")->click();
  bar->setValue(bar->value() + 3000);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  // Layer 2 at its new level, drawn already; the other layers as they were.
  TriangleStore expected;
  SilentProgress quiet;
  // A reference extraction at the same level, from the same header, grid and tables, into a fresh
  // store; layer number 2 lands in layers[1].
  ExtractLayer(s().map.header, s().map.grid, s().layers[1].LayerLevel, 2, s().cellTables, expected,
               quiet);
  // The move must change the layer; otherwise equal sizes below would prove nothing.
  EXPECT_NE(expected.layers[1].size(), before.layers[1].size());
  EXPECT_EQ(s().triangles.layers[1].size(), expected.layers[1].size());
  // The triangles must match byte for byte, not merely in count.
  EXPECT_EQ(0, std::memcmp(s().triangles.layers[1].data(), expected.layers[1].data(),
                           expected.layers[1].size() * sizeof(Triangle)));
  EXPECT_EQ(s().triangles.layers[0].size(), before.layers[0].size());
  EXPECT_EQ(s().triangles.layers[2].size(), before.layers[2].size());
  // The scene is already valid, so the moved layer is drawn without waiting for Apply.
  EXPECT_TRUE(h->window->scene().IsValid());
  EXPECT_TRUE(h->messages.messages.empty());
}

// The same in the viewer's own main loop, where a move arrives from a timer as a drag's would.
TEST_F(ViewEvents, LiveLevelsFollowTheBarInTheViewersMainLoop) {
  frmControlPanel* panel = h->window->controlPanel();
  ASSERT_NE(panel, nullptr);
  auto* bar = panel->findChild<QScrollBar*>("HScroll2");
  ASSERT_NE(bar, nullptr);
  panel->findChild<QCheckBox*>("CheckLive")->click();
  const std::size_t before = s().triangles.layers[1].size();
  // A zero-delay timer delivers the move from inside RunMainLoop, as a drag's move would arrive.
  QTimer::singleShot(0, bar, [bar] { bar->setValue(bar->value() + 3000); });
  // The loop ends once the layer has changed, or after a long while if it never does.
  QTimer watch;
  // Polls every 10 ms and quits the loop once layer 2's size differs from before.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (s().triangles.layers[1].size() != before) QCoreApplication::quit();
  });
  watch.start(10);
  // A 20-second quit ends the loop if the layer never changes, so the test fails instead of
  // hanging.
  QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
  h->window->RunMainLoop();
  TriangleStore expected;
  SilentProgress quiet;
  ExtractLayer(s().map.header, s().map.grid, s().layers[1].LayerLevel, 2, s().cellTables, expected,
               quiet);
  ASSERT_NE(expected.layers[1].size(), before);
  EXPECT_EQ(s().triangles.layers[1].size(), expected.layers[1].size());
  EXPECT_TRUE(h->messages.messages.empty());
}

// Apply, "+"/"-" and a new map extract while the thread is held; whatever is queued meanwhile (a
// timer, a posted call, a close request) runs afterwards and finds the new surfaces whole, and
// until then the state holds the previous ones, whole, for anything that draws.
TEST_F(ViewEvents, WhatIsQueuedDuringAnExtractionRunsAfterTheNewSurfacesAreIn) {
  const TriangleStore before = s().triangles;
  // Whether all three layers equal `wanted` in size and byte for byte.
  const auto holds = [&](const TriangleStore& wanted) {
    for (std::size_t n = 0; n < 3; ++n) {
      const auto& got = s().triangles.layers[n];
      if (got.size() != wanted.layers[n].size() ||
          std::memcmp(got.data(), wanted.layers[n].data(), got.size() * sizeof(Triangle)) != 0)
        return false;
    }
    return true;
  };
  // Every layer at another level: the levels go round.
  const float first = s().layers[0].LayerLevel;
  // Rotates the levels: layer 1 takes layer 2's level, layer 2 takes layer 3's, and layer 3 takes
  // layer 1's old one.
  for (std::size_t n = 0; n < 2; ++n) s().layers[n].LayerLevel = s().layers[n + 1].LayerLevel;
  s().layers[2].LayerLevel = first;
  TriangleStore expected;
  SilentProgress quiet;
  for (int layer = 1; layer <= 3; ++layer)
    ExtractLayer(s().map.header, s().map.grid,
                 s().layers[static_cast<std::size_t>(layer - 1)].LayerLevel, layer, s().cellTables,
                 expected, quiet);
  // Every layer must change size, so that "new", "old" and "mixed" can be told apart.
  for (std::size_t n = 0; n < 3; ++n)
    ASSERT_NE(expected.layers[n].size(), before.layers[n].size()) << n;

  // Each layer's progress window shows in the middle of the work.
  struct DuringWork : QObject {
    std::function<void()> atLayer;
    bool eventFilter(QObject* object, QEvent* event) override {
      // Fires whenever the window named frmProgressBar is shown, which happens once for each layer
      // extracted. Returning false lets the event through.
      if (event->type() == QEvent::Show && object->objectName() == "frmProgressBar") atLayer();
      return false;
    }
  } during;
  int layersBegun = 0;
  bool returned = false;
  std::vector<std::string> ran;  // what the queued work found when it ran
  const auto found = [&](const std::string& what) {
    // Records who ran, whether GenerateFields had returned yet, and whether the surfaces were
    // wholly new, wholly old or mixed.
    ran.push_back(what + (returned ? " after" : " during") +
                  (holds(expected) ? " new"
                   : holds(before) ? " old"
                                   : " mixed"));
  };
  during.atLayer = [&] {
    ++layersBegun;
    // At each layer's start the state must still hold the old surfaces in full.
    EXPECT_TRUE(holds(before)) << "layer " << layersBegun;
    // The timer, the posted call and the close are queued only once, at the first layer.
    if (layersBegun != 1) return;
    QTimer::singleShot(0, [&] { found("timer"); });
    QMetaObject::invokeMethod(
        h->window.get(), [&] { found("posted"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(h->window.get(), &QWidget::close, Qt::QueuedConnection);
  };
  // Installed on the application, so the filter sees the Show event of any object.
  QCoreApplication::instance()->installEventFilter(&during);
  h->window->GenerateFields();
  returned = true;
  QCoreApplication::instance()->removeEventFilter(&during);
  EXPECT_EQ(layersBegun, 3);
  EXPECT_TRUE(holds(expected));
  // Nothing queued may run while the extraction works, and the queued close has not yet hidden the
  // window.
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(h->window->isVisible());

  QCoreApplication::processEvents();
  // Sorted, because the test fixes no order between the timer and the posted call.
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<std::string>{"posted after new", "timer after new"}));
  // The queued close ran only after the extraction: the window is hidden and the exit flag is set.
  EXPECT_FALSE(h->window->isVisible());  // closed, once the extraction was done
  EXPECT_TRUE(s().exitFlag);
  EXPECT_TRUE(h->messages.messages.empty());
}

TEST_F(ViewEvents, LeftDragSpinsUntilTheNextClickAndQuitEndsTheProgram) {
  const Quaternion start = s().view.curquat;
  QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  // A move with the left button held, sent directly after the press, starts the spin.
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 110), view()->mapToGlobal(QPointF(140, 110)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view(), &move);
  EXPECT_TRUE(s().view.spin);
  // The event loop, not the move, turns the model.
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  EXPECT_NE(s().view.curquat, start);
  // Releasing the button leaves the model spinning; only a further click stops it.
  QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 110));
  EXPECT_TRUE(s().view.spin);
  QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 110));
  EXPECT_FALSE(s().view.spin);
  // Q sets the exit flag.
  QTest::keyClick(view(), Qt::Key_Q);
  EXPECT_TRUE(s().exitFlag);
}

// A dialog runs an event loop of its own; the model stops behind it and turns again afterwards.
TEST_F(ViewEvents, ASpinningModelWaitsWhileADialogRunsItsOwnLoop) {
  QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 110), view()->mapToGlobal(QPointF(140, 110)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view(), &move);
  ASSERT_TRUE(s().view.spin);
  const Quaternion before = s().view.curquat;

  // A nested event loop stands in for a modal dialog's own loop.
  QEventLoop dialogLoop;
  int events = 0;
  QTimer busy;  // keeps the dialog's loop turning, as a dialog in use does, then closes it
  QObject::connect(&busy, &QTimer::timeout, [&] {
    if (++events == 50) dialogLoop.quit();
  });
  // A zero-interval timer fires on every turn of the nested loop, which quits after 50 timeouts.
  busy.start(0);
  dialogLoop.exec();
  // The rotation did not change while the nested loop ran.
  EXPECT_EQ(s().view.curquat, before);

  // Polls for up to 500 × 10 ms, 5 s, for the spin to resume.
  for (int wait = 0; wait < 500 && s().view.curquat == before; ++wait) QTest::qWait(10);
  EXPECT_NE(s().view.curquat, before);
  EXPECT_TRUE(h->messages.messages.empty());
}

TEST_F(ViewEvents, RightClickWithThreeLayersVisibleAsksForOneLayer) {
  // All three layers are visible by default, and 3D picking needs exactly one. The click therefore
  // gives the message and adds no peak.
  QTest::mouseClick(view(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
  EXPECT_EQ(h->messages.messages,
            std::vector<std::string>{"Exactly 1 layer must be used for 3D ZEZ map picking  !!"});
  EXPECT_EQ(s().peaks.count, 0);
}

TEST_F(ViewEvents, AboutCountsOnlyTheVisibleLayers) {
  // Layer 2 is hidden, so About must count only layers 1 and 3.
  s().layers[1].LayerVisible = false;
  EXPECT_EQ(h->window->VisibleTriangleCount(),
            s().triangles.TriangleCount(1) + s().triangles.TriangleCount(3));
  h->window->mnuHelpAbout_Click();
  auto* about = h->window->findChild<QWidget*>("frmAbout");
  ASSERT_NE(about, nullptr);
  auto* label = about->findChild<QLabel*>("Label8");
  ASSERT_NE(label, nullptr);
  // Label8 shows the count after a leading space.
  EXPECT_EQ(label->text().toStdString(),
            " " + std::to_string(s().triangles.TriangleCount(1) + s().triangles.TriangleCount(3)));
}

}  // namespace
}  // namespace rvx

namespace rvx {
namespace {

TEST(MainWindowFiles, SaveImageWritesTheViewAndSavePeaksWritesTheList) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  const test::TempDir dir("rvx_main_window_files");
  const std::filesystem::path folder = dir.path();
  const std::string picture = (folder / "view.tga").string();
  const std::string peaks = (folder / "peaks.dat").string();

  h.dialogs.fileAnswers = {picture};
  h.window->mnuFile_Save_image_Click();
  const int w = h.window->view()->pixelWidth();
  const int hgt = h.window->view()->pixelHeight();
  ASSERT_TRUE(std::filesystem::exists(picture));
  // An 18-byte TGA header plus 3 bytes per pixel, with no alpha; a 400 × 300 view gives 18 +
  // 360000 bytes.
  EXPECT_EQ(std::filesystem::file_size(picture), 18u + 3u * static_cast<unsigned>(w * hgt));
  // The map's wire grids are in the picture: some pixels are far from the black background.
  EXPECT_GT(test::ReadTgaPicture(picture).BrightChannels(60), 1000);
  EXPECT_EQ(h.dialogs.calls.back(),
            "Save|ZEZ_picture.tga|TGA pictures (*.tga)|*.tga|PNG pictures (*.png)|*.png");

  h.window->state().peaks.count = 1;
  // One peak at cell corner 0; the expected first line gives it zero coordinates and ends in \r,
  // which getline leaves after stripping the \n.
  h.window->state().peaks.positions[0] = h.window->state().map.cell.CellCorners[0];
  h.dialogs.fileAnswers = {peaks};
  h.window->mnuFile_Save_peak_list_Click();
  std::ifstream peakFile(peaks, std::ios::binary);
  std::string line;
  std::getline(peakFile, line);
  EXPECT_EQ(line, "ATOM Q  1   X= 0  Y= 0  Z= 0 \r");
}

}  // namespace
}  // namespace rvx

namespace rvx {
namespace {

TEST(MainWindowFiles, OpeningAnotherMapSavesThePeaksFirstOrKeepsEverything) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ViewerState& s = h.window->state();
  const test::TempDir dir("rvx_open_peaks");
  const std::filesystem::path folder = dir.path();
  const std::string peaks = (folder / "peaks.dat").string();
  s.peaks.count = 1;
  s.peaks.positions[0] = s.map.cell.CellCorners[0];

  // Cancelling the peak save abandons the Open: no Open dialog, the peaks stay.
  h.dialogs.fileAnswers = {""};
  h.window->mnuFile_Open_ZEZ_map_Click();
  EXPECT_EQ(s.peaks.count, 1);
  ASSERT_EQ(h.dialogs.calls.size(), 1u);
  // rfind with position 0 returning 0 checks that the recorded call starts with this prefix.
  EXPECT_EQ(h.dialogs.calls[0].rfind("Save|newatoms.dat", 0), 0u);

  // Saving them lets the new map in, which starts with an empty list.
  const std::string other = std::string(RVX_EXAMPLES_DIR) + "/thpp_fo.fou";
  // The first answer saves the peaks to `peaks`; the second picks the other example map.
  h.dialogs.fileAnswers = {peaks, other};
  h.window->mnuFile_Open_ZEZ_map_Click();
  EXPECT_TRUE(std::filesystem::exists(peaks));
  EXPECT_EQ(s.MapFileName, other);
  // The new map starts with an empty peak list, and the title names it.
  EXPECT_EQ(s.peaks.count, 0);
  EXPECT_EQ(h.window->windowTitle().toStdString(), "Visualized file: " + other);
}

}  // namespace
}  // namespace rvx
