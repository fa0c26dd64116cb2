/*
 * Shared machinery for the spreadsheet readers and writers: number and date parsing, the messages
 * for refused or partial imports, whole-file reading and atomic writing, and TableBuilder. A
 * reader defines every column with AddColumn or AddAutoColumn, then for each sheet row calls
 * BeginRow, SetCell and EndRow; Build fixes the type of each auto column from the kinds its cells
 * showed and hands over the open table. Every new row and every stored text passes through
 * ExpectRows, so a file beyond the cell or text limits is refused while it is read rather than
 * after memory is spent. Dates travel as day serials counted from 30 December 1899.
 */
#include "data/exchange/exchange_common.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "shell/convert.h"
#include "shell/file_io.h"
#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::data::exchange {

namespace fs = std::filesystem;

// The grammar is checked by hand before conversion, so only sign, digits, one `point` and an
// exponent are accepted: with ',' "1,5" gives 1.5, "5," and ",5" pass, but "1.000,5", " 1" and
// "1e" give nullopt.
std::optional<double> ParseNumberWithPoint(std::string_view text, char point) {
  // Only plain decimal forms: sign, digits with one point, optional exponent.
  const std::size_t n = text.size();
  if (n == 0) return std::nullopt;
  std::size_t i = 0, digits = 0;
  // A lone "+" or "-" has no digits and is refused below.
  if (text[0] == '+' || text[0] == '-') ++i;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == point) {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits of both parts are counted together, so "." alone fails while ".5" passes.
  if (digits == 0) return std::nullopt;
  // An exponent needs at least one digit: "1e+" is refused, "1e+3" gives 1000.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1, ed = 0;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    while (j < n && text[j] >= '0' && text[j] <= '9') ++j, ++ed;
    if (ed == 0) return std::nullopt;
    i = j;
  }
  // Any leftover character (a blank, a thousands separator, a second point) refuses the whole
  // text.
  if (i != n) return std::nullopt;
  // Correctly rounded, with any decimal point and whatever the C locale (which the GUI
  // toolkit may have changed). A leading "+" is not part of its grammar.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + n;
  double v = 0;
  const auto r = fast_float::from_chars_advanced(
      first, last, v, fast_float::parse_options{fast_float::chars_format::general, point});
  // `ptr != last` makes sure fast_float read exactly the text checked above.
  if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
  // Beyond the range of a double: an infinity would spoil every sum of the column, so such a
  // text is not a number. Underflow gives a zero of the same sign.
  if (std::isinf(v)) return std::nullopt;
  return v;
}

std::optional<double> ParseDotNumber(std::string_view text) {
  return ParseNumberWithPoint(text, '.');
}

std::optional<double> ParseLocaleNumber(std::string_view text, char decimalSeparator) {
  return ParseNumberWithPoint(text, decimalSeparator);
}

// Works byte by byte on a copy, so only single-byte characters can be matched.
std::string ReplaceAll(std::string_view s, char from, char to) {
  std::string out(s);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

// Reserved for the case where nothing is removed, so the result never reallocates.
std::string RemoveAll(std::string_view s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s)
    if (ch != c) out.push_back(ch);
  return out;
}

// ---- limits ----

void ThrowTooManyCells(std::int64_t limit) {
  // 1'000'000 gives "1 milhão de", 50'000'000 gives "50 milhões de"; a limit that is not a whole
  // number of millions is written as plain digits.
  const std::string n = limit == 1'000'000         ? "1 milhão de"
                        : limit % 1'000'000 == 0 ? std::to_string(limit / 1'000'000) + " milhões de"
                                                 : std::to_string(limit);
  throw DataError("Planilha grande demais para ser importada (mais de " + n + " células)");
}

void ThrowTooMuchText(std::uint64_t limit) {
  // The default 2 << 30 reads "2 GiB"; a limit that is not a whole number of GiB is given in
  // bytes.
  const std::string n = limit % (1u << 30) == 0 ? std::to_string(limit >> 30) + " GiB"
                                                 : std::to_string(limit) + " bytes";
  throw DataError("Planilha grande demais para ser importada (mais de " + n + " de texto)");
}

