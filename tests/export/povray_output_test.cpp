// The scene text, section by section and as whole files against golden copies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "AtomParameters.h"
#include "CellGeometry.h"
#include "PovrayOutput.h"
#include "RvxError.h"
#include "SafeFileWrite.h"
#include "external_tools.h"
#include "small_scenes.h"

namespace rvx {
namespace {

using test::SceneParts;

// A missing file gives an empty string, because the failed stream makes the iterator range empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode, so line ends are written exactly as given; any existing file is cut to the new
  // text.
  std::ofstream(path, std::ios::binary) << text;
}

// A head with both line ends, and two lines that only look like the end marker.
const char kSmallHead[] =
    "#include \"colors.inc\"\r\n"
    "#declare cylRadius = 0.02;\n"
    "//END OF FILE \n"
    "//end of file\r\n"
    "//END OF FILE\r\n"
    "#declare NotCopied = 1;\n";

// Expected forms: points as "< x , y , z >" with CRLF, the leading 0 of fractions dropped, at most
// seven significant digits and exponent form for tiny values. A cylinder 0.00011 long is written,
// while one 0.00009 long or of no length gives no text at all.
TEST(PovCylinder, LineTemplateNumberFormAndLengthLimit) {
  struct Case {
    const char* name;
    Vec3 a, b;
    const char* expected;
  };
  const Case cases[] = {
      {"unit along x", {0, 0, 0}, {1, 0, 0}, "cylinder{< 0 , 0 , 0 >,< 1 , 0 , 0 >,cylRadius}\r\n"},
      {"fractions lose their 0",
       {.5f, -.25f, 2},
       {-1.5f, 0, 0},
       "cylinder{< .5 ,-.25 , 2 >,<-1.5 , 0 , 0 >,cylRadius}\r\n"},
      {"seven digits at most",
       {1.0f / 3.0f, 123456.7f, 0},
       {0, 0, 0},
       "cylinder{< .3333333 , 123456.7 , 0 >,< 0 , 0 , 0 >,cylRadius}\r\n"},
      {"tiny value in exponent form",
       {2e-5f, 0, 0},
       {0, 1, 0},
       "cylinder{< 2E-05 , 0 , 0 >,< 0 , 1 , 0 >,cylRadius}\r\n"},
      {"just long enough",
       {0, 0, 0},
       {0, 0, 0.00011f},
       "cylinder{< 0 , 0 , 0 >,< 0 , 0 , .00011 >,cylRadius}\r\n"},
      {"too short", {5, 5, 5}, {5, 5.00009f, 5}, ""},
      {"no length", {1, 2, 3}, {1, 2, 3}, ""},
  };
  // A new string for each case, so text from one case cannot show up in the next.
  for (const Case& c : cases) {
    std::string out;
    WritePovCylinder(c.a, c.b, "cylRadius", out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(PovCylinder, CoordinateThatIsNotANumberIsRefused) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()};
  for (float value : bad) {
    std::string out;
    // Even a cylinder too short to be written: the scene as a whole would be broken.
    EXPECT_THROW(WritePovCylinder({value, 0, 0}, {value, 0, 0}, "cylRadius", out), RvxError);
    EXPECT_THROW(WritePovCylinder({0, 0, 0}, {0, value, 0}, "cylRadius", out), RvxError);
    // After both throws nothing was appended, not even part of a line.
    EXPECT_EQ(out, "");
    SceneParts s = test::EdgeCaseScene();
    // A bad vertex in a surface triangle must make the whole scene text fail.
    s.triangles.layers[0].push_back(Triangle{{0, 0, 0}, {1, value, 0}, {0, 1, 0}});
    EXPECT_THROW(PovSceneText(s.source(), kSmallHead), RvxError);
    // A fresh scene, so this check sees only the bad atom position.
    s = test::EdgeCaseScene();
    s.map.atoms.Atoms[1].position.z = value;
    EXPECT_THROW(PovSceneText(s.source(), kSmallHead), RvxError);
  }
}

TEST(PovLevelPigment, OnlyLayersOneToThree) {
  // Layers 0, 4 and -1 lie outside 1 to 3 and give no pigment text.
  const std::pair<int, const char*> cases[] = {{0, ""},
                                               {1, "pigment { color Level1Color }\r\n"},
                                               {2, "pigment { color Level2Color }\r\n"},
                                               {3, "pigment { color Level3Color }\r\n"},
                                               {4, ""},
                                               {-1, ""}};
  for (const auto& [layer, expected] : cases) {
    std::string out;
    WritePovLevelPigment(layer, out);
    EXPECT_EQ(out, expected) << "layer " << layer;
  }
}

TEST(PovHead, CopiedUpToTheExactMarkerLine) {
  struct Case {
    const char* name;
    const char* head;
    const char* expected;
  };
  // A line ends the copy only when it is exactly "//END OF FILE" once its CR is dropped, so a
  // trailing blank or lower case does not count. Copied lines get CRLF, the marker itself is not
  // copied, and a marker with no line end after it still counts.
  const Case cases[] = {
      {"look-alike markers are copied", kSmallHead,
       "#include \"colors.inc\"\r\n#declare cylRadius = 0.02;\r\n//END OF FILE \r\n"
       "//end of file\r\n"},
      {"marker first", "//END OF FILE\nx\n", ""},
      {"marker as last line without line end", "a\n//END OF FILE", "a\r\n"},
      {"empty lines kept", "\n\r\n//END OF FILE\n", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    // out starts with text of its own, which shows that CopyPovHead appends rather than replaces.
    std::string out = "before\r\n";
    CopyPovHead(c.head, "head.def", out);
    EXPECT_EQ(out, std::string("before\r\n") + c.expected) << c.name;
  }
}

TEST(PovHead, MissingMarkerIsRefusedAndNothingCopied) {
  // None of these has an exact marker line: empty, no marker, a marker with a trailing blank, and
  // a marker followed by more characters.
  const char* heads[] = {"", "camera {}\n", "//END OF FILE \n", "x\n//END OF FILE2\n"};
  for (const char* head : heads) {
    std::string out = "before";
    try {
      CopyPovHead(head, "/opt/rvx/DURuzo_POVray_head.def", out);
      ADD_FAILURE() << "no error for head \"" << head << "\"";
    } catch (const RvxError& error) {
      EXPECT_NE(std::string(error.what()).find("/opt/rvx/DURuzo_POVray_head.def"),
                std::string::npos);
      // The message must name both the head file's path as passed and the marker text.
      EXPECT_NE(std::string(error.what()).find("//END OF FILE"), std::string::npos);
    }
    // out is unchanged after the error, so no part of the head was copied.
    EXPECT_EQ(out, "before");
  }
}

TEST(PovMatrix, ColumnsOfTheModelViewBecomeRows) {
  std::string identity;
  // The sixteen values are read in column order, as OpenGL keeps its matrices. Each of the four
  // output rows is one column without its fourth entry, and only the last row has no trailing
  // comma.
  WritePovMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, identity);
  EXPECT_EQ(identity,
            "matrix <\r\n"
            " 1  ,  0  ,  0  , \r\n"
            " 0  ,  1  ,  0  , \r\n"
            " 0  ,  0  ,  1  , \r\n"
            " 0  ,  0  ,  0 \r\n"
            ">\r\n");
  // m[3], m[7], m[11] and m[15] are the projective row, which POV-Ray's matrix has not.
  std::string general;
  // The last row is the translation, m[12] to m[14]: here -.5, 10 and 11.
  WritePovMatrix({1, 2, 3, 91, 4, 5, 6, 92, 7, 8, 9, 93, -.5f, 10, 11, 94}, general);
  EXPECT_EQ(general,
            "matrix <\r\n"
            " 1  ,  2  ,  3  , \r\n"
            " 4  ,  5  ,  6  , \r\n"
            " 7  ,  8  ,  9  , \r\n"
            "-.5  ,  10  ,  11 \r\n"
            ">\r\n");
}

TEST(PovAtoms, SphereNamesKeepTheLabelBlanks) {
  SceneParts s = test::EdgeCaseScene();
  std::string out;
  WritePovAtoms(s.map.atoms, out);
  // Three spheres and then the bonds as cylinders in one union with a Gray pigment. The first and
  // third atoms share a position and are both written.
  EXPECT_EQ(out,
            "sphere {< .5 ,-.25 , 0 >,AtomRadiusForC    pigment { color ColorForC   }}\r\n"
            "sphere {< 1.75 ,-.25 , 0 >,AtomRadiusForCl   pigment { color ColorForCl  }}\r\n"
            "sphere {< .5 ,-.25 , 0 >,AtomRadiusForQ    pigment { color ColorForQ   }}\r\n"
            "union {\r\n"
            "cylinder{< .5 ,-.25 , 0 >,< 1.75 ,-.25 , 0 >,bondcylRadius}\r\n"
            "pigment { color Gray }\r\n"
            "}\r\n");
}

TEST(PovAtoms, BondToAnAtomThatDoesNotExistIsRefused) {
  // The scene has three atoms, so index 3 is one past the end and -1 is below zero.
  const std::array<std::int32_t, 2> bonds[] = {{0, 3}, {-1, 1}};
  for (const auto& bond : bonds) {
    SceneParts s = test::EdgeCaseScene();
    s.map.atoms.BondList.push_back(bond);
    std::string out;
    EXPECT_THROW(WritePovAtoms(s.map.atoms, out), RvxError) << bond[0] << "-" << bond[1];
  }
}

// Large layers reuse the text of numbers seen before; the text must stay that of each number,
// also when many different numbers share a place in that memory.
TEST(PovLayers, LargeLayerTextEqualsCylinderByCylinder) {
  // Value-initialised, so only index 1 is visible; its text is expected with Level2Color.
  IsoLayers layers{};
  layers[1].LayerVisible = true;
  TriangleStore store;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    // A fixed seed, so every run builds the same 30000 triangles. With an odd multiplier and an
    // odd increment the low bit flips at each step, so grid values and arbitrary values alternate
    // strictly.
    seed = seed * 1664525u + 1013904223u;
    // Grid-like values (few distinct) and arbitrary ones (many distinct), both signs.
    const float grid = static_cast<float>(static_cast<int>(seed >> 26) - 32) * 0.25f;
    // The top 24 bits centred on zero, times 1.1e-6, spread over about -9.23 to 9.23 with millions
    // of possible values.
    const float any = static_cast<float>(static_cast<int>(seed >> 8) - (1 << 23)) * 1.1e-6f;
    return (seed & 1u) != 0 ? grid : any;
  };
  for (int t = 0; t < 30000; ++t) {
    store.layers[1].push_back(
        Triangle{{next(), next(), next()}, {next(), next(), next()}, {next(), next(), next()}});
  }
  std::string triangleStyle;
  WritePovTriangleLayers(layers, store, triangleStyle);
  std::string webStyle;
  WritePovWebLayers(layers, store, webStyle);
  // The reference is built cylinder by cylinder in the same order. Triangle style draws a to b, b
  // to c and c to a, while web style joins each vertex to the triangle's centre.
  std::string expectedTriangle = "union {\r\n";
  std::string expectedWeb = "union {\r\n";
  for (const Triangle& t : store.layers[1]) {
    WritePovCylinder(t.a, t.b, "cylRadius", expectedTriangle);
    WritePovCylinder(t.b, t.c, "cylRadius", expectedTriangle);
    WritePovCylinder(t.c, t.a, "cylRadius", expectedTriangle);
    const Vec3 centre = TriangleCentre(t.a, t.b, t.c);
    WritePovCylinder(t.a, centre, "cylRadius", expectedWeb);
    WritePovCylinder(centre, t.b, "cylRadius", expectedWeb);
    WritePovCylinder(centre, t.c, "cylRadius", expectedWeb);
  }
  for (std::string* text : {&expectedTriangle, &expectedWeb}) {
    *text += "pigment { color Level2Color }\r\n}\r\n";
  }
  // With EXPECT_TRUE a failure prints only false, not the two very long texts.
  EXPECT_TRUE(triangleStyle == expectedTriangle);
  EXPECT_TRUE(webStyle == expectedWeb);
}

TEST(PovScene, GridStyleOtherThanWebOrTriangleIsRefused) {
  // 1 is web and 2 is triangle; the values just outside them, 0 and 3, must be refused.
  for (std::int16_t style : {0, 3}) {
    SceneParts s = test::EdgeCaseScene();
    s.display.GridStyle = static_cast<SurfaceGrid>(style);
    EXPECT_THROW(PovSceneText(s.source(), kSmallHead), RvxError) << "style " << style;
  }
}

// Whole files against golden copies. Set RVX_UPDATE_GOLDEN=1 to rewrite them after a deliberate
// change, then read the difference before keeping it.
TEST(PovScene, WholeFilesMatchGoldenCopies) {
  struct Case {
    const char* golden;
    std::int16_t gridStyle;
    bool atoms, contours, cell;
  };
  const Case cases[] = {
      {"web_atoms_contours_cell.pov", 1, true, true, true},
      {"triangle_atoms_contours_cell.pov", 2, true, true, true},
      {"web_switches_off.pov", 1, false, false, false},
      {"triangle_contours_only_no_layer_visible.pov", 2, false, true, false},
  };
  // Any value, even "0", turns updating on, since only the variable's presence is checked.
  const bool update = std::getenv("RVX_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SceneParts s = test::EdgeCaseScene();
    s.display.GridStyle = static_cast<SurfaceGrid>(c.gridStyle);
    s.display.ShowAtoms = c.atoms;
    s.display.ShowContourMap = c.contours;
    s.display.ShowCell = c.cell;
    // The case is picked out by its golden file's name; in it no layer is visible.
    if (std::string(c.golden).find("no_layer_visible") != std::string::npos) {
      for (IsoLayer& layer : s.layers) layer.LayerVisible = false;
    }
    const std::string text = PovSceneText(s.source(), kSmallHead);
    const std::string path = std::string(RVX_EXPORT_GOLDEN_DIR) + "/" + c.golden;
    // When updating, the golden copy is written first, so the comparison that follows passes on
    // that run.
    if (update) WriteFile(path, text);
    // A missing golden file reads as empty and fails the comparison.
    EXPECT_EQ(text, ReadFile(path)) << c.golden;
  }
}

// Each test gets a new folder. Its "bin" folder stands for the program folder, where WritePovScene
// looks for the head under kPovHeadFileName.
class PovSceneFile : public ::testing::Test {
 protected:
  test::TempDir folder;
  SceneParts scene = test::EdgeCaseScene();

