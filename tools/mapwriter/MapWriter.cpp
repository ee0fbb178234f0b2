// Writes a map description as .mt1, .fou or .grd bytes, in the layouts the map readers read.
#include "MapWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <stdexcept>

namespace rvx::mapwriter {

// Flattens 1-based indices with i running fastest, so values must already hold nx * ny * nz
// entries (see fill). For example, nx = 3, ny = 2 puts (2, 1, 2) at 1 + 3 * (0 + 2 * 1) = 7.
float& MapDescription::at(int i, int j, int k) {
  return values[static_cast<std::size_t>(i - 1) +
                static_cast<std::size_t>(nx) *
                    (static_cast<std::size_t>(j - 1) +
                     static_cast<std::size_t>(ny) * static_cast<std::size_t>(k - 1))];
}

// Reuses the writable overload through const_cast; it only reads the value it finds.
float MapDescription::at(int i, int j, int k) const {
  return const_cast<MapDescription*>(this)->at(i, j, k);
}

// assign drops any earlier values, so it also resizes after nx, ny or nz change.
void MapDescription::fill(float v) {
  values.assign(
      static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny) * static_cast<std::size_t>(nz),
      v);
}

TextStyle FouStyle() { return TextStyle{}; }

// Keeps the default separator and line end; only the count per line, the digits and the final line
// end differ from FouStyle.
TextStyle GrdStyle() {
  TextStyle style;
  style.valuesPerLine = 8;
  style.digits = 5;
  style.finalLineEnd = false;
  return style;
}

namespace {

// Only the header takes declaredCounts; the section loops still run over nx, ny, nz, so a declared
// count can disagree with the data that follows.
std::array<long long, 3> Counts(const MapDescription& map) {
  return map.declaredCounts.value_or(std::array<long long, 3>{map.nx, map.ny, map.nz});
}

long long AtomCount(const MapDescription& map) {
  return map.declaredAtomCount.value_or(static_cast<long long>(map.atoms.size()));
}

// ----- binary

void PutInt(std::string& out, std::int32_t v) {
  // Lowest byte first, whatever the host order: 30 is written as 1E 00 00 00.
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((bits >> (8 * b)) & 0xffu));
}

// Writes the float's bit pattern in the same byte order as PutInt.
void PutFloat(std::string& out, float v) { PutInt(out, std::bit_cast<std::int32_t>(v)); }

// The filler between records: two zero bytes and the length of the next record.
void PutGap(std::string& out, std::int32_t nextRecordBytes) {
  // Six bytes in all: the two zero bytes, then the four-byte length.
  out.append(2, '\0');
  PutInt(out, nextRecordBytes);
}

// ----- text

// Fortran-like E form, right-aligned in digits + 7 characters: " 7.772700E+00".
std::string ENumber(float v, int digits) {
  // With digits = 6, 7.7727 becomes "7.772700e+00", which is 12 characters. The pad to 13 leaves
  // one blank in front. A minus sign fills that blank, so negative values get no padding.
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, digits);
  std::string text(buffer, result.ptr);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  const std::size_t width = static_cast<std::size_t>(digits) + 7;
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FixedNumber(float v, int digits) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, digits);
  return std::string(buffer, result.ptr);
}

// Whole numbers, each after a blank: " 43 47 42".
std::string Blanked(std::initializer_list<long long> numbers) {
  // An empty list gives an empty string.
  std::string text;
  for (long long n : numbers) {
    text += ' ';
    text += std::to_string(n);
  }
  return text;
}

