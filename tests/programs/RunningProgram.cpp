/*
 * Starts a program as a child process whose stdout and stderr go to a temporary file, then watches
 * it from outside: waitpid tells whether it still runs, the file holds what it logged, and X tools
 * run through the shell report its windows and pixels. PollUntil drives every wait, checking a
 * condition every 50 ms for up to 90 seconds. WaitForWindow and WaitForOutput wrap PollUntil
 * around TopLevelWindows and Output. GrabWindow turns an xwd dump into a Grab of RGB bytes, which
 * CountNear, CountLit and AdjacentRowRatio measure. The destructor sends SIGTERM, falls back to
 * SIGKILL after the bound, and deletes the output file.
 */
#include "RunningProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace rvx::test {
namespace {

// Generous: six builds may share the machine while the tests run.
constexpr auto kBound = std::chrono::seconds(90);
constexpr auto kPollStep = std::chrono::milliseconds(50);

// Reads four bytes at offset, most significant first: bytes 00 00 01 E0 give 480. The caller must
// keep offset + 4 within bytes.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

// Counts the trailing zero bits of a channel mask so a masked value can be shifted down to 0..255:
// mask 0x00FF0000 gives 16. A zero mask gives 0.
int Shift(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An image in X window dump form: a big-endian header, the window name, colour map entries,
// then the pixels in the server's byte order. Only 24- and 32-bit true-colour pixmaps occur here.
std::optional<Grab> ParseXwd(const std::string& bytes) {
  // Header words 0 to 24 span exactly 100 bytes, so every field read below is in range.
  if (bytes.size() < 100) return std::nullopt;
  // The header is always big-endian, whatever byte order the pixels use.
  auto field = [&](int index) { return BigEndian32(bytes, static_cast<std::size_t>(index) * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t format = field(2);  // 2 = ZPixmap
  Grab grab;
  grab.width = static_cast<int>(field(4));
  grab.height = static_cast<int>(field(5));
  const std::uint32_t byteOrder = field(7);  // 0 = least significant byte first
  const std::uint32_t bitsPerPixel = field(11);
  const std::uint32_t bytesPerLine = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::uint32_t colours = field(19);
  grab.screenX = static_cast<std::int32_t>(field(22));
  grab.screenY = static_cast<std::int32_t>(field(23));
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return std::nullopt;
  // The pixels start after the header, whose size includes the window name, and after the colour
  // map at 12 bytes an entry.
  const std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  // Rows may be padded, so bytesPerLine and not width times bytesPerPixel is the row stride
  // checked here.
  if (bytes.size() < start + static_cast<std::size_t>(bytesPerLine) * grab.height)
    return std::nullopt;
  grab.rgb.resize(static_cast<std::size_t>(grab.width) * grab.height * 3);
  for (int y = 0; y < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine +
                             static_cast<std::size_t>(x) * bytesPerPixel;
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < bytesPerPixel; ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(bytes[at + i]);
        // For a 32-bit pixel stored as bytes 10 20 30 00, least-significant-first order gives
        // 0x00302010 and most-significant-first gives 0x10203000.
        pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytesPerPixel - 1 - i));
      }
      std::uint8_t* out = &grab.rgb[(static_cast<std::size_t>(y) * grab.width + x) * 3];
      // masks[0], [1] and [2] are red, green and blue; with a red mask of 0xFF0000 and pixel
      // 0x00302010, red comes out as 0x30.
      for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((pixel & masks[c]) >> Shift(masks[c]));
    }
  }
  return grab;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int CountNear(const Grab& grab, int r, int g, int b) {
  int n = 0;
  // The bound i + 2 < size keeps every triple whole; each channel may differ by up to 12.
  for (std::size_t i = 0; i + 2 < grab.rgb.size(); i += 3) {
    if (std::abs(grab.rgb[i] - r) <= 12 && std::abs(grab.rgb[i + 1] - g) <= 12 &&
        std::abs(grab.rgb[i + 2] - b) <= 12)
      ++n;
  }
  return n;
}

int CountLit(const Grab& grab) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < grab.rgb.size(); i += 3)
    if (grab.rgb[i] + grab.rgb[i + 1] + grab.rgb[i + 2] > 24) ++n;
  return n;
}

