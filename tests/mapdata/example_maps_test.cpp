// The example maps load with the right sizes, and one map gives the same grid in every format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ReadAndSaveDensity.h"

namespace rvx {
namespace {

ZezMap LoadExample(const std::string& name) {
  const std::string path = std::string(RVX_EXAMPLES_DIR) + "/" + name;
  return ReadMapFile(path, *MapFormatForPath(path));
}

TEST(ExampleMaps, LoadWithTheirGridAndAtomCountsAndRange) {
  // Ranges as loaded by these readers; the .grd files keep five decimals, so their minimum is
  // the rounded one (examples/PROVENANCE.md gives the sizes).
  struct Case {
    const char* file;
    int nx, ny, nz, atoms;
    float minValue, maxValue;
  };
  const Case cases[] = {
      {"sucrose_fo.fou", 43, 47, 42, 45, -1.194863f, 17.71374f},
      {"sucrose_fo.mt1", 43, 47, 42, 45, -1.194863f, 17.71374f},
      {"sucrose_fo.grd", 43, 47, 42, 45, -1.19486f, 17.71374f},
      {"sucrose_fofc.fou", 43, 47, 42, 45, -0.170505f, 0.1415617f},
      {"sucrose_fofc.mt1", 43, 47, 42, 45, -0.170505f, 0.1415617f},
      {"thpp_fo.fou", 22, 35, 38, 32, -1.043666f, 16.71526f},
      {"thpp_fo.grd", 22, 35, 38, 32, -1.04367f, 16.71526f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ZezMap map = LoadExample(c.file);
    EXPECT_EQ(map.header.gridX(), c.nx);
    EXPECT_EQ(map.header.gridY(), c.ny);
    EXPECT_EQ(map.header.gridZ(), c.nz);
    EXPECT_EQ(map.atoms.AtomCount(), c.atoms);
    EXPECT_NEAR(map.header.minValue, c.minValue, 1e-6f);
    EXPECT_NEAR(map.header.maxValue, c.maxValue, 1e-5f);
    for (const Atom& atom : map.atoms.Atoms) EXPECT_EQ(atom.label.size(), 4u);
  }
}

// Largest difference between two grids of the same size, over all points.
float LargestDifference(const ZezMap& a, const ZezMap& b) {
  float largest = 0.0f;
  for (std::size_t n = 0; n < a.grid.data.size(); ++n) {
    largest = std::max(largest, std::abs(a.grid.data[n] - b.grid.data[n]));
  }
  return largest;
}

TEST(ExampleMaps, EveryFormatOfAMapGivesTheSameGrid) {
  struct Case {
    const char* first;
    const char* second;
    float tolerance;  // .fou keeps 7 significant digits, .grd 5 decimals
  };
  const Case cases[] = {
      {"sucrose_fo.fou", "sucrose_fo.mt1", 1e-5f},
      {"sucrose_fofc.fou", "sucrose_fofc.mt1", 1e-7f},
      {"sucrose_fo.fou", "sucrose_fo.grd", 6e-6f},
      {"thpp_fo.fou", "thpp_fo.grd", 6e-6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " against " + c.second);
    const ZezMap a = LoadExample(c.first);
    const ZezMap b = LoadExample(c.second);
    ASSERT_EQ(a.grid.data.size(), b.grid.data.size());
    EXPECT_LE(LargestDifference(a, b), c.tolerance);
    EXPECT_NEAR(a.header.minValue, b.header.minValue, c.tolerance);
    EXPECT_NEAR(a.header.maxValue, b.header.maxValue, c.tolerance);
  }
}

TEST(ExampleMaps, Mt1AndFouAgreeOnCellAndAtoms) {
  const ZezMap fou = LoadExample("sucrose_fo.fou");
  const ZezMap mt1 = LoadExample("sucrose_fo.mt1");
  ASSERT_EQ(fou.atoms.Atoms.size(), mt1.atoms.Atoms.size());
  for (std::size_t a = 0; a < fou.atoms.Atoms.size(); ++a) {
    const Atom& f = fou.atoms.Atoms[a];
    const Atom& m = mt1.atoms.Atoms[a];
    EXPECT_EQ(f.label, m.label) << a;
    EXPECT_NEAR(f.position.x, m.position.x, 1e-5f) << a;
    EXPECT_NEAR(f.position.y, m.position.y, 1e-5f) << a;
    EXPECT_NEAR(f.position.z, m.position.z, 1e-5f) << a;
    for (std::size_t n = 0; n < kAtomNumbers; ++n)
      EXPECT_NEAR(f.numbers[n], m.numbers[n], 1e-5f) << a << "," << n;
    EXPECT_EQ(f.elementRow, m.elementRow) << a;
  }
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(fou.cell.CellCorners[k].x, mt1.cell.CellCorners[k].x, 1e-5f);
    EXPECT_NEAR(fou.cell.CellCorners[k].z, mt1.cell.CellCorners[k].z, 1e-5f);
  }
  // The first atom of the file is O at fractional (0.60833, 0.59088, 0.82853).
  EXPECT_EQ(fou.atoms.Atoms[0].label, "O   ");
  EXPECT_NEAR(fou.atoms.Atoms[0].position.x, 7.7727f * 0.60833f - 2.44066f * 0.82853f, 1e-5f);
}

}  // namespace
}  // namespace rvx