// Text that is already width long or longer is returned unchanged.
std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Collects numbers into lines of at most valuesPerLine.
class LineWriter {
 public:
  LineWriter(std::string& out, const TextStyle& style) : out_(out), style_(style) {}
  // The separator goes only between numbers on the same line, and the line ends by itself once
  // valuesPerLine numbers are on it.
  void Number(const std::string& text) {
    if (onLine_ > 0) out_ += style_.separator;
    out_ += text;
    if (++onLine_ == style_.valuesPerLine) EndLine();
  }
  // Ends only a line that holds numbers, so a second call adds no blank line.
  void EndLine() {
    if (onLine_ > 0) out_ += style_.lineEnd;
    onLine_ = 0;
  }
  // Closes any unfinished number line first, so the text always starts a line of its own.
  void Line(const std::string& text) {
    EndLine();
    out_ += text;
    out_ += style_.lineEnd;
  }
  bool Pending() const { return onLine_ > 0; }

 private:
  std::string& out_;
  const TextStyle& style_;
  // Numbers on the current line; out_ and style_ are references, so both must outlive the writer.
  int onLine_ = 0;
};

}  // namespace

std::string WriteMt1(const MapDescription& map) {
  std::string out;
  const auto counts = Counts(map);
  const std::size_t values = map.values.size();
  out.reserve(256 + values * 4 + static_cast<std::size_t>(std::max(map.nz, 0)) * 14 +
              map.atoms.size() * 58);
  std::string title = "MAP " + map.title;
  // The title record is exactly 30 bytes ("MAP " plus the title, cut or padded with blanks), and
  // the length 30 sits on both sides of it.
  title.resize(30, ' ');
  PutInt(out, 30);
  out += title;
  PutInt(out, 30);
  for (float v : map.cellMatrix) PutFloat(out, v);
  for (float v : map.origin) PutFloat(out, v);
  PutGap(out, 24);
  for (float v : map.constants) PutFloat(out, v);
  PutGap(out, 48);
  for (const auto& axis : map.axes)
    for (float v : axis) PutFloat(out, v);
  PutGap(out, 12);
  for (long long n : counts) PutInt(out, static_cast<std::int32_t>(n));
  // The bytes of one section: nx = 3, ny = 2 gives 24.
  const auto sectionBytes = static_cast<std::int32_t>(4LL * map.nx * map.ny);
  for (int k = 1; k <= map.nz; ++k) {
    // Before the first section come a 12-byte announcement and the section size. Each later
    // section is preceded by a gap carrying the section size, then its number k and the size
    // again.
    if (k == 1) {
      PutGap(out, 12);
      PutInt(out, sectionBytes);
    } else {
      PutGap(out, sectionBytes);
      PutInt(out, k);
      PutInt(out, sectionBytes);
    }
    // Within a section x runs in the outer loop and y in the inner loop.
    for (int i = 1; i <= map.nx; ++i)
      for (int j = 1; j <= map.ny; ++j) PutFloat(out, map.at(i, j, k));
  }
  PutGap(out, 8);
  // The atom count and wordsPerAtom are two ints, the 8 bytes that the gap announces.
  PutInt(out, static_cast<std::int32_t>(AtomCount(map)));
  PutInt(out, map.wordsPerAtom);
  for (const AtomRecord& atom : map.atoms) {
    // Each atom takes 2 + 4 + 13 * 4 = 58 bytes, the per-atom figure used in the reserve.
    out.append(2, '\0');
    std::string label = atom.label;
    label.resize(4, ' ');
    out += label;
    for (float v : atom.numbers) PutFloat(out, v);
  }
  return out;
}

