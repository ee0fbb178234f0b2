#include "MapTextReader.h"

namespace rvx::maptext {

float OutOfFloatRange(const char* digits, const char* next) {
  double wide = 0.0;
  if (std::from_chars(digits, next, wide).ec == std::errc{}) return static_cast<float>(wide);
  const bool negative = *digits == '-';
  const char* p = negative || *digits == '+' ? digits + 1 : digits;
  // The power of ten of the first digit that is not 0: integer digits before it, less one.
  std::int64_t integerDigits = 0;
  std::int64_t leadingZeros = 0;
  bool point = false;
  bool nonZero = false;
  for (; p != next && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (!point) ++integerDigits;
    if (nonZero) continue;
    if (*p == '0') {
      ++leadingZeros;
    } else {
      nonZero = true;
    }
  }
  const float zero = negative ? -0.0f : 0.0f;
  if (!nonZero) return zero;
  // The written exponent, saturated far beyond any number of digits a file can hold.
  constexpr std::int64_t kSaturated = std::int64_t{1} << 50;
  std::int64_t exponent = 0;
  if (p != next) {
    ++p;
    const bool negativeExponent = p != next && *p == '-';
    if (p != next && (*p == '-' || *p == '+')) ++p;
    for (; p != next && *p >= '0' && *p <= '9'; ++p) {
      exponent = std::min(kSaturated, exponent * 10 + (*p - '0'));
    }
    if (negativeExponent) exponent = -exponent;
  }
  const std::int64_t power = integerDigits - leadingZeros - 1 + exponent;
  if (power < 0) return zero;
  const float huge = std::numeric_limits<float>::infinity();
  return negative ? -huge : huge;
}

// Text needs at least two bytes per value (a digit and a delimiter), the last one one byte:
// checked before the grid is allocated so that a lying header cannot claim memory.
void CheckTextBacksGrid(const TextReader& in, int nx, int ny, int nz) {
  const std::uint64_t values = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny) *
                               static_cast<std::uint64_t>(nz);
  const std::uint64_t needed = 2 * values - 1;
  if (needed > in.Remaining()) {
    in.Fail("file ends early: " + std::to_string(nx) + " x " + std::to_string(ny) + " x " +
            std::to_string(nz) + " values need at least " + std::to_string(needed) +
            " more bytes, " + std::to_string(in.Remaining()) + " remain");
  }
}

// The lenient conversion of a fixed-width .grd atom field: blanks are ignored, conversion stops
// at the first character that cannot continue the number, and no number at all gives 0.
float LenientField(std::string_view field) {
  std::string packed;
  for (char c : field) {
    if (!IsBlank(c)) packed.push_back(c);
  }
  const char* p = packed.data();
  const char* end = p + packed.size();
  if (p != end && *p == '+') ++p;
  const char* body = p != end && *p == '-' ? p + 1 : p;
  // Only digits or a point may open a number here: no "inf" or "nan".
  if (body == end || !((*body >= '0' && *body <= '9') || *body == '.')) return 0.0f;
  float value = 0.0f;
  auto [next, error] = std::from_chars(p, end, value);
  if (error == std::errc::result_out_of_range) value = OutOfFloatRange(p, next);
  return error == std::errc::invalid_argument ? 0.0f : value;
}

// Characters first..first+8 (1-based) of a line, or what of them exists.
std::string_view FixedField(std::string_view line, std::size_t first) {
  if (line.size() < first) return {};
  return line.substr(first - 1, 9);
}

}  // namespace rvx::maptext
