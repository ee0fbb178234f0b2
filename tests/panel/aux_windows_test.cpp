// The About, Help and progress windows: what they show for what they are given.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AuxWindows.h"
#include "PanelDoubles.h"
#include "TempDir.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// Tests build the About, Help and progress windows and find their widgets by object name.
// test::App makes the single QApplication that Qt needs before any widget exists. LabelText
// records a failure for a missing label and returns an empty string, so the other checks still
// run. HelpFolder gives each help case its own scratch folder holding readme.txt. The progress
// tests call the window through its ExtractionProgress interface. They check that the window
// shows, paints and hides without running the event loop.
std::string LabelText(QWidget& window, const char* name) {
  auto* label = window.findChild<QLabel*>(name);
  EXPECT_NE(label, nullptr) << name;
  return label ? label->text().toStdString() : "";
}

TEST(AboutWindow, ShowsWhatItIsGiven) {
  test::App();
  struct Case {
    std::string driver, stereo;
    std::int32_t triangles;
    std::string count;
  };
  // The triangle count is shown with a leading space, for zero as well.
  const Case cases[] = {
      {"Mesa 4.5 (Compatibility Profile) Mesa 23.2.1", "NoStereo", 1000, " 1000"},
      {"Vendor X 1.1", "StereoInterlaced", 0, " 0"},
      {"", "StereoHW", 1200000, " 1200000"},
  };
  for (const Case& c : cases) {
    frmAbout about(nullptr, c.driver, c.stereo, c.triangles);
    EXPECT_EQ(about.windowTitle().toStdString(), "About");
    EXPECT_EQ(LabelText(about, "Label1"), "Version 1.1 beta  7");
    EXPECT_EQ(LabelText(about, "Label2"), "Active OpenGL drivers:");
    EXPECT_EQ(LabelText(about, "Label3"), c.driver);
    EXPECT_EQ(LabelText(about, "Label4"), "Graphic Display Mode:");
    EXPECT_EQ(LabelText(about, "Label6"), c.stereo);
    EXPECT_EQ(LabelText(about, "Label7"), "Actual number of Rvx  triangles:");
    EXPECT_EQ(LabelText(about, "Label8"), c.count);
    // Only that Label5 is filled is checked, not its text.
    EXPECT_FALSE(LabelText(about, "Label5").empty());
    auto* picture = about.findChild<QLabel*>("Picture1");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());
  }
}

TEST(AboutWindow, ShowsTheMapsMeanAndSigmaOrADashForAFlatMap) {
  test::App();
  frmAbout about(nullptr, "Vendor X 1.1", "NoStereo", 10, MapStatistics{-0.25, 0.0355});
  // Numbers lose the leading zero. Negative ones keep the minus sign, and others get a leading
  // space, as " .0355" shows.
  EXPECT_EQ(LabelText(about, "TextMapMean"), "-.25");
  EXPECT_EQ(LabelText(about, "TextMapSigma"), " .0355");
  frmAbout flat(nullptr, "Vendor X 1.1", "NoStereo", 10, MapStatistics{0.7, 0.0});
  EXPECT_EQ(LabelText(flat, "TextMapMean"), " .7");
  // A sigma of zero is shown as an en dash instead of a number.
  EXPECT_EQ(LabelText(flat, "TextMapSigma"), "\u2013");
}

// A scratch program folder holding one readme.txt with the given bytes.
class HelpFolder {
 public:
  // The name goes into the folder name, so each case reads its own file.
  explicit HelpFolder(const std::string& name) : dir_("rvx_panel_help_" + name) {}
  void Write(const std::string& bytes) const {
    // Binary mode writes the line ends exactly as given, so each case controls its own CR and LF
    // bytes.
    std::ofstream(dir_.file("readme.txt"), std::ios::binary) << bytes;
  }
  std::string path() const { return dir_.path(); }

 private:
  test::TempDir dir_;
};

TEST(HelpWindow, EveryLineEndsWithCrLf) {
  test::App();
  struct Case {
    const char* name;
    std::string file;
    std::string text;
    std::string shown;  // the box shows plain line breaks
  };
  // Each bare LF becomes CR LF, CR LF is kept, a last line without an end gets one, and empty
  // lines survive. The text box itself holds plain LF.
  const Case cases[] = {
      {"three_lines", "one\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n"},
      {"last_line_unended", "one\ntwo\nthree", "one\r\ntwo\r\nthree\r\n", "one\ntwo\nthree\n"},
      {"crlf_file", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"empty_file", "", "", ""},
      {"blank_line_kept", "a\n\nb\n", "a\r\n\r\nb\r\n", "a\n\nb\n"},
  };
  for (const Case& c : cases) {
    HelpFolder folder(c.name);
    folder.Write(c.file);
    frmHelp help(nullptr, folder.path());
    EXPECT_EQ(help.windowTitle().toStdString(), "Help");
    EXPECT_EQ(help.Text1(), c.text) << c.name;
    auto* box = help.findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText().toStdString(), c.shown) << c.name;
  }
}

