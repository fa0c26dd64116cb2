/*
 * Checks how typed numbers are read. PlainReal accepts surrounding spaces, one leading sign, an
 * exponent and either a point or a comma as the decimal mark. It gives no value for blank text,
 * nan, infinities, values beyond double, hex and thousands grouping. PlainInteger accepts only
 * whole int32 numerals, and NotANumberMessage puts the field's name before the refused text.
 */
#include "shell/plain_number.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tolmex::shell;

TEST(PlainReal, Cases) {
  struct Case { const char* text; std::optional<double> value; };
  // A single comma or point is the decimal mark. Two marks of any kind, as in 1.000,5 or 1,000.5,
  // are refused rather than read as grouping. 1e400 overflows double and is refused.
  const Case cases[] = {
      {"2.5", 2.5}, {" 2.5 ", 2.5}, {"+3", 3}, {"-1e-3", -1e-3}, {".5", 0.5}, {"1E2", 100},
      {"", std::nullopt}, {"   ", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
      {"-inf", std::nullopt}, {"1e400", std::nullopt}, {"1,5", 1.5}, {" -0,95 ", -0.95},
      {",5", 0.5}, {"3,0", 3.0}, {"1,5e-3", 1.5e-3}, {"1.000,5", std::nullopt},
      {"1,000.5", std::nullopt}, {"1.000.000", std::nullopt}, {"1,,5", std::nullopt},
      {",", std::nullopt}, {"1 000", std::nullopt}, {"1.5.2", std::nullopt}, {"0x10", std::nullopt}, {"++1", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(PlainInteger, Cases) {
  struct Case { const char* text; std::optional<std::int32_t> value; };
  const Case cases[] = {
      {"12", 12}, {" 7 ", 7}, {"-4", -4}, {"+9", 9}, {"2147483647", 2147483647},
      {"2147483648", std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt},
      {"", std::nullopt}, {"nan", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(PlainReal, MessageNamesTheField) {
  EXPECT_EQ(NotANumberMessage("--alfa", "1.000,5"),
            "--alfa: \"1.000,5\" não é um número (use vírgula ou ponto para os decimais, sem "
            "separador de milhares)");
}