void ThrowTooManyColumns(int limit) {
  // A limit at or above kMaxColumns is the readers' own, reported as DataError with kMaxColumns; a
  // smaller, caller-set limit throws TooManyColumnsError so the caller can tell the two apart.
  if (limit >= kMaxColumns)
    throw DataError("A planilha tem mais de " + std::to_string(kMaxColumns) + " colunas.");
  throw TooManyColumnsError("A planilha tem mais de " + std::to_string(limit) + " colunas.");
}

std::string EmptyRowsNote(const ImportResult& result) {
  if (result.emptyRows <= 0) return {};
  if (result.emptyRows == 1) return "1 linha vazia no meio dos dados foi ignorada.";
  return std::to_string(result.emptyRows) + " linhas vazias no meio dos dados foram ignoradas.";
}

std::string ImportMessage(const ImportResult& result) {
  if (result.emptyRows <= 0) return result.message;
  // The note follows the reader's message on a new line, separated by "\r".
  return result.message + "\r" + EmptyRowsNote(result);
}

// Counts are summed over all columns for the opening number; with {Peso 3, Altura 2} the text
// starts "5 células …" and ends "Peso (3), Altura (2).".
std::string EmptiedCellsNote(const ImportResult& result) {
  if (result.emptied.empty()) return {};
  long long total = 0;
  for (const auto& [name, count] : result.emptied) total += count;
  std::string out = std::to_string(total) +
                    (total == 1 ? " célula de coluna numérica não continha um número e ficou vazia: "
                                : " células de colunas numéricas não continham números e ficaram vazias: ");
  constexpr std::size_t kMaxNames = 20, kMaxName = 60;
  for (std::size_t i = 0; i < result.emptied.size(); ++i) {
    // From the 21st column on only ", …" is added; names longer than 60 characters are cut by
    // UTF-8 character count, not bytes.
    if (i == kMaxNames) {
      out += ", …";
      break;
    }
    if (i) out += ", ";
    const std::string& name = result.emptied[i].first;
    out += shell::Utf8Length(name) > kMaxName ? shell::Utf8Left(name, kMaxName) + "…" : name;
    out += " (" + std::to_string(result.emptied[i].second) + ")";
  }
  return out + ".";
}

// ---- TableBuilder ----

namespace {
// XML and CSV text must be UTF-8: a sheet whose texts are not is damaged, and its bytes would
// come back changed from any save.
void CheckUtf8(std::string_view text) {
  if (!shell::IsValidUtf8(text)) throw DataError("a planilha contém texto que não é UTF-8 válido.");
}
}  // namespace

// Checks run in order: UTF-8 name, duplicate name, then the smaller of kMaxColumns and the
// caller's column limit. The six per-column vectors grow together, so a column index is valid in
// all of them.
void TableBuilder::AddColumn(std::string name, FieldType type, int size) {
  CheckUtf8(name);
  if (table_.FieldIndex(name) >= 0) throw DataError("Nome de campo duplicado: \"" + name + "\".");
  if (table_.FieldCount() >= std::min(kMaxColumns, limits_.columns))
    ThrowTooManyColumns(limits_.columns);
  // Numeric fields keep size 0; the size matters only for text.
  table_.AddField(FieldDef{std::move(name), type, IsNumeric(type) ? 0 : size});
  emptied_.push_back(0);
  rowEmptied_.push_back(0);
  auto_.push_back(0);
  seen_.push_back(0);
  turned_.push_back(0);
  autoSize_.push_back(size);
}

// The column starts as ftFloat; autoSize_ keeps the text width it gets if it is later retyped as
// text.
void TableBuilder::AddAutoColumn(std::string name, int textSize) {
  // Held as numbers until a text comes.
  AddColumn(std::move(name), FieldType::ftFloat, 0);
  auto_.back() = 1;
  autoSize_.back() = textSize;
}