  std::string programFolder() const { return folder.file("bin"); }
  void PutHead(const std::string& text) const {
    std::filesystem::create_directories(programFolder());
    WriteFile(programFolder() + "/" + kPovHeadFileName, text);
  }
};

TEST_F(PovSceneFile, ReplacesALongerFileWhole) {
  PutHead(kSmallHead);
  const std::string target = folder.file("Rvx_pov.pov");
  // The old file is far longer than the scene, so any part of it left after the new text would
  // show.
  WriteFile(target, std::string(1000000, 'x'));
  WritePovScene(target, programFolder(), scene.source());
  EXPECT_EQ(ReadFile(target), PovSceneText(scene.source(), kSmallHead));
}

// A scene file marked read-only is not replaced, although the tests run as root, who could; a
// writable one is replaced and keeps its permissions.
TEST_F(PovSceneFile, ReadOnlyTargetIsRefusedWritableOneKeepsItsMode) {
  PutHead(kSmallHead);
  const std::string target = folder.file("Rvx_pov.pov");
  auto modeOf = [&] {
    struct stat info {};
    EXPECT_EQ(::stat(target.c_str(), &info), 0);
    // Permission bits together with the setuid, setgid and sticky bits; the file type is masked
    // off.
    return info.st_mode & 07777;
  };
  WriteFile(target, "old scene");
  ::chmod(target.c_str(), 0444);
  try {
    WritePovScene(target, programFolder(), scene.source());
    ADD_FAILURE() << "replaced";
  } catch (const RvxError& error) {
    EXPECT_EQ(std::string(error.what()),
              target + ": the file is read-only, so it was not replaced");
  }
  EXPECT_EQ(ReadFile(target), "old scene");
  // The refused attempt did not touch the mode either.
  EXPECT_EQ(modeOf(), 0444u);

  ::chmod(target.c_str(), 0640);
  WritePovScene(target, programFolder(), scene.source());
  EXPECT_EQ(ReadFile(target), PovSceneText(scene.source(), kSmallHead));
  // The replaced file has 0640, not a default mode, so the writer carries the old mode over to the
  // new file.
  EXPECT_EQ(modeOf(), 0640u);
}

TEST_F(PovSceneFile, FailuresNameTheFileAndLeaveTheTargetAlone) {
  struct Case {
    const char* name;
    std::optional<std::string> head;  // nothing: no head file at all
    std::string target;               // relative to the test folder
    const char* named;                // what the message must name
  };
  const Case cases[] = {
      {"missing head", std::nullopt, "Rvx_pov.pov", "DURuzo_POVray_head.def"},
      {"head without marker", std::string("camera {}\n//END OF FILE \n"), "Rvx_pov.pov",
       "DURuzo_POVray_head.def"},
      {"folder of the target missing", std::string(kSmallHead), "no/such/folder/Rvx_pov.pov",
       "no/such/folder/Rvx_pov.pov"},
  };
  for (const Case& c : cases) {
    // The program folder is emptied for each case, so a head written for an earlier case cannot be
    // found.
    std::filesystem::remove_all(programFolder());
    std::filesystem::create_directories(programFolder());
    if (c.head) PutHead(*c.head);
    const std::string target = folder.file(c.target);
    // In the third case the target's folder does not exist, so no old file is written and the
    // checks on content and leftovers are skipped.
    const bool targetFolderExists = std::filesystem::exists(FolderOf(target));
    if (targetFolderExists) WriteFile(target, "old scene");
    try {
      WritePovScene(target, programFolder(), scene.source());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RvxError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos)
          << c.name << ": " << error.what();
    }
    if (targetFolderExists) EXPECT_EQ(ReadFile(target), "old scene") << c.name;
    // No temporary file is left beside the target.
    if (targetFolderExists) {
      std::size_t files = 0;
      for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target))) {
        if (entry.is_regular_file()) ++files;
      }
      // Exactly one regular file, the old target, so any temporary file made while writing has
      // been removed.
      EXPECT_EQ(files, 1u) << c.name;
    }
  }
}

