// Starting thresholds, colours and switches of a freshly loaded map, and the three layer presets.
#include "LayerDefaults.h"

#include <cerrno>
#include <cstdint>

#include "MapFileBytes.h"
#include "NumberText.h"

namespace rvx {
namespace {

// Layer k+1 sits at fraction k of the way from lower to upper: lower 0 and upper 2 give levels
// 0.2, 0.6 and 1.0.
constexpr std::array<double, 3> kLevelFractions = {0.1, 0.3, 0.5};
// Row k is the colour of layer k+1; the contour table below is indexed the same way.
constexpr std::array<std::array<float, 3>, 3> kLayerColours = {
    {{0.1f, 0.7f, 0.1f}, {0.1f, 0.1f, 0.7f}, {0.7f, 0.1f, 0.1f}}};
constexpr std::array<std::array<float, 3>, 3> kContourColours = {
    {{0.2f, 0.9f, 0.2f}, {0.4f, 0.4f, 1.0f}, {1.0f, 0.3f, 0.3f}}};

// Level lines ignore every blank, so "1 .5 e/A^3" reads 1.5.
double LevelNumber(std::string_view line) {
  // Only spaces and tabs are dropped; any other character reaches LenientNumber.
  std::string packed;
  for (char c : line) {
    if (c != ' ' && c != '\t') packed.push_back(c);
  }
  return LenientNumber(packed);
}

}  // namespace

void SetLayersProperites(float lower, float upper, IsoLayers& layers, DisplaySettings& display) {
  display.GridStyle = SurfaceGrid::Web;
  const float range = upper - lower;
  for (IsoLayer& layer : layers) layer.LayerVisible = true;
  display.ContourLayer = 1;
  display.ShowContourMap = true;
  // layers.size() is 3, matching the three fractions and colour rows.
  for (std::size_t k = 0; k < layers.size(); ++k) {
    layers[k].LayerLevel = static_cast<float>(static_cast<double>(lower) +
                                              static_cast<double>(range) * kLevelFractions[k]);
    layers[k].LayerColour = kLayerColours[k];
    layers[k].ContourColour = kContourColours[k];
  }
}

float UpperValueForFormat(const MapHeader& header, MapFormat format) {
  // For .grd maps the upper value is computed in float: minValue 0 and maxValue 1000 give 2.
  if (format == MapFormat::Grd) return header.minValue + header.maxValue / 500.0f;
  return header.maxValue;
}

LayerPresetTable ParseLayerPresets(std::string_view text) {
  LayerPresetTable table;
  table.fileRead = true;
  std::size_t pos = 0;
  // The loop ends after twelve lines or at the end of the text; a final newline adds no empty
  // line, because pos then equals the size.
  while (pos < text.size() && table.linesRead < 12) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // A carriage return before the newline is removed, so files with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Line n fills preset n / 4, field n % 4: line index 5 is the second preset's level1.
    LayerPreset& preset = table.presets[static_cast<std::size_t>(table.linesRead / 4)];
    switch (table.linesRead % 4) {
      case 0:
        preset.label = std::string(line);
        break;
      case 1:
        preset.level1 = LevelNumber(line);
        break;
      case 2:
        preset.level2 = LevelNumber(line);
        break;
      default:
        preset.level3 = LevelNumber(line);
        break;
    }
    // Empty lines count as read too, so an empty label line still advances to the levels.
    ++table.linesRead;
  }
  return table;
}

LayerPresetTable ReadLayerPresets(const std::string& programFolder) {
  const std::string path = programFolder + "/" + kLayerPresetFileName;
  // Twelve lines are all that is read; a runaway file costs no more than this.
  constexpr std::size_t kMaxBytes = 1 << 16;
  try {
    const FileBytes content = ReadWholeFile(path, kMaxBytes);
    return ParseLayerPresets(content.view());
  } catch (const FileUnreadable& error) {
    LayerPresetTable unreadable;
    // A missing file gets a short notice; any other error keeps the exception's message, which
    // begins with the path.
    unreadable.notice = error.errorNumber == ENOENT
                            ? std::string("No presets: ") + kLayerPresetFileName + " is missing"
                            : std::string("No presets: ") + error.what();
    return unreadable;
  }
}

bool PresetComplete(const LayerPresetTable& table, int k) {
  // Preset k needs 4k lines: preset 2 is complete once 8 lines were read.
  return table.fileRead && table.linesRead >= 4 * k;
}

std::string PresetToolTip(const LayerPresetTable& table, int k) {
  if (!table.fileRead) return table.notice;
  const LayerPreset& preset = table.presets[static_cast<std::size_t>(k - 1)];
  if (PresetComplete(table, k)) return preset.label;
  const std::string missing = std::string(kLayerPresetFileName) + " ends after line" +
                              MessageNumber(static_cast<std::int64_t>(table.linesRead));
  if (table.linesRead <= 4 * (k - 1)) return "No preset: " + missing;
  return preset.label + " (incomplete: " + missing + "; missing levels read 0)";
}

}  // namespace rvx
