/*
 * Turns the text of a field into a double or a 32-bit integer, or nullopt when the whole text is
 * not such a number, and builds the message for a refused text. Both parsers trim blanks and strip
 * one leading '+', because from_chars does not accept it.
 */
#include "shell/plain_number.h"

#include <charconv>
#include <cmath>

#include "shell/text_utils.h"

namespace tolmex::shell {

std::optional<double> PlainReal(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // After one '+' is stripped, a second one is refused, so "++5" is not a number. The
  // 400-character cap bounds the copy made below.
  if (s.empty() || s.front() == '+' || s.size() > 400) return std::nullopt;
  // Only digits, one sign, one decimal mark and an exponent: from_chars would also take
  // "nan"/"inf". The mark becomes "." for from_chars, which ignores the C locale.
  std::string buf(s);
  int marks = 0;
  for (char& c : buf) {
    if (c == ',' || c == '.') {
      c = '.';
      ++marks;
    } else if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  // Counting marks is what refuses "1.000,5" and "1.000.000".
  if (marks > 1) return std::nullopt;
  double v = 0;
  const char* end = buf.data() + buf.size();
  const auto [p, ec] = std::from_chars(buf.data(), end, v, std::chars_format::general);
  // p != end refuses trailing text, as in "1e", where parsing stops before the 'e'. Values out of
  // range fail through ec.
  if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int32_t> PlainInteger(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int32_t v = 0;
  // Parsing stops at a decimal mark or an exponent, and the p check then refuses the text. Values
  // beyond 32 bits fail with result_out_of_range.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string NotANumberMessage(std::string_view field, std::string_view text) {
  std::string m(field);
  m += ": \"";
  m += text;
  m += "\" não é um número (use vírgula ou ponto para os decimais, sem separador de milhares)";
  return m;
}

}  // namespace tolmex::shell
