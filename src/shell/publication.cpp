/*
 * Renders publication tables as report text, HTML, tab-separated text and RTF. It also keeps the
 * one spreadsheet writer for the process, which another subsystem installs. Widths and padding
 * count characters with Utf8Length rather than bytes, so accented cells line up. Rows may have
 * different lengths, and each renderer walks the cells each row has. PlainColumn gives text levels
 * their codes, and PlainTable takes its row count from its first column.
 */
#include "shell/publication.h"

#include <algorithm>

#include "shell/text_utils.h"

namespace tolmex::shell {

namespace {

// Each width is the longest cell of that column across all rows. A longer row grows the vector,
// and shorter rows leave the later widths alone.
std::vector<std::size_t> ColumnWidths(const PublicationTable& t) {
  std::vector<std::size_t> w;
  for (const auto& row : t.rows) {
    if (w.size() < row.size()) w.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) w[c] = std::max(w[c], Utf8Length(row[c]));
  }
  return w;
}

std::string Pad(const std::string& s, std::size_t width, bool left) {
  const std::size_t n = Utf8Length(s);
  // A cell as wide as its column or wider is returned whole, never cut.
  if (n >= width) return s;
  const std::string fill(width - n, ' ');
  return left ? s + fill : fill + s;
}

// Only markup characters are escaped. Other bytes, UTF-8 included, pass through, since the page
// declares utf-8.
std::string HtmlEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// UTF-8 text as RTF: ASCII as is (with \ { } escaped), the rest as \uN? escapes.
std::string RtfEscaped(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    char32_t cp = 0xFFFD;
    int len = 1;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      cp = b0 & 0x07;
    }
    // A sequence cut short at the end of the text is read as a single byte, so the loop never
    // reads past the end.
    if (i + static_cast<std::size_t>(len) > s.size()) len = 1;
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    if (cp < 0x80) {
      // Control characters, including tabs and line breaks, are dropped.
      if (cp < 0x20) continue;
      if (cp == '\\' || cp == '{' || cp == '}') out += '\\';
      out += static_cast<char>(cp);
    } else if (cp > 0xFFFF) {
      out += "?";
    } else {
      long v = static_cast<long>(cp);
      if (v > 32767) v -= 65536;
      out += "\\u" + std::to_string(v) + "?";
    }
  }
  return out;
}

}  // namespace

std::string PublicationTableText(const PublicationTable& t) {
  const auto w = ColumnWidths(t);
  std::size_t total = 0;
  // The total counts a three-space gap before each column but the first. The rule is at least 20
  // dashes long.
  for (std::size_t c = 0; c < w.size(); ++c) total += w[c] + (c ? 3 : 0);
  const std::string rule(std::max<std::size_t>(total, 20), '-');
  std::string out;
  if (!t.title.empty()) out += t.title + "\r\n";
  out += rule + "\r\n";
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
      if (c) line += "   ";
      line += Pad(t.rows[r][c], w[c], c == 0);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\r\n";
    // With headerRows 1, the inner rule follows the first row. A value of 0, or one beyond the row
    // count, gives no inner rule.
    if (static_cast<int>(r) + 1 == t.headerRows) out += rule + "\r\n";
  }
  out += rule + "\r\n";
  // The footnote wrapped at the words to the report's 80 columns (or the table's width).
  const std::size_t width = std::max<std::size_t>(rule.size(), 80);
  std::string line;
  std::size_t start = 0;
  // Words are split at spaces, and each line holds as many as fit. A word wider than `width` gets
  // a line of its own and is not broken.
  while (start < t.footnote.size()) {
    std::size_t end = t.footnote.find(' ', start);
    if (end == std::string::npos) end = t.footnote.size();
    const std::string word = t.footnote.substr(start, end - start);
    if (!line.empty() && Utf8Length(line) + 1 + Utf8Length(word) > width) {
      out += line + "\r\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    start = end + 1;
  }
  if (!line.empty()) out += line + "\r\n";
  return out;
}

