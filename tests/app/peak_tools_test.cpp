// The peak tools of the main window: the peak list window following every change, undo, snapping
// a real pick to the density maximum, and Find peaks with its 200-peak limit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "PeakList.h"
#include "PeakSearch.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "frmMain.h"

namespace rvx {
namespace {

const std::string kExamples = RVX_EXAMPLES_DIR;

// Find peaks answers: the request to send back, or Cancel.
class ScriptedPeakSearch : public PeakSearchAsk {
 public:
  std::optional<PeakSearchRequest> answer;
  std::vector<std::string> proposedThresholds;
  bool Ask(PeakSearchRequest& request, const std::string&) override {
    proposedThresholds.push_back(request.threshold);
    if (!answer) return false;
    request = *answer;
    return true;
  }
};

// The main window on a map, with Find peaks answered by `search`.
struct PeakHarness : test::Harness {
  ScriptedPeakSearch search;
  bool started = false;

  explicit PeakHarness(const std::string& map) {
    window->SetPeakSearchAsk(&search);
    started = window->StartUp(map);
  }
  QTableWidget* Table() { return window->peakListWindow()->table(); }
  std::string CellText(int row, int column) {
    return Table()->item(row, column)->text().toStdString();
  }
  void FindPeaks(const std::string& threshold, bool exclude) {
    search.answer = PeakSearchRequest{threshold, exclude};
    window->mnuEditFindPeaks_Click();
  }
};

TEST(PeakTools, MenuItemsUndoHasCtrlZAndSnapIsOffByDefault) {
  PeakHarness h(kExamples + "/sucrose_fo.fou");
  ASSERT_TRUE(h.started);
  ASSERT_NE(h.Item("&Edit", "&Undo"), nullptr);
  EXPECT_EQ(h.Item("&Edit", "&Undo")->shortcut(), QKeySequence(QKeySequence::Undo));
  ASSERT_NE(h.Item("&Edit", "&Find peaks..."), nullptr);
  QAction* snap = h.Item("&Edit", "S&nap to maximum");
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->isCheckable());
  EXPECT_FALSE(snap->isChecked());
  EXPECT_FALSE(h.window->snapToMaximum());
  ASSERT_NE(h.Item("&View", "&Peak list"), nullptr);
}

TEST(PeakTools, PeakListWindowFollowsFindSelectDeleteUndoClearAndNewMap) {
  PeakHarness h(kExamples + "/sucrose_fo.fou");
  ASSERT_TRUE(h.started);
  h.Item("&View", "&Peak list")->trigger();
  ASSERT_NE(h.window->peakListWindow(), nullptr);
  EXPECT_EQ(h.Table()->rowCount(), 0);

  h.FindPeaks("3s", false);
  EXPECT_EQ(h.search.proposedThresholds, std::vector<std::string>{"3s"});
  const std::int32_t found = h.s().peaks.count;
  ASSERT_GT(found, 30);
  ASSERT_EQ(h.Table()->rowCount(), found);

  // The rows hold exactly what the saved file holds, in its order.
  const test::TempDir dir("rvx_peak_tools");
  const std::filesystem::path file = dir.file("rows.dat");
  auto rowsMatchFile = [&] {
    h.dialogs.fileAnswers = {file.string()};
    h.window->mnuFile_Save_peak_list_Click();
    std::ifstream in(file, std::ios::binary);
    std::string line;
    int row = 0;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string atom, q, number, x, xv, y, yv, z, zv;
      // "ATOM Q  n   X= fx  Y= fy  Z= fz ": the sign blank splits off "X=" from a positive value.
      std::string rest = line.substr(7);
      for (char& c : rest)
        if (c == '=') c = ' ';
      std::istringstream parts(rest);
      parts >> number >> x >> xv >> y >> yv >> z >> zv;
      EXPECT_EQ(h.CellText(row, 0), number);
      EXPECT_EQ(h.CellText(row, 1), xv);
      EXPECT_EQ(h.CellText(row, 2), yv);
      EXPECT_EQ(h.CellText(row, 3), zv);
      ++row;
    }
    EXPECT_EQ(row, h.Table()->rowCount());
  };
  rowsMatchFile();
  // Found peaks sit on the atoms (and on their symmetry mates, which the file does not list):
  // every non-hydrogen atom is some row's nearest atom, under 0.1 A away, and the highest peak is
  // many sigma high.
  int onAtoms = 0;
  for (int row = 0; row < h.Table()->rowCount(); ++row)
    onAtoms += std::stod(h.CellText(row, 7)) < 0.1;
  EXPECT_GE(onAtoms, 23);
  EXPECT_GT(std::stod(h.CellText(0, 5)), 10.0);

