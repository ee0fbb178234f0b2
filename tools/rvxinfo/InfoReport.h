// What an rvxinfo report gets and how it prints its `key: value` lines.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

#include "MapModel.h"

namespace rvx::info {

// Everything a report may look at; reports only read.
struct InfoContext {
  const ZezMap& map;
  std::string mapPath;
  std::string programFolder;  // where the data files live, beside the executable
  double loadMilliseconds = 0.0;
  std::optional<std::array<float, 3>> levels;  // --levels: replaces the default layer levels
  int repeat = 1;                              // --repeat: extraction runs, medians reported
  std::optional<int> peaks;                    // --peaks N: the N highest maxima
  std::string threshold;                       // --threshold LEVEL or Ns; mean + 3 sigma if empty
};

// Prints one `key: value` line per call, numbers in the plain text-box form.
class InfoPrinter {
 public:
  explicit InfoPrinter(std::ostream& out) : out_(out) {}
  void Text(const std::string& key, const std::string& value);
  void Number(const std::string& key, float value);
  void Count(const std::string& key, std::int64_t value);
  void Numbers(const std::string& key, std::initializer_list<float> values);

 private:
  std::ostream& out_;
};

// A report prints a group of lines; reports run in the order main() lists them.
using Report = void (*)(const InfoContext&, InfoPrinter&);

// format, grid counts, origin and steps, value range, atom count and the eight cell corners.
void MapReport(const InfoContext& context, InfoPrinter& out);

// level_1..3, triangles_1..3, segments_1..3, bonds, extract_ms_1..3, contour_ms: the layers at
// their default (or given) levels, extracted as the viewer extracts them.
void ExtractionReport(const InfoContext& context, InfoPrinter& out);

// With --peaks N: `peaks: K`, then `peak_i: fx fy fz height` for the K <= N highest refined maxima
// at or above the threshold, highest first, in the peak file's fractional coordinates; no atom is
// left out.
void PeakReport(const InfoContext& context, InfoPrinter& out);

}  // namespace rvx::info
