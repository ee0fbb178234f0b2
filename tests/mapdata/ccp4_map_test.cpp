// CCP4/MRC maps: files written by gemmi's own writer read onto the map model, refusals, and the
// export of the current grid read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gemmi/ccp4.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Ccp4Map.h"
#include "GemmiMaps.h"
#include "MapFixtures.h"
#include "MapWriter.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"
#include "TempDir.h"

namespace rvx {
namespace {

constexpr double kTwoPi = 6.283185307179586;

using test::TempDir;

// Reads the whole file as raw bytes, so a test can compare an export target's contents or plant
// faults in a written map before reading it again.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using test::GemmiMap;

// The same X-Y-Z grid as a .mt1 map: identity-scaled orthogonal cell, steps a/MX ...
mapwriter::MapDescription AsMt1(const GemmiMap& g) {
  mapwriter::MapDescription m;
  m.nx = g.count[0];
  m.ny = g.count[1];
  m.nz = g.count[2];
  // Every point is zeroed first; the loop then copies gemmi's 0-based value(i-1, j-1, k-1) into
  // the 1-based grid at (i, j, k).
  m.fill(0.0f);
  for (int k = 1; k <= m.nz; ++k)
    for (int j = 1; j <= m.ny; ++j)
      for (int i = 1; i <= m.nx; ++i) m.at(i, j, k) = g.value(i - 1, j - 1, k - 1);
  // The cell is written as orthogonal, with a, b and c on the diagonal; the three angles reach the
  // .mt1 file only through the constants below.
  m.cellMatrix = {static_cast<float>(g.cell[0]), 0, 0, 0, static_cast<float>(g.cell[1]), 0, 0, 0,
                  static_cast<float>(g.cell[2])};
  for (int a = 0; a < 6; ++a) m.constants[a] = static_cast<float>(g.cell[a]);
  for (int a = 0; a < 3; ++a) {
    // The step is the cell edge over its sampling, and the axis origin is start times step. Start
    // -3 with a = 20 and sampling 10 gives step 2 and origin -6, the x0 that the first test
    // expects.
    const float step = static_cast<float>(g.cell[a] / g.sampling[a]);
    m.axes[a] = {static_cast<float>(g.start[a]) * step, step, 0.0f, 0.0f};
  }
  return m;
}

// The smallest and largest value over every 1-based point. The sentinels mean an empty grid
// returns (1e30, -1e30).
std::pair<float, float> GridRange(const GridValues& g) {
  float lo = 1e30f, hi = -1e30f;
  for (int i = 1; i <= g.nx; ++i)
    for (int j = 1; j <= g.ny; ++j)
      for (int k = 1; k <= g.nz; ++k) {
        lo = std::min(lo, g.at(i, j, k));
        hi = std::max(hi, g.at(i, j, k));
      }
  return {lo, hi};
}

// Dimensions are asserted first, because the data comparison only makes sense for equal shapes; an
// ASSERT failure returns from this helper only. Values must match exactly. The eleven header
// numbers may differ by 1e-5 relative: for x0 = -6 that is 7e-5.
void ExpectSameGrid(const ZezMap& a, const ZezMap& b, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(a.grid.nx, b.grid.nx);
  ASSERT_EQ(a.grid.ny, b.grid.ny);
  ASSERT_EQ(a.grid.nz, b.grid.nz);
  EXPECT_EQ(a.grid.data, b.grid.data);
  const std::array<float, 11> ha{a.header.nx, a.header.ny,       a.header.nz,      a.header.x0,
                                 a.header.y0, a.header.z0,       a.header.dx,      a.header.dy,
                                 a.header.dz, a.header.minValue, a.header.maxValue};
  const std::array<float, 11> hb{b.header.nx, b.header.ny,       b.header.nz,      b.header.x0,
                                 b.header.y0, b.header.z0,       b.header.dx,      b.header.dy,
                                 b.header.dz, b.header.minValue, b.header.maxValue};
  for (std::size_t e = 0; e < ha.size(); ++e)
    EXPECT_NEAR(ha[e], hb[e], 1e-5 * (1 + std::fabs(ha[e]))) << "header element " << e + 1;
}

TEST(Ccp4Map, OrthogonalMapGivesTheSameModelAsTheSameGridInMt1) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.start = {-3, 2, 5};
  const ZezMap fromCcp4 = ReadMapFile(g.Write(dir.file("ortho.ccp4")), MapFormat::Ccp4);
  const ZezMap fromMt1 = fixtures::ReadAs(mapwriter::WriteMt1(AsMt1(g)), MapFormat::Mt1);
  ExpectSameGrid(fromCcp4, fromMt1, "ccp4 against mt1");
  EXPECT_TRUE(fromCcp4.gridNote.empty());
  EXPECT_EQ(fromCcp4.format, MapFormat::Ccp4);
  EXPECT_EQ(fromCcp4.atoms.AtomCount(), 0);
  EXPECT_NEAR(fromCcp4.stats.mean, fromMt1.stats.mean, 1e-9);
  EXPECT_NEAR(fromCcp4.stats.rms, fromMt1.stats.rms, 1e-9);
  EXPECT_FLOAT_EQ(fromCcp4.header.x0, -6.0f);  // start -3 at a step of 20 / 10
  for (std::size_t c = 0; c < 8; ++c) {
    EXPECT_FLOAT_EQ(fromCcp4.cell.CellCorners[c].x, fromMt1.cell.CellCorners[c].x);
    EXPECT_FLOAT_EQ(fromCcp4.cell.CellCorners[c].y, fromMt1.cell.CellCorners[c].y);
    EXPECT_FLOAT_EQ(fromCcp4.cell.CellCorners[c].z, fromMt1.cell.CellCorners[c].z);
  }
  // Corner 6 is fractional (1, 1, 1) in the corner order used by the cell geometry tests.
  EXPECT_FLOAT_EQ(fromCcp4.cell.CellCorners[6].z, 30.0f);
  // The index-0 planes are no map points.
  EXPECT_EQ(fromCcp4.grid.at(0, 3, 3), 0.0f);
  EXPECT_EQ(fromCcp4.grid.at(3, 0, 3), 0.0f);
  EXPECT_EQ(fromCcp4.grid.at(3, 3, 0), 0.0f);
}

// Columns, rows and sections may run along any axis, and each start belongs to its dimension:
// whatever the order, the X-Y-Z grid is the same.
TEST(Ccp4Map, AxisOrderAndStartsAreTakenPerDimension) {
  TempDir dir("rvx_ccp4");
  GemmiMap reference;
  reference.start = {1, -2, 7};
  const ZezMap expected = ReadMapFile(reference.Write(dir.file("xyz.map")), MapFormat::Ccp4);
  // The five permutations other than 1 2 3, which is the reference's own order (the refusal test
  // below shows that words 17 to 19 of the default file hold 1, 2 and 3).
  const std::array<std::array<int, 3>, 5> orders{
      {{3, 2, 1}, {2, 3, 1}, {3, 1, 2}, {2, 1, 3}, {1, 3, 2}}};
  for (const auto& order : orders) {
    GemmiMap g = reference;
    g.axisOfDim = order;
    const std::string name = "order" + std::to_string(order[0]) + std::to_string(order[1]) +
                             std::to_string(order[2]) + ".mrc";
    // The file name encodes the order, so each failure is traced to its permutation.
    ExpectSameGrid(ReadMapFile(g.Write(dir.file(name)), MapFormat::Ccp4), expected, name);
  }
}

// The same float map with every number in big-endian order and the machine stamp saying so.
std::string BigEndian(std::string bytes, std::size_t symmetryBytes) {
  // Reverses the four bytes of the word that starts at byte offset at.
  auto swap = [&](std::size_t at) { std::reverse(bytes.begin() + at, bytes.begin() + at + 4); };
  // Header words 1 to 56 are numbers, except word 53, the "MAP " text, and word 54, the machine
  // stamp. Both are skipped here, and the stamp is rewritten below.
  for (int w = 1; w <= 56; ++w)
    if (w != 53 && w != 54) swap(4 * static_cast<std::size_t>(w - 1));
  // The data begins after the 1024-byte header and the symmetry records, which are text and are
  // not swapped. Each 4-byte float after that is reversed.
  for (std::size_t at = 1024 + symmetryBytes; at < bytes.size(); at += 4) swap(at);
  // 0x11 0x11 0 0 is the CCP4 machine stamp for big-endian reals and integers.
  bytes[212] = bytes[213] = 0x11;
  bytes[214] = bytes[215] = 0;
  return bytes;
}

TEST(Ccp4Map, BigEndianFilesGiveTheSameGrid) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.start = {2, 3, -4};
  // The nonzero starts and a non-identity axis order mean the swapped words include both the
  // starts and the axis mapping.
  g.axisOfDim = {2, 3, 1};
  const std::string little = ReadBytes(g.Write(dir.file("little.ccp4")));
  const ZezMap expected = fixtures::ReadAs(little, MapFormat::Ccp4);
  // The file is taken to hold 80 bytes of symmetry records after its header.
  ExpectSameGrid(fixtures::ReadAs(BigEndian(little, 80), MapFormat::Ccp4), expected, "big");
}

