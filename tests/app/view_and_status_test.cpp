// The main window says what happened and shows what there is: status-bar notes for picks made
// with real mouse events, the fit of the map in the view, the triangle budget's cut layers, and
// windows that open wholly on a 1280 x 1024 screen.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <array>
#include <cmath>
#include <filesystem>

#include "MapWriter.h"
#include "ModelView.h"
#include "ScriptedUi.h"
#include "StereoProjection.h"
#include "TempDir.h"
#include "ViewFit.h"
#include "WindowPlacement.h"
#include "frmMain.h"

namespace rvx {
namespace {

using test::Harness;

const std::string kSucrose = std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou";

// A map file written for one test into its own temporary folder.
class TempMap {
 public:
  TempMap(const mapwriter::MapDescription& map, const std::string& name)
      : dir_("rvx_view_status"), path_(dir_.file(name)) {
    const bool mt1 = name.size() > 4 && name.substr(name.size() - 3) == "mt1";
    mapwriter::WriteFile(path_, mt1 ? mapwriter::WriteMt1(map) : mapwriter::WriteFou(map));
  }
  const std::string& path() const { return path_; }

 private:
  test::TempDir dir_;
  std::string path_;
};

// Three round blobs on a 25^3 grid from -6 to 6 (identity cell, origin 0, so display and
// fractional coordinates agree): two in line along the line of sight through the window's
// centre, at z = +-3, and one alone at x = 3.5. Values 0 to 1; the default level of layer 3 (0.5)
// makes each blob a closed surface of radius about 0.94.
mapwriter::MapDescription ThreeBlobs() {
  mapwriter::MapDescription map;
  map.nx = map.ny = map.nz = 25;
  map.fill(0.0f);
  const std::array<std::array<float, 3>, 3> centres{{{0, 0, 3}, {0, 0, -3}, {3.5f, 0, 0}}};
  for (int k = 1; k <= 25; ++k)
    for (int j = 1; j <= 25; ++j)
      for (int i = 1; i <= 25; ++i) {
        const float p[3] = {-6.0f + 0.5f * (i - 1), -6.0f + 0.5f * (j - 1), -6.0f + 0.5f * (k - 1)};
        float v = 0.0f;
        for (const auto& c : centres) {
          const float r2 = (p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1]) +
                           (p[2] - c[2]) * (p[2] - c[2]);
          v = std::max(v, std::exp(-r2 / 1.28f));
        }
        map.at(i, j, k) = v;
      }
  for (auto& axis : map.axes) axis = {-6.0f, 0.5f, 6.0f, 25.0f};
  return map;
}

// The window pixel (y downwards) where a display point is seen in the central eye.
QPoint PixelOf(Harness& h, const Vec3& point) {
  EXPECT_TRUE(h.view()->MakeCurrent());
  Kamera(Eye::Central, h.s().aspect.x, h.s().aspect.y);
  recalcModelView(h.s().view);
  std::array<GLdouble, 16> modelView{}, projection{};
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
  glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
  const std::array<GLint, 4> viewport{0, 0, h.view()->pixelWidth(), h.view()->pixelHeight()};
  GLdouble x = 0, y = 0, z = 0;
  gluProject(point.x, point.y, point.z, modelView.data(), projection.data(), viewport.data(), &x,
             &y, &z);
  return {static_cast<int>(std::lround(x)),
          static_cast<int>(std::lround(h.view()->pixelHeight() - y))};
}

TEST(StatusBar, EveryEmptyPickSaysWhyAndAConfirmedPeakSaysWhere) {
  const TempMap file(ThreeBlobs(), "three_blobs.fou");
  Harness h;
  ASSERT_TRUE(h.window->StartUp(file.path()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.view()));
  const QPoint lone = PixelOf(h, {3.5f, 0.0f, 0.0f});
  const QPoint inLine = PixelOf(h, {0.0f, 0.0f, 0.0f});
  const QPoint empty = PixelOf(h, {-4.0f, 4.0f, 0.0f});

  // All three layers are visible after loading.
  QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, lone);
  EXPECT_EQ(h.Status(),
            "Nothing picked: more than one layer is visible; 3D picking needs exactly one.");
  EXPECT_EQ(h.messages.messages,
            std::vector<std::string>{"Exactly 1 layer must be used for 3D ZEZ map picking  !!"});

