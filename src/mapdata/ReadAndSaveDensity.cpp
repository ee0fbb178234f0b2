// The three ZEZ map readers (.mt1 binary, .fou and .grd text) and the file-level entry points.
#include "ReadAndSaveDensity.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "Ccp4Map.h"
#include "CellGeometry.h"
#include "MapStatistics.h"
#include "MapTextReader.h"
#include "MomentLanes.h"
#include "RvxError.h"

namespace rvx {
namespace {

using maptext::CheckTextBacksGrid;
using maptext::FixedField;
using maptext::IsBlank;
using maptext::IsLineEnd;
using maptext::LenientField;
using maptext::TextReader;

// Sections are placed into the z-fastest grid a block at a time: the block's values for one
// (x, y) column are contiguous in the grid, so every write fills cache lines in order.
constexpr int kSectionBlock = 32;
// Parsed text sections wait in a buffer before they are placed: 32 sections of a wide map would
// cost as much as the grid itself, so the buffer holds at most an eighth of the grid (or 8 MB,
// or one section); more sections per block place faster.
constexpr std::size_t kTextStagingBytes = std::size_t{8} << 20;
constexpr std::size_t kTextStagingShareOfGrid = 8;
constexpr int kNumbersPerAtom = 13;
constexpr std::int32_t kMt1WordsPerAtom = 14;
constexpr std::size_t kMt1AtomBytes = 2 + 4 + kNumbersPerAtom * 4;

// ---------------------------------------------------------------------------------------------
// Density values: the range refusals, the running minimum and maximum.

struct DensityRange {
  float minimum = 1e30f;
  float maximum = -1e30f;
};

// The reaction to a value outside [-10000, 10000] or not a number, in the order every reader
// tests them. `where` gives the place prefix for the NaN message.
template <class Where>
[[noreturn]] void RejectDensity(float v, const Where& where) {
  if (v > kMaxDensity) throw InputRefused("Your input data looks strange, ZEZ > 10000");
  if (v < kMinDensity) throw InputRefused("Your input data looks strange, ZEZ < -10000");
  // A NaN passes both comparisons; keeping it would poison the range and every surface.
  throw RvxError(where() + "density value is not a number (NaN)");
}

template <class Where>
inline void TakeDensity(float v, DensityRange& range, const Where& where) {
  if (!(v >= kMinDensity && v <= kMaxDensity)) RejectDensity(v, where);
  if (v > range.maximum) range.maximum = v;
  if (v < range.minimum) range.minimum = v;
}

// ---------------------------------------------------------------------------------------------
// Grid placement.

float LoadLittleEndianFloat(const unsigned char* p) {
  std::uint32_t bits;
  std::memcpy(&bits, p, 4);
  if constexpr (std::endian::native == std::endian::big) {
    bits = (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24);
  }
  return std::bit_cast<float>(bits);
}

std::int32_t LoadLittleEndianInt(const unsigned char* p) {
  return std::bit_cast<std::int32_t>(LoadLittleEndianFloat(p));
}

// Where the sections of one block start: in the .mt1 bytes (little-endian floats) or in a
// buffer of parsed text values (native floats). Value n of section s is at sections[s] + 4 n.
struct SectionBlock {
  std::array<const unsigned char*, kSectionBlock> sections{};
  int count = 0;
  bool littleEndianBytes = true;