// Existing values are converted by the lambda: a column that has seen only dates (seen_ == 2)
// writes "dd/mm/yyyy", with the time only when it is not midnight; otherwise, or when the date is
// out of range, the general number format is used.
void TableBuilder::TurnText(int col) {
  const auto c = static_cast<std::size_t>(col);
  // Dates (and nothing else) keep their calendar form; numbers the general format.
  const bool dates = seen_[c] == 2;
  table_.RetypeField(col, FieldType::ftString, autoSize_[c], [dates](double v) {
    if (dates) {
      const auto p = SplitDateSerial(v);
      std::string d = FormatDateSerial(v, p && (p->hour || p->minute || p->second));
      if (!d.empty()) return d;
    }
    return shell::FormatGeneral(v);
  });
  // turned_ is set only when the column already held a value, so a column still empty when its
  // first text arrives reports no turned numbers.
  turned_[c] = seen_[c] != 0;
}

bool TableBuilder::TurnedText(int col) const { return turned_.at(static_cast<std::size_t>(col)) != 0; }

// Overwrites a cell of an earlier row; non-text columns are left alone, and the field is widened
// at once instead of waiting for CommitRow.
void TableBuilder::SetTextAt(int row, int col, std::string_view text) {
  CheckUtf8(text);
  if (table_.DataType(col) != FieldType::ftString) return;
  if (shell::Utf8Length(text) > static_cast<std::size_t>(table_.Field(col).size))
    table_.WidenField(col, static_cast<int>(shell::Utf8Length(text)));
  table_.SetString(row, col, text);
}

// An empty text returns before rowAny_ is set, so a row of only empty texts ends as an empty row.
void TableBuilder::SetCell(int col, CellKind kind, double v, std::string_view text) {
  const auto c = static_cast<std::size_t>(col);
  if (kind == CellKind::Text && text.empty()) return;
  rowAny_ = true;
  const bool isText = table_.DataType(col) == FieldType::ftString;
  if (kind == CellKind::Text) {
    if (!isText) {
      // Counted in rowEmptied_ only; it reaches the totals when the row is committed.
      if (!auto_[c]) {  // a fixed numeric column: the text is not a number
        Emptied(col);
        return;
      }
      // Example: an auto column holding 3.5 that meets "abc" is retyped to text, 3.5 is written in
      // the general format, and the column stays text for all later cells.
      TurnText(col);
    }
    seen_[c] |= 4;
    SetText(col, text);
    return;
  }
  // Bits accumulate: numbers then dates give 3, which Build leaves as a float column.
  seen_[c] |= kind == CellKind::Date ? 2 : 1;
  if (!isText) {
    SetNumber(col, v);
    return;
  }
  if (!text.empty()) {
    SetText(col, text);
    return;
  }
  // A number in a text column with no text of its own: dates get their calendar form, everything
  // else the general format.
  std::string shown;
  if (kind == CellKind::Date) {
    const auto p = SplitDateSerial(v);
    shown = FormatDateSerial(v, p && (p->hour || p->minute || p->second));
  }
  SetText(col, shown.empty() ? shell::FormatGeneral(v) : shown);
}

// A row with no cell set is deleted and its count held as pending; pending rows are counted only
// when a later row is kept, so empty rows at the end never appear in the note.
void TableBuilder::EndRow() {
  if (row_ < 0) return;
  if (rowAny_) {
    CommitRow();
  } else {
    DropRow();
    EmptyRows(1);
  }
}

void TableBuilder::EmptyRows(std::int64_t n) { emptyPending_ += n; }

// At least one column, so division is always defined; dividing the remaining cells by the column
// count avoids overflowing rows * cols. Example: 50M cells, 1M rows committed, 10 columns leaves
// room for 4M rows.
void TableBuilder::ExpectRows(std::int64_t rows, std::uint64_t textBytes) const {
  const std::int64_t cols = std::max(table_.FieldCount(), 1);
  if (rows > (limits_.cells - static_cast<std::int64_t>(committed_) * cols) / cols)
    ThrowTooManyCells(limits_.cells);
  // Subtracting min(text_, limit) keeps the unsigned difference from wrapping below zero.
  if (textBytes > limits_.textBytes - std::min(text_, limits_.textBytes))
    ThrowTooMuchText(limits_.textBytes);
}