// The shipped head declares what every scene body can name.
TEST(ShippedPovHead, DeclaresEveryIdentifierTheBodyNames) {
  const std::string head = ReadFile(std::string(RVX_DATA_DIR) + "/" + kPovHeadFileName);
  ASSERT_FALSE(head.empty());
  std::string copied;
  // Only the copied part counts, so a declaration after the marker would not satisfy the checks
  // below.
  CopyPovHead(head, kPovHeadFileName, copied);
  auto declared = [&copied](const std::string& name) {
    // Matches only the exact form "#declare name = " with single blanks.
    return copied.find("#declare " + name + " = ") != std::string::npos;
  };
  for (const char* name :
       {"Level1Color", "Level2Color", "Level3Color", "cylRadius", "bondcylRadius"}) {
    EXPECT_TRUE(declared(name)) << name;
  }
  EXPECT_NE(copied.find("#include \"colors.inc\""), std::string::npos);
  const AtomParameterTable table = ReadAtomParameters(RVX_DATA_DIR);
  // More than 100 rows, so a short or unread table cannot make the loop below pass with nothing to
  // check.
  ASSERT_GT(table.rows.size(), 100u);
  for (const AtomParameterRow& row : table.rows) {
    // The body writes the label with its blanks; POV-Ray's identifier ends at the first blank.
    const std::string symbol = row.label.substr(0, row.label.find(' '));
    EXPECT_TRUE(declared("AtomRadiusFor" + symbol)) << '"' << row.label << '"';
    EXPECT_TRUE(declared("ColorFor" + symbol)) << '"' << row.label << '"';
  }
}