  float get(int s, std::size_t index) const {
    const unsigned char* p = sections[static_cast<std::size_t>(s)] + index * 4;
    if (littleEndianBytes) return LoadLittleEndianFloat(p);
    float v;
    std::memcpy(&v, p, 4);
    return v;
  }
};

#if defined(__SSE2__)
// Running range of four lanes at a time; `bad` collects values out of range or not a number
// ("not <=" and "not >=" are true for NaN).
struct RangeLanes {
  __m128 lo, hi, bad = _mm_setzero_ps();
  explicit RangeLanes(const DensityRange& range)
      : lo(_mm_set1_ps(range.minimum)), hi(_mm_set1_ps(range.maximum)) {}
  void Take(__m128 v) {
    lo = _mm_min_ps(lo, v);
    hi = _mm_max_ps(hi, v);
    bad = _mm_or_ps(bad, _mm_or_ps(_mm_cmpnle_ps(v, _mm_set1_ps(kMaxDensity)),
                                   _mm_cmpnge_ps(v, _mm_set1_ps(kMinDensity))));
  }
  void Take(float v) { Take(_mm_set1_ps(v)); }
  // Folds the lanes into `range`; false, leaving `range` alone, when a value was bad.
  bool Fold(DensityRange& range) const {
    if (_mm_movemask_ps(bad) != 0) return false;
    alignas(16) float los[4], his[4];
    _mm_store_ps(los, lo);
    _mm_store_ps(his, hi);
    for (int l = 0; l < 4; ++l) {
      range.minimum = std::min(range.minimum, los[l]);
      range.maximum = std::max(range.maximum, his[l]);
    }
    return true;
  }
};

// A full block of sections whose values run along y, moved with 4 x 4 transposes: four loads
// along y from four sections become four stores along z. x86 is little-endian, so the file's
// floats load as they are. With kCheck the values' range and their moment sums (for the mean
// and sigma) are taken on the way; returns false when one of them is bad, and the caller scans
// the block again in file order.
template <bool kCheck>
bool PlaceFullBlockTransposed(GridValues& grid, int firstK, const SectionBlock& block,
                              std::size_t strideI, DensityRange& range, MomentSums& moments) {
  const std::size_t sy = grid.strideY();
  const std::size_t ny = static_cast<std::size_t>(grid.ny);
  RangeLanes lanes(range);
  MomentLanes momentLanes(moments);
  for (int i = 1; i <= grid.nx; ++i) {
    float* column = &grid.data[grid.index(i, 1, firstK)];
    const std::size_t first = static_cast<std::size_t>(i - 1) * strideI * 4;
    std::size_t j = 0;
    for (; j + 4 <= ny; j += 4) {
      for (std::size_t s = 0; s < kSectionBlock; s += 4) {
        const std::size_t at = first + j * 4;
        __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(block.sections[s] + at));
        __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(block.sections[s + 1] + at));
        __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(block.sections[s + 2] + at));
        __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(block.sections[s + 3] + at));
        if constexpr (kCheck) {
          lanes.Take(r0);
          lanes.Take(r1);
          lanes.Take(r2);
          lanes.Take(r3);
          momentLanes.Take4(r0, r1, r2, r3);
        }
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        float* out = column + j * sy + s;
        _mm_storeu_ps(out, r0);
        _mm_storeu_ps(out + sy, r1);
        _mm_storeu_ps(out + 2 * sy, r2);
        _mm_storeu_ps(out + 3 * sy, r3);
      }
    }
    for (; j < ny; ++j) {
      for (int s = 0; s < kSectionBlock; ++s) {
        const float v = block.get(s, first / 4 + j);
        if constexpr (kCheck) {
          lanes.Take(v);
          moments.Add(v);
        }
        column[j * sy + static_cast<std::size_t>(s)] = v;
      }
    }
  }
  if constexpr (kCheck) momentLanes.Fold(moments);
  return !kCheck || lanes.Fold(range);
}
#endif

// Puts the block's sections, starting at z index firstK, into the z-fastest grid. Value (i, j)
// of a section is its value number (i-1)*strideI + (j-1)*strideJ (0-based).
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

// How many text sections are parsed before they are placed into the grid.
int TextSectionsPerBlock(std::size_t sectionValues, int nz) {
  const std::size_t gridBytes = sectionValues * static_cast<std::size_t>(nz) * sizeof(float);
  const std::size_t budget = std::max(kTextStagingBytes, gridBytes / kTextStagingShareOfGrid);
  const std::size_t fit = budget / (sectionValues * sizeof(float));
  return static_cast<int>(
      std::clamp<std::size_t>(fit, 1, static_cast<std::size_t>(std::min(nz, kSectionBlock))));
}

// Sections of parsed text values, one after the other in `buffer`.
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

// ---------------------------------------------------------------------------------------------
// Header checks shared by the readers.

