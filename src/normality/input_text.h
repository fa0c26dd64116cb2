#pragma once
// Readings of the texts typed into the input boxes of the Shapiro-Wilk commands and the
// m0 box of the tests on the mean.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolmex::normality {

// An integer written in decimal (blanks around it allowed, an optional sign), within the
// range of a 32-bit integer; nullopt otherwise.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A finite number with "." as decimal separator, the whole text (blanks around it
// allowed); nullopt otherwise.
std::optional<double> ParseDotNumber(std::string_view text);

}  // namespace tolmex::normality