// The atom look of the 3D window: colours and radii by the whole label, others grey 0.2.
TEST(ShippedPovHead, AtomColoursAndRadiiMatchTheWindow) {
  // The whole head is searched here, not only the part before the marker.
  const std::string head = ReadFile(std::string(RVX_DATA_DIR) + "/" + kPovHeadFileName);
  struct Case {
    const char* symbol;
    const char* colour;
    const char* radius;
  };
  const Case cases[] = {
      {"H", "0.6, 0.6, 1", "0.1"},    {"C", "0.7, 0.7, 0.7", "0.18"},
      {"N", "0.3, 0.3, 1", "0.2"},    {"O", "1, 0.1, 0.1", "0.2"},
      {"S", "0.8, 0.8, 0.2", "0.2"},  {"F", "0.6, 0.6, 1", "0.2"},
      {"Q", "0.9, 0.5, 0.1", "0.15"}, {"Cl", "0.4, 0.4, 0.4", "0.2"},
      {"CL", "0.4, 0.4, 0.4", "0.2"}, {"D", "0.4, 0.4, 0.4", "0.2"},
      {"Ca", "0.4, 0.4, 0.4", "0.2"},
  };
  for (const Case& c : cases) {
    // Exact text with srgb and single blanks; "Cl" and "CL" are separate identifiers and are each
    // checked.
    EXPECT_NE(
        head.find("#declare ColorFor" + std::string(c.symbol) + " = srgb <" + c.colour + ">;"),
        std::string::npos)
        << c.symbol;
    EXPECT_NE(head.find("#declare AtomRadiusFor" + std::string(c.symbol) + " = " + c.radius + ";"),
              std::string::npos)
        << c.symbol;
  }
}

}  // namespace
}  // namespace rvx
