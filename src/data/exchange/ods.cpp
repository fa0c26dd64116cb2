#include "data/exchange/ods.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "data/exchange/xml_stream.h"
#include "data/exchange/zip_archive.h"
#include "data/table_convert.h"
#include "shell/text_utils.h"

namespace tolmex::data::exchange {

namespace {

const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";

void AppendEscaped(std::string& out, std::string_view s) {
  for (char c : XmlSafeText(s)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // A carriage return written as is would be read back as a line feed.
      case '\r': out += "&#13;"; break;
      default: out.push_back(c);
    }
  }
}

void AppendStringCell(std::string& out, std::string_view text) {
  out += "<table:table-cell office:value-type=\"string\"><text:p>";
  AppendEscaped(out, text);
  out += "</text:p></table:table-cell>";
}

// ---- reading ----

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Count from a repetition attribute: 1 when missing or not a positive integer.
std::int64_t Repeat(const char** attrs, std::string_view localAttr) {
  for (const char** a = attrs; a[0]; a += 2) {
    if (!IEquals(XmlLocalName(a[0]), localAttr)) continue;
    const char* v = a[1];
    std::int64_t k = 0;
    auto [p, ec] = std::from_chars(v, v + std::strlen(v), k);
    if (ec != std::errc() || *p != '\0' || k < 1) return 1;
    return k;
  }
  return 1;
}

bool IsCell(std::string_view local) {
  return IEquals(local, "table-cell") || IEquals(local, "covered-table-cell");
}

// A cell as the sheet gives it: its text (trimmed), and whether the sheet holds a number or
// a date there.
struct OdsCell {
  std::string text;
  CellKind kind = CellKind::Text;
  double v = 0;
};

// The rows of the first table of the document, in order (also those inside header-row and
// row groups), as texts of their first cell positions with repeated cells expanded. A cell's
// text is its value attribute, or its paragraphs joined by line breaks: text nodes, with the
// space, tab and line-break elements; notes attached to the cell are not part of its text.
// Control characters that XML 1.0 does not allow are dropped, so that what is read can be
// written back.
class OdsRows : public XmlHandler {
 public:
  // Called with each row's index (from 0), cells and repetition. `limit` gives the number of
  // cell positions wanted for a row index.
  std::function<void(std::size_t, std::vector<OdsCell>&, std::int64_t)> onRow;
  std::function<std::size_t(std::size_t)> limit;

  void Start(std::string_view name, const char** attrs) override {
    const std::string_view local = XmlLocalName(name);
    if (state_ == State::Before) {
      if (IEquals(local, "table")) {
        state_ = State::In;
        stack_.push_back({Frame::Container, 0});
      }
      return;
    }
    if (state_ != State::In) return;
    const Frame top = stack_.back();
    Frame next{Frame::Skip, 0};
    switch (top.kind) {
      case Frame::Container:
        if (IEquals(local, "table-row")) {
          next.kind = Frame::Row;
          rowRepeat_ = Repeat(attrs, "number-rows-repeated");
          cells_.clear();
          rowLimit_ = limit(rowIndex_);
        } else if (top.depth < 32 && (IEquals(local, "table-header-rows") ||
                                      IEquals(local, "table-rows") ||
                                      IEquals(local, "table-row-group"))) {
          next = {Frame::Container, top.depth + 1};
        }
        break;
      case Frame::Row:
        if (IsCell(local) && cells_.size() < rowLimit_) {
          next.kind = Frame::Cell;
          cellRepeat_ = Repeat(attrs, "number-columns-repeated");
          cell_.clear();
          firstPara_ = true;
          hasValue_ = false;
          TypeCell(attrs);
        }
        break;
      case Frame::Cell:
        if (hasValue_ || IEquals(local, "annotation")) break;
        // Paragraphs of one cell are its lines.
        if (!firstPara_) cell_.push_back('\n');
        firstPara_ = false;
        next = {Frame::Gather, 0};
        break;
      case Frame::Gather:
        if (IEquals(local, "annotation")) break;
        if (IEquals(local, "s")) {
          cell_.append(static_cast<std::size_t>(std::min<std::int64_t>(Repeat(attrs, "c"), 1000)), ' ');
        } else if (IEquals(local, "tab")) {
          cell_.push_back('\t');
        } else if (IEquals(local, "line-break")) {
          cell_.push_back('\n');
        } else if (top.depth < 64) {
          next = {Frame::Gather, top.depth + 1};
        }
        break;
      case Frame::Skip:
        break;
    }
    stack_.push_back(next);
  }

  void End(std::string_view) override {
    if (state_ != State::In) return;
    const Frame top = stack_.back();
    stack_.pop_back();
    if (top.kind == Frame::Cell) {
      const OdsCell cell{std::string(shell::Trim(XmlSafeText(cell_))), kind_, value_};
      for (std::int64_t k = 0; k < cellRepeat_ && cells_.size() < rowLimit_; ++k) cells_.push_back(cell);
    } else if (top.kind == Frame::Row) {
      onRow(rowIndex_++, cells_, rowRepeat_);
    }
    if (stack_.empty()) state_ = State::After;
  }

