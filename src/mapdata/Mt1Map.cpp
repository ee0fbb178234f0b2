// The binary .mt1 map reader.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ReadAndSaveDensity.h"
#include "ZezReading.h"

namespace rvx {
namespace {

using zez::AddAtom;
using zez::AtomFromRecord;
using zez::CheckAtomCount;
using zez::CheckGeometry;
using zez::CheckGridCount;
using zez::DensityRange;
using zez::kNumbersPerAtom;
using zez::kSectionBlock;
using zez::LoadLittleEndianFloat;
using zez::LoadLittleEndianInt;
using zez::PlaceSections;
using zez::RejectDensity;
using zez::SectionBlock;
using zez::SetGridCounts;
using zez::StoreRange;
#if defined(__SSE2__)
using zez::PlaceFullBlockTransposed;
using zez::RangeLanes;
#endif

constexpr std::int32_t kMt1WordsPerAtom = 14;
// One atom record: 2 skipped bytes, 4 bytes from which the label is taken, then kNumbersPerAtom
// 4-byte floats.
constexpr std::size_t kMt1AtomBytes = 2 + 4 + kNumbersPerAtom * 4;

// ---------------------------------------------------------------------------------------------
// Binary .mt1 bytes.

class ByteReader {
 public:
  // name_ is held by reference, so the caller's string must outlive the reader.
  ByteReader(std::string_view bytes, const std::string& name)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())),
        size_(bytes.size()),
        name_(name) {}

  std::string At(std::size_t offset) const {
    return name_ + ": byte " + std::to_string(offset) + ": ";
  }
  [[noreturn]] void Fail(const std::string& what) const { throw RvxError(At(pos_) + what); }

