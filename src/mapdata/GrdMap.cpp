// The .grd text map reader.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MapTextReader.h"
#include "ReadAndSaveDensity.h"
#include "ZezReading.h"

namespace rvx {
namespace {

using maptext::CheckTextBacksGrid;
using maptext::FixedField;
using maptext::LenientField;

}  // namespace

// The .grd reader over a text in memory or a file read in as it goes.
ZezMap zez::ReadGrdText(maptext::TextReader& in) {
  auto fail = [&](const std::string& what) { in.Fail(what); };
  auto where = [&] { return in.Where(); };
  ZezMap map;
  map.format = MapFormat::Grd;

  for (int line = 0; line < 4; ++line) in.SkipLine();
  std::array<int, 3> counts{};
  const char* countNames[3] = {"nx", "ny", "nz"};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::int64_t n = in.Count();
    CheckGridCount(n, countNames[axis], fail);
    counts[axis] = static_cast<int>(n);
  }
  std::array<float, 3> centre{}, edges{};
  for (float& v : centre) v = in.Real();
  for (float& v : edges) v = in.Real();

  // No cell in the file: the identity, and a grid spanning 0 to e on each axis with the box
  // centre's atom coordinates at the grid centre.
  for (std::size_t r = 0; r < 3; ++r) map.cell.CellMatrix[r][r] = 1.0f;
  map.cell.CellConstants.fill(1.0f);
  float* steps[3] = {&map.header.dx, &map.header.dy, &map.header.dz};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    *steps[axis] = edges[axis] / static_cast<float>(counts[axis] - 1);
    map.cell.CellOrigin[axis] = centre[axis] - edges[axis] / 2.0f;
  }
  CheckGeometry(map, fail);  // one point on an axis gives no step: refused here
  SetGridCounts(map, counts[0], counts[1], counts[2]);

  in.SkipLine();
  const std::int64_t atomCount = in.Count();
  CheckAtomCount(atomCount, fail);
  std::vector<FractionalPoint> fractional;
  for (std::int64_t a = 0; a < atomCount; ++a) {
    const std::string_view line = in.Line();
    if (line.empty()) fail("empty atom line: no element letter");
    // The element letter alone is the label; the other numbers stay 0.
    AtomRecord record;
    record.fractional.x = LenientField(FixedField(line, 10));
    record.fractional.y = LenientField(FixedField(line, 20));
    record.fractional.z = LenientField(FixedField(line, 30));
    record.atom.label = std::string(1, line[0]) + "   ";
    AddAtom(std::move(record), map, fractional);
  }
  for (int line = 0; line < 3; ++line) in.SkipLine();
  PlaceAtomsAndCell(map.atoms, fractional, map.cell);

  const auto [nx, ny, nz] = counts;
  CheckTextBacksGrid(in, nx, ny, nz);
  map.grid.allocateForFill(nx, ny, nz);
  const std::size_t sectionValues = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const int perBlock = TextSectionsPerBlock(sectionValues, nz);
  std::vector<float> block(sectionValues * static_cast<std::size_t>(perBlock));
  DensityRange range;
  MomentSums moments;
  for (int k0 = 1; k0 <= nz; k0 += perBlock) {
    const int count = std::min(perBlock, nz - k0 + 1);
    const std::size_t values = sectionValues * static_cast<std::size_t>(count);
    for (std::size_t index = 0; index < values; ++index) {
      const float v = in.Real();
      TakeDensity(v, range, where);
      block[index] = v;
    }
    moments.Add(block.data(), values);
    // Within a .grd section x runs fastest.
    PlaceSections(map.grid, k0, BufferedBlock(block, sectionValues, count), 1,
                  static_cast<std::size_t>(nx));
    in.ReleaseRead();
  }
  StoreRange(map, range);
  map.stats = moments.Finish();
  return map;
}

ZezMap ReadMapGrd(std::string_view bytes, const std::string& displayName) {
  maptext::TextReader in(bytes, displayName);
  return zez::ReadGrdText(in);
}

}  // namespace rvx