void TableBuilder::Emptied(int col) { ++rowEmptied_[static_cast<std::size_t>(col)]; }

void TableBuilder::EnsureOpen() {
  if (!table_.Active()) table_.Open();
}

// The request is capped by the rows the cell limit allows and by INT32_MAX / 2; a negative cell
// limit is clamped to 0.
void TableBuilder::Reserve(std::size_t rows) {
  EnsureOpen();
  // A hint only, within the cell limit. Room reserved for rows that never come (a wide header
  // over many blank lines) is address space the system never backs with memory.
  const std::size_t cols = static_cast<std::size_t>(std::max(table_.FieldCount(), 1));
  const auto cells = static_cast<std::size_t>(std::max<std::int64_t>(limits_.cells, 0));
  table_.Reserve(static_cast<int>(std::min<std::size_t>({rows, cells / cols, INT32_MAX / 2})));
}

// A row begun and never ended is dropped without being counted as empty; the limit check comes
// before AppendRow so a refused row is never added.
void TableBuilder::BeginRow() {
  EnsureOpen();
  if (row_ >= 0) DropRow();
  ExpectRows(1, 0);
  row_ = table_.AppendRow();
  rowAny_ = false;
}

void TableBuilder::SetNumber(int col, double v) { table_.SetFloat(row_, col, v); }

// The row's running text total is checked at once, not only when the row is kept.
void TableBuilder::SetText(int col, std::string_view v) {
  CheckUtf8(v);
  rowText_ += v.size();
  ExpectRows(0, rowText_);
  const int size = table_.Field(col).size;
  // Characters only need counting when the bytes exceed the size.
  if (v.size() > static_cast<std::size_t>(size) &&
      shell::Utf8Length(v) > static_cast<std::size_t>(size)) {
    long_.emplace_back(col, std::string(v));
    return;
  }
  table_.SetString(row_, col, v);
}

// Deferred long texts widen their fields only here, so a dropped row never widens a column.
// Pending empty rows, text bytes and emptied counts of the row join the totals in the same step.
void TableBuilder::CommitRow() {
  if (row_ < 0) return;
  for (auto& [col, text] : long_) {
    table_.WidenField(col, static_cast<int>(shell::Utf8Length(text)));
    table_.SetString(row_, col, text);
  }
  long_.clear();
  row_ = -1;
  ++committed_;
  // Empty rows before a kept one were between the data.
  emptyDropped_ += std::exchange(emptyPending_, 0);
  text_ += rowText_;
  rowText_ = 0;
  for (std::size_t c = 0; c < emptied_.size(); ++c) emptied_[c] += std::exchange(rowEmptied_[c], 0);
}

// Discards the row's text bytes, emptied counts and long texts; emptyPending_ is left as it is.
void TableBuilder::DropRow() {
  if (row_ < 0) return;
  rowText_ = 0;
  std::fill(rowEmptied_.begin(), rowEmptied_.end(), 0);
  long_.clear();
  table_.DeleteRow(row_);
  row_ = -1;
}

// Auto columns still numeric are settled here: none seen becomes text of autoSize_, only dates
// becomes ftDateTime, numbers (with or without dates) stay float.
DataTable TableBuilder::Build() {
  EnsureOpen();
  if (row_ >= 0) DropRow();
  // Columns decided by their cells: dates alone make a date column; no value at all, text.
  for (std::size_t c = 0; c < auto_.size(); ++c) {
    if (!auto_[c] || table_.DataType(static_cast<int>(c)) == FieldType::ftString) continue;
    if (seen_[c] == 0)
      table_.RetypeField(static_cast<int>(c), FieldType::ftString, autoSize_[c]);
    else if (seen_[c] == 2)
      table_.RetypeField(static_cast<int>(c), FieldType::ftDateTime, 0);
  }
  table_.First();
  emptiedOut_.clear();
  for (std::size_t c = 0; c < emptied_.size(); ++c)
    if (emptied_[c] > 0) emptiedOut_.emplace_back(table_.FieldName(static_cast<int>(c)), emptied_[c]);
  // table_ is replaced by a fresh table and committed_ reset, so the builder can start another
  // build.
  DataTable out = std::move(table_);
  table_ = DataTable();
  committed_ = 0;
  return out;
}

