/*
 * Writes a DataTable as a one-sheet XLSX workbook through libxlsxwriter, and reads the first
 * worksheet of an XLSX package back into a table. Writing goes to a temporary file beside the
 * target while standard error is silenced, and the temporary replaces the target only after the
 * workbook closes without error. Reading parses workbook.xml, its relationships and the styles
 * with pugixml to find the first sheet, the shared strings and the date styles. The shared strings
 * and the sheet's cells are then streamed through XmlStream handlers into a Sheet's text pool and
 * compact Cell records, which are sorted, framed to the used range and fed row by row to a
 * TableBuilder, the first row giving the column names.
 */
#include "data/exchange/xlsx.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <pugixml.hpp>

#include "data/exchange/xml_stream.h"
#include "data/exchange/zip_archive.h"
#include "shell/file_io.h"
#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::data::exchange {

namespace {

// ---- writing ----

constexpr std::size_t kMaxCellText = 32767;  // the longest text an Excel cell holds

// Portuguese text of a libxlsxwriter error.
std::string LxwText(lxw_error err) {
  // The ZIP-level failures share one message; any code not listed is reported by its number.
  switch (err) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "memória insuficiente";
    case LXW_ERROR_CREATING_XLSX_FILE: return "não foi possível criar o arquivo";
    case LXW_ERROR_CREATING_TMPFILE: return "não foi possível criar um arquivo temporário";
    case LXW_ERROR_READING_TMPFILE: return "não foi possível ler um arquivo temporário";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return "falha ao gravar o arquivo compactado (disco cheio?)";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return "texto longo demais para uma célula";
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return "linha ou coluna fora dos limites da planilha";
    default: return "erro " + std::to_string(static_cast<int>(err)) + " da biblioteca de planilhas";
  }
}

// libxlsxwriter writes its own "[ERROR]" lines to standard error; the program reports its
// errors in Portuguese instead, so standard error is set aside while the library works.
class QuietStandardError {
 public:
  // Flushes first so that output buffered before the redirect is not lost into /dev/null.
  QuietStandardError() {
    std::fflush(stderr);
    // If dup fails, saved_ stays negative: descriptor 2 is never redirected and the destructor
    // leaves it alone.
    saved_ = ::dup(2);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    // Flushes what was written while descriptor 2 pointed at /dev/null before the saved descriptor
    // is put back.
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Owns the lxw_workbook. Close() finishes the file and turns a failure into a DataError, while the
// destructor closes a workbook left open when an exception ends the writing early.
class Workbook {
 public:
  explicit Workbook(const std::string& path) {
    lxw_workbook_options opt{};
    // In constant-memory mode the library flushes each row as the next begins, so rows must be
    // written in ascending order, as WriteXlsx does. ZIP64 lets the package pass the 4 GB ZIP
    // limit.
    opt.constant_memory = LXW_TRUE;
    opt.use_zip64 = LXW_TRUE;
    wb_ = workbook_new_opt(path.c_str(), &opt);
    if (!wb_) throw DataError("não foi possível criar a pasta de trabalho.");
  }
  ~Workbook() {
    if (wb_) workbook_close(wb_);  // after an error: releases memory; the file is removed
  }
  lxw_workbook* get() { return wb_; }
  void Close() {
    lxw_error err = workbook_close(wb_);
    // Cleared before the check, so that after a failing close the destructor does not close the
    // workbook a second time.
    wb_ = nullptr;
    if (err != LXW_NO_ERROR)
      throw DataError("erro ao gravar a pasta de trabalho: " + LxwText(err) + ".");
  }

 private:
  lxw_workbook* wb_ = nullptr;
};

// Every library call in WriteXlsx is wrapped in this, so any error ends the export as a DataError
// with the Portuguese text.
void Check(lxw_error err) {
  if (err != LXW_NO_ERROR)
    throw DataError("erro ao gravar a pasta de trabalho: " + LxwText(err) + ".");
}

// ---- reading ----

std::string_view LocalName(const char* qualified) {
  // Drops a namespace prefix: "x:row" gives "row"; a name without a colon comes back as is.
  std::string_view n(qualified);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool Is(const pugi::xml_node& n, std::string_view local) {
  return n.type() == pugi::node_element && LocalName(n.name()) == local;
}

// Returns an empty node when no child matches. pugixml's empty node answers further Child or Attr
// calls with empty results, which lets ReadXlsx chain them without checks.
pugi::xml_node Child(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (Is(c, local)) return c;
  return {};
}

// Matches attributes by local name, so "r:id" is found as "id"; nullptr when absent.
const char* Attr(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
    if (LocalName(a.name()) == local) return a.value();
  return nullptr;
}

// The text is checked with CheckXmlTreeFits before pugixml builds the tree. parse_ws_pcdata keeps
// text nodes that hold only whitespace.
void Parse(pugi::xml_document& doc, const std::string& xml, const std::string& part) {
  CheckXmlTreeFits(xml);
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!r)
    throw DataError("a parte \"" + part + "\" da pasta de trabalho não é um XML válido (" +
                    r.description() + ").");
}

// Text of <t> elements of a string item (runs included, phonetic hints left out).
void ItemText(const pugi::xml_node& n, std::string& out) {
  // Recursing into <r> runs gathers rich text's <t> pieces in order; other children, such as
  // phonetic runs, are passed over.
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (Is(c, "t")) {
      for (pugi::xml_node t = c.first_child(); t; t = t.next_sibling())
        if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) out += t.value();
    } else if (Is(c, "r")) {
      ItemText(c, out);
    }
  }
}

