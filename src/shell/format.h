#pragma once
// The report number formatters. Every number in a report is written by one of these.
#include <cstdint>
#include <string>

#include "shell/number_locale.h"

namespace tolmex::shell {

// x:w:d — fixed point with d decimals right-aligned in w characters (the field grows).
std::string FormatFixed(double x, int w, int d);
// x:w — scientific form in max(w, 10) characters.
std::string FormatSci(double x, int w);
// i:w — integer right-aligned in w characters (the field grows).
std::string FormatInt(std::int64_t i, int w);
// Shortest general form with up to 15 significant digits, locale decimal separator.
std::string FormatGeneral(double x, const NumberLocale& locale = CurrentNumberLocale());
// The calculators' fixed form: x rounded to d decimals and to at most 15 significant digits
// (zeros after them), exactly d decimals, no padding, locale decimal separator; the general
// form when the integer part has more than 17 digits.
std::string FormatFix(double x, int d, const NumberLocale& locale = CurrentNumberLocale());
// The calculators' general form: at most 15 significant digits (zeros after them in fixed
// notation), fixed notation unless the decimal exponent is below -5 or at least 17.
std::string FormatGeneral17(double x, const NumberLocale& locale = CurrentNumberLocale());

}  // namespace tolmex::shell