double AdjacentRowRatio(const Grab& grab) {
  double next = 0;
  double afterNext = 0;
  // Fewer than three rows leave both sums at 0, so the ratio comes out as 0.
  for (int y = 0; y + 2 < grab.height; ++y) {
    for (int x = 0; x < grab.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const int here = grab.At(x, y)[c];
        next += std::abs(here - grab.At(x, y + 1)[c]);
        afterNext += std::abs(here - grab.At(x, y + 2)[c]);
      }
    }
  }
  // A picture whose rows all match the row two below gives 0 instead of dividing by zero.
  return afterNext > 0 ? next / afterNext : 0.0;
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  // Stderr is discarded, so only stdout is returned; the result is empty when popen fails.
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool PollUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  // One last check after the deadline reports a condition that became true during the final sleep.
  return condition();
}

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments) {
  char name[] = "/tmp/rvx_program_output_XXXXXX";
  // mkstemp fills in the X's and opens the file; if it fails, pid_ stays -1 and Started() is
  // false.
  const int fd = mkstemp(name);
  if (fd < 0) return;
  outputFile_ = name;
  const std::string path = std::string(RVX_BIN_DIR) + "/" + program;
  std::vector<std::string> args{path};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of args, which stays alive up to execv in the child.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  // Only the child redirects both streams and sets the environment. _exit(127) ends it when execv
  // fails, without running the copied process's destructors.
  if (pid_ == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("RVX_FRAME_LOG", "1", 1);  // "frame W H TOP" once each frame is on the X server
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // The parent reads the output later by path, so it needs no descriptor.
  close(fd);
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting with WNOHANG inside PollUntil bounds the wait, so a process that ignores SIGTERM is
    // killed instead of blocking.
    const bool ended = PollUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  // The file is deleted even when fork failed, because mkstemp already created it.
  if (!outputFile_.empty()) std::remove(outputFile_.c_str());
}

bool RunningProgram::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // Once the process is reaped, pid_ becomes -1, so Started, TopLevelWindows and the destructor no
  // longer touch that pid.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

std::string RunningProgram::Output() const { return ReadWhole(outputFile_); }

std::vector<std::pair<WindowId, std::string>> RunningProgram::TopLevelWindows() const {
  std::vector<std::pair<WindowId, std::string>> windows;
  if (pid_ <= 0) return windows;
  std::istringstream ids(
      CommandOutput("xdotool search --onlyvisible --maxdepth 1 --pid " + std::to_string(pid_)));
  WindowId id = 0;
  // xdotool prints one decimal window id per line.
  while (ids >> id) {
    std::string name = CommandOutput("xdotool getwindowname " + std::to_string(id));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    windows.emplace_back(id, name);
  }
  return windows;
}

WindowId RunningProgram::WaitForWindow(const std::string& namePrefix) {
  WindowId found = 0;
  // Polling also stops when the process has ended, and found then stays 0.
  PollUntil([&] {
    if (!Running()) return true;
    for (const auto& [id, name] : TopLevelWindows()) {
      if (name.rfind(namePrefix, 0) == 0) {
        found = id;
        return true;
      }
    }
    return false;
  });
  return found;
}

bool RunningProgram::WaitForOutput(const std::string& text) {
  // Each check rereads the whole output file.
  return PollUntil([&] { return Output().find(text) != std::string::npos; });
}

WindowId FirstChild(WindowId window) {
  // xwininfo lists the children one a line: "     0x200015 "name": ..."
  std::istringstream lines(CommandOutput("xwininfo -children -id " + std::to_string(window)));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find_first_not_of(' ');
    // Only an indented line that starts with 0x after its spaces is a child; stoul in base 16
    // stops at the first character after the hex number.
    if (at != std::string::npos && at > 0 && line.compare(at, 2, "0x") == 0)
      return std::stoul(line.substr(at), nullptr, 16);
  }
  return 0;
}

std::optional<Grab> GrabWindow(WindowId window) {
  // When xwd fails, its empty output fails ParseXwd's size check, which yields nothing.
  return ParseXwd(CommandOutput("xwd -silent -id " + std::to_string(window)));
}

}  // namespace rvx::test