std::string WriteFou(const MapDescription& map, const TextStyle& style) {
  std::string out;
  out.reserve(1024 + map.values.size() * static_cast<std::size_t>(style.digits + 9));
  LineWriter w(out, style);
  auto number = [&](float v) { w.Number(ENumber(v, style.digits)); };
  w.Line(" FOURIER MAP   " + map.title);
  w.Line(" written by mapwriter");
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) number(map.cellMatrix[static_cast<std::size_t>(3 * r + c)]);
    w.EndLine();
  }
  for (float v : map.origin) number(v);
  w.Line(" CELL CONSTANTS");
  for (float v : map.constants) number(v);
  w.Line(" GRID  START  STEP  END  POINTS");
  for (const auto& axis : map.axes) {
    for (float v : axis) number(v);
    w.EndLine();
  }
  w.Line(" POINTS");
  const auto counts = Counts(map);
  w.Line(Blanked({counts[0], counts[1], counts[2]}));
  for (int k = 1; k <= map.nz; ++k) {
    w.Line(" SECTION " + std::to_string(k));
    // The section's z coordinate: start 0.5 and step 0.25 give 1.0 for k = 3.
    number(map.axes[2][0] + static_cast<float>(k - 1) * map.axes[2][1]);
    w.EndLine();
    for (int i = 1; i <= map.nx; ++i)
      for (int j = 1; j <= map.ny; ++j) number(map.at(i, j, k));
  }
  w.Line(" ATOMS");
  w.Line(Blanked({AtomCount(map), map.wordsPerAtom}));
  for (const AtomRecord& atom : map.atoms) {
    w.Line(atom.label);
    for (std::size_t m = 0; m < atom.numbers.size(); ++m) {
      number(atom.numbers[m]);
      // Forces a break after the seventh number. With FouStyle's six per line, the automatic break
      // has already come after the sixth, so an atom's lines hold 6, 1 and 6 numbers.
      if (m == 6) w.EndLine();
    }
    w.EndLine();
    // Records longer than 14 words get one marker line per extra word: wordsPerAtom = 16 writes
    // EXTRA 14 and EXTRA 15.
    for (int extra = 14; extra < map.wordsPerAtom; ++extra)
      w.Line(" EXTRA " + std::to_string(extra));
  }
  // Drops the last lineEnd when the style asks for none after the final line.
  if (!style.finalLineEnd && out.size() >= style.lineEnd.size()) {
    out.resize(out.size() - style.lineEnd.size());
  }
  return out;
}

std::string WriteGrd(const MapDescription& map, const TextStyle& style) {
  std::string out;
  out.reserve(1024 + map.values.size() * static_cast<std::size_t>(style.digits + 5));
  LineWriter w(out, style);
  w.Line(" GRID FILE " + map.title);
  w.Line(" written by mapwriter");
  w.Line(" ");
  w.Line(" ");
  const auto counts = Counts(map);
  w.Line(Blanked({counts[0], counts[1], counts[2]}));
  auto triple = [&](const std::array<float, 3>& v) {
    w.Line(FixedNumber(v[0], 5) + style.separator + FixedNumber(v[1], 5) + style.separator +
           FixedNumber(v[2], 5));
  };
  triple(map.boxCentre);
  triple(map.boxEdges);
  w.Line(" ATOMS");
  w.Line(Blanked({AtomCount(map)}));
  for (const AtomRecord& atom : map.atoms) {
    std::string line = atom.label;
    line.resize(9, ' ');
    // Numbers 4 to 6 of each atom, with four decimals, each right-aligned in 9 characters and
    // separated by a blank.
    for (std::size_t m = 3; m < 6; ++m) {
      if (m > 3) line += ' ';
      line += PadLeft(FixedNumber(atom.numbers[m], 4), 9);
    }
    w.Line(line);
  }
  w.Line(" DENSITY");
  w.Line(" values follow");
  w.Line(" ");
  // Within a .grd section y runs in the outer loop and x in the inner loop.
  for (int k = 1; k <= map.nz; ++k)
    for (int j = 1; j <= map.ny; ++j)
      for (int i = 1; i <= map.nx; ++i) w.Number(FixedNumber(map.at(i, j, k), style.digits));
  // Ends a partial last line of values. When the style has no final line end, the next step
  // removes that line end again, or the one left by the automatic break when the value count is a
  // multiple of valuesPerLine.
  w.EndLine();
  if (!style.finalLineEnd && out.size() >= style.lineEnd.size()) {
    out.resize(out.size() - style.lineEnd.size());
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // Checked only after close, so a failure to open, to write or to flush all raise the same
  // exception; trunc replaces any existing file.
  if (!file) throw std::runtime_error(path + ": cannot write");
}

}  // namespace rvx::mapwriter
