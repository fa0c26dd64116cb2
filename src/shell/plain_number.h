#pragma once
// The numeric conversion of every field and option that holds one number: the whole text
// (blanks around it allowed), an optional sign and exponent, and "," or "." as the decimal
// mark, at most once. There is no thousands separator: "1.000,5", "1,000.5" and "1.000.000"
// are not numbers (a text with two marks is refused rather than guessed). "nan", "inf" and
// values beyond the range of a double are not numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolmex::shell {

std::optional<double> PlainReal(std::string_view text);
// A whole number in the 32-bit range, optionally signed; no decimals, no exponent.
std::optional<std::int32_t> PlainInteger(std::string_view text);

// The message for a field or option whose text is not a number, naming it:
// `Alpha: "1.000,5" não é um número (use vírgula ou ponto para os decimais, sem separador de milhares)`.
std::string NotANumberMessage(std::string_view field, std::string_view text);

}  // namespace tolmex::shell
