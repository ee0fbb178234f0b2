// Starting thresholds, colours and switches of a freshly loaded map, and the three layer presets.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "MapModel.h"

namespace rvx {

inline constexpr const char* kLayerPresetFileName = "layer_limit_presets.txt";

// Sets the web grid style, all layers visible, contour map on plane 1, and the thresholds at 0.1,
// 0.3 and 0.5 of the way from lower to upper, with the layers' fixed colours.
void SetLayersProperites(float lower, float upper, IsoLayers& layers, DisplaySettings& display);

// The upper value handed to SetLayersProperites: maxValue, but for .grd maps
// minValue + maxValue / 500 in single precision.
float UpperValueForFormat(const MapHeader& header, MapFormat format);

struct LayerPreset {
  std::string label;  // tool tip of the preset's button
  double level1 = 0.0;
  double level2 = 0.0;
  double level3 = 0.0;
};

// The three presets; a preset's lines that the file lacks leave its label empty and levels 0.
struct LayerPresetTable {
  std::array<LayerPreset, 3> presets;
  bool fileRead = false;  // false: the file could not be read and all presets are empty
  int linesRead = 0;      // 0 to 12
  std::string notice;     // why the file was not read, for the buttons' tool tips
};

// Fills the table from text: per preset a label line and three level lines. Lines after the
// twelfth are not read.
LayerPresetTable ParseLayerPresets(std::string_view text);

// Reads programFolder/layer_limit_presets.txt. A file that cannot be read gives empty presets
// and a notice such as "No presets: layer_limit_presets.txt is missing"; it never throws.
LayerPresetTable ReadLayerPresets(const std::string& programFolder);

// True when all four lines of preset k (1 to 3) were in the file.
bool PresetComplete(const LayerPresetTable& table, int k);

// The tool tip of preset button k (1 to 3): the label, or a short text saying what is missing.
std::string PresetToolTip(const LayerPresetTable& table, int k);

}  // namespace rvx