  h.s().layers[0].LayerVisible = false;
  h.s().layers[1].LayerVisible = false;
  QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, empty);
  EXPECT_EQ(h.Status(), "Nothing picked: there is no surface under the pointer.");
  QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, inLine);
  EXPECT_EQ(h.Status(),
            "Nothing picked: the line of sight crosses more than one surface; turn the model so "
            "that one blob lies under the pointer.");
  EXPECT_TRUE(h.messages.questions.empty());
  EXPECT_EQ(h.s().peaks.count, 0);

  // Yes to the question: the peak's number and where it is, in fractional coordinates.
  QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, lone);
  ASSERT_EQ(h.s().peaks.count, 1);
  const std::string status = h.Status();
  const std::string prefix = "Peak 1 added at x = ";
  ASSERT_EQ(status.rfind(prefix, 0), 0u) << status;
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(status.c_str() + prefix.size(), "%lf, y = %lf, z = %lf", &x, &y, &z), 3)
      << status;
  EXPECT_NEAR(x, 3.5, 0.15);
  EXPECT_NEAR(y, 0.0, 0.15);
  EXPECT_NEAR(z, 0.0, 0.15);
  EXPECT_NE(status.find("(fractional)"), std::string::npos);

  h.messages.answers = {false};
  QTest::mouseClick(h.view(), Qt::RightButton, Qt::NoModifier, lone);
  EXPECT_EQ(h.Status(), "Peak not added.");
  EXPECT_EQ(h.s().peaks.count, 1);
}

TEST(FitMapInView, KeyAndMenuItemCentreTheMapBoxAndStartUpIsUnchanged) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.view()));
  // The start-up view is the specified one.
  EXPECT_EQ(h.s().view.zoom, 1.0f);
  EXPECT_EQ(h.s().view.translation, (std::array<float, 3>{0, 0, 0}));

  QTest::keyClick(h.view(), Qt::Key_Left);
  ViewState expected = h.s().view;
  FitMapInView(expected, h.s().map.header, h.s().aspect, h.s().stereoMode);
  ASSERT_NE(expected.zoom, 1.0f);
  QTest::keyClick(h.view(), Qt::Key_F);
  EXPECT_EQ(h.s().view.zoom, expected.zoom);
  EXPECT_EQ(h.s().view.translation, expected.translation);
  // The box's centre is drawn at the window's centre.
  const MapBox box = MapBoxOf(h.s().map.header);
  const QPoint centre = PixelOf(h, {(box.low.x + box.high.x) / 2, (box.low.y + box.high.y) / 2,
                                    (box.low.z + box.high.z) / 2});
  EXPECT_NEAR(centre.x(), h.view()->pixelWidth() / 2.0, 1.0);
  EXPECT_NEAR(centre.y(), h.view()->pixelHeight() / 2.0, 1.0);

  // The View menu's item does the same from any view.
  QTest::keyClick(h.view(), Qt::Key_C);
  QAction* fit = nullptr;
  for (QAction* menu : h.window->menuBar()->actions())
    if (menu->text() == "&View")
      for (QAction* item : menu->menu()->actions())
        if (item->text().startsWith("&Fit map in view")) fit = item;
  ASSERT_NE(fit, nullptr);
  fit->trigger();
  EXPECT_EQ(h.s().view.zoom, expected.zoom);
  EXPECT_EQ(h.s().view.translation, expected.translation);
  EXPECT_TRUE(h.messages.messages.empty());
}

// One-corner peaks on every other point of a 101 x 81 x 51 grid need one triangle each: 400 000
// in all, and the extra peak at (1,1,1) one more, at every default level.
mapwriter::MapDescription BudgetBreaker() {
  mapwriter::MapDescription map;
  map.nx = 101;
  map.ny = 81;
  map.nz = 51;
  map.fill(-1.0f);
  for (int k = 1; k <= map.nz; ++k)
    for (int j = 1; j <= map.ny; ++j)
      for (int i = 1; i <= map.nx; ++i)
        if ((i % 2 == 0 && j % 2 == 0 && k % 2 == 0) || (i == 1 && j == 1 && k == 1))
          map.at(i, j, k) = 1.0f;
  map.axes = {{{0, 0.1f, 10, 101}, {0, 0.1f, 8, 81}, {0, 0.1f, 5, 51}}};
  return map;
}

