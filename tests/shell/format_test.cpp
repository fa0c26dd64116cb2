/*
 * Checks the shell's number formatting. FormatFixed writes a fixed number of decimals
 * right-aligned to a minimum width, and beyond its range it hands off to FormatSci, whose width
 * decides how many mantissa digits fit. FormatGeneral, FormatFix and FormatGeneral17 show at most
 * 15 significant digits and switch to E notation outside a fixed range. The NumberLocale chooses
 * only the decimal mark. Infinities print as +Inf and -Inf, and NaN prints as Nan.
 */
#include "shell/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolmex::shell;

namespace {
const double kInf = std::numeric_limits<double>::infinity();
}

TEST(FormatFixed, Cases) {
  struct Case { double x; int w, d; const char* out; };
  // The width is a minimum, so 123456 at width 3 grows to 8 characters instead of being cut.
  // -0.0004 at two decimals keeps its minus sign, while -0.0 drops it. 1e-40 is too small for the
  // fixed form and comes out in E notation at width 12.
  const Case cases[] = {
      {3.14159, 8, 3, "   3.142"},
      {-0.0004, 6, 2, " -0.00"},
      {123456, 3, 1, "123456.0"},
      {2.5, 4, 0, "   3"},
      {-2.5, 4, 0, "  -3"},
      {0.125, 0, 2, "0.13"},        // half away from zero (0.125 is exact)
      {0.0996, 6, 2, "  0.10"},     // carry into a new digit
      {9.995, 1, 2, "9.99"},        // the double is 9.99499999999999922...
      {0, 5, 2, " 0.00"},
      {-0.0, 5, 1, "  0.0"},
      {1e25, 1, 0, "10000000000000000900000000"},  // the double, to 18 digits
      {123456789012345678901.0, 1, 0, "123456789012345684000"},
      {0.6, 1, 0, "1"},
      {0.4, 1, 0, "0"},
      {1.5, 1, 20, "1.50000000000000000000"},
      {kInf, 6, 2, "  +Inf"},
      {-kInf, 2, 2, "-Inf"},
      {std::nan(""), 5, 1, "  Nan"},
      {1e-40, 12, 4, " 1.000E-0040"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.x, c.w, c.d), c.out) << c.x << ":" << c.w << ":" << c.d;
}

TEST(FormatFixed, SwitchesToScientificBeyondTheRange) {
  // 1e36 and -1e-36 lie past the fixed range, so FormatFixed must give exactly FormatSci's text at
  // the same width. 1e35 is still written in full digits, and 1e-35 is written as zeros.
  EXPECT_EQ(FormatFixed(1e36, 10, 2), FormatSci(1e36, 10));
  EXPECT_EQ(FormatFixed(-1e-36, 10, 2), FormatSci(-1e-36, 10));
  EXPECT_EQ(FormatFixed(1e35, 1, 0), "99999999999999996900000000000000000");
  EXPECT_EQ(FormatFixed(1e-35, 1, 2), "0.00");
}