std::string PublicationTablesHtml(const std::vector<PublicationTable>& tables) {
  std::string out = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  for (const auto& t : tables) {
    if (!t.title.empty()) out += "<p><b>" + HtmlEscaped(t.title) + "</b></p>\n";
    out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      // Heading rows use th cells, the others td.
      const bool head = static_cast<int>(r) < t.headerRows;
      out += "<tr>";
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
        const char* tag = head ? "th" : "td";
        out += std::string("<") + tag + (c ? " align=\"right\"" : " align=\"left\"") + ">" +
               HtmlEscaped(t.rows[r][c]) + "</" + tag + ">";
      }
      out += "</tr>\n";
    }
    out += "</table>\n";
    if (!t.footnote.empty()) out += "<p>" + HtmlEscaped(t.footnote) + "</p>\n";
  }
  out += "</body></html>\n";
  return out;
}

std::string PublicationTablesTsv(const std::vector<PublicationTable>& tables) {
  std::string out;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& t = tables[i];
    if (i) out += "\n";
    if (!t.title.empty()) out += t.title + "\n";
    for (const auto& row : t.rows) {
      for (std::size_t c = 0; c < row.size(); ++c) {
        if (c) out += '\t';
        out += row[c];
      }
      out += "\n";
    }
    if (!t.footnote.empty()) out += t.footnote + "\n";
  }
  return out;
}

std::string PublicationTablesRtf(const std::vector<PublicationTable>& tables) {
  std::string out;
  // \cellx takes each cell's cumulative right edge, so the third cell ends at 2800 + 1500 + 1500 =
  // 5800.
  constexpr int kFirstColumn = 2800, kColumn = 1500;  // twips
  for (const auto& t : tables) {
    out += "\\pard\\plain\\f0\\fs20\\par\n";
    if (!t.title.empty()) out += "\\pard\\plain\\f0\\fs20\\b " + RtfEscaped(t.title) + "\\b0\\par\n";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const bool head = static_cast<int>(r) < t.headerRows;
      out += "\\trowd\\trgaph70\\trleft0";
      int right = 0;
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
        right += c ? kColumn : kFirstColumn;
        // Every heading cell gets a top border. The last heading row and the last row get a bottom
        // border.
        if (head) out += "\\clbrdrt\\brdrs\\brdrw10";
        if (static_cast<int>(r) + 1 == t.headerRows || r + 1 == t.rows.size())
          out += "\\clbrdrb\\brdrs\\brdrw10";
        out += "\\cellx" + std::to_string(right);
      }
      out += "\n";
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
        out += std::string("\\pard\\intbl\\plain\\f0\\fs20") + (c ? "\\qr " : "\\ql ");
        out += RtfEscaped(t.rows[r][c]) + "\\cell\n";
      }
      out += "\\row\n";
    }
    // The footnote is set in 9-point type, since \fs counts half-points.
    out += "\\pard\\plain\\f0\\fs18 " + RtfEscaped(t.footnote) + "\\par\n";
  }
  return out;
}

// The search runs from the end. A known text returns its index; a new one is appended. With levels
// {"A","B"}, Code("C") gives 2 and Code("A") gives 0.
std::int32_t PlainColumn::Code(const std::string& level) {
  for (std::size_t i = levels.size(); i-- > 0;)
    if (levels[i] == level) return static_cast<std::int32_t>(i);
  levels.push_back(level);
  return static_cast<std::int32_t>(levels.size() - 1);
}

std::size_t PlainTable::rows() const {
  // Only the first column is consulted: its codes when it holds text, its numbers otherwise.
  if (columns.empty()) return 0;
  const PlainColumn& c = columns.front();
  return c.text() ? c.codes.size() : c.numbers.size();
}

namespace {
PlainTableWriter& Writer() {
  // A function-local static, built on first use. It stays an empty std::function until
  // SetPlainTableWriter is called, and calling it empty throws std::bad_function_call.
  static PlainTableWriter writer;
  return writer;
}
}  // namespace

void SetPlainTableWriter(PlainTableWriter writer) { Writer() = std::move(writer); }
const PlainTableWriter& GetPlainTableWriter() { return Writer(); }

std::string WithPublicationTables(std::string rtf, const std::vector<PublicationTable>& tables) {
  if (tables.empty()) return rtf;
  // The tables go before the last '}' in the text. A text without one is returned unchanged.
  const std::size_t end = rtf.rfind('}');
  if (end == std::string::npos) return rtf;
  rtf.insert(end, PublicationTablesRtf(tables));
  return rtf;
}

}  // namespace tolmex::shell