TEST(TriangleBudget, CutLayersAreNamedAndMarkedUntilTheirNextExtraction) {
  const TempMap file(BudgetBreaker(), "budget.mt1");
  Harness h;
  ASSERT_TRUE(h.window->StartUp(file.path()));
  std::vector<std::string> expected;
  for (int layer = 1; layer <= 3; ++layer) {
    expected.push_back(
        "Sorry, to complicated scene, Number of reguired triangles > 1 200 000\n"
        "Layer " +
        std::to_string(layer) + " was cut there: it shows only its first 400 000 triangles.");
  }
  EXPECT_EQ(h.messages.messages, expected);
  EXPECT_TRUE(h.messages.endCodes.empty());
  frmControlPanel* panel = h.window->controlPanel();
  ASSERT_NE(panel, nullptr);
  auto tip = [&](const char* name) {
    return panel->findChild<QLineEdit*>(name)->toolTip().toStdString();
  };
  for (const char* name : {"Limit1", "Limit2", "Limit3"})
    EXPECT_NE(tip(name).find("400 000"), std::string::npos) << name;

  // Layer 1 extracted again above every value: no longer cut. The hidden layers were not
  // extracted, so they keep their cut surfaces and their marks.
  h.s().layers[1].LayerVisible = false;
  h.s().layers[2].LayerVisible = false;
  panel->SyncChoices();
  panel->findChild<QLineEdit*>("Limit1")->setText("1");
  panel->Command1_Click();
  EXPECT_EQ(tip("Limit1"), "map limit 1");
  EXPECT_NE(tip("Limit2").find("400 000"), std::string::npos);
  EXPECT_EQ(h.messages.messages.size(), 3u);

  // A panel opened afresh shows the same marks.
  panel->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  h.window->mnuViewShow_Control_Panel_Click();
  panel = h.window->controlPanel();
  EXPECT_EQ(tip("Limit1"), "map limit 1");
  EXPECT_NE(tip("Limit3").find("400 000"), std::string::npos);
}

// Every control of a window, in global coordinates, lies in the area.
void ExpectWhollyInside(QWidget* window, const QRect& area, const std::string& what) {
  ASSERT_NE(window, nullptr) << what;
  EXPECT_TRUE(area.contains(window->frameGeometry())) << what;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisible()) continue;
    const QRect rect(child->mapToGlobal(QPoint(0, 0)), child->size());
    EXPECT_TRUE(area.contains(rect)) << what << ": " << child->objectName().toStdString();
  }
}

TEST(Windows, OpenWhollyOnA1280By1024Screen) {
  Harness h;
  ASSERT_TRUE(h.window->StartUp(kSucrose));
  QScreen* screen = h.window->screen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  if (area.width() > 1280 || area.height() > 1024)
    GTEST_SKIP() << "the screen is larger than 1280 x 1024";

  frmControlPanel* panel = h.window->controlPanel();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
  ExpectWhollyInside(panel, area, "control panel");
  // Opened again from the menu, at the same clamped place.
  panel->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  h.window->mnuViewShow_Control_Panel_Click();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->controlPanel()));
  ExpectWhollyInside(h.window->controlPanel(), area, "control panel reopened");

  h.window->mnuHelpAbout_Click();
  auto* about = h.window->findChild<QWidget*>("frmAbout");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
  ExpectWhollyInside(about, area, "About");
  h.window->mnuHelpHelp_Click();
  auto* help = h.window->findChild<QWidget*>("frmHelp");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  ExpectWhollyInside(help, area, "Help");

  // The progress window of an extraction keeps off the main window's menu bar.
  h.window->GenerateFields();
  QWidget* progress = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmProgressBar") progress = w;
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(area.contains(progress->geometry()));
  const QRect menus(h.window->menuBar()->mapToGlobal(QPoint(0, 0)), h.window->menuBar()->size());
  EXPECT_FALSE(progress->frameGeometry().intersects(menus));
}

// The panel beside a 900-pixel main window at the screen's left edge would start at x = 908;
// on a 1280-pixel screen it moves left until its right edge is on the screen.
TEST(Windows, PositionsAreClampedToTheAvailableArea) {
  const QRect screen(0, 0, 1280, 1024);
  struct Case {
    QPoint wanted;
    QSize size;
    QPoint placed;
  };
  const Case cases[] = {
      {{908, 0}, {700, 560}, {580, 0}},      // off the right edge
      {{100, 900}, {400, 300}, {100, 724}},  // off the bottom
      {{-50, -20}, {400, 300}, {0, 0}},      // off the top left
      {{200, 100}, {400, 300}, {200, 100}},  // already on the screen
      {{300, 200}, {1500, 1100}, {0, 0}},    // larger than the screen: its top left shows
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClampToArea(c.wanted, c.size, screen), c.placed)
        << c.wanted.x() << "," << c.wanted.y();
  }
  // A second screen to the right: the area's own origin counts.
  EXPECT_EQ(ClampToArea({2500, 10}, {700, 560}, QRect(1280, 0, 1920, 1080)), QPoint(2500, 10));
  EXPECT_EQ(ClampToArea({3000, 10}, {700, 560}, QRect(1280, 0, 1920, 1080)), QPoint(2500, 10));
}

}  // namespace
}  // namespace rvx
