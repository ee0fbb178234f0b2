// Layer defaults after loading, and reading the three layer presets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LayerDefaults.h"
#include "TempDir.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// A folder of its own per test, holding the preset file when text is given;
// removed when the test ends.
struct PresetFolder {
  // The TempDir is declared before path because members are built in declaration order; path is
  // initialised from dir.path(), so putting it first would read a TempDir not yet constructed.
  test::TempDir dir;
  fs::path path{dir.path()};
  PresetFolder(const std::string& name, const std::string* text) : dir("rvx_presets_" + name) {
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before any read; binary mode keeps the \r and \n bytes exactly as given. With a
    // null text no file is made, which is how the missing-file case is set up.
    if (text) std::ofstream(path / "layer_limit_presets.txt", std::ios::binary) << *text;
  }
};

TEST(LayerDefaults, ThresholdsColoursAndSwitchesFromTheRange) {
  struct Case {
    const char* name;
    MapHeader header;
    MapFormat format;
    std::array<float, 3> levels;
  };
  MapHeader wide;
  wide.minValue = -2;
  wide.maxValue = 8;
  MapHeader grd;
  grd.minValue = 0;
  grd.maxValue = 1000;
  MapHeader flat;
  flat.minValue = 3.25f;
  flat.maxValue = 3.25f;
  MapHeader sucrose;  // the range of the sucrose Fo example map
  sucrose.minValue = -1.194863f;
  sucrose.maxValue = 17.71374f;
  const float sucroseRange = sucrose.maxValue - sucrose.minValue;
  // Expected levels lie at 0.1, 0.3 and 0.5 of the range, worked in double from the float bounds
  // and rounded once to float; the exact EXPECT_EQ below needs the same arithmetic. For -2 to 8:
  // -2 + 10 * 0.1 = -1, then 1 and 3.
  auto level = [&](double r) {
    return static_cast<float>(static_cast<double>(sucrose.minValue) +
                              static_cast<double>(sucroseRange) * r);
  };
  // For .grd the upper value is min + max / 500, so 0 to 1000 gives an upper value of 2 and levels
  // 0.2, 0.6 and 1.0; an empty range puts all three levels on the one value.
  const std::vector<Case> cases = {
      {"-2 to 8", wide, MapFormat::Fou, {-1.0f, 1.0f, 3.0f}},
      {"same for mt1", wide, MapFormat::Mt1, {-1.0f, 1.0f, 3.0f}},
      {"grd 0 to 1000 has upper 2", grd, MapFormat::Grd, {0.2f, 0.6f, 1.0f}},
      {"all values equal", flat, MapFormat::Fou, {3.25f, 3.25f, 3.25f}},
      {"sucrose, float range and double levels",
       sucrose,
       MapFormat::Fou,
       {level(0.1), level(0.3), level(0.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IsoLayers layers{};
    DisplaySettings display;
    // Every display switch starts away from its default so the checks below show which ones
    // SetLayersProperites resets and which it leaves alone.
    display.ContourLayer = 7;
    display.GridStyle = SurfaceGrid::Triangles;
    display.ShowAtoms = true;
    display.PickingMode = PickMode::Plane2D;
    SetLayersProperites(c.header.minValue, UpperValueForFormat(c.header, c.format), layers,
                        display);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(layers[k].LayerLevel, c.levels[k]) << "layer " << k + 1;
      EXPECT_TRUE(layers[k].LayerVisible);
    }
    EXPECT_EQ(display.GridStyle, SurfaceGrid::Web);
    EXPECT_EQ(display.ContourLayer, 1);
    EXPECT_TRUE(display.ShowContourMap);
    // Switches that belong to the start-up, not to the defaults, are left alone.
    EXPECT_TRUE(display.ShowAtoms);
    EXPECT_EQ(display.PickingMode, PickMode::Plane2D);
    EXPECT_EQ(layers[0].LayerColour, (std::array<float, 3>{0.1f, 0.7f, 0.1f}));
    EXPECT_EQ(layers[1].LayerColour, (std::array<float, 3>{0.1f, 0.1f, 0.7f}));
    EXPECT_EQ(layers[2].LayerColour, (std::array<float, 3>{0.7f, 0.1f, 0.1f}));
    EXPECT_EQ(layers[0].ContourColour, (std::array<float, 3>{0.2f, 0.9f, 0.2f}));
    EXPECT_EQ(layers[1].ContourColour, (std::array<float, 3>{0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(layers[2].ContourColour, (std::array<float, 3>{1.0f, 0.3f, 0.3f}));
  }
  // The .grd upper value is computed in single precision.
  MapHeader odd;
  odd.minValue = 0.1f;
  odd.maxValue = 3.3f;
  // Exact equality with the float expression shows the quotient and sum are taken in float; for
  // the other formats the upper value is the plain maximum.
  EXPECT_EQ(UpperValueForFormat(odd, MapFormat::Grd), 0.1f + 3.3f / 500.0f);
  EXPECT_EQ(UpperValueForFormat(odd, MapFormat::Mt1), 3.3f);
}

TEST(LayerPresets, LevelLinesAreReadLeniently) {
  const std::string text =
      "light atoms\n"
      "0.5 e/A^3\n"
      "  -1.25e1 units\n"
      "no number here\n"
      "second: \"quoted\" label \r\n"
      "1 .5\t(blanks inside are ignored)\r\n"
      "+2.\r\n"
      ".75e\r\n"
      "third\n"
      "1e2e3\n"
      "7\n"
      "8\n"
      "line 13 is never read\n"
      "99\n";
  // Lines are taken in groups of four, a label and three levels: each level is the first number on
  // its line, with blanks inside it skipped and trailing text ignored, and a line without one
  // reads 0. A \r before the line end is dropped while other trailing blanks stay in the label.
  // Only twelve lines are read, so what follows them never counts.
  const LayerPresetTable table = ParseLayerPresets(text);
  ASSERT_TRUE(table.fileRead);
  EXPECT_EQ(table.linesRead, 12);
  struct Expected {
    const char* label;
    double l1, l2, l3;
  };
  // Traced: "1 .5" reads 1.5, "+2." reads 2, ".75e" drops the bare e and reads 0.75, and "1e2e3"
  // stops after 1e2 to give 100.
  const std::vector<Expected> expected = {{"light atoms", 0.5, -12.5, 0.0},
                                          {"second: \"quoted\" label ", 1.5, 2.0, 0.75},
                                          {"third", 100.0, 7.0, 8.0}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    EXPECT_EQ(table.presets[k].label, expected[k].label);
    EXPECT_EQ(table.presets[k].level1, expected[k].l1);
    EXPECT_EQ(table.presets[k].level2, expected[k].l2);
    EXPECT_EQ(table.presets[k].level3, expected[k].l3);
    EXPECT_TRUE(PresetComplete(table, static_cast<int>(k) + 1));
    EXPECT_EQ(PresetToolTip(table, static_cast<int>(k) + 1), expected[k].label);
  }
}

TEST(LayerPresets, ShortFileKeepsWhatIsThereAndSaysWhatIsMissing) {
  const std::string six = "first\n1\n2\n3\nsecond\n4";  // no line end after the last line
  const LayerPresetTable table = ReadLayerPresets(PresetFolder("six_lines", &six).path.string());
  ASSERT_TRUE(table.fileRead);
  EXPECT_EQ(table.linesRead, 6);
  EXPECT_EQ(table.presets[0].level3, 3.0);
  EXPECT_EQ(table.presets[1].label, "second");
  EXPECT_EQ(table.presets[1].level1, 4.0);
  EXPECT_EQ(table.presets[1].level2, 0.0);
  EXPECT_EQ(table.presets[2].label, "");
  EXPECT_EQ(table.presets[2].level1, 0.0);
  EXPECT_TRUE(PresetComplete(table, 1));
  EXPECT_FALSE(PresetComplete(table, 2));
  EXPECT_FALSE(PresetComplete(table, 3));
  EXPECT_EQ(PresetToolTip(table, 1), "first");
  // An incomplete preset keeps its label and adds where the file ended; a preset with no lines at
  // all gets only the notice of where the file ends.
  EXPECT_EQ(PresetToolTip(table, 2),
            "second (incomplete: layer_limit_presets.txt ends after line 6; missing levels read "
            "0)");
  EXPECT_EQ(PresetToolTip(table, 3), "No preset: layer_limit_presets.txt ends after line 6");

  const std::string empty;
  // An empty file still counts as read, which sets it apart from a missing one, but no preset in
  // it is complete.
  const LayerPresetTable none = ReadLayerPresets(PresetFolder("empty", &empty).path.string());
  EXPECT_TRUE(none.fileRead);
  EXPECT_EQ(none.linesRead, 0);
  EXPECT_FALSE(PresetComplete(none, 1));
}

TEST(LayerPresets, FolderInThePlaceOfTheFileIsNamedInTheNotice) {
  const PresetFolder folder("folder_in_place", nullptr);
  const std::filesystem::path path = folder.path / "layer_limit_presets.txt";
  std::filesystem::create_directory(path);
  const LayerPresetTable table = ReadLayerPresets(folder.path.string());
  EXPECT_FALSE(table.fileRead);
  // Unlike the missing-file notice, this one carries the whole path, not just the file name.
  EXPECT_EQ(table.notice,
            "No presets: " + path.string() + ": cannot read: it is a folder, not a file");
}

TEST(LayerPresets, MissingFileLeavesEmptyPresetsAndANotice) {
  const LayerPresetTable table = ReadLayerPresets(PresetFolder("missing", nullptr).path.string());
  EXPECT_FALSE(table.fileRead);
  EXPECT_EQ(table.notice, "No presets: layer_limit_presets.txt is missing");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_FALSE(PresetComplete(table, k));
    EXPECT_EQ(PresetToolTip(table, k), table.notice);
    EXPECT_EQ(table.presets[static_cast<std::size_t>(k - 1)].level1, 0.0);
  }
}

TEST(LayerPresets, ShippedPresetsAreCompleteAndDescribed) {
  const LayerPresetTable table = ReadLayerPresets(RVX_DATA_DIR);
  ASSERT_TRUE(table.fileRead);
  EXPECT_EQ(table.linesRead, 12);
  for (const LayerPreset& preset : table.presets) {
    EXPECT_GT(preset.label.size(), 20u) << preset.label;
    // Every level lies within the value range of some example map (Fo maps reach -1.2 to
    // 17.7 e/A^3, the difference map -0.17 to 0.14).
    for (double level : {preset.level1, preset.level2, preset.level3}) {
      // Zero is what a missing level reads, so a nonzero level shows each level line held a
      // number.
      EXPECT_GE(level, -0.17) << preset.label;
      EXPECT_LE(level, 17.7) << preset.label;
      EXPECT_NE(level, 0.0) << preset.label;
    }
  }
}

}  // namespace
}  // namespace rvx
