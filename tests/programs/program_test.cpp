// The three programs started as a user starts them, on the example map, and looked at through
// the X server: what reaches the screen at the first frame and after the window changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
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

bool Interlaced(const Grab& grab) {
  return CountLit(grab) > 5000 && AdjacentRowRatio(grab) > 1.2;
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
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

  // Moves or resizes the main window ("windowsize", "windowmove") and waits until
  // the view, moved or resized, shows a settled picture that differs from the one before and
  // satisfies the condition.
  Grab After(const std::string& command, const std::string& arguments, const Grab& before,
             const std::function<bool(const Grab&)>& wanted) {
    const std::string xdotoolCommand = command + " " + std::to_string(main) + " " + arguments;
    CommandOutput("xdotool " + xdotoolCommand);
    const std::optional<Grab> grab = WaitForPicture(view, [&](const Grab& g) {
      return (g.screenY != before.screenY || g.width != before.width ||
              g.height != before.height) &&
             !g.SamePixels(before) && wanted(g);
    });
    EXPECT_TRUE(grab.has_value()) << xdotoolCommand;
    return grab.value_or(Grab{});
  }

  std::unique_ptr<RunningProgram> run;
  WindowId main = 0;
  WindowId view = 0;
};

TEST_F(ProgramTest, MonoProgramDrawsTheThreeLayerColours) {
  Start("Rhovista");
  const std::optional<Grab> first = WaitForPicture(view, ShowsTheThreeLayers);
  ASSERT_TRUE(first.has_value()) << "the three layers never showed";
  EXPECT_LT(AdjacentRowRatio(*first), 1.0);
  EXPECT_EQ(run->Output().find("OpenGL error"), std::string::npos) << run->Output();
}

TEST_F(ProgramTest, InterlacedProgramAlternatesEyesFromTheFirstFrameAndKeepsThemOnScreenRows) {
  Start("RvxInterlacedStereo");
  const std::optional<Grab> first = WaitForPicture(view, [](const Grab& g) {
    return CountLit(g) > 5000;
  });
  ASSERT_TRUE(first.has_value()) << "nothing drawn";
  EXPECT_GT(AdjacentRowRatio(*first), 1.2) << "first frame not interlaced";

  // Two sizes, so that one of the view's heights is odd.
  const Grab wider = After("windowsize", "801 601", *first, Interlaced);
  const Grab smaller = After("windowsize", "760 560", wider, Interlaced);
  EXPECT_NE(wider.height % 2, smaller.height % 2);

  // Down one row: every row of the view now lies on a screen row of the other parity, so it
  // shows the other eye. Down another row: the eyes are back where they were.
  const std::optional<Grab> window = GrabWindow(main);
  ASSERT_TRUE(window.has_value());
  auto moveTo = [&](int dy) {
    return std::to_string(window->screenX) + " " + std::to_string(window->screenY + dy);
  };
  const Grab down1 = After("windowmove", moveTo(1), smaller, Interlaced);
  EXPECT_EQ(down1.screenY, smaller.screenY + 1);
  const Grab down2 = After("windowmove", moveTo(2), down1, [](const Grab&) { return true; });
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

  const std::optional<Grab> first = WaitForPicture(view, ShowsTheThreeLayers);
  ASSERT_TRUE(first.has_value()) << "the three layers never showed";
  EXPECT_LT(AdjacentRowRatio(*first), 1.0) << "not the mono picture";
  // More frames bring no more messages and no OpenGL errors.
  After("windowsize", "700 500", *first, ShowsTheThreeLayers);
  for (const auto& [id, name] : run->TopLevelWindows())
    EXPECT_EQ(name.rfind(kMainTitle, 0) == 0 || name == "Control Panel", true) << name;
  const std::string output = run->Output();
  EXPECT_EQ(Occurrences(output, kHwFallback), 1u) << output;
  EXPECT_EQ(output.find("OpenGL error"), std::string::npos) << output;
  EXPECT_TRUE(run->Running());
}

}  // namespace
}  // namespace rvx::test
