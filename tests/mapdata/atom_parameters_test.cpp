// Element table reading, label lookup and the bond search, on small fixtures and the example maps.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AtomParameters.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "TempDir.h"

namespace rvx {
namespace {

namespace fs = std::filesystem;

// A table line in the fixed columns: row number, bond radius in hundredths, tolerance as
// written, label.
std::string Row(int number, int radiusHundredths, const char* tolerance, const char* label) {
  char line[64];
  std::snprintf(line, sizeof line, "%3d   %3d    %3d    %3d   %3s    %-4s%10.3f", number, 0,
                radiusHundredths, 0, tolerance, label, 0.0);
  return line;
}

// A folder of its own per test, removed when the test ends.
struct ScratchFolder {
  test::TempDir dir;
  fs::path path{dir.path()};
  explicit ScratchFolder(const std::string& name) : dir("rvx_atoms_" + name) {}
};

// A scratch folder holding atompar2.txt with the given text.
std::unique_ptr<ScratchFolder> FolderWithTable(const std::string& name, const std::string& text) {
  auto folder = std::make_unique<ScratchFolder>(name);
  std::ofstream(folder->path / "atompar2.txt", std::ios::binary) << text;
  return folder;
}

// Two elements with radius 0.75 and tolerance 0.5, whose window is 0.5 to 2.5.
const char* const kWideTable =
    "heading\n"
    "  1     0     75      0   0.5    A         0.0\n"
    "  2     0     75      0   0.5    B         0.0\n"
    "  0\n";

AtomList AtomsAt(const std::vector<std::pair<std::string, Vec3>>& atoms) {
  AtomList list;
  for (const auto& [label, p] : atoms) {
    Atom atom;
    atom.label = label;
    atom.position = p;
    list.Atoms.push_back(atom);
  }
  return list;
}

using Bonds = std::vector<std::array<std::int32_t, 2>>;

Bonds BondsOf(AtomList atoms, const AtomParameterTable& table) {
  LookupAtomRows(atoms, table);
  EXPECT_FALSE(FindBonds(atoms, table));  // under the budget
  return atoms.BondList;
}

TEST(AtomParameterTable, ReadsEveryFixedColumn) {
  const std::string text =
      "No  heading with 7 columns of its own\n"
      "  1    31     76     50   .25    C       12.011 trailing\n"
      "  2   1 2    7x6    abc   0.4    Cl\n"
      "  0\n";
  AtomParameterTable table = ParseAtomParameters(text, "fixture");
  ASSERT_EQ(table.rows.size(), 2u);
  const AtomParameterRow& c = table.rows[0];
  EXPECT_EQ(c.rowNumber, 1.0f);
  EXPECT_FLOAT_EQ(c.column2, 0.31f);
  EXPECT_FLOAT_EQ(c.bondRadius, 0.76f);
  EXPECT_FLOAT_EQ(c.column4, 0.50f);
  EXPECT_FLOAT_EQ(c.tolerance, 0.25f);
  EXPECT_EQ(c.label, "C   ");
  EXPECT_FLOAT_EQ(c.column7, 12.011f);
  // Blanks inside a field are ignored, a number stops at the first foreign character, a field
  // without a number reads 0, and a line cut short after the label still gives 4 characters.
  const AtomParameterRow& cl = table.rows[1];
  EXPECT_FLOAT_EQ(cl.column2, 0.12f);
  EXPECT_FLOAT_EQ(cl.bondRadius, 0.07f);
  EXPECT_EQ(cl.column4, 0.0f);
  EXPECT_FLOAT_EQ(cl.tolerance, 0.4f);
  EXPECT_EQ(cl.label, "Cl  ");
  EXPECT_EQ(cl.column7, 0.0f);
}

TEST(AtomParameterTable, EndsAtTheFirstLineBelowOneAndReadsNoFurther) {
  struct Case {
    const char* name;
    std::string closing;
  };
  for (const Case& c : std::vector<Case>{{"empty line", ""},
                                         {"blank positions", "      anything after"},
                                         {"zero", "  0"},
                                         {"negative", " -1"},
                                         {"windows line end", "\r"}}) {
    SCOPED_TRACE(c.name);
    const std::string text =
        "heading\r\n" + Row(1, 76, "0.2", "C") + "\r\n" + c.closing + "\n" + "not a row at all\n";
    AtomParameterTable table = ParseAtomParameters(text, "fixture");
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].label, "C   ");
  }
}