  // Selecting a row shows that peak's marker.
  h.Table()->selectRow(2);
  EXPECT_TRUE(h.s().display.ShowMarker);
  EXPECT_EQ(h.s().marker.x, h.s().peaks.positions[2].x);
  EXPECT_EQ(h.s().marker.z, h.s().peaks.positions[2].z);

  // Delete removes it; the later peaks move up and are renumbered.
  const Vec3 fourth = h.s().peaks.positions[3];
  h.window->peakListWindow()->findChild<QPushButton*>("DeleteButton")->click();
  EXPECT_EQ(h.s().peaks.count, found - 1);
  EXPECT_EQ(h.s().peaks.positions[2].x, fourth.x);
  EXPECT_EQ(h.Table()->rowCount(), found - 1);
  EXPECT_EQ(h.CellText(2, 0), "3");
  EXPECT_FALSE(h.s().display.ShowMarker);
  rowsMatchFile();

  // Ctrl+Z in the 3D view undoes the last peak added.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  QTest::keyClick(h.window->view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(h.s().peaks.count, found - 2);
  EXPECT_EQ(h.Table()->rowCount(), found - 2);
  rowsMatchFile();

  // A second search adds nothing that is already listed.
  h.FindPeaks("3s", false);
  EXPECT_EQ(h.s().peaks.count, found);  // the deleted and the undone peak come back at the end
  EXPECT_EQ(h.s().peaks.count, h.Table()->rowCount());

  h.window->mnuEditClearPeaks_Click();
  EXPECT_EQ(h.Table()->rowCount(), 0);
  h.FindPeaks("3s", false);
  EXPECT_GT(h.Table()->rowCount(), 0);
  // A new map empties the list (the old peaks are saved first) and the window with it.
  h.dialogs.fileAnswers = {file.string(), kExamples + "/thpp_fo.fou"};
  h.window->mnuFile_Open_ZEZ_map_Click();
  EXPECT_EQ(h.s().peaks.count, 0);
  EXPECT_EQ(h.Table()->rowCount(), 0);

  // Closing the window with a row selected takes the marker away.
  h.FindPeaks("3s", false);
  h.Table()->selectRow(0);
  EXPECT_TRUE(h.s().display.ShowMarker);
  h.window->peakListWindow()->close();
  EXPECT_FALSE(h.s().display.ShowMarker);
}

TEST(PeakTools, FindPeaksExcludesAtomsByRequestAndKeepsTheHighest200) {
  PeakHarness h(kExamples + "/sucrose_fo.fou");
  ASSERT_TRUE(h.started);
  // With the exclusion no peak lies within 0.7 A of an atom of the map (the map also covers
  // molecules related by symmetry, whose atoms the file does not list); without it more are found.
  h.FindPeaks("6s", true);
  const std::int32_t awayFromAtoms = h.s().peaks.count;
  for (std::int32_t i = 0; i < awayFromAtoms; ++i) {
    const Vec3& p = h.s().peaks.positions[static_cast<std::size_t>(i)];
    for (std::size_t a = 0; a < h.s().map.atoms.Atoms.size(); ++a)
      EXPECT_GT(DisplayDistance(p, h.s().map.atoms.position(a)), 0.7);
  }
  h.window->mnuEditClearPeaks_Click();
  h.FindPeaks("6s", false);
  EXPECT_GE(h.s().peaks.count, awayFromAtoms + 23);  // every non-hydrogen atom is one more
  EXPECT_TRUE(h.messages.messages.empty());
  h.window->mnuEditClearPeaks_Click();

  // Every maximum above the mean of a difference map is far more than 200.
  h.FindPeaks("0s", false);
  ASSERT_EQ(h.s().peaks.count, 200);
  ASSERT_EQ(h.messages.messages.size(), 1u);
  EXPECT_NE(h.messages.messages[0].find("at most 200 peaks"), std::string::npos);
  const PeakSearchResult all = FindPeaks(h.s().map, {h.s().map.stats.mean, false});
  ASSERT_GT(all.peaks.size(), 200u);
  EXPECT_NE(h.messages.messages[0].find(std::to_string(all.peaks.size() - 200)), std::string::npos);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(h.s().peaks.positions[static_cast<std::size_t>(i)].x,
              all.peaks[static_cast<std::size_t>(i)].position.x);
  }

  // A threshold that is neither a density nor a sigma multiple is refused; Cancel does nothing.
  h.window->mnuEditClearPeaks_Click();
  h.FindPeaks("three", false);
  EXPECT_EQ(h.messages.messages.back(),
            "The threshold \"three\" is neither a density nor a multiple of sigma such as 3s.");
  h.search.answer.reset();
  h.window->mnuEditFindPeaks_Click();
  EXPECT_EQ(h.s().peaks.count, 0);
}

