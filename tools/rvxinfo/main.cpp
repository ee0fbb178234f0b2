// rvxinfo MAP: loads a map with the program's own readers and prints what it found.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "InfoReport.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"

namespace {

std::string ProgramFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0, error);
  return self.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rvxinfo MAP\n";
    return 2;
  }
  const std::string path = argv[1];
  const std::optional<rvx::MapFormat> format = rvx::MapFormatForPath(path);
  if (!format) {
    std::cerr << "Strange file extension !!!\n"
              << (path.size() >= 3 ? path.substr(path.size() - 3) : path) << '\n';
    return 1;
  }

  rvx::ZezMap map;
  const auto start = std::chrono::steady_clock::now();
  try {
    map = rvx::ReadMapFile(path, *format);
  } catch (const rvx::RvxError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;

  const rvx::info::InfoContext context{map, path, ProgramFolder(argv[0]), elapsed.count()};
  rvx::info::InfoPrinter out(std::cout);
  rvx::info::MapReport(context, out);
  out.Number("load_ms", static_cast<float>(context.loadMilliseconds));

  // Further reports (levels, triangles, bonds ...) go in their own files in this folder and are
  // listed here; each prints its own group of lines after the map's.
  const rvx::info::Report kFurtherReports[] = {
      nullptr,
  };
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