// -1 for anything that is not a hex digit; callers test for it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of a cell as the workbook means it: "_xHHHH_" stands for the character U+HHHH (how
// workbooks carry control characters and line ends; a literal "_x" is written "_x005F_x"), and
// control characters that XML cannot hold are dropped, as the ODS reader does.
std::string CellText(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // An escape takes seven characters: '_', 'x', four hex digits and '_', so i + 6 must lie
    // inside the text.
    if (raw[i] == '_' && i + 6 < raw.size() && raw[i + 1] == 'x' && raw[i + 6] == '_') {
      int code = 0;
      bool hex = true;
      // The loop stops at the first non-hex digit; code may then have taken in -1, but it is not
      // used.
      for (std::size_t k = 2; k < 6 && hex; ++k) {
        const int d = HexDigit(raw[i + k]);
        hex = d >= 0;
        code = code * 16 + d;
      }
      // Surrogate codes cannot stand alone in UTF-8, so such an escape stays literal text. Four
      // digits cap the code at 0xFFFF, so three bytes are enough. Example: "_x00E9_" gives 0xE9,
      // written as 0xC0|3 = 0xC3 and 0x80|0x29 = 0xA9; "_x000D_" gives the single byte 13.
      if (hex && !(code >= 0xD800 && code <= 0xDFFF)) {
        if (code < 0x80) {
          out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
          out.push_back(static_cast<char>(0xC0 | (code >> 6)));
          out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
          out.push_back(static_cast<char>(0xE0 | (code >> 12)));
          out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
          out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        // Passes the rest of the escape; the loop's ++i then steps over the closing underscore.
        i += 6;
        continue;
      }
    }
    out.push_back(raw[i]);
  }
  return XmlSafeText(out);
}