// Right-clicks over the view until one adds a peak; returns the pointer that did.
std::optional<QPointF> PickSomewhere(PeakHarness& h) {
  const float w = static_cast<float>(h.window->view()->pixelWidth());
  const float hgt = static_cast<float>(h.window->view()->pixelHeight());
  for (int ring = 0; ring < 40; ++ring)
    for (int dx = -ring; dx <= ring; ++dx)
      for (int dy = -ring; dy <= ring; ++dy) {
        if (std::max(std::abs(dx), std::abs(dy)) != ring) continue;
        const float x = w / 2 + 6.0f * dx, y = hgt / 2 + 6.0f * dy;
        h.window->ViewMouseDown(2, 0, x, y);
        h.window->ViewMouseUp(2, 0, x, y);
        if (h.s().peaks.count > 0) return QPointF(x, y);
      }
  return std::nullopt;
}

TEST(PeakTools, SnapMovesARealPickToTheNearestMaximumOnlyWhenOn) {
  PeakHarness h(kExamples + "/sucrose_fo.fou");
  ASSERT_TRUE(h.started);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  h.s().layers[0].LayerVisible = false;
  h.s().layers[1].LayerVisible = false;
  h.window->GenerateFields();

  const std::optional<QPointF> pointer = PickSomewhere(h);
  ASSERT_TRUE(pointer);
  const Vec3 plain = h.s().peaks.positions[0];
  const std::optional<RefinedMaximum> top = NearestMaximum(h.s().map, plain);
  ASSERT_TRUE(top);
  ASSERT_GT(DisplayDistance(top->position, plain), 0.0);

  h.window->mnuEditClearPeaks_Click();
  h.Item("&Edit", "S&nap to maximum")->trigger();
  EXPECT_TRUE(h.window->snapToMaximum());
  const std::size_t questions = h.messages.questions.size();
  h.window->ViewMouseDown(2, 0, static_cast<float>(pointer->x()), static_cast<float>(pointer->y()));
  ASSERT_EQ(h.s().peaks.count, 1);
  EXPECT_EQ(h.messages.questions.size(), questions + 1);
  // The marker shown during the question and the peak added are the maximum, not the pick.
  EXPECT_EQ(h.s().marker.x, top->position.x);
  EXPECT_EQ(h.s().peaks.positions[0].x, top->position.x);
  EXPECT_EQ(h.s().peaks.positions[0].y, top->position.y);
  EXPECT_EQ(h.s().peaks.positions[0].z, top->position.z);
  EXPECT_EQ(h.window->statusBar()->currentMessage().toStdString().rfind("Moved to the density", 0),
            0u);
  // The choice outlives a new map.
  const test::TempDir dir("rvx_snap");
  h.dialogs.fileAnswers = {dir.file("snap.dat"), kExamples + "/thpp_fo.fou"};
  h.window->mnuFile_Open_ZEZ_map_Click();
  EXPECT_TRUE(h.window->snapToMaximum());
}

}  // namespace
}  // namespace rvx
