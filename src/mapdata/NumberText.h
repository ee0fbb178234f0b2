// Every place where a number becomes text goes through here, in one of three forms.
#pragma once

#include <cstdint>
#include <string>

namespace rvx {

// Message form, for labels, captions and messages: a blank in place of the sign of a
// non-negative number, a minus otherwise, then the digits; no 0 before the decimal point of a
// magnitude below 1. Floats keep at most 7 significant digits. Examples: " .5", "-.25", " 3".
std::string MessageNumber(float value);
std::string MessageNumber(std::int64_t value);

// File form, for the peak file and the POV-Ray scene: the message form plus one trailing blank.
std::string FileNumber(float value);
std::string FileNumber(std::int64_t value);

// Text-box form: the plain shortest form with at most 7 significant digits, no sign blank,
// with the leading 0 ("0.5", "-2", "1234.5").
std::string TextBoxNumber(float value);
std::string TextBoxNumber(std::int64_t value);

// Lenient number reading for data files and text boxes: leading blanks skipped, the longest
// leading decimal number taken (optional sign, digits, ".", exponent), 0 when there is none.
double LenientNumber(const std::string& text);

}  // namespace rvx