// A text for the writer: a "_x" that could be read as an escape is itself escaped ("_x005F_"),
// which the library does not do.
std::string EscapedForSheet(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Example: "a_x0041_" becomes "a_x005F_x0041_". CellText reads "_x005F_" as '_' and keeps
    // "x0041_" as it stands, giving back "a_x0041_" rather than "aA".
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_' &&
        HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0 && HexDigit(text[i + 4]) >= 0 &&
        HexDigit(text[i + 5]) >= 0) {
      out += "_x005F_";
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

// A part named by a relationship target, relative to the folder of `base`.
std::string ResolveTarget(const std::string& baseFolder, std::string target) {
  // A leading slash names a path from the package root, returned without the slash. Otherwise the
  // target is joined to the base folder and folded: base "xl/" with "../docProps/a.xml" gives
  // "docProps/a.xml", and with "worksheets/./sheet1.xml" gives "xl/worksheets/sheet1.xml".
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = baseFolder + target;
  // Fold "x/../" segments.
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= lets the segment after the last slash be taken; start passes the size only after it.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string seg = path.substr(start, slash - start);
    if (seg == "..") {
      // A ".." with nothing to fold is ignored, so the path never climbs above the package root.
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// "B12" -> column 2, row 12 (1-based); false when it is not a cell reference in range.
bool ParseRef(const char* ref, int& col, int& row) {
  // The letters form a base-26 count with no zero digit: "B" is 2, "AA" is 26 + 1 = 27, "AB" is
  // 28. Setting bit 0x20 accepts lower case. The column is checked after each letter and the row
  // after each digit, so neither can overflow an int. "12", "B", "B0" and "B12x" give false.
  col = 0;
  row = 0;
  const char* p = ref;
  while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
    col = col * 26 + ((*p | 0x20) - 'a' + 1);
    if (col > kMaxColumns) return false;
    ++p;
  }
  if (p == ref) return false;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') {
    row = row * 10 + (*p - '0');
    if (row > kMaxSheetRows) return false;
    ++p;
  }
  return p != digits && *p == '\0' && row >= 1;
}

// Spaces around the digits are trimmed. A null, empty or partly numeric text gives false. Negative
// values parse, so callers check the sign themselves.
bool ParseIndex(const char* s, std::int64_t& out) {
  if (!s) return false;
  std::string_view v = shell::Trim(s);
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && p == v.data() + v.size();
}

enum class Kind : std::uint8_t { Number, Date, Text, Bool };

// 16 bytes: a sheet may hold tens of millions.
struct Cell {
  double num;  // Number, Date (our day serial), Bool (0 or 1); Text: index into the pool
  std::int32_t row;
  std::int16_t col;  // up to kMaxColumns
  Kind kind;
  // Reads num back as a pool index. EndCell stops the pool below UINT32_MAX / 2 entries, and a
  // double holds any such index exactly.
  std::size_t text() const { return static_cast<std::size_t>(num); }
};
static_assert(kMaxColumns <= INT16_MAX);

// The pool starts with the shared strings, so a shared-string index is also a pool index. Inline,
// formula, error and unparsed date texts are added after them.
struct Sheet {
  std::vector<std::string> pool;  // shared strings, then inline and formula texts
  std::deque<Cell> cells;         // grows without copying (a sheet may hold millions)
};

// Converts a workbook day number to the program's day serial. The 1904 system is shifted by 1462
// days. In the 1900 system, serials from 1 up to 60 are moved up one day (1 becomes 2, 60 becomes
// 61), from 61 on they are kept, and those below 1, times of day only, are left as they are.
double FromExcelSerial(double v, bool date1904) {
  if (date1904) return v + 1462.0;
  // Day 60 of the 1900 system is the nonexistent 29 February 1900.
  if (v >= 1.0 && v < 61.0) return v + 1.0;
  return v;
}

// Booleans take the Portuguese spreadsheet words. A date with a fractional serial is formatted
// with its time of day. When FormatDateSerial gives an empty text, the serial is shown as a number
// in the locale's general format.
std::string CellTextOf(const Cell& c, const Sheet& s, const shell::NumberLocale& locale) {
  switch (c.kind) {
    case Kind::Text: return s.pool[c.text()];
    case Kind::Bool: return c.num != 0 ? "VERDADEIRO" : "FALSO";
    case Kind::Date: {
      const double frac = c.num - std::floor(c.num);
      std::string d = FormatDateSerial(c.num, frac != 0);
      return d.empty() ? shell::FormatGeneral(c.num, locale) : d;
    }
    case Kind::Number: return shell::FormatGeneral(c.num, locale);
  }
  return {};
}

std::string PartError(const std::string& part) {
  return "a parte \"" + part + "\" da pasta de trabalho não é um XML válido (";
}

// The text of a string item as it streams by: the <t> elements' own text, runs included,
// phonetic hints and anything else left out.
class ItemTextReader {
 public:
  // Starts gathering an item (its element has just begun).
  void Begin() {
    // frames_ is empty exactly when no item is being read. Begin pushes the item's own frame, and
    // each Start pushes one more.
    text.clear();
    frames_.assign(1, Frame::Item);
  }
  bool Active() const { return !frames_.empty(); }
  void Start(std::string_view local) {
    const Frame top = frames_.back();
    Frame next = Frame::Skip;
    // Inside the item or a run, <t> collects text and <r> is treated like the item itself, so runs
    // nest. Any other element, and any element inside a <t>, is skipped, for example phonetic
    // hints.
    if (top == Frame::Item) {
      if (local == "t") next = Frame::T;
      if (local == "r") next = Frame::Item;
    }
    frames_.push_back(next);
  }
  // True when the item itself ended.
  bool End() {
    // One frame is popped per closed element, so the stack empties just when the element that
    // began the item closes.
    frames_.pop_back();
    return frames_.empty();
  }
  void Text(std::string_view t) {
    // Only text directly inside a <t> counts.
    if (frames_.back() == Frame::T) text += t;
  }
  std::string text;

 private:
  enum class Frame { Item, T, Skip };
  std::vector<Frame> frames_;
};

// The shared strings: one item per <si> child of the root.
class SharedStrings : public XmlHandler {
 public:
  explicit SharedStrings(std::vector<std::string>& pool) : pool_(pool) {}
  // depth_ 2 is a direct child of the root, so only top-level <si> items start a string. While an
  // item is open, every element goes to the item reader.
  void Start(std::string_view name, const char**) override {
    ++depth_;
    const std::string_view local = XmlLocalName(name);
    if (item_.Active())
      item_.Start(local);
    else if (depth_ == 2 && local == "si")
      item_.Begin();
  }
  void End(std::string_view) override {
    --depth_;
    // Each item adds one pool entry, empty ones included, so pool index i stays shared-string
    // index i.
    if (item_.Active() && item_.End()) pool_.push_back(CellText(item_.text));
  }
  void Text(std::string_view t) override {
    if (item_.Active()) item_.Text(t);
  }

 private:
  std::vector<std::string>& pool_;
  ItemTextReader item_;
  int depth_ = 0;
};

// The cells of a worksheet: the <c> elements of the <row> elements of its first <sheetData>,
// with their value (<v>) or inline string (<is>), read as they stream by.
class SheetCells : public XmlHandler {
 public:
  // dateStyle and limits are held by reference and must outlive the reader, as they do in
  // ReadXlsx.
  SheetCells(Sheet& sheet, std::size_t sharedCount, const std::vector<bool>& dateStyle,
             bool date1904, const ImportLimits& limits)
      : sheet_(sheet), sharedCount_(sharedCount), dateStyle_(dateStyle), date1904_(date1904),
        limits_(limits) {}
  // The column span of the kept cells, read by ReadXlsx after the stream ends. The first cell sets
  // both: after one cell in column 3, minCol and maxCol are both 3.
  int minCol = kMaxColumns, maxCol = 1;

  // level_ says where in the worksheet the stream is. An element not expected at the current level
  // pushes a Skipped record with its depth and sets Skip, so its contents are ignored until End
  // meets that depth again.
  void Start(std::string_view name, const char** attrs) override {
    ++depth_;
    const std::string_view local = XmlLocalName(name);
    switch (level_) {
      case Level::Outside:
        // sheetData must be a direct child of the worksheet root. Only the first one is read.
        if (depth_ == 2 && local == "sheetData" && !seenData_) {
          seenData_ = true;
          level_ = Level::Data;
        }
        return;
      case Level::Data:
        if (local != "row") break;
        level_ = Level::Row;
        // A row without r follows the previous one: after row 5, an unnumbered row becomes 6.
        if (std::int64_t r = 0; ParseIndex(XmlAttr(attrs, "r"), r)) {
          if (r < 1 || r > kMaxSheetRows) throw DataError("número de linha inválido na planilha.");
          rowNo_ = static_cast<int>(r);
        } else {
          ++rowNo_;
          if (rowNo_ > kMaxSheetRows) throw DataError("a planilha tem linhas demais.");
        }
        // Cells without a reference count from column 1 again in each row.
        colNo_ = 0;
        return;
      case Level::Row:
        if (local != "c") break;
        level_ = Level::Cell;
        // Copy keeps an absent attribute apart from an empty one: no t means a number, while t=""
        // matches no known type and is stored as text.
        ref_ = Copy(XmlAttr(attrs, "r"));
        type_ = Copy(XmlAttr(attrs, "t"));
        style_ = Copy(XmlAttr(attrs, "s"));
        hasV_ = hasIs_ = vText_ = false;
        v_.clear();
        inlineText_.clear();
        return;
      case Level::Cell:
        // Only the first <v> or <is> of a cell is read; a repeated one is skipped like any other
        // element.
        if (local == "v" && !hasV_) {
          hasV_ = true;
          level_ = Level::V;
          return;
        }
        if (local == "is" && !hasIs_) {
          hasIs_ = true;
          level_ = Level::Is;
          item_.Begin();
          return;
        }
        break;
      case Level::Is:
        item_.Start(local);
        return;
      case Level::V:
      case Level::Skip:
      case Level::Done:
        break;
    }
    // An element of no interest: everything inside it is passed over.
    skipFrom_.push_back({depth_, level_});
    // The level in force before the skip is saved with the depth, for End to restore.
    level_ = Level::Skip;
  }

  // depth is the depth of the element now ending. A Skipped record at that depth closes a skipped
  // element and restores its level, and the switch is passed over.
  void End(std::string_view) override {
    const int depth = depth_--;
    if (!skipFrom_.empty() && skipFrom_.back().depth == depth) {
      level_ = skipFrom_.back().level;
      skipFrom_.pop_back();
      return;
    }
    switch (level_) {
      case Level::Data:
        level_ = Level::Done;  // only the first sheetData
        break;
      case Level::Row:
        level_ = Level::Data;
        break;
      case Level::Cell:
        EndCell();
        level_ = Level::Row;
        break;
      case Level::V:
        level_ = Level::Cell;
        break;
      case Level::Is:
        // Closing inner <r> or <t> elements only pops the item reader. The text moves to the cell
        // when <is> itself closes.
        if (item_.End()) {
          inlineText_ = std::move(item_.text);
          level_ = Level::Cell;
        }
        break;
      default:
        break;
    }
  }

  void Text(std::string_view t) override {
    if (level_ == Level::V && !vText_) {
      v_ = t;  // the first text of <v>
      vText_ = true;
    } else if (level_ == Level::Is) {
      item_.Text(t);
    }
  }

 private:
  enum class Level { Outside, Data, Row, Cell, V, Is, Skip, Done };
  struct Skipped {
    int depth;
    Level level;
  };
  static std::optional<std::string> Copy(const char* s) {
    return s ? std::optional<std::string>(s) : std::nullopt;
  }

  // A cell with r takes its column and row from it. Without r it follows the previous cell of the
  // row. Either way colNo_ moves to it, so A1, an unreferenced cell, D1 and another unreferenced
  // cell land in columns 1, 2, 4 and 5.
  void EndCell() {
    int col = colNo_ + 1, rr = rowNo_;
    if (ref_) {
      if (!ParseRef(ref_->c_str(), col, rr))
        throw DataError("referência de célula inválida: " + *ref_ + ".");
    } else if (col > kMaxColumns) {
      throw DataError("a planilha tem colunas demais.");
    }
    colNo_ = col;
    const std::string_view type = type_ ? std::string_view(*type_) : "n";
    Cell cell{0.0, rr, static_cast<std::int16_t>(col), Kind::Text};
    if (type == "inlineStr") {
      // Cells without a value add no record, so a styled but empty cell does not widen the used
      // range. The same holds for an empty <v> below.
      if (!hasIs_ || inlineText_.empty()) return;
      cell.num = static_cast<double>(sheet_.pool.size());
      sheet_.pool.push_back(CellText(inlineText_));
    } else {
      if (!hasV_ || v_.empty()) return;
      const char* vtext = v_.c_str();
      if (type == "s") {
        std::int64_t idx;
        if (!ParseIndex(vtext, idx) || idx < 0 || static_cast<std::size_t>(idx) >= sharedCount_)
          throw DataError("índice de texto compartilhado inválido na planilha.");
        // The shared-string index becomes the pool index. The check against sharedCount_ keeps it
        // inside the shared part of the pool.
        cell.num = static_cast<double>(idx);
      } else if (type == "b") {
        cell.kind = Kind::Bool;
        // Any text other than "1" or "true" is false.
        cell.num = v_ == "1" || v_ == "true" ? 1.0 : 0.0;
      } else if (type == "d") {
        auto d = ParseDateText(vtext);
        if (d) {
          cell.kind = Kind::Date;
          cell.num = *d;
        } else {
          // A date text that does not parse is kept as text.
          cell.num = static_cast<double>(sheet_.pool.size());
          sheet_.pool.push_back(CellText(vtext));
        }
      } else if (type == "n") {
        auto d = ParseDotNumber(shell::Trim(vtext));
        if (!d) throw DataError("valor numérico inválido na planilha: " + v_.substr(0, 40) + ".");
        std::int64_t style = 0;
        // s indexes the cellXfs list. The number is a date only when that entry's format was found
        // to be a date; a missing, negative or out-of-range style leaves it a number.
        const bool isDate = ParseIndex(style_ ? style_->c_str() : nullptr, style) && style >= 0 &&
                            static_cast<std::size_t>(style) < dateStyle_.size() &&
                            dateStyle_[static_cast<std::size_t>(style)];
        cell.kind = isDate ? Kind::Date : Kind::Number;
        cell.num = isDate ? FromExcelSerial(*d, date1904_) : *d;
      } else {  // "str" (a formula's text), "e" (an error such as #DIV/0!)
        cell.num = static_cast<double>(sheet_.pool.size());
        sheet_.pool.push_back(CellText(vtext));
      }
    }
    // Keeps pool indexes well inside what text() can read back from the double.
    if (sheet_.pool.size() > UINT32_MAX / 2) throw DataError("a planilha tem textos demais.");
    // Counts stored records, duplicates included, against the cell limit.
    if (sheet_.cells.size() >= static_cast<std::size_t>(limits_.cells))
      ThrowTooManyCells(limits_.cells);
    // The used range grows with each cell; a caller's own column limit is checked on it.
    minCol = std::min(minCol, col);
    maxCol = std::max(maxCol, col);
    // A limit at or above kMaxColumns can never be passed, since ParseRef caps the column there.
    if (limits_.columns < kMaxColumns && maxCol - minCol + 1 > limits_.columns)
      ThrowTooManyColumns(limits_.columns);
    sheet_.cells.push_back(cell);
  }

  Sheet& sheet_;
  const std::size_t sharedCount_;
  const std::vector<bool>& dateStyle_;
  const bool date1904_;
  const ImportLimits& limits_;
  Level level_ = Level::Outside;
  int depth_ = 0;
  bool seenData_ = false;
  std::vector<Skipped> skipFrom_;
  int rowNo_ = 0, colNo_ = 0;
  std::optional<std::string> ref_, type_, style_;
  bool hasV_ = false, hasIs_ = false, vText_ = false;
  std::string v_, inlineText_;
  ItemTextReader item_;
};

}  // namespace