TEST(HelpWindow, MissingFileIsNamed) {
  test::App();
  HelpFolder folder("missing_readme");
  frmHelp help(nullptr, folder.path());
  // The message must name the full path of the file it looked for.
  const std::string expectedPath = (fs::path(folder.path()) / "readme.txt").string();
  EXPECT_NE(help.Text1().find(expectedPath), std::string::npos) << help.Text1();
  EXPECT_NE(help.Text1().find("missing"), std::string::npos) << help.Text1();

  // A folder where the file should be is named as such.
  fs::create_directory(fs::path(folder.path()) / "readme.txt");
  EXPECT_EQ(ReadHelpText(folder.path()),
            "The help file " + expectedPath + ": cannot read: it is a folder, not a file.\r\n");
}

TEST(HelpWindow, ShippedHelpTextIsPlainAsciiWithShortLines) {
  // This reads the help file shipped in the build's data folder.
  const std::string text = ReadHelpText(RVX_DATA_DIR);
  ASSERT_NE(text.find("CONTROL PANEL"), std::string::npos);
  std::size_t lineStart = 0;
  // Each pass takes one CR LF-ended line. The next search starts two bytes past the found CR LF.
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       lineStart = end + 2, end = text.find("\r\n", lineStart)) {
    const std::string line = text.substr(lineStart, end - lineStart);
    EXPECT_LT(line.size(), 80u) << line;
    for (const char ch : line)
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "character " << int(ch) << " in: " << line;
  }
  // lineStart reaching the end means the text ends in CR LF with nothing after it.
  EXPECT_EQ(lineStart, text.size());
}

TEST(ProgressWindow, CaptionAndBarFollowTheLayer) {
  test::App();
  frmProgressBar progress;
  auto* bar = progress.findChild<QProgressBar*>("ProgressBar1");
  ASSERT_NE(bar, nullptr);
  // The bar runs from 0 to 100 percent.
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(progress.windowTitle().toStdString(), "ZEZ map calculation progress");

  // The window is driven through the progress interface, as the extraction would drive it.
  ExtractionProgress& report = progress;
  report.BeginLayer(3);
  EXPECT_EQ(progress.windowTitle().toStdString(), "ZEZ map processing progress. Layer number: 3");
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(bar->value(), 0);
  struct Step {
    float percent;
    int shown;
  };
  // One slice reports 0/0; nothing beyond the bar's ends is shown.
  const Step steps[] = {{50.0f, 50}, {99.6f, 100}, {150.0f, 100}, {-3.0f, 0}, {std::nanf(""), 0}};
  for (const Step& s : steps) {
    report.SetPercent(s.percent);
    EXPECT_EQ(bar->value(), s.shown) << s.percent;
  }
  report.EndLayer();
  EXPECT_FALSE(progress.isVisible());
  report.BeginLayer(1);
  // A new layer starts the bar at 0 again and puts the new number in the title.
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(progress.windowTitle().toStdString(), "ZEZ map processing progress. Layer number: 1");
  report.EndLayer();
}

// The extraction holds the thread: the window must reach the screen without the event loop, and
// nothing queued may run in the middle of the work.
TEST(ProgressWindow, PaintsOnTheScreenWithoutDeliveringWhatIsQueued) {
  test::App();
  frmProgressBar progress;
  std::vector<std::string> delivered;
  // Both callbacks can only run when events are processed, so they reveal any event processing
  // done during the work.
  QTimer::singleShot(0, [&] { delivered.push_back("timer"); });
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { delivered.push_back("posted"); }, Qt::QueuedConnection);
  // What the X server holds for the window against what the widget paints now.
  const auto onScreen = [&] {
    // grabWindow reads what the screen holds for the window, while grab() paints the widget
    // afresh.
    const QImage shown = progress.screen()->grabWindow(progress.winId()).toImage();
    const QImage painted = progress.grab().toImage();
    return shown.convertToFormat(QImage::Format_RGB32) ==
           painted.convertToFormat(QImage::Format_RGB32);
  };

  ExtractionProgress& report = progress;
  report.BeginLayer(2);
  EXPECT_TRUE(onScreen());
  QTest::qSleep(80);  // longer than the bar waits between two paints; runs no events
  report.SetPercent(70.0f);
  EXPECT_TRUE(onScreen());
  EXPECT_TRUE(delivered.empty());
  report.EndLayer();

  // Once the work is over, processing events delivers both callbacks. They are sorted because
  // their order is not fixed.
  QCoreApplication::processEvents();
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, (std::vector<std::string>{"posted", "timer"}));
}

}  // namespace
}  // namespace rvx
