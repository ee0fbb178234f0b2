// libFuzzer target: the layer preset parser (layer_limit_presets.txt).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "LayerDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const rvx::LayerPresetTable table = rvx::ParseLayerPresets(text);
  // Twelve lines at most, labels of one line each, levels that a layer can take.
  RVX_FUZZ_CHECK(table.fileRead);
  RVX_FUZZ_CHECK(table.linesRead >= 0 && table.linesRead <= 12);
  for (const rvx::LayerPreset& preset : table.presets) {
    RVX_FUZZ_CHECK(preset.label.find('\n') == std::string::npos);
    RVX_FUZZ_CHECK(preset.label.size() <= text.size());
    for (const double level : {preset.level1, preset.level2, preset.level3})
      RVX_FUZZ_CHECK(!std::isnan(level));
  }
  // A preset that no line reached stays empty.
  for (int k = (table.linesRead + 3) / 4 + 1; k <= 3; ++k) {
    const rvx::LayerPreset& untouched = table.presets[static_cast<std::size_t>(k - 1)];
    RVX_FUZZ_CHECK(untouched.label.empty() && untouched.level1 == 0.0 && untouched.level2 == 0.0 &&
                   untouched.level3 == 0.0);
  }
  return 0;
}
