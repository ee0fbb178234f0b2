// Grid placement and header checks shared by the ZEZ map readers.
#include "ZezReading.h"

#include <charconv>
#include <utility>

namespace rvx::zez {
namespace {

// Parsed text sections wait in a buffer before they are placed: 32 sections of a wide map would
// cost as much as the grid itself, so the buffer holds at most an eighth of the grid (or 8 MB,
// or one section); more sections per block place faster.
constexpr std::size_t kTextStagingBytes = std::size_t{8} << 20;
constexpr std::size_t kTextStagingShareOfGrid = 8;

}  // namespace

void PlaceSections(GridValues& grid, int firstK, const SectionBlock& block, std::size_t strideI,
                   std::size_t strideJ) {
#if defined(__SSE2__)
  if (block.count == kSectionBlock && strideJ == 1) {
    DensityRange unusedRange;
    MomentSums unusedMoments;
    PlaceFullBlockTransposed<false>(grid, firstK, block, strideI, unusedRange, unusedMoments);
    return;
  }
#endif
  const std::size_t sx = grid.strideX();
  const std::size_t sy = grid.strideY();
  for (int i = 1; i <= grid.nx; ++i) {
    float* column =
        grid.data.data() + static_cast<std::size_t>(i) * sx + sy + static_cast<std::size_t>(firstK);
    std::size_t index = static_cast<std::size_t>(i - 1) * strideI;
    for (int j = 1; j <= grid.ny; ++j, column += sy, index += strideJ) {
      for (int s = 0; s < block.count; ++s) column[s] = block.get(s, index);
    }
  }
}

int TextSectionsPerBlock(std::size_t sectionValues, int nz) {
  const std::size_t gridBytes = sectionValues * static_cast<std::size_t>(nz) * sizeof(float);
  const std::size_t budget = std::max(kTextStagingBytes, gridBytes / kTextStagingShareOfGrid);
  const std::size_t fit = budget / (sectionValues * sizeof(float));
  return static_cast<int>(
      std::clamp<std::size_t>(fit, 1, static_cast<std::size_t>(std::min(nz, kSectionBlock))));
}

SectionBlock BufferedBlock(const std::vector<float>& buffer, std::size_t sectionValues, int count) {
  SectionBlock block;
  block.count = count;
  block.littleEndianBytes = false;
  for (int s = 0; s < count; ++s) {
    block.sections[static_cast<std::size_t>(s)] = reinterpret_cast<const unsigned char*>(
        buffer.data() + static_cast<std::size_t>(s) * sectionValues);
  }
  return block;
}

std::string FloatText(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

void SetGridCounts(ZezMap& map, int nx, int ny, int nz) {
  map.header.nx = static_cast<float>(nx);
  map.header.ny = static_cast<float>(ny);
  map.header.nz = static_cast<float>(nz);
}

void StoreRange(ZezMap& map, const DensityRange& range) {
  map.header.minValue = range.minimum;
  map.header.maxValue = range.maximum;
}

AtomRecord AtomFromRecord(std::string label, const std::array<float, kNumbersPerAtom>& numbers) {
  AtomRecord record;
  record.atom.label = std::move(label);
  record.fractional = {numbers[3], numbers[4], numbers[5]};
  std::array<float, kAtomNumbers>& kept = record.atom.numbers;
  kept[0] = numbers[0];
  kept[1] = numbers[1];
  for (std::size_t m = 6; m < 13; ++m) kept[m - 4] = numbers[m];
  return record;
}

void AddAtom(AtomRecord record, ZezMap& map, std::vector<FractionalPoint>& fractional) {
  map.atoms.Atoms.push_back(std::move(record.atom));
  fractional.push_back(record.fractional);
}

}  // namespace rvx::zez
