// rvxinfo MAP: loads a map with the program's own readers and prints what it found.
#include <array>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "InfoReport.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"

namespace {

// Uses /proc/self/exe and falls back to argv[0] made absolute when that path cannot be resolved;
// returns the containing folder.
std::string ProgramFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

int Usage() {
  std::cerr << "usage: rvxinfo [--levels L1,L2,L3] [--repeat N] [--peaks N [--threshold LEVEL|Ns]] "
               "MAP\n";
  return 2;
}

// "1.5,2,-0.5" -> three floats; nothing when the text is not exactly three numbers.
std::optional<std::array<float, 3>> ParseLevels(const std::string& text) {
  std::array<float, 3> levels{};
  std::size_t start = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = text.find(',', start);
    // The first two fields must end in a comma and the third must not, so "1,2" and "1,2,3,4" both
    // fail.
    if ((k < 2) != (comma != std::string::npos)) return std::nullopt;
    const std::string field =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const char* end = field.data() + field.size();
    auto [ptr, error] = std::from_chars(field.data(), end, levels[k]);
    // Empty fields and trailing text such as "2x" are rejected.
    if (error != std::errc() || ptr != end || field.empty()) return std::nullopt;
    start = comma + 1;
  }
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::array<float, 3>> levels;
  int repeat = 1;
  std::optional<int> peaks;
  std::string threshold;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--levels" && i + 1 < argc) {
      levels = ParseLevels(argv[++i]);
      if (!levels) return Usage();
    } else if (arg == "--repeat" && i + 1 < argc) {
      // atoi turns non-numeric text into 0, which is rejected, but "3x" passes as 3.
      repeat = std::atoi(argv[++i]);
      if (repeat < 1) return Usage();
    } else if (arg == "--peaks" && i + 1 < argc) {
      const std::string count = argv[++i];
      int n = 0;
      const auto [ptr, error] = std::from_chars(count.data(), count.data() + count.size(), n);
      // The count must be all digits and fit in an int; 0 is allowed.
      if (error != std::errc() || ptr != count.data() + count.size() || n < 0) return Usage();
      peaks = n;
    } else if (arg == "--threshold" && i + 1 < argc) {
      threshold = argv[++i];
    } else if (path.empty()) {
      path = arg;
    } else {
      return Usage();
    }
  }
  // --threshold is accepted only together with --peaks.
  if (path.empty() || (!threshold.empty() && !peaks)) return Usage();
  const std::optional<rvx::MapFormat> format = rvx::MapFormatForPath(path);
  if (!format) {
    // Shows the last three characters of the path, or the whole path when it is shorter.
    std::cerr << "Strange file extension !!!\n"
              << (path.size() >= 3 ? path.substr(path.size() - 3) : path) << '\n';
    return 1;
  }

  rvx::ZezMap map;
  // load_ms times only the reader, not format detection or folder lookup.
  const auto start = std::chrono::steady_clock::now();
  try {
    map = rvx::ReadMapFile(path, *format);
  } catch (const rvx::RvxError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;

  const rvx::info::InfoContext context{
      map, path, ProgramFolder(argv[0]), elapsed.count(), levels, repeat, peaks, threshold};
  rvx::info::InfoPrinter out(std::cout);
  rvx::info::MapReport(context, out);
  out.Number("load_ms", static_cast<float>(context.loadMilliseconds));

  // Further reports (levels, triangles, bonds ...) go in their own files in this folder and are
  // listed here; each prints its own group of lines after the map's.
  const rvx::info::Report kFurtherReports[] = {
      rvx::info::ExtractionReport,
      rvx::info::PeakReport,
  };
  // Reports run in list order; the first RvxError exits with 1, after any lines already printed.
  for (const rvx::info::Report report : kFurtherReports) {
    if (report == nullptr) continue;
    try {
      report(context, out);
    } catch (const rvx::RvxError& error) {
      std::cerr << error.what() << '\n';
      return 1;
    }
  }
  return 0;
}