TEST(AtomParameterTable, RefusesBrokenFilesNamingFileAndLine) {
  std::string tooLong = "heading\n";
  for (int r = 1; r <= 401; ++r) tooLong += Row(r, 76, "0.2", "C") + "\n";
  tooLong += "  0\n";
  std::string fullButClosed = "heading\n";
  for (int r = 1; r <= 400; ++r) fullButClosed += Row(r, 76, "0.2", "C") + "\n";
  fullButClosed += "  0\n";

  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // part of the message after the path
  };
  const std::vector<Case> cases = {
      {"no_closing_line", "heading\n" + Row(1, 76, "0.2", "C") + "\n", "ends after line 2"},
      {"empty_file", "", "empty"},
      {"row_number_skipped",
       "heading\n" + Row(1, 76, "0.2", "C") + "\n" + Row(3, 66, "0.2", "O") + "\n  0\n",
       "line 3: row number \"  3\", expected 2"},
      {"row_number_fraction", "heading\n" + Row(1, 76, "0.2", "C") + "\n2.5\n  0\n",
       "line 3: row number"},
      {"more_than_400_rows", tooLong, "line 402: more than 400 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scratch = FolderWithTable(c.name, c.text);
    const fs::path& folder = scratch->path;
    try {
      ReadAtomParameters(folder.string());
      ADD_FAILURE() << "accepted";
    } catch (const InputRefused&) {
      ADD_FAILURE() << "a broken table is not a refused atom label";
    } catch (const RvxError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find((folder / "atompar2.txt").string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  // 400 rows is the most a table holds, and still fine.
  const auto full = FolderWithTable("four_hundred_rows", fullButClosed);
  EXPECT_EQ(ReadAtomParameters(full->path.string()).rows.size(), 400u);
}

TEST(AtomParameterTable, MissingFileNamesThePath) {
  const ScratchFolder scratch("no_table");
  const fs::path& folder = scratch.path;
  try {
    ReadAtomParameters(folder.string());
    ADD_FAILURE() << "accepted";
  } catch (const RvxError& e) {
    EXPECT_NE(std::string(e.what()).find((folder / "atompar2.txt").string() + ": cannot open"),
              std::string::npos)
        << e.what();
  }
}

// A folder or a named pipe in the table's place is named for what it is, not read as an empty
// file, and the pipe does not hang the load.
TEST(AtomParameterTable, SomethingOtherThanAFileIsNamedForWhatItIs) {
  const ScratchFolder scratch("not_a_file");
  const std::string path = (scratch.path / "atompar2.txt").string();
  const std::pair<const char*, std::string> cases[] = {
      {"folder", path + ": cannot read: it is a folder, not a file"},
      {"pipe", path + ": cannot read: it is a named pipe (FIFO), not a file"}};
  for (const auto& [kind, message] : cases) {
    fs::remove_all(path);
    if (std::string(kind) == "folder") {
      fs::create_directory(path);
    } else {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    }
    try {
      ReadAtomParameters(scratch.path.string());
      ADD_FAILURE() << kind << " accepted";
    } catch (const RvxError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(AtomParameterTable, ShippedTableCoversBothLabelFormsPeaksAndDeuterium) {
  const AtomParameterTable table = ReadAtomParameters(RVX_DATA_DIR);
  std::map<std::string, const AtomParameterRow*> byLabel;
  for (const AtomParameterRow& row : table.rows) {
    EXPECT_EQ(row.label.size(), 4u);
    byLabel.emplace(row.label, &row);
  }
  for (const char* label : {"H   ", "D   ", "Q   ", "C   ", "N   ", "O   ", "F   ", "Cl  ", "CL  ",
                            "Br  ", "BR  ", "Fe  ", "FE  ", "U   ", "Lr  ", "LR  "}) {
    EXPECT_EQ(byLabel.count(label), 1u) << '"' << label << '"';
  }
  EXPECT_FLOAT_EQ(byLabel.at("C   ")->bondRadius, 0.76f);
  // Both spellings of an element bond alike.
  EXPECT_EQ(byLabel.at("Cl  ")->bondRadius, byLabel.at("CL  ")->bondRadius);
  EXPECT_EQ(byLabel.at("Cl  ")->tolerance, byLabel.at("CL  ")->tolerance);
  // Two picked peaks, or a peak and a hydrogen, are never joined however close they lie.
  for (const char* other : {"Q   ", "H   ", "D   "}) {
    const BondLimits w = BondWindow(*byLabel.at("Q   "), *byLabel.at(other));
    EXPECT_GE(w.lower, w.upper) << other;
  }
}

TEST(AtomLabels, UnknownOrCaseDifferingLabelIsRefusedWithTheLabelAndItsBlanks) {
  const AtomParameterTable table = ParseAtomParameters(
      "heading\n" + Row(1, 76, "0.2", "C") + "\n" + Row(2, 102, "0.2", "Cl") + "\n  0\n", "t");
  for (const char* label : {"Zz  ", "c   ", "cL  ", "CL  ", "C  x", " C  "}) {
    SCOPED_TRACE(label);
    AtomList atoms = AtomsAt({{"C   ", {}}, {label, {1.5f, 0, 0}}});
    try {
      LookupAtomRows(atoms, table);
      ADD_FAILURE() << "accepted";
    } catch (const InputRefused& e) {
      EXPECT_EQ(std::string(e.what()), std::string("I do not know this atom name: ") + label);
    }
  }
}

TEST(AtomLabels, EachAtomGetsTheFirstMatchingRowNumber) {
  const AtomParameterTable table =
      ParseAtomParameters("heading\n" + Row(1, 76, "0.2", "C") + "\n" + Row(2, 31, "0.0", "H") +
                              "\n" + Row(3, 99, "0.0", "C") + "\n  0\n",
                          "t");
  AtomList atoms = AtomsAt({{"H   ", {}}, {"C   ", {}}, {"H   ", {}}});
  LookupAtomRows(atoms, table);
  EXPECT_EQ(atoms.Atoms[0].elementRow, 2);
  EXPECT_EQ(atoms.Atoms[1].elementRow, 1);
  EXPECT_EQ(atoms.Atoms[2].elementRow, 2);
}

TEST(Bonds, WindowIsOpenAtBothEnds) {
  const AtomParameterTable table = ParseAtomParameters(kWideTable, "t");
  const BondLimits w = BondWindow(table.rows[0], table.rows[1]);
  EXPECT_EQ(w.lower, 0.5f);
  EXPECT_EQ(w.upper, 2.5f);
  struct Case {
    float distance;
    bool bonded;
  };
  for (const Case& c : {Case{0.4f, false}, Case{0.5f, false}, Case{0.5001f, true}, Case{1.5f, true},
                        Case{2.4999f, true}, Case{2.5f, false}, Case{2.6f, false}}) {
    SCOPED_TRACE(c.distance);
    // Along one axis, and along the other axes with x equal so no shortcut on x can decide.
    for (Vec3 offset : {Vec3{c.distance, 0, 0}, Vec3{0, c.distance, 0}, Vec3{0, 0, -c.distance}}) {
      const Bonds bonds = BondsOf(
          AtomsAt({{"A   ", {1, 1, 1}}, {"B   ", {1 + offset.x, 1 + offset.y, 1 + offset.z}}}),
          table);
      EXPECT_EQ(bonds.size(), c.bonded ? 1u : 0u);
    }
  }
  // A 3-4-5 triangle: the distance is measured in all three axes, not along one.
  EXPECT_EQ(BondsOf(AtomsAt({{"A   ", {0, 0, 0}}, {"B   ", {0, 1.2f, 1.6f}}}), table).size(), 1u);
  EXPECT_EQ(BondsOf(AtomsAt({{"A   ", {0, 0, 0}}, {"B   ", {0, 1.8f, 2.4f}}}), table).size(), 0u);
  EXPECT_DOUBLE_EQ(AtomDistance({0, 0, 0}, {0, 3, 4}), 5.0);
}

TEST(Bonds, OrderedByFirstAtomThenSecondWithTheSmallerIndexFirst) {
  const AtomParameterTable table = ParseAtomParameters(kWideTable, "t");
  // Along x at 0, 3, 1.5, 4.5 and 6: neighbours 1.5 apart are bonded, 3 apart are not.
  const AtomList atoms = AtomsAt({{"A   ", {0, 0, 0}},
                                  {"B   ", {3, 0, 0}},
                                  {"A   ", {1.5f, 0, 0}},
                                  {"B   ", {4.5f, 0, 0}},
                                  {"A   ", {6, 0, 0}}});
  EXPECT_EQ(BondsOf(atoms, table), (Bonds{{0, 2}, {1, 2}, {1, 3}, {3, 4}}));
  EXPECT_TRUE(BondsOf(AtomsAt({{"A   ", {}}}), table).empty());
  EXPECT_TRUE(BondsOf(AtomList{}, table).empty());
}

TEST(Bonds, MoreThanTheBondListHoldsKeepsTheFirstAndSaysSoOnce) {
  // Coincident atoms with a window reaching below 0: every pair is bonded.
  const AtomParameterTable table =
      ParseAtomParameters("heading\n" + Row(1, 0, "1.0", "A") + "\n  0\n", "t");
  struct Case {
    int atoms;
    std::size_t bonds;
    std::size_t messages;
  };
  // 447 atoms give 99681 pairs, 448 give 100128.
  for (const Case& c : {Case{447, 99681, 0}, Case{448, 100000, 1}, Case{700, 100000, 1}}) {
    SCOPED_TRACE(c.atoms);
    AtomList atoms = AtomsAt(std::vector<std::pair<std::string, Vec3>>(
        static_cast<std::size_t>(c.atoms), {"A   ", {2, 2, 2}}));
    LookupAtomRows(atoms, table);
    const bool cut = FindBonds(atoms, table);
    ASSERT_EQ(atoms.BondList.size(), c.bonds);
    ASSERT_EQ(cut, c.messages > 0);
    EXPECT_EQ(BondBudgetMessage(),
              "More than 100000 bonds found; only the first 100000 are shown.");
    // The kept bonds are the first ones in search order.
    std::size_t n = 0;
    for (std::int32_t b = 0; b < c.atoms && n < c.bonds; ++b) {
      for (std::int32_t f = b + 1; f < c.atoms && n < c.bonds; ++f, ++n) {
        ASSERT_EQ(atoms.BondList[n], (std::array<std::int32_t, 2>{b, f}));
      }
    }
  }
}

// Every pair tested in search order: what the faster search must reproduce exactly.
Bonds AllPairsBonds(const AtomList& atoms, const AtomParameterTable& table) {
  Bonds bonds;
  for (std::size_t b = 0; b < atoms.Atoms.size(); ++b) {
    for (std::size_t f = b + 1; f < atoms.Atoms.size(); ++f) {
      const BondLimits w =
          BondWindow(table.rows[static_cast<std::size_t>(atoms.Atoms[b].elementRow) - 1],
                     table.rows[static_cast<std::size_t>(atoms.Atoms[f].elementRow) - 1]);
      const double d = AtomDistance(atoms.position(b), atoms.position(f));
      if (w.lower < d && d < w.upper) {
        bonds.push_back({static_cast<std::int32_t>(b), static_cast<std::int32_t>(f)});
      }
    }
  }
  return bonds;
}

TEST(Bonds, SameAsTestingEveryPair) {
  const AtomParameterTable table = ReadAtomParameters(RVX_DATA_DIR);
  const std::vector<std::string> mixed = {"C   ", "H   ", "O   ", "Q   ", "Fe  ", "I   "};
  // Hydrogens and peaks never bond each other; a few carbons among them bond to many.
  std::vector<std::string> crowd(120, "H   ");
  crowd.insert(crowd.end(), 120, "Q   ");
  crowd.push_back("C   ");
  std::mt19937 random(7);
  struct Case {
    const char* name;
    int atoms;
    float spread;  // edge of the cube around the origin in which atoms are scattered
    const std::vector<std::string>& labels;
  };
  // The crowd puts thousands of atoms into a few cubes, which the search scans in index order.
  for (const Case& c : {Case{"cloud across cube borders", 1500, 25.0f, mixed},
                        Case{"sparse cloud", 2000, 60.0f, mixed},
                        Case{"crowd in one small cube", 5000, 1.2f, crowd}}) {
    SCOPED_TRACE(c.name);
    std::uniform_real_distribution<float> coordinate(-c.spread / 2, c.spread / 2);
    std::vector<std::pair<std::string, Vec3>> list;
    for (int i = 0; i < c.atoms; ++i) {
      const Vec3 p{coordinate(random), coordinate(random), coordinate(random)};
      list.push_back({c.labels[random() % c.labels.size()], p});
    }
    AtomList atoms = AtomsAt(list);
    LookupAtomRows(atoms, table);
    const Bonds expected = AllPairsBonds(atoms, table);
    ASSERT_LE(expected.size(), static_cast<std::size_t>(kMaxBonds));
    ASSERT_GT(expected.size(), 100u);
    FindBonds(atoms, table);
    EXPECT_EQ(atoms.BondList, expected);
  }
  // Coordinates that are not finite bond with nothing, and do not disturb the others.
  AtomList odd = AtomsAt({{"C   ", {0, 0, 0}},
                          {"C   ", {std::nanf(""), 0, 0}},
                          {"C   ", {1.5f, 0, 0}},
                          {"C   ", {INFINITY, 0, 0}},
                          {"C   ", {INFINITY, 0, 0}},
                          {"C   ", {3e38f, 0, 0}},
                          {"C   ", {3e38f, 1.5f, 0}}});
  EXPECT_EQ(BondsOf(odd, table), (Bonds{{0, 2}, {5, 6}}));
}

TEST(PrepareAtoms, ReplacesStaleBondsAndLeavesAtomsAloneWhenRefused) {
  const auto scratch = FolderWithTable("prepare", kWideTable);
  const fs::path& folder = scratch->path;
  AtomList atoms = AtomsAt({{"A   ", {0, 0, 0}}, {"B   ", {1.5f, 0, 0}}, {"A   ", {9, 0, 0}}});
  atoms.BondList = {{0, 2}, {1, 2}};
  EXPECT_FALSE(PrepareAtoms(atoms, folder.string()));
  EXPECT_EQ(atoms.BondList, (Bonds{{0, 1}}));
  EXPECT_EQ(atoms.Atoms[1].elementRow, 2);

  AtomList refused = AtomsAt({{"A   ", {0, 0, 0}}, {"Q   ", {1.5f, 0, 0}}});
  refused.BondList = {{0, 1}};
  const AtomList before = refused;
  EXPECT_THROW(PrepareAtoms(refused, folder.string()), InputRefused);
  EXPECT_EQ(refused.Atoms, before.Atoms);
  EXPECT_EQ(refused.BondList, before.BondList);
  EXPECT_THROW(PrepareAtoms(refused, (folder / "absent").string()), RvxError);
}

// The example maps' bonds by element pair, with the shipped table. Expected counts come from
// the structures: sucrose C12H22O11 has 10 C-C, 14 C-O, 14 C-H and 8 O-H bonds; the thpp model
// has 9 C-C, 11 C-N, 2 C-F and 18 C-H bonds, its two disordered CH2-CH2 bridges included, and
// no bond between the overlapping alternative positions of the disorder.
TEST(PrepareAtoms, ExampleMapsGetTheirChemicalBonds) {
  struct Case {
    const char* file;
    MapFormat format;
    std::map<std::string, int> pairs;
  };
  const std::map<std::string, int> sucrose = {{"C-C", 10}, {"C-O", 14}, {"C-H", 14}, {"H-O", 8}};
  const std::vector<Case> cases = {
      {"sucrose_fo.fou", MapFormat::Fou, sucrose},
      {"sucrose_fo.mt1", MapFormat::Mt1, sucrose},
      {"sucrose_fofc.fou", MapFormat::Fou, sucrose},
      {"thpp_fo.fou", MapFormat::Fou, {{"C-C", 9}, {"C-N", 11}, {"C-F", 2}, {"C-H", 18}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ZezMap map = ReadMapFile(std::string(RVX_EXAMPLES_DIR) + "/" + c.file, c.format);
    EXPECT_FALSE(PrepareAtoms(map.atoms, RVX_DATA_DIR));
    std::map<std::string, int> pairs;
    for (const auto& bond : map.atoms.BondList) {
      ASSERT_LT(bond[0], bond[1]);
      std::string a = map.atoms.Atoms[static_cast<std::size_t>(bond[0])].label.substr(0, 1);
      std::string b = map.atoms.Atoms[static_cast<std::size_t>(bond[1])].label.substr(0, 1);
      if (b < a) std::swap(a, b);
      ++pairs[a + "-" + b];
    }
    EXPECT_EQ(pairs, c.pairs);
  }
}

}  // namespace
}  // namespace rvx