template <class Fail>
void CheckGridCount(std::int64_t n, const char* name, const Fail& fail) {
  if (n < 1 || n > kMaxGridCount) {
    fail(std::string("grid count ") + name + " = " + std::to_string(n) + " is outside 1 to " +
         std::to_string(kMaxGridCount));
  }
}

template <class Fail>
void CheckAtomCount(std::int64_t n, const Fail& fail) {
  if (n > kMaxAtoms) {
    fail("atom count " + std::to_string(n) + " is above " + std::to_string(kMaxAtoms));
  }
}

std::string FloatText(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

// A singular or non-finite cell would divide by zero in the peak file and put NaN into every
// displayed position, so it is refused with the map.
template <class Fail>
void CheckGeometry(const ZezMap& map, const Fail& fail) {
  const float det = SarrusDeterminant(map.cell.CellMatrix);
  if (det == 0.0f || !std::isfinite(det)) {
    fail("the cell matrix is singular (determinant " + FloatText(det) + ")");
  }
  const std::array<std::pair<const char*, float>, 9> items{{{"origin x", map.cell.CellOrigin[0]},
                                                            {"origin y", map.cell.CellOrigin[1]},
                                                            {"origin z", map.cell.CellOrigin[2]},
                                                            {"x0", map.header.x0},
                                                            {"y0", map.header.y0},
                                                            {"z0", map.header.z0},
                                                            {"dx", map.header.dx},
                                                            {"dy", map.header.dy},
                                                            {"dz", map.header.dz}}};
  for (const auto& [name, value] : items) {
    if (!std::isfinite(value))
      fail(std::string(name) + " = " + FloatText(value) + " is not finite");
  }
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

// The 13 numbers of a .mt1 or .fou atom record, in file order, placed into the atom's fields:
// numbers 1-3 to fields 4-6, 4-6 (the coordinates) to fields 1-3, 7-13 to fields 6-12, so
// number 7 replaces number 3 in field 6. Field 13 stays 0.
std::array<float, kAtomFields> AtomFieldsFromRecord(
    const std::array<float, kNumbersPerAtom>& numbers) {
  std::array<float, kAtomFields> fields{};
  for (std::size_t m = 0; m < 3; ++m) fields[3 + m] = numbers[m];
  for (std::size_t m = 3; m < 6; ++m) fields[m - 3] = numbers[m];
  for (std::size_t m = 6; m < 13; ++m) fields[m - 1] = numbers[m];
  return fields;
}

// ---------------------------------------------------------------------------------------------
// Binary .mt1 bytes.

class ByteReader {
 public:
  ByteReader(std::string_view bytes, const std::string& name)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        name_(name) {}

  std::string At(std::size_t offset) const {
    return name_ + ": byte " + std::to_string(offset) + ": ";
  }
  [[noreturn]] void Fail(const std::string& what) const { throw RvxError(At(pos_) + what); }

  void Need(std::uint64_t count) const {
    if (count > size_ - pos_) {
      throw RvxError(name_ + ": file ends after " + std::to_string(size_) + " bytes, " +
                     std::to_string(pos_ + count) + " expected");
    }
  }
  void Skip(std::size_t count) {
    Need(count);
    pos_ += count;
  }
  float Float() {
    Need(4);
    const float v = LoadLittleEndianFloat(data_ + pos_);
    pos_ += 4;
    return v;
  }
  std::int32_t Int() {
    Need(4);
    const std::int32_t v = LoadLittleEndianInt(data_ + pos_);
    pos_ += 4;
    return v;
  }
  const unsigned char* Here() const { return data_ + pos_; }
  const unsigned char* Start() const { return data_; }
  std::size_t Position() const { return pos_; }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  const std::string& name_;
};

// Range of one .mt1 section of little-endian floats. Returns false, with `range` unchanged,
// when a value is out of range or not a number.
bool TakeSectionRange(const unsigned char* section, std::size_t count, DensityRange& range) {
  DensityRange taken = range;
  std::size_t index = 0;
#if defined(__SSE2__)
  RangeLanes lanes(range);
  for (; index + 4 <= count; index += 4) {
    lanes.Take(_mm_loadu_ps(reinterpret_cast<const float*>(section + index * 4)));
  }
  if (!lanes.Fold(taken)) return false;
#endif
  for (; index < count; ++index) {
    const float v = LoadLittleEndianFloat(section + index * 4);
    if (!(v >= kMinDensity && v <= kMaxDensity)) return false;
    taken.minimum = std::min(taken.minimum, v);
    taken.maximum = std::max(taken.maximum, v);
  }
  range = taken;
  return true;
}

// The moment sums of one .mt1 section of little-endian floats.
void AddSectionMoments(const unsigned char* section, std::size_t count, MomentSums& moments) {
  std::size_t index = 0;
#if defined(__SSE2__)
  MomentLanes lanes(moments);
  for (; index + 4 <= count; index += 4) {
    lanes.Take(_mm_loadu_ps(reinterpret_cast<const float*>(section + index * 4)));
  }
  lanes.Fold(moments);
#endif
  for (; index < count; ++index) moments.Add(LoadLittleEndianFloat(section + index * 4));
}

// The range check of one .mt1 section; the rare bad section is scanned again in file order so
// that the first offending value decides the message.
void CheckFileSection(const unsigned char* section, std::size_t count, DensityRange& range,
                      const ByteReader& in, std::size_t sectionOffset) {
  if (TakeSectionRange(section, count, range)) return;
  for (std::size_t index = 0; index < count; ++index) {
    const float v = LoadLittleEndianFloat(section + index * 4);
    if (!(v >= kMinDensity && v <= kMaxDensity)) {
      RejectDensity(v, [&] { return in.At(sectionOffset + index * 4); });
    }
  }
}

}  // namespace

// -----------------------------------------------------------------------------------------------

ZezMap ReadMapMt1(std::string_view bytes, const std::string& displayName) {
  ByteReader in(bytes, displayName);
  auto fail = [&](const std::string& what) { in.Fail(what); };
  ZezMap map;
  map.format = MapFormat::Mt1;

  in.Skip(38);
  for (auto& row : map.cell.CellMatrix)
    for (float& v : row) v = in.Float();
  for (float& v : map.cell.CellOrigin) v = in.Float();
  in.Skip(2 + 4);
  for (float& v : map.cell.CellConstants) v = in.Float();
  in.Skip(6);
  float* starts[3] = {&map.header.x0, &map.header.y0, &map.header.z0};
  float* steps[3] = {&map.header.dx, &map.header.dy, &map.header.dz};
  for (int axis = 0; axis < 3; ++axis) {
    *starts[axis] = in.Float();
    *steps[axis] = in.Float();
    in.Skip(8);
  }
  in.Skip(6);
  const std::int32_t nx = in.Int();
  CheckGridCount(nx, "nx", fail);
  const std::int32_t ny = in.Int();
  CheckGridCount(ny, "ny", fail);
  const std::int32_t nz = in.Int();
  CheckGridCount(nz, "nz", fail);
  CheckGeometry(map, fail);
  SetGridCounts(map, nx, ny, nz);

  // Sections: 10 bytes before the first, 14 before every later one; then 6 bytes, the atom
  // count and the words per atom. All of it must be present before the grid is allocated.
  const std::size_t sectionValues = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  const std::uint64_t sectionBytes = sectionValues * 4;
  const std::uint64_t gridBytes =
      10 + static_cast<std::uint64_t>(nz) * sectionBytes + static_cast<std::uint64_t>(nz - 1) * 14;
  in.Need(gridBytes + 6 + 4 + 4);

  map.grid.allocateForFill(nx, ny, nz);
  // Section k (1-based) starts 10 + (k-1) * (section + 14) bytes after the counts.
  const std::size_t firstSection = in.Position() + 10;
  const std::size_t sectionStride = static_cast<std::size_t>(sectionBytes) + 14;
  DensityRange range;
  MomentSums moments;
  moments.SetShift(LoadLittleEndianFloat(in.Start() + firstSection));
  for (int k0 = 1; k0 <= nz; k0 += kSectionBlock) {
    SectionBlock block;
    block.count = std::min(kSectionBlock, nz - k0 + 1);
    std::array<std::size_t, kSectionBlock> offsets{};
    for (int s = 0; s < block.count; ++s) {
      const auto n = static_cast<std::size_t>(s);
      offsets[n] = firstSection + static_cast<std::size_t>(k0 - 1 + s) * sectionStride;
      block.sections[n] = in.Start() + offsets[n];
    }
    bool inRange = true;
#if defined(__SSE2__)
    if (block.count == kSectionBlock) {
      inRange = PlaceFullBlockTransposed<true>(map.grid, k0, block, static_cast<std::size_t>(ny),
                                               range, moments);
    } else
#endif
    {
      for (int s = 0; s < block.count && inRange; ++s) {
        inRange =
            TakeSectionRange(block.sections[static_cast<std::size_t>(s)], sectionValues, range);
      }
      if (inRange) {
        for (int s = 0; s < block.count; ++s) {
          AddSectionMoments(block.sections[static_cast<std::size_t>(s)], sectionValues, moments);
        }
        PlaceSections(map.grid, k0, block, static_cast<std::size_t>(ny), 1);
      }
    }
    if (!inRange) {
      // Some value of this block is bad: the first one in file order decides the message.
      for (int s = 0; s < block.count; ++s) {
        const auto n = static_cast<std::size_t>(s);
        CheckFileSection(block.sections[n], sectionValues, range, in, offsets[n]);
      }
    }
  }
  StoreRange(map, range);
  map.stats = moments.Finish();
  in.Skip(static_cast<std::size_t>(gridBytes));

  in.Skip(6);
  const std::int32_t atomCount = in.Int();
  const std::int32_t words = in.Int();
  if (words != kMt1WordsPerAtom) {
    // Any other record size would misread every atom after the first.
    throw InputRefused(displayName + ": atom records of " + std::to_string(words) +
                       " words cannot be read; 14 expected");
  }
  if (atomCount < 0) fail("atom count " + std::to_string(atomCount) + " is negative");
  CheckAtomCount(atomCount, fail);
  in.Need(static_cast<std::uint64_t>(atomCount) * kMt1AtomBytes);
  map.atoms.AtomNames.reserve(static_cast<std::size_t>(atomCount));
  map.atoms.AtomData.reserve(static_cast<std::size_t>(atomCount));
  for (std::int32_t a = 0; a < atomCount; ++a) {
    in.Skip(2);
    map.atoms.AtomNames.emplace_back(reinterpret_cast<const char*>(in.Here()), 4);
    in.Skip(4);
    std::array<float, kNumbersPerAtom> numbers{};
    for (float& v : numbers) v = in.Float();
    map.atoms.AtomData.push_back(AtomFieldsFromRecord(numbers));
  }
  TransformAtomsAndCell(map.atoms, map.cell);
  return map;
}

namespace {

// The .fou reader over a text in memory or a file read in as it goes.
ZezMap ReadFouText(TextReader& in) {
  auto fail = [&](const std::string& what) { in.Fail(what); };
  auto where = [&] { return in.Where(); };
  ZezMap map;
  map.format = MapFormat::Fou;

  in.SkipLine();
  in.SkipLine();
  for (auto& row : map.cell.CellMatrix)
    for (float& v : row) v = in.Real();
  for (float& v : map.cell.CellOrigin) v = in.Real();
  in.SkipLine();
  for (float& v : map.cell.CellConstants) v = in.Real();
  in.SkipLine();
  float* starts[3] = {&map.header.x0, &map.header.y0, &map.header.z0};
  float* steps[3] = {&map.header.dx, &map.header.dy, &map.header.dz};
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
  const int gx = static_cast<int>(nx), gy = static_cast<int>(ny), gz = static_cast<int>(nz);
  SetGridCounts(map, gx, gy, gz);
  CheckTextBacksGrid(in, gx, gy, gz);

  map.grid.allocateForFill(gx, gy, gz);
  const std::size_t sectionValues = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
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
    moments.Add(block.data(), static_cast<std::size_t>(out - block.data()));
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
  for (std::int64_t a = 0; a < atomCount; ++a) {
    std::string label(in.Line());
    if (label.empty() || label.size() > 4) {
      throw InputRefused("Your atom name looks strange, name lengh  <> [1,2,3,4]");
    }
    label.resize(4, ' ');
    std::array<float, kNumbersPerAtom> numbers{};
    for (float& v : numbers) v = in.Real();
    map.atoms.AtomNames.push_back(std::move(label));
    map.atoms.AtomData.push_back(AtomFieldsFromRecord(numbers));
    for (std::int64_t extra = 14; extra < words; ++extra) in.SkipLine();
  }
  TransformAtomsAndCell(map.atoms, map.cell);
  return map;
}

// The .grd reader over a text in memory or a file read in as it goes.
ZezMap ReadGrdText(TextReader& in) {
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
  for (std::int64_t a = 0; a < atomCount; ++a) {
    const std::string_view line = in.Line();
    if (line.empty()) fail("empty atom line: no element letter");
    std::array<float, kAtomFields> fields{};
    fields[0] = LenientField(FixedField(line, 10));
    fields[1] = LenientField(FixedField(line, 20));
    fields[2] = LenientField(FixedField(line, 30));
    map.atoms.AtomNames.push_back(std::string(1, line[0]) + "   ");
    map.atoms.AtomData.push_back(fields);
  }
  for (int line = 0; line < 3; ++line) in.SkipLine();
  TransformAtomsAndCell(map.atoms, map.cell);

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

}  // namespace

ZezMap ReadMapFou(std::string_view bytes, const std::string& displayName) {
  TextReader in(bytes, displayName);
  return ReadFouText(in);
}

ZezMap ReadMapGrd(std::string_view bytes, const std::string& displayName) {
  TextReader in(bytes, displayName);
  return ReadGrdText(in);
}

ZezMap ReadMapBytes(std::string_view bytes, const std::string& displayName, MapFormat format) {
  ZezMap map;
  switch (format) {
    case MapFormat::Mt1:
      map = ReadMapMt1(bytes, displayName);
      break;
    case MapFormat::Fou:
      map = ReadMapFou(bytes, displayName);
      break;
    case MapFormat::Grd:
      map = ReadMapGrd(bytes, displayName);
      break;
    case MapFormat::Ccp4:
      // The ZEZ readers take the mean and sigma while they place the values; this one does not.
      map = ReadMapCcp4(bytes, displayName);
      map.stats = ComputeMapStatistics(map.grid);
      break;
    default:
      throw RvxError(displayName + ": unknown map format");
  }
  return map;
}

ZezMap ReadMapFile(const std::string& path, MapFormat format) {
  FileBytes file = OpenFileBytes(path);
  if (format == MapFormat::Fou || format == MapFormat::Grd) {
    // Text is read in as the reader goes and given back behind it: the grid, not the file, is
    // what a large text map costs.
    TextReader in(file, path);
    return format == MapFormat::Fou ? ReadFouText(in) : ReadGrdText(in);
  }
  file.LoadLines(file.view().size());
  return ReadMapBytes(file.view(), path, format);
}

std::optional<MapFormat> MapFormatForPath(const std::string& path) {
  if (path.size() < 3) return std::nullopt;
  const std::string_view tail = std::string_view(path).substr(path.size() - 3);
  if (tail == "mt1" || tail == "MT1") return MapFormat::Mt1;
  if (tail == "fou" || tail == "FOU") return MapFormat::Fou;
  if (tail == "grd" || tail == "GRD") return MapFormat::Grd;
  // CCP4/MRC maps, by their whole extension, in small or capital letters.
  for (const char* extension : {".ccp4", ".CCP4", ".map", ".MAP", ".mrc", ".MRC"}) {
    const std::string_view e(extension);
    if (path.size() > e.size() && std::string_view(path).substr(path.size() - e.size()) == e)
      return MapFormat::Ccp4;
  }
  return std::nullopt;
}

const char* MapFormatName(MapFormat format) {
  switch (format) {
    case MapFormat::Mt1:
      return "mt1";
    case MapFormat::Fou:
      return "fou";
    case MapFormat::Grd:
      return "grd";
    case MapFormat::Ccp4:
      return "ccp4";
  }
  return "?";
}

}  // namespace rvx