TEST(FormatSci, Cases) {
  struct Case { double x; int w; const char* out; };
  // At width 10, 1234.5 keeps one decimal (1.2), and at width 12 -0.000123 keeps three. 9.96
  // rounds up to 10, moving the exponent to +0001. Width 3 still gives the ten-character form. At
  // 26 the mantissa holds 17 decimals, and at 28 the two extra places become leading spaces.
  const Case cases[] = {
      {1234.5, 10, " 1.2E+0003"},
      {-0.000123, 12, "-1.230E-0004"},
      {0, 10, " 0.0E+0000"},
      {9.96, 10, " 1.0E+0001"},
      {1.0, 3, " 1.0E+0000"},
      {1.0, 26, " 1.00000000000000000E+0000"},
      {-1.0, 28, "  -1.00000000000000000E+0000"},
      {1e-40, 12, " 1.000E-0040"},
      {kInf, 12, "        +Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSci(c.x, c.w), c.out) << c.x << ":" << c.w;
}

TEST(FormatInt, RightAlignsAndGrows) {
  // The width only pads: -42 at width 2 grows to 3 characters.
  EXPECT_EQ(FormatInt(42, 5), "   42");
  EXPECT_EQ(FormatInt(-42, 2), "-42");
  EXPECT_EQ(FormatInt(0, 0), "0");
}

TEST(FormatGeneral, Cases) {
  struct Case { double x; const char* dot; const char* comma; };
  // 0.1+0.2 prints as 0.3 because only 15 significant digits are shown, and 1/3 gives fifteen 3s.
  // 0.0001 stays fixed while 0.00001234 switches to E. 123456789012345 (15 digits) stays fixed
  // while 1e15 switches.
  const Case cases[] = {
      {0.1 + 0.2, "0.3", "0,3"},
      {3, "3", "3"},
      {-2.5, "-2.5", "-2,5"},
      {0.0001, "0.0001", "0,0001"},
      {0.00001234, "1.234E-5", "1,234E-5"},
      {1e15, "1E15", "1E15"},
      {123456789012345.0, "123456789012345", "123456789012345"},
      {1.0 / 3, "0.333333333333333", "0,333333333333333"},
      {0, "0", "0"},
      {std::nan(""), "Nan", "Nan"},
      {kInf, "+Inf", "+Inf"},
      {-kInf, "-Inf", "-Inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatGeneral(c.x, NumberLocale::Dot()), c.dot) << c.x;
    EXPECT_EQ(FormatGeneral(c.x, NumberLocale::Comma()), c.comma) << c.x;
  }
}

TEST(FormatFix, Cases) {
  struct Case { double x; int d; const char* out; };
  // Digits come from the value cut to 15 significant digits and then padded with zeros to d
  // decimals, so 1/3 at 19 decimals ends in four zeros. When d decimals end first, as for
  // 0.07276547681303054, fewer digits are kept. A result that rounds to zero loses its sign. 17
  // integer digits stay fixed, and 18 switch to the general form.
  const Case cases[] = {
      {0.3125, 14, "0.31250000000000"},
      {2.5, 0, "3"},                 // halves away from zero
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},
      {-1.005, 2, "-1.00"},          // the double is -1.00499999...
      {9.996, 2, "10.00"},           // carry into a new digit
      {0.006, 2, "0.01"},            // first kept digit is the rounding one
      {0.004, 2, "0.00"},
      {-0.0004, 2, "0.00"},          // rounds to zero: no sign
      {0, 3, "0.000"},
      {7, 0, "7"},
      {1.0 / 3, 19, "0.3333333333333330000"},    // 15 significant digits, then zeros
      {0.1, 20, "0.10000000000000000000"},
      {0.07276547681303054, 14, "0.07276547681303"},  // d decimals before 15 digits
      {123456789.123456789, 14, "123456789.12345700000000"},
      {12345678901234567.0, 1, "12345678901234600.0"},  // 17 integer digits: still fixed
      {1e17, 2, "1E17"},             // 18 integer digits: general form
      {-2.5e20, 2, "-2.5E20"},
      {kInf, 2, "+Inf"},
      {-kInf, 2, "-Inf"},
      {std::nan(""), 2, "Nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFix(c.x, c.d, NumberLocale::Dot()), c.out) << c.x << " d=" << c.d;
  // The comma locale changes only the decimal mark, and the general form of 1e17 has no mark to
  // change.
  EXPECT_EQ(FormatFix(1.5, 3, NumberLocale::Comma()), "1,500");
  EXPECT_EQ(FormatFix(1e17, 3, NumberLocale::Comma()), "1E17");
}

TEST(FormatGeneral17, Cases) {
  struct Case { double x; const char* out; };
  // The 15-digit cut turns 0.99999999999999989 into 1. Exponent -5 stays fixed, written in full,
  // while exponent -7 goes to E. Exponent 16 stays fixed, with zeros after the fifteenth digit.
  const Case cases[] = {
      {0, "0"},
      {5, "5"},
      {-0.5, "-0.5"},
      {0.3125, "0.3125"},
      {0.1, "0.1"},                                 // 15 significant digits
      {2.0381397023256847e-17, "2.03813970232568E-17"},
      {0.99999999999999989, "1"},
      {0.0000152587890625, "0.0000152587890625"},   // exponent -5: still fixed
      {9.5367431640625e-07, "9.5367431640625E-7"},  // exponent -7
      {12345678901234567.0, "12345678901234600"},   // exponent 16: fixed, zeros after 15 digits
      {1e17, "1E17"},
      {-2.5e20, "-2.5E20"},
      {kInf, "+Inf"},
      {std::nan(""), "Nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral17(c.x, NumberLocale::Dot()), c.out) << c.x;
  EXPECT_EQ(FormatGeneral17(0.25, NumberLocale::Comma()), "0,25");
}

TEST(FormatInt, PrintfWidths) {
  struct Case { std::int64_t i; int w; const char* out; };
  // As with a printf width, a number longer than the width is never cut: 12345678 at width 7 keeps
  // all eight digits.
  const Case cases[] = {
      {5, 7, "      5"}, {1234567, 7, "1234567"}, {12345678, 7, "12345678"},
      {-3, 9, "       -3"}, {3500000, 9, "  3500000"}, {-2147483647, 9, "-2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatInt(c.i, c.w), c.out) << c.i << ":" << c.w;
}