// The built-in ids in these ranges are the date and time formats. Ids from 164 on are custom
// codes, judged by their text. Example: "[Red]yyyy-mm-dd;@" drops the colour bracket, stops at
// ';', keeps "yyyy-mm-dd" and finds 'y'. "0.00" has no date letter, and "\"day\" 0" has its
// letters inside quotes, so neither is a date.
bool IsDateNumberFormat(int id, std::string_view code) {
  if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
      (id >= 50 && id <= 58))
    return true;
  if (id < 164) return false;  // other built-in formats are numbers or text
  // Quoted and escaped literals, colour and locale brackets, padding: not part of the test.
  std::string bare;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const auto close = code.find('"', i + 1);
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // A backslash escape, or '_' and '*' padding, also takes the next character, which is then
      // not tested.
      ++i;
    } else if (c == '[') {
      const auto close = code.find(']', i + 1);
      if (close == std::string_view::npos) break;
      std::string_view inside = code.substr(i + 1, close - i - 1);
      // [h], [mm], [ss]: elapsed time.
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
        return true;
      i = close;
    } else if (c == ';') {
      break;  // the first section decides
    } else {
      // Setting bit 0x20 lower-cases letters, so "YYYY" and "yyyy" match alike. No other character
      // turns into one of the letters looked for.
      bare.push_back(static_cast<char>(c | 0x20));
    }
  }
  if (bare.find("general") != std::string::npos) return false;
  return bare.find_first_of("dmyhs") != std::string::npos;
}

