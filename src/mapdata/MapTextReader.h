// Reading the free-format text of .fou and .grd maps: a field cursor that knows its line, and
// the fixed-column fields of .grd atom lines.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "MapFileBytes.h"
#include "RvxError.h"

namespace rvx::maptext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
inline bool EndsField(char c) { return IsBlank(c) || c == ',' || IsLineEnd(c); }

// The value of a number that from_chars found beyond float range, the text digits..next (a
// decimal number with an optional sign and exponent). Within double range it is the double
// rounded to float (0, a denormal or infinity); beyond double range its real size decides,
// not how it is written: below 1 it underflows to a signed 0, from 1 up it overflows to a
// signed infinity.
float OutOfFloatRange(const char* digits, const char* next);

// A cursor over the text of a .fou or .grd file. A field ends at a blank, a comma or a line
// end, and the delimiter is consumed; blanks around a comma or before a line end count as part
// of that one delimiter, so the last number of a line leaves the cursor at the next line.
//
// Over a file, the text is read in as the cursor moves on, whole lines at a time, and
// ReleaseRead gives back the memory of what the cursor has passed.
class TextReader {
 public:
  TextReader(std::string_view text, const std::string& name)
      : base_(text.data()),
        p_(text.data()),
        end_(text.data() + text.size()),
        fileEnd_(end_),
        name_(name) {}
  TextReader(FileBytes& file, const std::string& name)
      : base_(file.view().data()),
        p_(base_),
        end_(base_ + file.present()),
        fileEnd_(base_ + file.view().size()),
        name_(name),
        file_(&file) {}

  std::string Where() const { return name_ + ": line " + std::to_string(line_) + ": "; }
  [[noreturn]] void Fail(const std::string& what) const { throw RvxError(Where() + what); }
  // Bytes after the cursor, read in or not.
  std::size_t Remaining() const { return static_cast<std::size_t>(fileEnd_ - p_); }
  // Nothing before the cursor is looked at again.
  void ReleaseRead() {
    if (file_) file_->ReleaseBefore(static_cast<std::size_t>(p_ - base_));
  }

  float Real() {
    SkipBlanks();  // reads more in when it reaches the end of what is present
    if (p_ == end_) Fail("file ends where a number was expected");
    const char* start = p_;
    const char* digits = *p_ == '+' ? p_ + 1 : p_;  // from_chars takes no plus sign
    float value = 0.0f;
    auto [next, error] = std::from_chars(digits, end_, value);
    if (error == std::errc::invalid_argument || (digits != start && *digits == '-') ||
        (next != end_ && !EndsField(*next))) {
      NotANumber(start);
    }
    if (error == std::errc::result_out_of_range) value = OutOfFloatRange(digits, next);
    p_ = next;
    EndField();
    return value;
  }

  // A whole number; a real with no fraction ("43.0") is taken as well.
  std::int64_t Count() {
    SkipBlanks();
    if (p_ == end_) Fail("file ends where a count was expected");
    const char* start = p_;
    const char* digits = *p_ == '+' ? p_ + 1 : p_;
    std::int64_t value = 0;
    auto [next, error] = std::from_chars(digits, end_, value);
    if (error == std::errc{} && (next == end_ || EndsField(*next)) &&
        !(digits != start && *digits == '-')) {
      p_ = next;
      EndField();
      return value;
    }
    if (error == std::errc::result_out_of_range) Fail("count " + Token(start) + " is out of range");
    const std::string place = Where();
    const std::string token = Token(start);
    const float real = Real();
    if (!(std::abs(real) < 1e15f) || std::trunc(real) != real) {
      throw RvxError(place + "expected a whole number, found \"" + token + "\"");
    }
    return static_cast<std::int64_t>(real);
  }

  void SkipLine() { static_cast<void>(Line()); }

  // The rest of the current line, without its line end; the cursor moves to the next line.
  std::string_view Line() {
    if (AtEnd()) Fail("file ends where a line was expected");
    const char* start = p_;
    while (p_ != end_ && !IsLineEnd(*p_)) ++p_;
    std::string_view line(start, static_cast<std::size_t>(p_ - start));
    if (p_ != end_) ConsumeLineEnd();
    return line;
  }

 private:
  // True at the end of the text; over a file, reads more in first. What is read in always ends
  // after a line end, so no field or line is ever cut by the end of what is present.
  bool AtEnd() { return p_ == end_ && !ReadMore(); }
  // Over a file, reads the next lines in; false when there are none.
  [[gnu::noinline]] bool ReadMore() {
    if (file_ == nullptr || end_ == fileEnd_) return false;
    end_ = base_ + file_->LoadLines(static_cast<std::size_t>(end_ - base_) + 1);
    fileEnd_ = base_ + file_->view().size();
    return p_ != end_;
  }
  void SkipBlanks() {
    while (p_ != end_ && IsBlank(*p_)) ++p_;
    if (p_ == end_) [[unlikely]]
      SkipBlanksReadingMore();
  }
  [[gnu::noinline]] void SkipBlanksReadingMore() {
    while (p_ == end_ && ReadMore()) {
      while (p_ != end_ && IsBlank(*p_)) ++p_;
    }
  }
  void ConsumeLineEnd() {
    if (*p_ == '\r' && p_ + 1 != end_ && p_[1] == '\n') ++p_;
    ++p_;
    ++line_;
  }
  void EndField() {
    SkipBlanks();
    if (p_ == end_) return;
    if (*p_ == ',') {
      ++p_;
      SkipBlanks();
      if (p_ == end_) return;
    }
    if (IsLineEnd(*p_)) ConsumeLineEnd();
  }

  // The field starting at `start`, cut short for a message.
  std::string Token(const char* start) const {
    const char* stop = start;
    while (stop != end_ && !EndsField(*stop) && stop - start < 40) ++stop;
    return std::string(start, stop);
  }

  [[noreturn]] void NotANumber(const char* start) const {
    const std::string token = Token(start);
    if (token.empty()) {
      Fail(start != end_ && *start == ',' ? "expected a number, found an empty field"
                                          : "expected a number, found the end of the line");
    }
    Fail("expected a number, found \"" + token + "\"");
  }

  const char* base_;
  const char* p_;
  const char* end_;      // end of what is present
  const char* fileEnd_;  // end of the whole text
  const std::string& name_;
  FileBytes* file_ = nullptr;
  std::size_t line_ = 1;
};

// Checks, before the grid is allocated, that the text left can hold nx * ny * nz values (at
// least two bytes each), so that a lying header cannot claim memory.
void CheckTextBacksGrid(const TextReader& in, int nx, int ny, int nz);

// The lenient conversion of a fixed-width .grd atom field: blanks are ignored, conversion stops
// at the first character that cannot continue the number, and no number at all gives 0.
float LenientField(std::string_view field);

// Characters first..first+8 (1-based) of a line, or what of them exists.
std::string_view FixedField(std::string_view line, std::size_t first);

}  // namespace rvx::maptext
