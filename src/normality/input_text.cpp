/*
 * Parses trimmed text as a 32-bit integer or a finite double, accepting one leading plus sign, and
 * returns nullopt unless the whole text is consumed.
 */
#include "normality/input_text.h"

#include <charconv>
#include <cmath>

#include "shell/text_utils.h"

namespace tolmex::normality {

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::string_view s = shell::Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Values outside the int32 range set ec and are rejected.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> ParseDotNumber(std::string_view text) {
  std::string_view s = shell::Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double v = 0;
  const auto [ptr, ec] =
      std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // std::from_chars ignores the locale, so the decimal separator is always a dot; infinities and
  // NaN are rejected.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace tolmex::normality