TEST(Ccp4Map, IntegerModesGiveTheirValues) {
  TempDir dir("rvx_ccp4");
  for (int mode : {0, 1, 6}) {
    GemmiMap g;
    g.mode = mode;
    // The expected maximum, 9 + 2*11 + 3*14 = 73, is the value at the last point, so the grid runs
    // to 0-based indices 9, 11 and 14. Every value then lies between 0 and 73 and fits each of the
    // three integer modes.
    g.value = [](int x, int y, int z) { return static_cast<float>((x + 2 * y + 3 * z) % 100); };
    const ZezMap map =
        ReadMapFile(g.Write(dir.file("mode" + std::to_string(mode) + ".ccp4")), MapFormat::Ccp4);
    SCOPED_TRACE(mode);
    // The reader's grid is 1-based: point (2, 3, 4) holds value(1, 2, 3) = 1 + 4 + 9.
    EXPECT_EQ(map.grid.at(2, 3, 4), static_cast<float>(1 + 4 + 9));
    EXPECT_EQ(map.header.maxValue, 9.0f + 2 * 11 + 3 * 14);
  }
}

// A triclinic map that covers the whole cell: the density repeats with the cell, so every point
// of the Cartesian box has a value, and it is the file's function at that point's fractional
// coordinates, up to the interpolation error.
TEST(Ccp4Map, TriclinicWholeCellIsResampledOntoACartesianBox) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.cell = {10, 11, 12, 80, 95, 105};
  // Because sampling equals count, the file holds exactly one cell with no repeated edge point.
  g.sampling = g.count = {20, 22, 24};
  auto density = [](double u, double v, double w) {
    // Each term has period 1 in fractional coordinates, so the function repeats with the cell and
    // can be compared at any point of the box.
    return std::cos(kTwoPi * u) + 0.5 * std::cos(kTwoPi * v) + 0.25 * std::sin(kTwoPi * (w + u));
  };
  g.value = [&](int x, int y, int z) {
    return static_cast<float>(density(x / 20.0, y / 22.0, z / 24.0));
  };
  const ZezMap map = ReadMapFile(g.Write(dir.file("triclinic.ccp4")), MapFormat::Ccp4);
  // A non-empty note records that the grid was resampled.
  EXPECT_FALSE(map.gridNote.empty());
  EXPECT_FLOAT_EQ(map.header.dx, 0.5f);  // the finest of 10/20, 11/22, 12/24
  EXPECT_FLOAT_EQ(map.header.dy, 0.5f);
  EXPECT_FLOAT_EQ(map.header.dz, 0.5f);

  // The cell box comes from the file's cell (gemmi's orthogonalisation), and the grid box covers
  // it.
  gemmi::UnitCell cell(10, 11, 12, 80, 95, 105);
  // The coordinate of the last grid point on each axis, taken from the origin plus (n - 1) steps.
  const float top[3] = {map.header.x0 + (map.header.nx - 1) * map.header.dx,
                        map.header.y0 + (map.header.ny - 1) * map.header.dy,
                        map.header.z0 + (map.header.nz - 1) * map.header.dz};
  const float bottom[3] = {map.header.x0, map.header.y0, map.header.z0};
  const std::array<std::array<double, 3>, 8> corners{
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
  for (std::size_t c = 0; c < 8; ++c) {
    // The extent ends at the last grid point, (M-1)/M of the cell.
    const gemmi::Position p =
        cell.orthogonalize(gemmi::Fractional(corners[c][0], corners[c][1], corners[c][2]));
    EXPECT_NEAR(map.cell.CellCorners[c].x, p.x, 1e-4);
    EXPECT_NEAR(map.cell.CellCorners[c].y, p.y, 1e-4);
    EXPECT_NEAR(map.cell.CellCorners[c].z, p.z, 1e-4);
    // Scaling each corner by 19/20, 21/22 and 23/24 gives the last file grid point in that corner.
    // It must fall inside the box, within 1e-4.
    const gemmi::Position last = cell.orthogonalize(gemmi::Fractional(
        corners[c][0] * 19 / 20, corners[c][1] * 21 / 22, corners[c][2] * 23 / 24));
    const double q[3] = {last.x, last.y, last.z};
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(bottom[a], q[a] + 1e-4);
      EXPECT_GE(top[a], q[a] - 1e-4);
    }
  }

  double worst = 0;
  for (int i = 1; i <= map.grid.nx; ++i)
    for (int j = 1; j <= map.grid.ny; ++j)
      for (int k = 1; k <= map.grid.nz; ++k) {
        // Each box point is taken back to fractional coordinates with gemmi's cell and compared
        // with the function there.
        const gemmi::Fractional f = cell.fractionalize(gemmi::Position(
            map.header.x0 + (i - 1) * map.header.dx, map.header.y0 + (j - 1) * map.header.dy,
            map.header.z0 + (k - 1) * map.header.dz));
        worst = std::max(worst, std::fabs(map.grid.at(i, j, k) - density(f.x, f.y, f.z)));
      }
  EXPECT_LT(worst, 0.01);  // amplitude 1.75, about 20 points per period
  const auto [lo, hi] = GridRange(map.grid);
  // The header range must equal the extremes of the resampled grid exactly, not those of the
  // file's own values.
  EXPECT_EQ(map.header.minValue, lo);
  EXPECT_EQ(map.header.maxValue, hi);
}

