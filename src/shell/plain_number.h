#pragma once
// The plain numeric conversion of the dialogs: "." as the decimal separator, no thousands
// separators, the whole text (blanks around it allowed). "nan", "inf" and values beyond the
// range of a double are not numbers.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolmex::shell {

std::optional<double> PlainReal(std::string_view text);
// A whole number in the 32-bit range, optionally signed; no decimals, no exponent.
std::optional<std::int32_t> PlainInteger(std::string_view text);

}  // namespace tolmex::shell
