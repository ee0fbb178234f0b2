/*
 * Pins the text forms of numbers: the message form puts a blank where a plus sign would go and
 * drops the zero before a decimal point, the file form is the message form plus one trailing
 * blank, and the text-box form has no sign blank; a lenient reader takes the leading number of a
 * text.
 */
#include <gtest/gtest.h>

#include "NumberText.h"

namespace rvx {
namespace {

TEST(NumberText, MessageAndFileForms) {
  struct Case {
    float value;
    const char* message;
  };
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {1.0f, " 1"},
      {-2.0f, "-2"},
      {0.1f, " .1"},
      {1234.5f, " 1234.5"},
      {1.0f / 3, " .3333333"},
      {123456789.0f, " 1.234568E+08"},
      {0.00001f, " 1E-05"},
      {10000.0f, " 10000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageNumber(c.value), c.message) << c.value;
    EXPECT_EQ(FileNumber(c.value), std::string(c.message) + " ") << c.value;
  }
  EXPECT_EQ(MessageNumber(std::int64_t{3}), " 3");
  EXPECT_EQ(MessageNumber(std::int64_t{-12}), "-12");
  EXPECT_EQ(FileNumber(std::int64_t{3}), " 3 ");
}

TEST(NumberText, TextBoxFormHasNoSignBlank) {
  EXPECT_EQ(TextBoxNumber(0.5f), "0.5");
  EXPECT_EQ(TextBoxNumber(-0.5f), "-0.5");
  EXPECT_EQ(TextBoxNumber(-2.0f), "-2");
  EXPECT_EQ(TextBoxNumber(0.0f), "0");
  EXPECT_EQ(TextBoxNumber(std::int64_t{7}), "7");
}

TEST(NumberText, LenientReading) {
  struct Case {
    const char* text;
    double value;
  };
  // Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2,
  // "1e" gives 1, and text with no number gives 0.
  const Case cases[] = {
      {"  1.5", 1.5}, {"2.5 e/A^3", 2.5}, {"-3", -3.0}, {"", 0.0},    {"abc", 0.0},
      {".25x", 0.25}, {"1e3", 1000.0},    {"1e", 1.0},  {"+4.", 4.0}, {"1.2.3", 1.2},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LenientNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace rvx