// Only part of a triclinic cell: inside the map's extent a linear density is reproduced exactly
// (the cubic keeps straight lines), outside it the box holds the file's mean.
TEST(Ccp4Map, PartialTriclinicMapKeepsItsValuesAndFillsTheRestWithTheMean) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.cell = {30, 32, 34, 70, 100, 110};
  // The map covers only a fraction of each axis (12/60, 10/64, 14/68), starting at index 5, -4 and
  // 20.
  g.sampling = {60, 64, 68};
  g.count = {12, 10, 14};
  g.start = {5, -4, 20};
  gemmi::UnitCell cell(30, 32, 34, 70, 100, 110);
  auto linear = [](const gemmi::Position& p) { return 0.1 * p.x - 0.2 * p.y + 0.05 * p.z + 1.0; };
  double sum = 0;
  g.value = [&](int x, int y, int z) {
    const gemmi::Position p =
        cell.orthogonalize(gemmi::Fractional((x + 5) / 60.0, (y - 4) / 64.0, (z + 20) / 68.0));
    return static_cast<float>(linear(p));
  };
  for (int z = 0; z < 14; ++z)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) sum += g.value(x, y, z);
  // The mean of all 1680 file values, which the reader is expected to put wherever the map has no
  // data.
  const float mean = static_cast<float>(sum / (12 * 10 * 14));
  const ZezMap map = ReadMapFile(g.Write(dir.file("part.ccp4")), MapFormat::Ccp4);
  int inside = 0, outside = 0;
  for (int i = 1; i <= map.grid.nx; ++i)
    for (int j = 1; j <= map.grid.ny; ++j)
      for (int k = 1; k <= map.grid.nz; ++k) {
        const gemmi::Position p(map.header.x0 + (i - 1) * map.header.dx,
                                map.header.y0 + (j - 1) * map.header.dy,
                                map.header.z0 + (k - 1) * map.header.dz);
        const gemmi::Fractional f = cell.fractionalize(p);
        // The inverse of the mapping above gives a fractional, 0-based file index on each axis.
        const double gx = f.x * 60 - 5, gy = f.y * 64 + 4, gz = f.z * 68 - 20;
        const float v = map.grid.at(i, j, k);
        // Inside means at least one index away from each edge of the 0..11, 0..9 and 0..13 ranges.
        // Points between that band and the outer margin are checked by neither branch.
        if (gx >= 1 && gx <= 10 && gy >= 1 && gy <= 8 && gz >= 1 && gz <= 12) {
          ++inside;
          EXPECT_NEAR(v, linear(p), 1e-4) << i << " " << j << " " << k;
        } else if (gx < -0.01 || gx > 11.01 || gy < -0.01 || gy > 9.01 || gz < -0.01 ||
                   gz > 13.01) {
          ++outside;
          EXPECT_FLOAT_EQ(v, mean) << i << " " << j << " " << k;
        }
      }
  // Both counts must be large, so neither branch can pass simply by never running.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