// ---- files ----

std::string ReadFileBytes(const std::string& path) {
  std::error_code ec;
  // The size is taken before opening, so an oversized file is refused without reading it; u8path
  // reads the name as UTF-8.
  const auto size = fs::file_size(fs::u8path(path), ec);
  if (ec) throw DataError("não foi possível ler o arquivo \"" + path + "\".");
  if (size > kMaxFileBytes)
    throw DataError("o arquivo é grande demais (mais de " +
                    std::to_string(kMaxFileBytes >> 20) + " MB).");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw DataError("não foi possível abrir o arquivo \"" + path + "\".");
  std::string out(static_cast<std::size_t>(size), '\0');
  const std::size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) throw DataError("erro de leitura no arquivo \"" + path + "\".");
  // Trimmed to the bytes actually read, in case the file shrank after its size was taken.
  out.resize(got);
  return out;
}

// The shell's runtime_error is rethrown as DataError, so callers catch one exception type for
// every import and export failure.
void WriteFileAtomic(const std::string& path, std::string_view bytes) {
  try {
    shell::WriteFileAtomic(path, bytes);
  } catch (const std::runtime_error& e) {
    throw DataError(e.what());
  }
}

// ---- dates ----

namespace {
// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is shifted to begin in March, which puts the leap day at its end; days are counted in
  // 400-year eras of 146097 days. DaysFromCivil(1970, 1, 1) is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months from March count 0..11 (January is 10); (153 * mp + 2) / 5 gives the days before that
  // month.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
// The inverse of DaysFromCivil: the same March-based era arithmetic run backwards.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}
// -25569, so DateSerial(1970, 1, 1) is 25569.
const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

bool ValidDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: divisible by 4, except centuries not divisible by 400.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Reads 1..maxDigits digits at s[i]; false when there are none.
bool ReadInt(std::string_view s, std::size_t& i, int maxDigits, int& out) {
  // Stops after maxDigits even when more digits follow: "12345" with 4 reads 1234 and leaves i on
  // "5".
  int n = 0, v = 0;
  while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    ++i, ++n;
  }
  out = v;
  return n > 0;
}
}  // namespace

double DateSerial(int year, int month, int day) {
  return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                           static_cast<unsigned>(day)) -
                             kEpoch);
}

std::optional<DateParts> SplitDateSerial(double serial) {
  if (!std::isfinite(serial)) return std::nullopt;
  // Years 1..9999.
  if (serial < -693593.0 || serial >= 2958466.0) return std::nullopt;
  const double dayPart = std::floor(serial);
  auto day = shell::TryTruncToInt64(dayPart);
  auto secs = shell::TryRoundToInt((serial - dayPart) * 86400.0);
  if (!day || !secs) return std::nullopt;
  std::int64_t days = *day;
  int s = *secs;
  // Rounding can reach 86400 seconds, e.g. a fraction of 0.999999 day; that becomes 00:00:00 of
  // the next day.
  if (s >= 86400) {
    s -= 86400;
    ++days;
  }
  DateParts p{};
  CivilFromDays(days + kEpoch, p.year, p.month, p.day);
  // The carry can push the last second of year 9999 into year 10000, which is refused.
  if (p.year < 1 || p.year > 9999) return std::nullopt;
  p.hour = s / 3600;
  p.minute = s / 60 % 60;
  p.second = s % 60;
  return p;
}

std::string FormatDateSerial(double serial, bool withTime) {
  auto p = SplitDateSerial(serial);
  if (!p) return {};
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
  };
  // The year is zero-padded to four digits, like day and month to two.
  std::string y = std::to_string(p->year);
  while (y.size() < 4) y.insert(y.begin(), '0');
  std::string out = two(p->day) + "/" + two(p->month) + "/" + y;
  if (withTime) out += " " + two(p->hour) + ":" + two(p->minute) + ":" + two(p->second);
  return out;
}