void WriteXlsx(const DataTable& table, const std::string& path) {
  const int cols = table.FieldCount();
  const int rows = table.Active() ? table.RecordCount() : 0;
  if (cols > kMaxColumns)
    throw DataError("uma planilha do Excel comporta no máximo " + std::to_string(kMaxColumns) +
                    " colunas.");
  // Row 0 holds the names, so at most kMaxSheetRows - 1 records fit.
  if (rows + 1 > kMaxSheetRows)
    throw DataError("uma planilha do Excel comporta no máximo " +
                    std::to_string(kMaxSheetRows - 1) + " registros abaixo dos nomes.");
  std::string target, tmp;
  try {
    // Path errors from the shell helpers are rethrown as DataError, so every failure leaves
    // WriteXlsx as that type.
    target = shell::SaveTarget(path);
    tmp = shell::CreateTemporaryBeside(target);
  } catch (const std::runtime_error& e) {
    throw DataError(e.what());
  }
  // Silencing lasts until WriteXlsx returns or throws, so it covers the commit too.
  QuietStandardError quiet;
  try {
    // Inside the try, so on an error the workbook's destructor runs before the temporary is
    // discarded.
    Workbook wb(tmp);
    lxw_worksheet* ws = workbook_add_worksheet(wb.get(), "Dados");
    lxw_format* bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    lxw_format* dateFmt = workbook_add_format(wb.get());
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb.get());
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
    if (!ws || !bold || !dateFmt || !dateTimeFmt)
      throw DataError("não foi possível criar a pasta de trabalho.");

    // Column widths fitted to the names and the first rows' texts.
    const int probe = std::min(rows, 2000);
    // Widths look at no more than the first 2000 rows. Date columns count as 19 characters, the
    // length of "dd/mm/yyyy hh:mm:ss". Example: a longest text of 10 characters gives 10 × 1.1 + 2
    // = 13. Widths stop at 80.
    for (int c = 0; c < cols; ++c) {
      std::size_t w = shell::Utf8Length(table.FieldName(c)) + 1;
      for (int r = 0; r < probe; ++r) {
        std::size_t len = table.DataType(c) == FieldType::ftDateTime ? 19
                                                                     : shell::Utf8Length(table.AsString(r, c));
        w = std::max(w, len);
      }
      Check(worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::min<double>(static_cast<double>(w) * 1.1 + 2.0, 80.0),
                                 nullptr));
    }
    // Row 0 holds the field names in bold.
    for (int c = 0; c < cols; ++c)
      Check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                   EscapedForSheet(XmlSafeText(table.FieldName(c))).c_str(), bold));
    for (int r = 0; r < rows; ++r) {
      const auto xr = static_cast<lxw_row_t>(r + 1);
      for (int c = 0; c < cols; ++c) {
        // Null cells are not written, so the sheet shows them empty. Empty strings are also
        // skipped below.
        if (table.IsNull(r, c)) continue;
        const auto xc = static_cast<lxw_col_t>(c);
        const FieldType type = table.DataType(c);
        if (type == FieldType::ftString) {
          const std::string& s = table.GetString(r, c);
          if (s.empty()) continue;
          // Measured in UTF-8 characters against kMaxCellText. A longer text stops the whole
          // export, naming the record and the column.
          if (shell::Utf8Length(s) > kMaxCellText)
            throw DataError("o texto da linha " + std::to_string(r + 1) + ", coluna \"" +
                            table.FieldName(c) + "\", passa de 32767 caracteres.");
          Check(worksheet_write_string(ws, xr, xc, EscapedForSheet(s).c_str(), nullptr));
          continue;
        }
        const double v = table.GetFloat(r, c);
        if (type == FieldType::ftDateTime) {
          auto p = SplitDateSerial(v);
          // Dates from 1900 on, with a serial of at least 2, go as datetimes. Others fall through
          // to the text write at the end.
          if (p && p->year >= 1900 && v >= 2.0) {
            lxw_datetime dt{p->year, p->month, p->day, p->hour, p->minute,
                            static_cast<double>(p->second)};
            // The time format is chosen cell by cell, from whether that value has a time of day.
            const bool withTime = p->hour || p->minute || p->second;
            Check(worksheet_write_datetime(ws, xr, xc, &dt, withTime ? dateTimeFmt : dateFmt));
            continue;
          }
        } else if (std::isfinite(v)) {
          Check(worksheet_write_number(ws, xr, xc, v, nullptr));
          continue;
        }
        // What a sheet cannot hold as a number (infinities, dates before 1900) goes as text.
        Check(worksheet_write_string(ws, xr, xc, table.AsString(r, c).c_str(), nullptr));
      }
    }
    // Close writes the package. If it fails, it throws inside the try, so the temporary is
    // discarded.
    wb.Close();
  } catch (...) {
    shell::DiscardTemporary(tmp);
    throw;
  }
  try {
    // The target is replaced only by a workbook that closed cleanly.
    shell::CommitTemporary(tmp, target);
  } catch (const std::runtime_error& e) {
    throw DataError(e.what());
  }
}