// A valid small file, then one fault planted per case.
TEST(Ccp4Map, RefusalsNameTheFileAndTheFault) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.count = g.sampling = {4, 5, 6};
  const std::string good = ReadBytes(g.Write(dir.file("good.ccp4")));
  // Writes value into 1-based header word w, at byte offset 4 * (w - 1). Real does the same with a
  // float.
  auto word = [](std::string bytes, int w, std::int32_t value) {
    std::memcpy(bytes.data() + 4 * (w - 1), &value, 4);
    return bytes;
  };
  auto real = [](std::string bytes, int w, float value) {
    std::memcpy(bytes.data() + 4 * (w - 1), &value, 4);
    return bytes;
  };
  // The data is the last 4 * 5 * 6 floats of 4 bytes each, so the offset where it starts follows
  // from the file size.
  const std::size_t data = good.size() - 4 * 4 * 5 * 6;
  auto value = [&](float v) {
    std::string bytes = good;
    // An offset of 4 * 17 bytes is the 18th value, which the NaN case's message names.
    std::memcpy(bytes.data() + data + 4 * 17, &v, 4);
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // part of the message
  };
  // The word numbers follow the CCP4 header: 1 to 3 are the counts, 4 the mode, 5 the column
  // start, 9 MY, 11 to 13 the cell edges, 15 beta, 18 and 19 the axis order, 24 the symmetry
  // length and 54 the machine stamp.
  const Case cases[] = {
      {"short header", good.substr(0, 1000), "file ends after 1000 bytes, 1024 expected"},
      {"no stamp", good.substr(0, 208) + "PAM " + good.substr(212), "not a CCP4/MRC map"},
      {"machine stamp", word(good, 54, 0), "machine stamp 0"},
      {"mode 3", word(good, 4, 3), "map mode 3 is not supported"},
      {"no columns", word(good, 1, 0), "grid count NC (columns) = 0 is outside 1 to 32767"},
      {"too many sections", word(good, 3, 40000), "NS (sections) = 40000"},
      {"counts beyond the file", word(good, 2, 500), "expected"},
      {"truncated data", good.substr(0, good.size() - 4), "file ends after"},
      {"axis twice", word(good, 18, 1), "axis order 1 1 3"},
      {"axis 4", word(good, 19, 4), "axis order 1 2 4"},
      {"no sampling", word(good, 9, 0), "sampling MY = 0"},
      {"no cell", real(good, 12, 0.0f), "is not a crystal cell"},
      {"flat angle", real(good, 15, 180.0f), "fixture.ccp4"},
      {"symmetry length", word(good, 24, -8), "symmetry record length -8"},
      {"start beyond float range",
       word(real(real(real(good, 11, 1e30f), 12, 1e30f), 13, 1e30f), 5, 2000000000),
       "beyond float range"},
      {"NaN", value(std::nanf("")), "value 18 of the map is not a number"},
  };
  // Each case must throw an RvxError. Reading successfully fails the case, and so does an
  // InputRefused, which is caught first and is kept for the program's own limits below.
  for (const Case& c : cases) {
    try {
      fixtures::ReadAs(c.bytes, MapFormat::Ccp4);
      ADD_FAILURE() << c.name << ": read";
    } catch (const InputRefused& error) {
      ADD_FAILURE() << c.name << ": refused as the program's own message: " << error.what();
    } catch (const RvxError& error) {
      const std::string message = error.what();
      // A prefix check: the message must begin with the file's name, then the fault's text.
      EXPECT_EQ(message.rfind("fixture.ccp4: ", 0), 0u) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
  }
  // The program's own limits, with their own messages; the bounds themselves are accepted.
  const std::pair<float, const char*> limits[] = {
      {10000.5f, "Your input data looks strange, ZEZ > 10000"},
      {-10000.5f, "Your input data looks strange, ZEZ < -10000"}};
  // Values just beyond ±10000 are refused with exactly these messages, and with no file name.
  for (const auto& [v, message] : limits) {
    try {
      fixtures::ReadAs(value(v), MapFormat::Ccp4);
      ADD_FAILURE() << v << ": read";
    } catch (const InputRefused& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
  // The bound itself is read, and it becomes the minimum.
  const ZezMap edge = fixtures::ReadAs(value(-10000.0f), MapFormat::Ccp4);
  EXPECT_EQ(edge.header.minValue, -10000.0f);
}

// Found by the fuzzer: an oblique map whose start is near the largest 32-bit integer overflowed
// the box computation (caught by the sanitizer build); the map is far away, but it is a map.
TEST(Ccp4Map, StartNearTheIntegerLimitOnAnObliqueCell) {
  const ZezMap map = ReadMapFile(std::string(RVX_TEST_DATA_DIR) + "/ccp4_start_near_int_max.ccp4",
                                 MapFormat::Ccp4);
  // The map only needs to be read with a positive count and finite origins, however far away it
  // lies.
  EXPECT_GT(map.header.gridX(), 0);
  EXPECT_TRUE(std::isfinite(map.header.x0) && std::isfinite(map.header.y0) &&
              std::isfinite(map.header.z0));
}

// The export writes the grid on its Cartesian lattice; our reader gives back the same grid, and
// so does gemmi's.
TEST(Ccp4Export, WrittenMapReadsBackAsTheSameGrid) {
  TempDir dir("rvx_ccp4");
  // Two example maps in two formats; the reader for each is chosen from its extension.
  for (const char* example : {"sucrose_fo.mt1", "sucrose_fo.fou"}) {
    const ZezMap original =
        ReadMapFile(std::string(RVX_EXAMPLES_DIR) + "/" + example, *MapFormatForPath(example));
    const std::string path = dir.file(std::string(example) + ".ccp4");
    WriteCcp4Map(path, original);
    const ZezMap back = ReadMapFile(path, MapFormat::Ccp4);
    ExpectSameGrid(back, original, example);
    EXPECT_TRUE(back.gridNote.empty());

    // gemmi's reader must accept the export too. It reports P1, a 90-degree gamma and the same
    // column count.
    gemmi::Ccp4<float> theirs;
    theirs.read_ccp4_file(path);
    EXPECT_EQ(theirs.grid.nu, original.grid.nx);
    EXPECT_EQ(theirs.grid.spacegroup->number, 1);
    EXPECT_DOUBLE_EQ(theirs.grid.unit_cell.gamma, 90.0);
    // gemmi indexes from 0, so its (2, 3, 4) is our (3, 4, 5).
    EXPECT_EQ(theirs.grid.get_value(2, 3, 4), original.grid.at(3, 4, 5));
  }
  // A grid on its own lattice keeps its starts; the mrc origin is then unused.
  mapwriter::MapDescription m = fixtures::TinyMap();
  const ZezMap tiny = fixtures::ReadAs(mapwriter::WriteMt1(m), MapFormat::Mt1);
  const std::string bytes = Ccp4MapBytes(tiny);
  std::int32_t starts[3];
  // Bytes 16 to 27 are header words 5 to 7, the column, row and section starts.
  std::memcpy(starts, bytes.data() + 16, 12);
  EXPECT_EQ(starts[0], -2);  // x0 -1 at step 0.5
  EXPECT_EQ(starts[1], 8);   // y0 2 at step 0.25
  EXPECT_EQ(starts[2], 0);
  ExpectSameGrid(fixtures::ReadAs(bytes, MapFormat::Ccp4), tiny, "tiny");
}

TEST(Ccp4Export, AFailedExportLeavesTheTargetAlone) {
  TempDir dir("rvx_ccp4");
  const std::string target = dir.file("old.ccp4");
  std::ofstream(target) << "old map";
  ZezMap flat = fixtures::ReadAs(mapwriter::WriteMt1(fixtures::TinyMap()), MapFormat::Mt1);
  // A zero step on one axis makes the export refuse the map.
  flat.header.dy = 0.0f;
  try {
    WriteCcp4Map(target, flat);
    ADD_FAILURE() << "written";
  } catch (const RvxError& error) {
    // The error must name the target path and the zero step.
    EXPECT_NE(std::string(error.what()).find(target + ": "), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("dy = 0"), std::string::npos) << error.what();
  }
  // The target keeps its old contents, and the first entry in the directory is still old.ccp4.
  EXPECT_EQ(ReadBytes(target), "old map");
  EXPECT_EQ(std::filesystem::directory_iterator(dir.path())->path().filename(), "old.ccp4");
}

// rvxinfo, the inspector scripts use, tells the same story for both files.
std::map<std::string, std::string> InfoLines(const std::string& arguments) {
  const std::string command = std::string(RVX_BIN_DIR) + "/rvxinfo " + arguments + " 2>&1";
  std::map<std::string, std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char buffer[512];
  // fgets reads at most 511 characters at a time, so a longer line arrives in pieces, and each
  // piece is parsed separately.
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 2);
  }
  pclose(pipe);
  return lines;
}

