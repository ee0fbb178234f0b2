// The main window with CCP4/MRC maps and the added outputs: maps made by another program open
// and show what the same grid shows from .mt1; the map export; PNG pictures beside TGA.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Ccp4Map.h"
#include "GemmiMaps.h"
#include "MapWriter.h"
#include "PictureCompare.h"
#include "ReadAndSaveDensity.h"
#include "ScriptedUi.h"
#include "external_tools.h"
#include "frmMain.h"

namespace rvx {
namespace {

using test::Harness;

// A density with a few separate blobs, so that every layer has surfaces.
float Blobs(int x, int y, int z) {
  // Each blob is a Gaussian of the squared distance d2 to its centre, falling by a factor of e for
  // every 6 units of d2. At (3,4,5) the first blob gives its full height of 3.0 and the other two
  // add only small tails.
  auto blob = [&](double cx, double cy, double cz, double height) {
    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz);
    return height * std::exp(-d2 / 6.0);
  };
  return static_cast<float>(blob(3, 4, 5, 3.0) + blob(7, 8, 10, 2.0) + blob(6, 3, 3, 1.0));
}

// Builds a grid for the .mt1 writer that matches the GemmiMap grid, so that both files should give
// the window the same density at the same places.
mapwriter::MapDescription SameGridAsMt1(const test::GemmiMap& g) {
  mapwriter::MapDescription m;
  m.nx = g.count[0];
  m.ny = g.count[1];
  m.nz = g.count[2];
  m.fill(0.0f);
  // MapDescription::at is indexed from 1 and GemmiMap::value from 0, hence the shift by one on
  // every axis.
  for (int k = 1; k <= m.nz; ++k)
    for (int j = 1; j <= m.ny; ++j)
      for (int i = 1; i <= m.nx; ++i) m.at(i, j, k) = g.value(i - 1, j - 1, k - 1);
  // Only the diagonal is filled, with the three cell lengths, so the matrix describes an
  // orthogonal cell.
  m.cellMatrix = {static_cast<float>(g.cell[0]), 0, 0, 0, static_cast<float>(g.cell[1]), 0, 0, 0,
                  static_cast<float>(g.cell[2])};
  for (std::size_t a = 0; a < 6; ++a) m.constants[a] = static_cast<float>(g.cell[a]);
  for (std::size_t a = 0; a < 3; ++a) {
    // Grid spacing along axis a is the cell length divided by the sampling. For example, a length
    // of 20 over 40 samples gives 0.5, and a start of -2 then puts the first point at -1.0.
    const float step = static_cast<float>(g.cell[a] / g.sampling[a]);
    m.axes[a] = {static_cast<float>(g.start[a]) * step, step, 0.0f, 0.0f};
  }
  return m;
}

TEST(MapFormats, Ccp4MapShowsTheSameLevelsSurfacesAndPictureAsTheSameGridInMt1) {
  test::TempDir folder;
  test::GemmiMap g;
  g.start = {-2, 1, 3};
  g.value = Blobs;
  const std::string ccp4 = g.Write(folder.file("blobs.ccp4"));
  const std::string mt1 = folder.file("blobs.mt1");
  mapwriter::WriteFile(mt1, mapwriter::WriteMt1(SameGridAsMt1(g)));

  // Index 0 holds the results for the CCP4 file and index 1 those for the .mt1 file, in the order
  // of paths.
  test::Picture pictures[2];
  const std::string paths[2] = {ccp4, mt1};
  IsoLayers layers[2];
  std::int64_t triangles[2][3];
  for (int f = 0; f < 2; ++f) {
    // Each file gets its own Harness and window, so nothing from the first run carries over to the
    // second.
    Harness h;
    ASSERT_TRUE(h.window->StartUp(paths[f])) << paths[f];
    EXPECT_TRUE(h.messages.messages.empty());
    EXPECT_EQ(h.window->windowTitle().toStdString(), "Visualized file: " + paths[f]);
    ViewerState& s = h.window->state();
    // The cell is switched on and the scene invalidated before the capture, so both pictures are
    // taken with the same display settings.
    s.display.ShowCell = true;
    h.window->scene().Invalidate();
    layers[f] = s.layers;
    // Layers are numbered from 1 in TriangleCount but stored from 0 in triangles.
    for (int layer = 1; layer <= 3; ++layer)
      triangles[f][layer - 1] = s.triangles.TriangleCount(layer);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
    pictures[f] = test::TgaPicture(h.Picture(folder.file("view" + std::to_string(f) + ".tga")));
  }
  for (std::size_t layer = 0; layer < 3; ++layer) {
    EXPECT_EQ(layers[0][layer].LayerLevel, layers[1][layer].LayerLevel) << layer + 1;
    EXPECT_EQ(layers[0][layer].LayerVisible, layers[1][layer].LayerVisible) << layer + 1;
    EXPECT_EQ(triangles[0][layer], triangles[1][layer]) << layer + 1;
  }
  // Checks that there are triangles at all, so that the equal counts cannot come from two empty
  // surfaces.
  EXPECT_GT(triangles[0][0] + triangles[0][1] + triangles[0][2], 0);
  ASSERT_FALSE(pictures[0].empty());
  // Without this check, two blank pictures would also pass the comparison below.
  EXPECT_GT(pictures[0].BrightChannels(60), 1000) << "the surfaces are not in the picture";
  EXPECT_TRUE(test::SamePictures(pictures[0], pictures[1]))
      << "the two windows show different pictures";
}

TEST(MapFormats, ResampledMapSaysSoInTheTitleAndOpenOffersCcp4Maps) {
  test::TempDir folder;
  test::GemmiMap g;
  // The cell angle of 100 degrees makes the cell non-orthogonal, which is the case the title below
  // must report.
  g.cell = {20, 24, 30, 90, 100, 90};
  g.value = Blobs;
  const std::string path = g.Write(folder.file("mono.map"));
  Harness h;
  h.dialogs.fileAnswers = {path};
  // An empty path makes StartUp ask for a file, so the scripted answer supplies the map and the
  // one recorded dialog call is the Open dialog.
  ASSERT_TRUE(h.window->StartUp(""));
  // The ZEZ filter stays first, exactly as it was; CCP4/MRC maps come after it.
  ASSERT_EQ(h.dialogs.calls.size(), 1u);
  const std::string zez =
      "Open|ZEZ map files (*.mt1,*.fou,*.grd)|*.mt1;*.fou;*.grd|All files (*.*)|*.*";
  EXPECT_EQ(h.dialogs.calls[0].substr(0, zez.size()), zez);
  EXPECT_EQ(h.dialogs.calls[0].substr(zez.size()),
            "|CCP4/MRC maps (*.ccp4,*.map,*.mrc)|*.ccp4;*.map;*.mrc");
  EXPECT_EQ(
      h.window->windowTitle().toStdString(),
      "Visualized file: " + path + " (resampled from a non-orthogonal cell onto a Cartesian grid)");
  EXPECT_TRUE(h.messages.messages.empty());
}

TEST(MapFormats, RefusedCcp4MapAtStartUpNamesFileAndFault) {
  test::TempDir folder;
  const std::string path = folder.file("empty.mrc");
  // "too short" is 9 bytes, the count the message below must report.
  std::ofstream(path) << "too short";
  Harness h;
  EXPECT_FALSE(h.window->StartUp(path));
  ASSERT_EQ(h.messages.messages.size(), 1u);
  EXPECT_EQ(h.messages.messages[0],
            path + ": file ends after 9 bytes, 1024 expected for the CCP4/MRC header");
  // The refusal at start-up must also end the process with exactly one code.
  ASSERT_EQ(h.messages.endCodes.size(), 1u);
}

TEST(MapFormats, ExportWritesTheShownGridAsACcp4Map) {
  test::TempDir folder;
  Harness h;
  ASSERT_TRUE(h.window->StartUp(std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.mt1"));
  const std::string target = folder.file("sucrose.ccp4");
  h.dialogs.fileAnswers = {target};
  // The command sits in the File menu after the specified items and a separator.
  const QList<QAction*> file = h.window->menuBar()->actions()[0]->menu()->actions();
  ASSERT_GE(file.size(), 7);
  EXPECT_TRUE(file[5]->isSeparator());
  ASSERT_EQ(file[6]->text().toStdString(), "Export map as &CCP4");
  file[6]->trigger();
  EXPECT_EQ(h.dialogs.calls.back(),
            "Save|Rvx_map.ccp4|CCP4 maps (*.ccp4)|*.ccp4|All files (*.*)|*.*");
  EXPECT_TRUE(h.messages.messages.empty());
  const ZezMap back = ReadMapFile(target, MapFormat::Ccp4);
  // A read-back grid equal to the shown one proves that the export writes the grid as it is
  // displayed.
  EXPECT_EQ(back.grid.data, h.window->state().map.grid.data);

  // A folder that does not exist: a message naming the path, nothing written.
  const std::string nowhere = folder.file("no/such/map.ccp4");
  h.dialogs.fileAnswers = {nowhere};
  // Calls the menu slot directly, without the menu action.
  h.window->mnuFile_Export_CCP4_map_Click();
  ASSERT_EQ(h.messages.messages.size(), 1u);
  // An rfind at position 0 checks only that the message starts with the path and a colon.
  EXPECT_EQ(h.messages.messages[0].rfind(nowhere + ": ", 0), 0u) << h.messages.messages[0];
}

// The PNG holds the pixels of the TGA saved from the same view; ImageMagick reads both.
TEST(MapFormats, SaveImageWritesPngForAPngNameAndTgaOtherwise) {
  if (!test::ProgramAvailable("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  test::TempDir folder;
  Harness h;
  ASSERT_TRUE(h.window->StartUp(std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window->view()));
  const std::string tga = folder.file("view.tga");
  // The upper-case extension checks that PNG is chosen without regard to the letter case of the
  // name.
  const std::string png = folder.file("view.PNG");
  h.Picture(tga);
  EXPECT_EQ(h.dialogs.calls.back(),
            "Save|ZEZ_picture.tga|TGA pictures (*.tga)|*.tga|PNG pictures (*.png)|*.png");
  h.Picture(png);
  EXPECT_TRUE(h.messages.messages.empty());

  // identify reports format, width and height, which must match the view's pixel size.
  const test::CommandResult kind = test::RunCommand("identify -format '%m %w %h' '" + png + "'");
  ASSERT_EQ(kind.exitCode, 0) << kind.output;
  EXPECT_EQ(kind.output, "PNG " + std::to_string(h.window->view()->pixelWidth()) + " " +
                             std::to_string(h.window->view()->pixelHeight()));
  const test::CommandResult fromPng = test::RunCommand("convert '" + png + "' -depth 8 rgb:-");
  const test::CommandResult fromTga =
      test::RunCommand("convert '" + tga + "' -auto-orient -depth 8 rgb:-");
  ASSERT_EQ(fromPng.exitCode, 0);
  ASSERT_EQ(fromTga.exitCode, 0);
  EXPECT_GT(fromPng.output.size(), 1000u);
  EXPECT_TRUE(fromPng.output == fromTga.output) << "PNG and TGA pixels differ";
}

}  // namespace
}  // namespace rvx