  void Text(std::string_view text) override {
    if (state_ != State::In || hasValue_) return;
    const Frame::Kind k = stack_.back().kind;
    if (k == Frame::Gather || (k == Frame::Cell && !shell::Trim(text).empty())) cell_ += text;
  }

  std::size_t RowCount() const { return rowIndex_; }

 private:
  enum class State { Before, In, After };
  struct Frame {
    enum Kind { Container, Row, Cell, Gather, Skip } kind;
    int depth;  // group nesting of a container; text nesting of a gathering element
  };
  State state_ = State::Before;
  std::vector<Frame> stack_;
  std::size_t rowIndex_ = 0, rowLimit_ = 0;
  std::int64_t rowRepeat_ = 1, cellRepeat_ = 1;
  std::vector<OdsCell> cells_;
  std::string cell_;
  bool firstPara_ = true, hasValue_ = false;
  CellKind kind_ = CellKind::Text;  // what the cell's attributes say it holds
  double value_ = 0;

  // The cell's text from its value attribute, and its kind from its value type: a number
  // (float, percentage, currency or no type with a value) or a date.
  void TypeCell(const char** attrs) {
    kind_ = CellKind::Text;
    value_ = 0;
    std::string_view type, value, date;
    bool typed = false;
    for (const char** a = attrs; a[0]; a += 2) {
      const std::string_view local = XmlLocalName(a[0]);
      if (local == "value-type") type = a[1], typed = true;
      else if (local == "value") value = a[1], hasValue_ = true;
      else if (local == "date-value") date = a[1];
    }
    if (hasValue_) cell_ = value;
    if (type == "date") {
      if (!date.empty())
        if (auto serial = ParseDateText(date)) kind_ = CellKind::Date, value_ = *serial;
    } else if (!typed || type == "float" || type == "percentage" || type == "currency") {
      if (hasValue_)
        if (auto num = ParseDotNumber(shell::Trim(value))) kind_ = CellKind::Number, value_ = *num;
    }
  }
};

}  // namespace

std::string BuildOdsContent(const DataTable& table) {
  const int cols = table.FieldCount();
  bool dates = false;
  for (int c = 0; c < cols; ++c) dates = dates || table.DataType(c) == FieldType::ftDateTime;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
  if (dates) {
    // Date cells carry a date style (day/month/year, with the time of day where a column
    // has one), so that spreadsheets show dates and not day numbers.
    out +=
        " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
        " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\"";
  }
  out += " office:version=\"1.2\">";
  if (dates) {
    const char* dmy =
        "<number:day number:style=\"long\"/><number:text>/</number:text>"
        "<number:month number:style=\"long\"/><number:text>/</number:text>"
        "<number:year number:style=\"long\"/>";
    out += "<office:automatic-styles><number:date-style style:name=\"N1\">";
    out += dmy;
    out += "</number:date-style><number:date-style style:name=\"N2\">";
    out += dmy;
    out +=
        "<number:text> </number:text><number:hours number:style=\"long\"/>"
        "<number:text>:</number:text><number:minutes number:style=\"long\"/>"
        "<number:text>:</number:text><number:seconds number:style=\"long\"/>"
        "</number:date-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "</office:automatic-styles>";
  }
  out += "<office:body><office:spreadsheet><table:table table:name=\"Dados\">";
  out += "<table:table-row>";
  for (int c = 0; c < cols; ++c) AppendStringCell(out, table.FieldName(c));
  out += "</table:table-row>";
  const int rows = table.Active() ? table.RecordCount() : 0;
  // A date column carries the time of day when some cell has one.
  std::vector<bool> withTime(static_cast<std::size_t>(cols), false);
  for (int c = 0; c < cols; ++c) withTime[c] = DateColumnHasTime(table, c);
  for (int r = 0; r < rows; ++r) {
    out += "<table:table-row>";
    for (int c = 0; c < cols; ++c) {
      // A text column stays text: "0123" is a code, not the number 123.
      if (table.DataType(c) == FieldType::ftString) {
        AppendStringCell(out, table.GetString(r, c));
        continue;
      }
      // A date goes as a date cell (with its time of day), its text the date as the grid
      // shows it.
      if (table.DataType(c) == FieldType::ftDateTime && !table.IsNull(r, c)) {
        if (auto p = SplitDateSerial(table.GetFloat(r, c))) {
          char iso[40];
          std::snprintf(iso, sizeof iso, "%04d-%02d-%02dT%02d:%02d:%02d", p->year, p->month,
                        p->day, p->hour, p->minute, p->second);
          out += withTime[c] ? "<table:table-cell table:style-name=\"ce2\""
                             : "<table:table-cell table:style-name=\"ce1\"";
          out += " office:value-type=\"date\" office:date-value=\"";
          out += iso;
          out += "\"><text:p>";
          out += FormatDateSerial(table.GetFloat(r, c), withTime[c]);
          out += "</text:p></table:table-cell>";
          continue;
        }
      }
      const std::string t = table.AsString(r, c);
      const std::string v = ReplaceAll(t, ',', '.');
      if (ParseDotNumber(v)) {
        out += "<table:table-cell office:value-type=\"float\" office:value=\"";
        out += v;
        out += "\"><text:p>";
        out += t;
        out += "</text:p></table:table-cell>";
      } else {
        AppendStringCell(out, t);
      }
    }
    out += "</table:table-row>";
  }
  out += "</table:table></office:spreadsheet></office:body></office:document-content>";
  return out;
}

