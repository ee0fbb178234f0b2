// Starts one of the real programs under the test's X display and looks at its windows the way a
// user does: through the X server (xdotool, xwininfo, xwd), not through OpenGL.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rvx::test {

using WindowId = unsigned long;

// A window's pixels as the X server holds them.
struct Grab {
  int width = 0;
  int height = 0;
  int screenX = 0;  // the window's top-left pixel on the screen
  int screenY = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes a pixel

  const std::uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                3];
  }
  bool SamePixels(const Grab& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
  }
};

// Pixels within 12 of (r, g, b) in every channel.
int CountNear(const Grab& grab, int r, int g, int b);
// Pixels that are not black.
int CountLit(const Grab& grab);
// Summed difference of each row to the next one, divided by that to the row after next: about
// 1.5 when alternate rows show the two eyes of a stereo picture, well below 1 for one picture.
double AdjacentRowRatio(const Grab& grab);

// Runs a command through the shell; its standard output.
std::string CommandOutput(const std::string& command);

class RunningProgram {
 public:
  // Starts RVX_BIN_DIR/program with the arguments and RVX_FRAME_LOG set, so that it writes
  // "frame W H TOP" once each frame is on the X server; its stdout and stderr go to a file.
  RunningProgram(const std::string& program, const std::vector<std::string>& arguments);
  // Ends the process if it still runs, and reaps it.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  bool Running();
  std::string Output() const;

  // Visible top-level windows of the process with their names.
  std::vector<std::pair<WindowId, std::string>> TopLevelWindows() const;
  // Polls until a visible top-level window whose name starts with prefix exists; 0 when none
  // appears within the bound or the process ends.
  WindowId WaitForWindow(const std::string& namePrefix);
  // Polls until the output contains the text.
  bool WaitForOutput(const std::string& text);

 private:
  pid_t pid_ = -1;
  std::string outputFile_;
};

// The first child window (the OpenGL view inside the main window), or 0.
WindowId FirstChild(WindowId window);
// The window's pixels, or nothing when xwd fails.
std::optional<Grab> GrabWindow(WindowId window);
// Polls until the condition holds, within the bound.
bool PollUntil(const std::function<bool()>& condition);

}  // namespace rvx::test
