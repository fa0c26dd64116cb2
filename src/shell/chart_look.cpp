/*
 * Parses the size edit: a trimmed text that is not wholly an integer returns the current size
 * ("1a" gives "12" by default); "150" comes back unchanged and unapplied.
 */
#include "shell/chart_look.h"

#include <charconv>

#include "shell/text_utils.h"

namespace tolmex::shell {

std::string ChartLook::EnterLabelSize(std::string_view text) {
  const std::string_view s = Trim(text);
  int v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::to_string(labelSize);
  if (v >= 1 && v <= 100) labelSize = v;
  return std::string(text);
}

}  // namespace tolmex::shell
