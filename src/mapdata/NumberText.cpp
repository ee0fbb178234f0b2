/*
 * Turns floats and 64-bit integers into three text forms and reads numbers back leniently.
 * GeneralDigits makes "%.7G" text, and DropLeadingZero strips the 0 before the point.
 * MessageNumber then prefixes a blank to non-negative values, FileNumber appends a blank to that,
 * and TextBoxNumber uses the general digits unchanged. LenientNumber scans a decimal prefix by
 * hand and hands it to from_chars.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rvx {
namespace {

// Shortest general form with at most 7 significant digits: "0.5", "123", "1.5E-05".
std::string GeneralDigits(float value) {
  // Zero, including -0.0f, gives "0" with no minus sign, and NaN gives "NaN" without reaching
  // snprintf.
  if (value == 0.0f || std::isnan(value)) return value == 0.0f ? "0" : "NaN";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

std::string DropLeadingZero(std::string digits) {
  // "0.5" -> ".5", "-0.25" -> "-.25"
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') return digits.substr(1);
  if (digits.size() > 2 && digits[0] == '-' && digits[1] == '0' && digits[2] == '.')
    return std::string("-").append(digits, 2);
  return digits;
}

}  // namespace

std::string MessageNumber(float value) {
  // Negative zero compares equal here too, so it gives " 0", never "-0".
  if (value == 0.0f) return " 0";
  std::string digits = DropLeadingZero(GeneralDigits(value));
  // For example, 0.5 becomes ".5" and then " .5", while -0.25 becomes "-.25" and is returned
  // without a blank.
  return digits[0] == '-' ? digits : std::string(" ").append(digits);
}

std::string MessageNumber(std::int64_t value) {
  return value < 0 ? std::to_string(value) : std::string(" ").append(std::to_string(value));
}

std::string FileNumber(float value) { return MessageNumber(value) + " "; }
std::string FileNumber(std::int64_t value) { return MessageNumber(value) + " "; }

std::string TextBoxNumber(float value) { return value == 0.0f ? "0" : GeneralDigits(value); }
std::string TextBoxNumber(std::int64_t value) { return std::to_string(value); }

double LenientNumber(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  bool digits = false;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos, digits = true;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos, digits = true;
  }
  // A bare sign or point, as in "-." or "+", reads as 0.
  if (!digits) return 0.0;
  std::size_t end = pos;
  // The exponent counts only when a digit follows it, so "1.5e" and "2e+" read as 1.5 and 2.
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t e = pos + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
      while (e < text.size() && text[e] >= '0' && text[e] <= '9') ++e;
      end = e;
    }
  }
  std::string number = text.substr(start, end - start);
  // from_chars takes no plus sign, so "+3.5" must become "3.5".
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  double result = 0.0;
  // If from_chars reports an error, for example a value out of range, result keeps 0.0.
  std::from_chars(number.data(), number.data() + number.size(), result);
  return result;
}

}  // namespace rvx