ImportResult ReadXlsx(std::string_view bytes, const shell::NumberLocale& locale,
                      const ImportLimits& limits) {
  // A file starting with this signature is refused as .xls before any ZIP parsing.
  if (bytes.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
    throw DataError(
        "arquivos .xls (Excel 97-2003) não são lidos. Abra-o na planilha e salve-o como .xlsx, "
        ".ods ou .csv.");
  ZipReader zip(bytes);
  // A package holding xl/workbook.bin is refused as the binary .xlsb form.
  if (zip.Has("xl/workbook.bin"))
    throw DataError(
        "arquivos .xlsb (pasta de trabalho binária) não são lidos. Abra-o na planilha e salve-o "
        "como .xlsx, .ods ou .csv.");
  auto workbookXml = zip.Read("xl/workbook.xml");
  if (!workbookXml) throw DataError("o arquivo não é uma pasta de trabalho do Excel (.xlsx).");

  // The first sheet, the shared strings and the styles, through the relationships.
  pugi::xml_document wbDoc;
  Parse(wbDoc, *workbookXml, "xl/workbook.xml");
  const pugi::xml_node wbRoot = wbDoc.document_element();
  bool date1904 = false;
  // Only "1" or "true" turns on the 1904 system. A missing workbookPr or attribute leaves the 1900
  // system.
  if (const char* d = Attr(Child(wbRoot, "workbookPr"), "date1904"))
    date1904 = std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0;
  // The first <sheet> in workbook order. Its relationship id, found by local name, is looked up
  // among the relationships.
  const char* firstSheetId = Attr(Child(Child(wbRoot, "sheets"), "sheet"), "id");

  // Default part paths, kept when there are no relationships or when they name no such part.
  std::string sheetPath, stringsPath = "xl/sharedStrings.xml", stylesPath = "xl/styles.xml";
  if (auto rels = zip.Read("xl/_rels/workbook.xml.rels")) {
    pugi::xml_document relDoc;
    Parse(relDoc, *rels, "xl/_rels/workbook.xml.rels");
    for (pugi::xml_node r = relDoc.document_element().first_child(); r; r = r.next_sibling()) {
      if (!Is(r, "Relationship")) continue;
      const char* id = Attr(r, "Id");
      const char* type = Attr(r, "Type");
      const char* target = Attr(r, "Target");
      if (!type || !target) continue;
      std::string_view t(type);
      auto endsWith = [&](std::string_view s) {
        return t.size() >= s.size() && t.substr(t.size() - s.size()) == s;
      };
      // Relationship types are matched by the ending of their Type text.
      if (endsWith("/worksheet") && id && firstSheetId && std::strcmp(id, firstSheetId) == 0)
        sheetPath = ResolveTarget("xl/", target);
      else if (endsWith("/sharedStrings"))
        stringsPath = ResolveTarget("xl/", target);
      else if (endsWith("/styles"))
        stylesPath = ResolveTarget("xl/", target);
    }
  }
  // Without a matching relationship, the usual first-sheet path is tried.
  if (sheetPath.empty()) sheetPath = "xl/worksheets/sheet1.xml";
  if (!zip.Has(sheetPath)) throw DataError("a pasta de trabalho não tem planilhas.");

  Sheet sheet;
  if (zip.Has(stringsPath)) {
    SharedStrings sst(sheet.pool);
    XmlStream xml(sst, PartError(stringsPath));
    zip.ReadPieces(stringsPath, kMaxSheetXmlBytes,
                   [&](const char* p, std::size_t n) { xml.Feed(p, n); });
    xml.Finish();
  }
  // Shared strings take up pool[0, sharedCount). EndCell adds other texts after them.
  const std::size_t sharedCount = sheet.pool.size();

  // Cell style index -> shows a date.
  std::vector<bool> dateStyle;
  if (auto styles = zip.Read(stylesPath)) {
    pugi::xml_document doc;
    Parse(doc, *styles, stylesPath);
    const pugi::xml_node root = doc.document_element();
    std::map<std::int64_t, std::string> codes;
    // Custom format codes by id. The cellXfs entries then refer to these or to built-in ids.
    for (pugi::xml_node f = Child(root, "numFmts").first_child(); f; f = f.next_sibling()) {
      std::int64_t id;
      if (Is(f, "numFmt") && ParseIndex(Attr(f, "numFmtId"), id))
        codes[id] = Attr(f, "formatCode") ? Attr(f, "formatCode") : "";
    }
    for (pugi::xml_node xf = Child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
      if (!Is(xf, "xf")) continue;
      std::int64_t id = 0;
      if (!ParseIndex(Attr(xf, "numFmtId"), id)) id = 0;
      auto it = codes.find(id);
      // One flag per xf in order, so a cell's s index is its position here. Ids outside 0 to 99999
      // never count as dates.
      dateStyle.push_back(id >= 0 && id < 100000 &&
                          IsDateNumberFormat(static_cast<int>(id),
                                             it == codes.end() ? std::string_view() : it->second));
    }
  }

  SheetCells cells(sheet, sharedCount, dateStyle, date1904, limits);
  {
    XmlStream xml(cells, PartError(sheetPath));
    zip.ReadPieces(sheetPath, kMaxSheetXmlBytes,
                   [&](const char* p, std::size_t n) { xml.Feed(p, n); });
    xml.Finish();
  }
  const int minCol = cells.minCol, maxCol = cells.maxCol;

  ImportResult result;
  // A sheet with no stored cell gives a message and no table; result.read stays false.
  if (sheet.cells.empty()) {
    result.message = "O arquivo selecionado está vazio.";
    return result;
  }
  // The used range: the smallest block holding every cell with a value.
  // Cells come in order in every workbook seen; sorting is only needed otherwise.
  const auto byPlace = [](const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  };
  if (!std::is_sorted(sheet.cells.begin(), sheet.cells.end(), byPlace))
    std::stable_sort(sheet.cells.begin(), sheet.cells.end(), byPlace);
  // After sorting, the first and last cells give the row span, and the column span was gathered
  // while reading. Example: cells from B3 to E10 give R = 8 and C = 4, so 32 positions are checked
  // against the cell limit.
  int minRow = sheet.cells.front().row, maxRow = sheet.cells.back().row;
  const std::int64_t R = maxRow - minRow + 1, C = maxCol - minCol + 1;
  if (R * C > limits.cells) ThrowTooManyCells(limits.cells);

  // Index of the first cell of each row (a later duplicate of a cell wins).
  auto at = [&](std::size_t& i, int row, int col) -> const Cell* {
    // One cursor i walks the sorted cells forward only, so lookups must come in ascending (row,
    // column) order, as the header loop and the row loops do. A position with no cell gives null.
    while (i < sheet.cells.size() &&
           (sheet.cells[i].row < row || (sheet.cells[i].row == row && sheet.cells[i].col < col)))
      ++i;
    const Cell* found = nullptr;
    while (i < sheet.cells.size() && sheet.cells[i].row == row && sheet.cells[i].col == col)
      found = &sheet.cells[i++];
    return found;
  };

  TableBuilder b(limits);
  std::size_t i = 0;
  std::vector<const Cell*> header(static_cast<std::size_t>(C), nullptr);
  for (int c = 0; c < C; ++c) header[c] = at(i, minRow, minCol + c);
  for (int c = 0; c < C; ++c) {
    std::string name = header[c] ? std::string(shell::Trim(CellTextOf(*header[c], sheet, locale)))
                                 : std::string();
    // A blank header becomes "Campo" plus its position from 1: the third column gets "Campo3".
    if (name.empty()) name = "Campo" + std::to_string(c + 1);
    // A column is numeric when the sheet holds numbers in all its cells (dates when dates).
    b.AddAutoColumn(std::move(name), 255);
  }
  // A shared text is copied into every cell that uses it: the total is checked before the
  // table is built.
  {
    std::uint64_t text = 0;
    for (const Cell& cell : sheet.cells)
      if (cell.row > minRow && cell.kind == Kind::Text) text += sheet.pool[cell.text()].size();
    b.ExpectRows(R - 1, text);
  }
  // Every row of the range is begun and ended, even one without cells.
  for (int r = minRow + 1; r <= maxRow; ++r) {
    b.BeginRow();
    for (int c = 0; c < C; ++c) {
      const Cell* cell = at(i, r, minCol + c);
      if (!cell) continue;
      switch (cell->kind) {
        case Kind::Number: b.SetCell(c, CellKind::Number, cell->num); break;
        case Kind::Date: b.SetCell(c, CellKind::Date, cell->num); break;
        case Kind::Text: b.SetCell(c, CellKind::Text, 0, sheet.pool[cell->text()]); break;
        // Booleans enter as their Portuguese text.
        default: b.SetCell(c, CellKind::Text, 0, CellTextOf(*cell, sheet, locale));
      }
    }
    // A row with no value is dropped, as the other readers do.
    b.EndRow();
  }
  result.read = true;
  result.table = b.Build();
  result.emptied = b.EmptiedCells();
  result.emptyRows = b.EmptyRowsDropped();
  // The count is of records in the built table, after empty rows are dropped.
  result.message = "Importação de Excel concluída: " + std::to_string(result.table.RecordCount()) + " registros.";
  return result;
}

}  // namespace tolmex::data::exchange