std::optional<double> ParseDateText(std::string_view text) {
  std::string_view s = shell::Trim(text);
  std::size_t i = 0;
  int a = 0, b = 0, c = 0, y = 0, m = 0, d = 0;
  if (!ReadInt(s, i, 4, a)) return std::nullopt;
  // The ISO form needs exactly four year digits (i == 4); the slash form needs a one- or two-digit
  // day and exactly four year digits.
  if (i < s.size() && s[i] == '-' && i == 4) {  // yyyy-mm-dd
    ++i;
    if (!ReadInt(s, i, 2, b) || i >= s.size() || s[i] != '-') return std::nullopt;
    ++i;
    if (!ReadInt(s, i, 2, c)) return std::nullopt;
    y = a, m = b, d = c;
  } else if (i < s.size() && s[i] == '/' && i <= 2) {  // dd/mm/yyyy
    ++i;
    if (!ReadInt(s, i, 2, b) || i >= s.size() || s[i] != '/') return std::nullopt;
    ++i;
    const std::size_t start = i;
    if (!ReadInt(s, i, 4, c) || i - start != 4) return std::nullopt;
    d = a, m = b, y = c;
  } else {
    return std::nullopt;
  }
  if (!ValidDate(y, m, d)) return std::nullopt;
  double serial = DateSerial(y, m, d);
  if (i == s.size()) return serial;
  // A blank or "T" may separate the time after either date form.
  if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
  ++i;
  int hh = 0, nn = 0, ss = 0;
  if (!ReadInt(s, i, 2, hh) || i >= s.size() || s[i] != ':') return std::nullopt;
  ++i;
  if (!ReadInt(s, i, 2, nn)) return std::nullopt;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ReadInt(s, i, 2, ss)) return std::nullopt;
    // Fractions of a second are dropped.
    if (i < s.size() && s[i] == '.') {
      ++i;
      while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
  }
  // A trailing "Z" is accepted and ignored: no zone shift is applied.
  if (i < s.size() && s[i] == 'Z') ++i;
  if (i != s.size() || hh > 23 || nn > 59 || ss > 59) return std::nullopt;
  // The time is the fraction of the day: 12:00:00 adds 0.5.
  return serial + (hh * 3600 + nn * 60 + ss) / 86400.0;
}

namespace {

// Memory the parsed tree of `xml` will take, from its count of elements (each may bring a text
// node as well) and of attributes ('=' signs): small elements in great number, as in a forged
// file, would need far more memory than the text itself.
std::size_t TreeBytesEstimate(std::string_view xml) {
  // Each "<" not followed by "/", "!" or "?" is counted as an element, doubled for a possible text
  // node. Example: 1M elements and 2M "=" signs estimate 128 MB plus 80 MB.
  constexpr std::size_t kNodeBytes = 64, kAttributeBytes = 40;
  std::size_t elements = 0, equals = 0;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    const char c = xml[i];
    if (c == '<') {
      const char next = i + 1 < xml.size() ? xml[i + 1] : '\0';
      if (next != '/' && next != '!' && next != '?') ++elements;
    } else if (c == '=') {
      ++equals;
    }
  }
  return elements * 2 * kNodeBytes + equals * kAttributeBytes;
}

}  // namespace

void CheckXmlTreeFits(std::string_view xml) {
  // The estimate is taken from the raw text, before any parsing; the message gives the limit in GB
  // (4).
  if (TreeBytesEstimate(xml) > kMaxXmlTreeBytes)
    throw DataError("a planilha é grande demais para ser lida (seriam precisos mais de " +
                    std::to_string(kMaxXmlTreeBytes >> 30) + " GB de memória).");
}

// Only bytes below 0x20 other than tab, LF and CR are dropped; every other byte, multibyte UTF-8
// included, is kept unchanged.
std::string XmlSafeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') continue;
    out.push_back(ch);
  }
  return out;
}

}  // namespace tolmex::data::exchange
