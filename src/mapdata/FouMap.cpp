// The .fou text map reader.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ReadAndSaveDensity.h"
#include "ZezReading.h"

namespace rvx {
namespace {

using maptext::CheckTextBacksGrid;

}  // namespace

// The .fou reader over a text in memory or a file read in as it goes.
ZezMap zez::ReadFouText(maptext::TextReader& in) {
  auto fail = [&](const std::string& what) { in.Fail(what); };
  auto where = [&] { return in.Where(); };
  ZezMap map;
  map.format = MapFormat::Fou;

  // The two lines before the cell matrix are skipped unread.
  in.SkipLine();
  in.SkipLine();
  // Nine reals fill the cell matrix row by row, CellMatrix[r][c] for row r+1, column c+1.
  for (auto& row : map.cell.CellMatrix)
    for (float& v : row) v = in.Real();
  for (float& v : map.cell.CellOrigin) v = in.Real();
  in.SkipLine();
  for (float& v : map.cell.CellConstants) v = in.Real();
  in.SkipLine();
  float* starts[3] = {&map.header.x0, &map.header.y0, &map.header.z0};
  float* steps[3] = {&map.header.dx, &map.header.dy, &map.header.dz};
  // Each axis gives four numbers: the start and the step are kept, the other two are read and
  // dropped.
  for (int axis = 0; axis < 3; ++axis) {
    *starts[axis] = in.Real();
    *steps[axis] = in.Real();
    in.Real();
    in.Real();
  }
  CheckGeometry(map, fail);
  in.SkipLine();
  const std::int64_t nx = in.Count();
  CheckGridCount(nx, "nx", fail);
  const std::int64_t ny = in.Count();
  CheckGridCount(ny, "ny", fail);
  const std::int64_t nz = in.Count();
  CheckGridCount(nz, "nz", fail);
  // The counts are narrowed to int only after each has passed CheckGridCount.
  const int gx = static_cast<int>(nx), gy = static_cast<int>(ny), gz = static_cast<int>(nz);
  SetGridCounts(map, gx, gy, gz);
  // This check comes before allocateForFill, so the text is checked before any grid memory is
  // allocated.
  CheckTextBacksGrid(in, gx, gy, gz);

  // allocateForFill leaves points 1..n unset, so the loop below must place every one of the gz
  // sections.
  map.grid.allocateForFill(gx, gy, gz);
  const std::size_t sectionValues = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  // Sections are buffered perBlock at a time, and the last block may be shorter: gz = 10 with
  // perBlock = 4 gives k0 = 1, 5, 9 and counts 4, 4, 2.
  const int perBlock = TextSectionsPerBlock(sectionValues, gz);
  std::vector<float> block(sectionValues * static_cast<std::size_t>(perBlock));
  DensityRange range;
  MomentSums moments;
  for (int k0 = 1; k0 <= gz; k0 += perBlock) {
    const int count = std::min(perBlock, gz - k0 + 1);
    float* out = block.data();
    for (int s = 0; s < count; ++s) {
      in.SkipLine();
      in.Real();  // the section's z, not needed
      for (std::size_t index = 0; index < sectionValues; ++index) {
        const float v = in.Real();
        TakeDensity(v, range, where);
        *out++ = v;
      }
    }
    // out - block.data() is count * sectionValues, so a short last block adds only its own values
    // and not the buffer's older tail.
    moments.Add(block.data(), static_cast<std::size_t>(out - block.data()));
    // The strides are (ny, 1), where the .grd reader passes (1, nx) for its x-fastest sections.
    PlaceSections(map.grid, k0, BufferedBlock(block, sectionValues, count),
                  static_cast<std::size_t>(ny), 1);
    in.ReleaseRead();
  }
  StoreRange(map, range);
  map.stats = moments.Finish();

  in.SkipLine();
  const std::int64_t atomCount = in.Count();
  const std::int64_t words = in.Count();
  CheckAtomCount(atomCount, fail);
  std::vector<FractionalPoint> fractional;
  for (std::int64_t a = 0; a < atomCount; ++a) {
    std::string label(in.Line());
    // Labels of 1 to 4 characters are accepted and padded to 4 with spaces, so "C" becomes "C   ".
    if (label.empty() || label.size() > 4) {
      throw InputRefused("Your atom name looks strange, name lengh  <> [1,2,3,4]");
    }
    label.resize(4, ' ');
    std::array<float, kNumbersPerAtom> numbers{};
    for (float& v : numbers) v = in.Real();
    // Fractional positions are gathered here and placed only after all atoms are read, by
    // PlaceAtomsAndCell with the cell.
    AddAtom(AtomFromRecord(std::move(label), numbers), map, fractional);
    // Lines beyond the fourteenth of an atom's words are skipped: words = 16 skips two lines, and
    // 14 or fewer skips none.
    for (std::int64_t extra = 14; extra < words; ++extra) in.SkipLine();
  }
  PlaceAtomsAndCell(map.atoms, fractional, map.cell);
  return map;
}

ZezMap ReadMapFou(std::string_view bytes, const std::string& displayName) {
  maptext::TextReader in(bytes, displayName);
  return zez::ReadFouText(in);
}

}  // namespace rvx
