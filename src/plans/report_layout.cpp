/*
 * Lays out plan tables as fixed-width text. AppendNumber writes each cell right-aligned to its
 * width. AppendRuledTable writes the rows under a heading, puts a rule line after each row, and
 * repeats the heading as the line counter reaches multiples of 30.
 */
#include "plans/report_layout.h"

#include <cmath>

#include "data/data_table.h"
#include "shell/format.h"

namespace tolmex::plans {

const std::string& RuleLine() {
  static const std::string rule(80, '-');
  return rule;
}

namespace {
// x:w:0. The cells of a plan hold whole numbers, written here without the general
// formatter's digit extraction; anything else goes through FormatFixed.
void AppendNumber(std::string& out, double x, int w) {
  // Whole numbers below 1e15 in magnitude take this path. The digits are collected in reverse: -42
  // with w = 5 gives buf "24-", then two blanks and "-42". A value wider than w is not cut.
  if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15) {
    char buf[24];
    int len = 0;
    long long v = static_cast<long long>(x);
    const bool neg = v < 0;
    // Negating through unsigned arithmetic avoids overflow on the most negative value.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
      buf[len++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (neg) buf[len++] = '-';
    for (int i = len; i < w; ++i) out.push_back(' ');
    while (len > 0) out.push_back(buf[--len]);
    return;
  }
  out += shell::FormatFixed(x, w, 0);
}
}  // namespace

void AppendRuledTable(std::string& out, const data::DataTable& table,
                      const std::vector<int>& widths, const std::string& heading,
                      const std::string& cells) {
  out += heading;
  const int rows = table.RecordCount();
  const int cols = static_cast<int>(widths.size());
  // The reserve is only an estimate per row: the cells text, about 90 characters for the rule and
  // line ends, and up to 8 characters per column.
  out.reserve(out.size() + static_cast<std::size_t>(rows) *
                               (cells.size() + 90 + static_cast<std::size_t>(cols) * 8));
  int counter = 15;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      AppendNumber(out, table.GetFloat(r, c), widths[static_cast<std::size_t>(c)]);
      out.push_back(' ');
    }
    out += cells;
    out += "\r\n";
    out += RuleLine();
    out += "\r\n";
    ++counter;
    // The r + 1 < rows test keeps a repeated heading from trailing the last row.
    if (counter % 30 == 0 && r + 1 < rows) {
      counter = 0;
      out += "\r\n\r\n";
      out += heading;
    }
  }
}

}  // namespace tolmex::plans