std::string WriteOds(const DataTable& table) {
  std::vector<ZipEntry> entries;
  entries.push_back({"mimetype", kMime, false});
  entries.push_back({"content.xml", BuildOdsContent(table), true});
  entries.push_back(
      {"META-INF/manifest.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
       "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
       "<manifest:file-entry manifest:full-path=\"/\" "
       "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
       "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
       "</manifest:manifest>",
       true});
  return WriteZip(entries);
}

namespace {

// Reads the sheet as its XML arrives: `feed` hands the document to the stream.
ImportResult ReadOdsStream(const std::function<void(XmlStream&)>& feed, const ImportLimits& limits) {
  ImportResult result;
  TableBuilder b(limits);
  std::vector<std::string> names;
  bool noTable = false;
  std::int64_t totalRows = 0;
  OdsRows rows;
  rows.limit = [&](std::size_t r) {
    return r == 0 ? static_cast<std::size_t>(kMaxColumns) + 1 : names.size();
  };
  rows.onRow = [&](std::size_t r, std::vector<OdsCell>& cells, std::int64_t rep) {
    if (noTable) return;
    if (r == 0) {
      // Header: the names up to the first empty one; an empty first name gets a name.
      for (const OdsCell& h : cells) {
        if (h.text.empty() && !names.empty()) break;
        names.push_back(h.text.empty() ? "Coluna" + std::to_string(names.size() + 1) : h.text);
      }
      if (names.empty()) noTable = true;
      if (names.size() > static_cast<std::size_t>(limits.columns)) ThrowTooManyColumns(limits.columns);
      // A column is numeric when the sheet holds numbers in all its cells (dates when dates).
      for (const std::string& name : names) b.AddAutoColumn(name, 50);
      return;
    }
    bool any = false;
    for (const OdsCell& c : cells) any = any || !c.text.empty() || c.kind != CellKind::Text;
    if (!any) {
      b.EmptyRows(rep);
      return;
    }
    // Equal neighbouring rows are written as one repeated row; the whole repetition is checked
    // against the limits before it is expanded.
    std::uint64_t rowText = 0;
    for (const OdsCell& c : cells)
      if (c.kind == CellKind::Text) rowText += c.text.size();
    const auto repeats = static_cast<std::uint64_t>(rep);
    b.ExpectRows(rep, rowText == 0 ? 0
                      : repeats > UINT64_MAX / rowText ? UINT64_MAX
                                                        : repeats * rowText);
    totalRows += rep;
    if (totalRows > kMaxSheetRows)
      throw DataError("a planilha passa do limite de " + std::to_string(kMaxSheetRows) + " linhas.");
    for (std::int64_t k = 0; k < rep; ++k) {
      b.BeginRow();
      // Numbers and dates of a column that turns text are written in one format.
      for (std::size_t i = 0; i < cells.size(); ++i)
        b.SetCell(static_cast<int>(i), cells[i].kind, cells[i].v,
                  cells[i].kind == CellKind::Text ? std::string_view(cells[i].text)
                                                  : std::string_view());
      b.EndRow();
    }
  };
  XmlStream xml(rows, "o conteúdo da planilha não é um XML válido (");
  feed(xml);
  xml.Finish();
  if (rows.RowCount() == 0 || noTable) return result;
  result.read = true;
  result.table = b.Build();
  result.emptied = b.EmptiedCells();
  result.emptyRows = b.EmptyRowsDropped();
  result.message = "ODS Importado!";
  return result;
}

}  // namespace

ImportResult ReadOds(std::string_view bytes, const ImportLimits& limits) {
  ZipReader zip(bytes);
  if (!zip.Has("content.xml")) return {};
  return ReadOdsStream(
      [&](XmlStream& xml) {
        zip.ReadPieces("content.xml", kMaxSheetXmlBytes,
                       [&](const char* p, std::size_t n) { xml.Feed(p, n); });
      },
      limits);
}

ImportResult ReadOdsContent(std::string_view text, const ImportLimits& limits) {
  return ReadOdsStream([&](XmlStream& xml) { xml.Feed(text.data(), text.size()); }, limits);
}

}  // namespace tolmex::data::exchange