TEST(Ccp4Map, RvxinfoPrintsTheSameRangeCountsAndSurfacesAsForMt1) {
  TempDir dir("rvx_ccp4");
  GemmiMap g;
  g.value = [](int x, int y, int z) {
    return static_cast<float>(std::sin(0.6 * x) * std::cos(0.5 * y) + 0.1 * z);
  };
  const std::string ccp4 = g.Write(dir.file("same.ccp4"));
  const std::string mt1 = dir.file("same.mt1");
  mapwriter::WriteFile(mt1, mapwriter::WriteMt1(AsMt1(g)));
  // Once with the default levels (from the map's range), once with levels given.
  for (const std::string levels : {"", "--levels 0.2,0.6,1.0 "}) {
    SCOPED_TRACE(levels);
    const auto a = InfoLines(levels + ccp4);
    const auto b = InfoLines(levels + mt1);
    ASSERT_EQ(a.count("format"), 1u) << "rvxinfo did not run";
    EXPECT_EQ(a.at("format"), "ccp4");
    // at() throws if either output lacks a key, so a missing line fails the test too.
    for (const std::string key : {"nx", "ny", "nz", "minValue", "maxValue", "mean", "rms", "atoms"})
      EXPECT_EQ(a.at(key), b.at(key)) << key;
    int compared = 0;
    for (const auto& [key, text] : b) {
      // Only keys that mention triangles or levels are compared here, and at least six must be
      // present.
      if (key.find("triangles") == std::string::npos && key.find("level") == std::string::npos)
        continue;
      ASSERT_EQ(a.count(key), 1u) << key;
      EXPECT_EQ(a.at(key), text) << key;
      ++compared;
    }
    EXPECT_GE(compared, 6);
  }
}

}  // namespace
}  // namespace rvx