  void Need(std::uint64_t count) const {
    // Written as a subtraction so that a huge count cannot wrap the sum; pos_ never passes size_,
    // since every advance goes through Need.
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
  // Works on a copy so that a failing section leaves the caller's range as it was.
  DensityRange taken = range;
  std::size_t index = 0;
#if defined(__SSE2__)
  // Whole groups of 4 go through the lanes, seeded with the current range; Fold merges them into
  // taken and reports a bad value among them.
  RangeLanes lanes(range);
  for (; index + 4 <= count; index += 4) {
    lanes.Take(_mm_loadu_ps(reinterpret_cast<const float*>(section + index * 4)));
  }
  if (!lanes.Fold(taken)) return false;
#endif
  for (; index < count; ++index) {
    const float v = LoadLittleEndianFloat(section + index * 4);
    // The negated test also catches NaN, which fails every comparison.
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
  // The lanes take moments' shift, so it must already be set; ReadMapMt1 sets it before the first
  // section.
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
  // Fast path: a section that passes is taken in one vectorised scan.
  if (TakeSectionRange(section, count, range)) return;
  for (std::size_t index = 0; index < count; ++index) {
    const float v = LoadLittleEndianFloat(section + index * 4);
    if (!(v >= kMinDensity && v <= kMaxDensity)) {
      // The offset handed over is that of this value: section start plus 4 bytes per earlier
      // value.
      RejectDensity(v, [&] { return in.At(sectionOffset + index * 4); });
    }
  }
}

}  // namespace

ZezMap ReadMapMt1(std::string_view bytes, const std::string& displayName) {
  ByteReader in(bytes, displayName);
  auto fail = [&](const std::string& what) { in.Fail(what); };
  ZezMap map;
  map.format = MapFormat::Mt1;

  // Header fields are read in file order, with the bytes between them skipped.
  in.Skip(38);
  for (auto& row : map.cell.CellMatrix)
    for (float& v : row) v = in.Float();
  for (float& v : map.cell.CellOrigin) v = in.Float();
  in.Skip(2 + 4);
  for (float& v : map.cell.CellConstants) v = in.Float();
  in.Skip(6);
  float* starts[3] = {&map.header.x0, &map.header.y0, &map.header.z0};
  float* steps[3] = {&map.header.dx, &map.header.dy, &map.header.dz};
  // Each axis holds a start, a step and 8 further bytes.
  for (int axis = 0; axis < 3; ++axis) {
    *starts[axis] = in.Float();
    *steps[axis] = in.Float();
    in.Skip(8);
  }
  in.Skip(6);
  // Each count is checked as soon as it is read, so a failure names the byte just past that count.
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
  // With nx 2, ny 3, nz 4: 6 values, 24 bytes a section, gridBytes 10 + 96 + 42 = 148.
  const std::uint64_t sectionBytes = sectionValues * 4;
  const std::uint64_t gridBytes =
      10 + static_cast<std::uint64_t>(nz) * sectionBytes + static_cast<std::uint64_t>(nz - 1) * 14;
  // The 14 extra bytes are the 6-byte gap, the atom count and the words per atom; this check
  // precedes allocation, so a header with huge counts fails before memory is claimed.
  in.Need(gridBytes + 6 + 4 + 4);

  map.grid.allocateForFill(nx, ny, nz);
  // Section k (1-based) starts 10 + (k-1) * (section + 14) bytes after the counts.
  const std::size_t firstSection = in.Position() + 10;
  const std::size_t sectionStride = static_cast<std::size_t>(sectionBytes) + 14;
  DensityRange range;
  MomentSums moments;
  // The shift is the first value of the first section, a value near the data.
  moments.SetShift(LoadLittleEndianFloat(in.Start() + firstSection));
  // Sections go in blocks of kSectionBlock; the last may be shorter, e.g. nz = kSectionBlock + 1
  // leaves a final block of 1.
  for (int k0 = 1; k0 <= nz; k0 += kSectionBlock) {
    SectionBlock block;
    block.count = std::min(kSectionBlock, nz - k0 + 1);
    // Offsets are kept only for the messages of a failing block.
    std::array<std::size_t, kSectionBlock> offsets{};
    for (int s = 0; s < block.count; ++s) {
      const auto n = static_cast<std::size_t>(s);
      offsets[n] = firstSection + static_cast<std::size_t>(k0 - 1 + s) * sectionStride;
      block.sections[n] = in.Start() + offsets[n];
    }
    bool inRange = true;
#if defined(__SSE2__)
    // Full blocks on SSE2 are range-checked, summed and placed in one transposed pass; other
    // blocks are checked first, then summed and placed.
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
      // Moments are added and sections placed only when the whole block is in range.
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
        // A section taken again gives the same range, since min and max repeat their result.
        CheckFileSection(block.sections[n], sectionValues, range, in, offsets[n]);
      }
    }
  }
  StoreRange(map, range);
  map.stats = moments.Finish();
  // The sections were read through pointers, so the cursor is moved past them only now.
  in.Skip(static_cast<std::size_t>(gridBytes));

  // These bytes were already ensured by the Need before allocation.
  in.Skip(6);
  const std::int32_t atomCount = in.Int();
  const std::int32_t words = in.Int();
  if (words != kMt1WordsPerAtom) {
    // Any other record size would misread every atom after the first.
    throw InputRefused(displayName + ": atom records of " + std::to_string(words) +
                       " words cannot be read; 14 expected");
  }
  // The sign is checked before the count is widened to 64 bits for the Need below.
  if (atomCount < 0) fail("atom count " + std::to_string(atomCount) + " is negative");
  CheckAtomCount(atomCount, fail);
  // All records must be present before the vectors are reserved, so a false count cannot claim
  // memory beyond the file.
  in.Need(static_cast<std::uint64_t>(atomCount) * kMt1AtomBytes);
  map.atoms.Atoms.reserve(static_cast<std::size_t>(atomCount));
  std::vector<FractionalPoint> fractional;
  fractional.reserve(static_cast<std::size_t>(atomCount));
  for (std::int32_t a = 0; a < atomCount; ++a) {
    in.Skip(2);
    std::string label(reinterpret_cast<const char*>(in.Here()), kAtomLabelLength);
    in.Skip(4);
    std::array<float, kNumbersPerAtom> numbers{};
    for (float& v : numbers) v = in.Float();
    // Fractional points are gathered per atom and placed against the cell only after all atoms are
    // read.
    AddAtom(AtomFromRecord(std::move(label), numbers), map, fractional);
  }
  PlaceAtomsAndCell(map.atoms, fractional, map.cell);
  return map;
}

}  // namespace rvx
