// The three programs started as a user starts them, on the example map, and looked at through
// the X server: what reaches the screen at the first frame and after the window changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "RunningProgram.h"

namespace rvx::test {
namespace {

const std::string kSucrose = std::string(RVX_EXAMPLES_DIR) + "/sucrose_fo.fou";
const std::string kMainTitle = "Visualized file: ";
const std::string kHwFallback =
    "Quad-buffered stereo is not available on this display; showing mono.";

// The layer colours of a freshly loaded map, as 8-bit pixels of the unlit wire grids.
bool ShowsTheThreeLayers(const Grab& grab) {
  return CountNear(grab, 26, 178, 26) > 500 && CountNear(grab, 26, 26, 178) > 500 &&
         CountNear(grab, 178, 26, 26) > 500;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool SameGeometry(const Grab& a, const Grab& b) {
  return a.width == b.width && a.height == b.height && a.screenY == b.screenY;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  }

  // Starts the program on the example map and finds its main window and 3D view.
  void Start(const std::string& program) {
    run = std::make_unique<RunningProgram>(program, std::vector<std::string>{kSucrose});
    ASSERT_TRUE(run->Started());
    main = run->WaitForWindow(kMainTitle);
    ASSERT_NE(main, 0u) << run->Output();
    ASSERT_TRUE(PollUntil([&] { return (view = FirstChild(main)) != 0; }));
  }

  // True when the program's output, from byte mark on, logs a frame of the grab's geometry.
  bool FrameLogged(std::size_t mark, const Grab& grab) const {
    const std::string output = run->Output();
    if (output.size() <= mark) return false;
    std::ostringstream line;
    line << "frame " << grab.width << " " << grab.height << " " << grab.screenY << "\n";
    return output.find(line.str(), mark) != std::string::npos;
  }

  // The view's picture once the program has drawn a frame for the view's present geometry,
  // logged after byte mark of its output; with before, a geometry other than that one.
  std::optional<Grab> Drawn(std::size_t mark, const Grab* before = nullptr) {
    std::optional<Grab> drawn;
    PollUntil([&] {
      const std::optional<Grab> now = GrabWindow(view);
      if (!now || (before != nullptr && SameGeometry(*now, *before))) return false;
      if (!FrameLogged(mark, *now)) return false;
      // Logged only once the X server has that frame: what is read now is what it shows.
      drawn = GrabWindow(view);
      return drawn && SameGeometry(*drawn, *now);
    });
    return drawn;
  }

  // Resizes or moves the main window through xdotool and returns the picture drawn for it.
  Grab After(const std::string& command, const std::string& arguments, const Grab& before) {
    const std::size_t mark = run->Output().size();
    CommandOutput("xdotool " + command + " " + std::to_string(main) + " " + arguments);
    const std::optional<Grab> grab = Drawn(mark, &before);
    EXPECT_TRUE(grab.has_value()) << command << " " << arguments << ": no new frame\n"
                                  << run->Output();
    return grab.value_or(Grab{});
  }

  std::unique_ptr<RunningProgram> run;
  WindowId main = 0;
  WindowId view = 0;
};

TEST_F(ProgramTest, MonoProgramDrawsTheThreeLayerColours) {
  Start("Rhovista");
  const std::optional<Grab> first = Drawn(0);
  ASSERT_TRUE(first.has_value()) << run->Output();
  EXPECT_TRUE(ShowsTheThreeLayers(*first));
  EXPECT_LT(AdjacentRowRatio(*first), 1.0);
  EXPECT_EQ(run->Output().find("OpenGL error"), std::string::npos) << run->Output();
}

TEST_F(ProgramTest, InterlacedProgramAlternatesEyesFromTheFirstFrameAndKeepsThemOnScreenRows) {
  Start("RvxInterlacedStereo");
  const std::optional<Grab> first = Drawn(0);
  ASSERT_TRUE(first.has_value()) << run->Output();
  EXPECT_GT(CountLit(*first), 5000);
  EXPECT_GT(AdjacentRowRatio(*first), 1.2) << "first frame not interlaced";

  // Two sizes, so that one of the view's heights is odd.
  const Grab wider = After("windowsize", "801 601", *first);
  EXPECT_GT(AdjacentRowRatio(wider), 1.2) << wider.width << "x" << wider.height;
  const Grab smaller = After("windowsize", "760 560", wider);
  EXPECT_GT(AdjacentRowRatio(smaller), 1.2) << smaller.width << "x" << smaller.height;
  EXPECT_NE(wider.height % 2, smaller.height % 2);

  // Down one row: every row of the view now lies on a screen row of the other parity, so it
  // shows the other eye. Down another row: the eyes are back where they were.
  const std::optional<Grab> window = GrabWindow(main);
  ASSERT_TRUE(window.has_value());
  auto moveTo = [&](int dy) {
    return std::to_string(window->screenX) + " " + std::to_string(window->screenY + dy);
  };
  const Grab down1 = After("windowmove", moveTo(1), smaller);
  EXPECT_EQ(down1.screenY, smaller.screenY + 1);
  EXPECT_GT(AdjacentRowRatio(down1), 1.2);
  EXPECT_FALSE(down1.SamePixels(smaller)) << "a move by one row kept the eyes on the window rows";
  const Grab down2 = After("windowmove", moveTo(2), down1);
  EXPECT_EQ(down2.screenY, smaller.screenY + 2);
  EXPECT_TRUE(down2.SamePixels(smaller)) << "a move by two rows changed the eyes";
  EXPECT_EQ(run->Output().find("OpenGL error"), std::string::npos) << run->Output();
}

TEST_F(ProgramTest, HardwareStereoProgramWithoutStereoVisualsSaysSoOnceAndShowsMono) {
  Start("RvxHWStereo");
  // One modal box, titled with the program's name, carries the message; it goes to stderr too.
  WindowId box = 0;
  ASSERT_TRUE(PollUntil([&] {
    for (const auto& [id, name] : run->TopLevelWindows())
      if (name == "RvxHWStereo") box = id;
    return box != 0;
  })) << run->Output();
  EXPECT_TRUE(run->WaitForOutput(kHwFallback)) << run->Output();
  CommandOutput("xdotool windowfocus " + std::to_string(box) + " key Return");
  ASSERT_TRUE(PollUntil([&] {
    for (const auto& [id, name] : run->TopLevelWindows())
      if (id == box) return false;
    return true;
  })) << "the box stayed";

  const std::optional<Grab> first = Drawn(0);
  ASSERT_TRUE(first.has_value()) << run->Output();
  EXPECT_TRUE(ShowsTheThreeLayers(*first));
  EXPECT_LT(AdjacentRowRatio(*first), 1.0) << "not the mono picture";
  // More frames bring no more messages and no OpenGL errors.
  const Grab resized = After("windowsize", "700 500", *first);
  EXPECT_TRUE(ShowsTheThreeLayers(resized));
  for (const auto& [id, name] : run->TopLevelWindows())
    EXPECT_TRUE(name.rfind(kMainTitle, 0) == 0 || name == "Control Panel") << name;
  const std::string output = run->Output();
  EXPECT_EQ(Occurrences(output, kHwFallback), 1u) << output;
  EXPECT_EQ(output.find("OpenGL error"), std::string::npos) << output;
  EXPECT_TRUE(run->Running());
}

}  // namespace
}  // namespace rvx::test
