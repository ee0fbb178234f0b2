// What the three ZEZ map readers (.mt1, .fou, .grd) share: the density range checks, placing
// sections into the z-fastest grid, the header checks and the atom record layout.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "CellGeometry.h"
#include "MapModel.h"
#include "MapStatistics.h"
#include "MapTextReader.h"
#include "MomentLanes.h"
#include "ReadAndSaveDensity.h"
#include "RvxError.h"

namespace rvx::zez {

// Sections are placed into the z-fastest grid a block at a time: the block's values for one
// (x, y) column are contiguous in the grid, so every write fills cache lines in order.
constexpr int kSectionBlock = 32;
constexpr int kNumbersPerAtom = 13;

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

inline float LoadLittleEndianFloat(const unsigned char* p) {
  std::uint32_t bits;
  std::memcpy(&bits, p, 4);
  if constexpr (std::endian::native == std::endian::big) {
    bits = (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24);
  }
  return std::bit_cast<float>(bits);
}

inline std::int32_t LoadLittleEndianInt(const unsigned char* p) {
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
                   std::size_t strideJ);

// How many text sections are parsed before they are placed into the grid.
int TextSectionsPerBlock(std::size_t sectionValues, int nz);

// Sections of parsed text values, one after the other in `buffer`.
SectionBlock BufferedBlock(const std::vector<float>& buffer, std::size_t sectionValues, int count);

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

std::string FloatText(float v);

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

void SetGridCounts(ZezMap& map, int nx, int ny, int nz);

void StoreRange(ZezMap& map, const DensityRange& range);

// An atom as a file gives it, before the cell places it in the display frame.
struct AtomRecord {
  Atom atom;  // position not yet set
  FractionalPoint fractional;
};

// The atom of a .mt1 or .fou record: of its 13 numbers in file order, 4 to 6 are the fractional
// position and 1, 2 and 7 to 13 the atom's other numbers; number 3 is not kept.
AtomRecord AtomFromRecord(std::string label, const std::array<float, kNumbersPerAtom>& numbers);

// Appends the atoms to the map's list and their fractional positions to `fractional`, in step.
void AddAtom(AtomRecord record, ZezMap& map, std::vector<FractionalPoint>& fractional);

// The .fou and .grd readers over a text in memory or a file read in as it goes.
ZezMap ReadFouText(maptext::TextReader& in);
ZezMap ReadGrdText(maptext::TextReader& in);

}  // namespace rvx::zez
