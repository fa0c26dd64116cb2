/*
 * Holds a table by columns: each field has a Column with either a numeric vector or a TextColumn,
 * plus one null flag per row, all of length rows_ and present only between Open and Close. Cell
 * reads and writes by row and column check their bounds and convert between numbers and text as
 * the field type demands. A cursor with eof_ and bof_ and an edit state (browse, edit, insert)
 * gathers pending per-column values that Post writes to the cursor row and Cancel drops; cursor
 * moves post first. Most changes stamp changes_ from a process-wide counter, and ParseDecimal is
 * the one parser for numbers given as text.
 */
#include "data/data_table.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::data {

namespace {
// Missing properties and cells without text return a reference to this one empty string, so the
// getters can return by reference.
const std::string kEmpty;
// Change stamps are unique across tables, so that a table moved into another never
// carries a stamp that was seen before.
std::atomic<std::uint64_t> g_stamp{0};
std::uint64_t NextStamp() { return ++g_stamp; }
}  // namespace

void DataTable::ClearFields() {
  changes_ = NextStamp();
  // Columns exist only while open and must match defs_, so the table closes before its fields go.
  if (active_) Close();
  defs_.clear();
  props_.clear();
  cols_.clear();
}

void DataTable::SetProperties(Properties p) {
  changes_ = NextStamp();
  props_ = std::move(p);
}

const std::string& DataTable::Property(std::string_view key) const {
  const auto it = props_.find(key);
  return it == props_.end() ? kEmpty : it->second;
}

void DataTable::SetProperty(const std::string& key, std::string value) {
  changes_ = NextStamp();
  props_[key] = std::move(value);
}

void DataTable::RemoveProperty(std::string_view key) {
  const auto it = props_.find(key);
  if (it == props_.end()) return;
  changes_ = NextStamp();
  props_.erase(it);
}

void DataTable::AddField(FieldDef def) {
  changes_ = NextStamp();
  if (active_) throw DataError("A tabela está aberta: não é possível alterar os campos.");
  // A string field declared without a positive size gets 30.
  if (def.type == FieldType::ftString && def.size <= 0) def.size = 30;
  defs_.push_back(std::move(def));
}

void DataTable::SetFields(std::vector<FieldDef> defs) {
  // ClearFields also drops the properties and closes the table.
  ClearFields();
  for (auto& d : defs) AddField(std::move(d));
}

void DataTable::RenameField(int col, std::string name) {
  if (col < 0 || col >= FieldCount()) throw DataError("Posição fora da tabela.");
  changes_ = NextStamp();
  defs_[static_cast<std::size_t>(col)].name = std::move(name);
}

int DataTable::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].name == name) return static_cast<int>(i);
  return -1;
}

void DataTable::WidenField(int col, int size) {
  if (col < 0 || col >= FieldCount()) throw DataError("Posição fora da tabela.");
  FieldDef& d = defs_[static_cast<std::size_t>(col)];
  // Only a string field grows; a smaller size or a numeric field leaves the definition as it is.
  if (d.type == FieldType::ftString && size > d.size) d.size = size;
}

void DataTable::RetypeField(int col, FieldType type, int size,
                            const std::function<std::string(double)>& toText) {
  if (col < 0 || col >= FieldCount()) throw DataError("Posição fora da tabela.");
  FieldDef& d = defs_[static_cast<std::size_t>(col)];
  const bool wasNumeric = IsNumeric(d.type), numeric = IsNumeric(type);
  // With the table open, only numeric to text changes the stored data: each non-null number
  // becomes text through toText, or FormatGeneral when none is given, and null rows stay empty
  // text. Text to numeric is refused while open.
  if (active_ && wasNumeric != numeric) {
    if (numeric) throw DataError("Uma coluna de texto não pode ser convertida aqui.");
    // Pending edits are written first so the converted column includes them.
    if (state_ != State::dsBrowse) Post();
    Column& c = cols_[static_cast<std::size_t>(col)];
    c.text = TextColumn();
    c.text.reserve(static_cast<std::size_t>(rows_));
    for (int r = 0; r < rows_; ++r) {
      c.text.push_back_empty();
      if (!c.null[r]) c.text.set(static_cast<std::size_t>(r), toText ? toText(c.num[r]) : shell::FormatGeneral(c.num[r]));
    }
    c.num.clear();
    c.num.shrink_to_fit();
  }
  changes_ = NextStamp();
  d.type = type;
  // Numeric fields carry size 0; a text field without a positive size gets 30.
  d.size = numeric ? 0 : (size > 0 ? size : 30);
}

void DataTable::Open() {
  changes_ = NextStamp();
  if (active_) return;
  // One empty column per field; Open on an open table only advances the stamp.
  cols_.assign(defs_.size(), Column{});
  rows_ = 0;
  active_ = true;
  state_ = State::dsBrowse;
  pending_.clear();
  First();
}

void DataTable::Close() {
  changes_ = NextStamp();
  cols_.clear();
  rows_ = 0;
  active_ = false;
  state_ = State::dsBrowse;
  pending_.clear();
  cursor_ = 0;
  eof_ = bof_ = true;
}

void DataTable::CheckActive() const {
  if (!active_) throw DataError("A tabela não está aberta.");
}

void DataTable::CheckCell(int row, int col) const {
  CheckActive();
  if (row < 0 || row >= rows_ || col < 0 || col >= FieldCount())
    throw DataError("Posição fora da tabela.");
}

bool DataTable::IsNull(int row, int col) const {
  CheckCell(row, col);
  return cols_[col].null[row] != 0;
}

double DataTable::GetFloat(int row, int col) const {
  CheckCell(row, col);
  const Column& c = cols_[col];
  // A text column holds no numbers, so it reads as 0.0 here; AsFloat parses the text instead.
  return c.num.empty() ? 0.0 : c.num[row];
}

const std::string& DataTable::GetString(int row, int col) const {
  CheckCell(row, col);
  const Column& c = cols_[col];
  // Likewise a numeric column reads as the empty string here; AsString formats the number.
  return c.text.empty() ? kEmpty : c.text.at(row);
}

CellValue DataTable::Get(int row, int col) const {
  CheckCell(row, col);
  // A null cell is monostate whatever the column type.
  if (cols_[col].null[row]) return std::monostate{};
  if (IsNumeric(defs_[col].type)) return cols_[col].num[row];
  return cols_[col].text.at(row);
}

void DataTable::SetNull(int row, int col) {
  changes_ = NextStamp();
  CheckCell(row, col);
  Column& c = cols_[col];
  c.null[row] = 1;
  // Clearing the stored value as well keeps a null cell from showing an old value through GetFloat
  // or GetString.
  if (!c.num.empty()) c.num[row] = 0.0;
  if (!c.text.empty()) c.text.clear(row);
}

void DataTable::SetFloat(int row, int col, double v) {
  changes_ = NextStamp();
  CheckCell(row, col);
  if (!IsNumeric(defs_[col].type)) {
    // A number written to a text column is stored as its FormatGeneral text.
    SetString(row, col, shell::FormatGeneral(v));
    return;
  }
  cols_[col].num[row] = v;
  cols_[col].null[row] = 0;
}

void DataTable::SetString(int row, int col, std::string_view v) {
  changes_ = NextStamp();
  CheckCell(row, col);
  if (IsNumeric(defs_[col].type)) {
    auto d = ParseDecimal(v);
    if (!d) {
      // Blank text makes the cell null; other text that does not parse is refused.
      if (shell::Trim(v).empty()) {
        SetNull(row, col);
        return;
      }
      throw DataError("'" + std::string(v) + "' não é um valor numérico válido.");
    }
    SetFloat(row, col, *d);
    return;
  }
  Column& c = cols_[col];
  const int size = defs_[col].size;
  // Text longer than the field size is cut with shell::Utf8Left; a size of 0 or less keeps it
  // whole.
  c.text.set(row, size > 0 ? std::string_view(shell::Utf8Left(v, static_cast<std::size_t>(size))) : v);
  c.null[row] = 0;
}

void DataTable::Set(int row, int col, const CellValue& v) {
  if (std::holds_alternative<std::monostate>(v))
    SetNull(row, col);
  else if (auto* d = std::get_if<double>(&v))
    SetFloat(row, col, *d);
  else
    SetString(row, col, std::get<std::string>(v));
}

std::string DataTable::AsString(int row, int col) const {
  if (IsNull(row, col)) return {};
  if (IsNumeric(defs_[col].type)) return shell::FormatGeneral(cols_[col].num[row]);
  return cols_[col].text.at(row);
}

double DataTable::AsFloat(int row, int col) const {
  if (IsNull(row, col)) return 0.0;
  if (IsNumeric(defs_[col].type)) return cols_[col].num[row];
  const std::string& s = cols_[col].text.at(row);
  // A text column is parsed on each call; text that is not a number throws.
  auto d = ParseDecimal(s);
  if (!d) throw DataError("'" + s + "' não é um valor numérico válido.");
  return *d;
}

int DataTable::AppendRow() {
  changes_ = NextStamp();
  CheckActive();
  for (std::size_t i = 0; i < cols_.size(); ++i) {
    Column& c = cols_[i];
    if (IsNumeric(defs_[i].type))
      c.num.push_back(0.0);
    else
      c.text.push_back_empty();
    c.null.push_back(1);
  }
  // Every new cell starts null; the index of the new row is returned.
  return rows_++;
}

void DataTable::InsertRow(int row) {
  changes_ = NextStamp();
  CheckActive();
  // row may equal rows_, which inserts after the last row.
  if (row < 0 || row > rows_) throw DataError("Posição fora da tabela.");
  for (std::size_t i = 0; i < cols_.size(); ++i) {
    Column& c = cols_[i];
    if (IsNumeric(defs_[i].type))
      c.num.insert(c.num.begin() + row, 0.0);
    else
      c.text.insert_empty(static_cast<std::size_t>(row));
    c.null.insert(c.null.begin() + row, 1);
  }
  ++rows_;
}

void DataTable::DeleteRow(int row) {
  changes_ = NextStamp();
  CheckCell(row, 0 < FieldCount() ? 0 : -1);
  for (std::size_t i = 0; i < cols_.size(); ++i) {
    Column& c = cols_[i];
    if (!c.num.empty()) c.num.erase(c.num.begin() + row);
    if (!c.text.empty()) c.text.erase(static_cast<std::size_t>(row));
    c.null.erase(c.null.begin() + row);
  }
  --rows_;
  // The cursor stays on a valid row: deleting the last of 5 rows with the cursor on it moves the
  // cursor to row 3.
  if (cursor_ >= rows_) cursor_ = rows_ > 0 ? rows_ - 1 : 0;
  eof_ = bof_ = rows_ == 0;
}

void DataTable::Reserve(int rows) {
  if (rows <= 0) return;
  for (std::size_t i = 0; i < cols_.size(); ++i) {
    Column& c = cols_[i];
    if (IsNumeric(defs_[i].type))
      c.num.reserve(static_cast<std::size_t>(rows));
    else
      c.text.reserve(static_cast<std::size_t>(rows));
    c.null.reserve(static_cast<std::size_t>(rows));
  }
}

// ---- cursor ----

void DataTable::MoveTo(int row) {
  // Moving the cursor writes any pending edit first.
  if (state_ != State::dsBrowse) Post();
  if (rows_ == 0) {
    cursor_ = 0;
    eof_ = bof_ = true;
    return;
  }
  // Clamped to the rows: with 5 rows, 9 becomes 4 and −3 becomes 0.
  cursor_ = row < 0 ? 0 : (row >= rows_ ? rows_ - 1 : row);
}

void DataTable::First() {
  MoveTo(0);
  bof_ = true;
  eof_ = rows_ == 0;
}

void DataTable::Last() {
  MoveTo(rows_ - 1);
  eof_ = true;
  bof_ = rows_ == 0;
}

void DataTable::Next() {
  if (state_ != State::dsBrowse) Post();
  bof_ = false;
  // At the last row Next leaves the cursor where it is and only sets eof_.
  if (rows_ == 0 || cursor_ >= rows_ - 1) {
    eof_ = true;
    return;
  }
  ++cursor_;
  eof_ = false;
}

void DataTable::Prior() {
  if (state_ != State::dsBrowse) Post();
  eof_ = false;
  if (cursor_ <= 0) {
    bof_ = true;
    return;
  }
  --cursor_;
  bof_ = false;
}

void DataTable::SetRecNo(int recNo) {
  MoveTo(recNo - 1);
  eof_ = rows_ == 0;
  bof_ = rows_ == 0;
}

// ---- edit state ----

DataTable::State DataTable::GetState() const { return active_ ? state_ : State::dsInactive; }

void DataTable::Edit() {
  CheckActive();
  if (state_ != State::dsBrowse) return;
  // An empty table has no row to edit, so editing starts an appended row instead.
  if (rows_ == 0) {
    Append();
    return;
  }
  pending_.assign(defs_.size(), std::nullopt);
  state_ = State::dsEdit;
}

void DataTable::Append() {
  CheckActive();
  if (state_ != State::dsBrowse) Post();
  // The stamps taken around AppendRow let Cancel tell whether anything changed after the append.
  stampBeforeAppend_ = changes_;
  cursor_ = AppendRow();
  stampOfAppend_ = changes_;
  eof_ = bof_ = false;
  pending_.assign(defs_.size(), std::nullopt);
  state_ = State::dsInsert;
}

bool DataTable::Modified() const {
  if (state_ == State::dsBrowse) return false;
  for (const auto& p : pending_)
    if (p) return true;
  return false;
}

void DataTable::Post() {
  if (state_ == State::dsBrowse) return;
  // An appended row that received no values is removed rather than posted.
  if (state_ == State::dsInsert && !Modified()) {
    Cancel();
    return;
  }
  // Validate every pending value before writing any of them.
  std::vector<std::optional<CellValue>> pending;
  pending.swap(pending_);
  // State and pending values are reset before writing, so a Set that throws leaves the table
  // browsing with the edit dropped.
  state_ = State::dsBrowse;
  for (std::size_t c = 0; c < pending.size(); ++c)
    if (pending[c]) Set(cursor_, static_cast<int>(c), *pending[c]);
}

void DataTable::Cancel() {
  if (state_ == State::dsInsert) {
    state_ = State::dsBrowse;
    pending_.clear();
    // If nothing has stamped the table since the append, the earlier stamp is restored after
    // DeleteRow, so an append followed by a cancel looks like no change at all.
    const bool untouched = changes_ == stampOfAppend_;
    DeleteRow(cursor_);
    if (untouched) changes_ = stampBeforeAppend_;
    return;
  }
  state_ = State::dsBrowse;
  pending_.clear();
}

CellValue DataTable::CurrentValue(int col) const {
  CheckActive();
  // While editing, a pending value for the column wins over the stored one.
  if (state_ != State::dsBrowse && col >= 0 && col < static_cast<int>(pending_.size()) &&
      pending_[col])
    return *pending_[col];
  // With no rows and no pending value the current value is null.
  if (rows_ == 0) return std::monostate{};
  return Get(cursor_, col);
}

void DataTable::SetCurrentValue(int col, const CellValue& v) {
  CheckActive();
  if (col < 0 || col >= FieldCount()) throw DataError("Posição fora da tabela.");
  // Writing in browse state starts an edit of the cursor row, or an append on an empty table.
  if (state_ == State::dsBrowse) Edit();
  // Numeric columns accept only numbers: check the text now, so Post cannot fail later.
  if (auto* s = std::get_if<std::string>(&v); s && IsNumeric(defs_[col].type)) {
    if (shell::Trim(*s).empty()) {
      // Blank text becomes a default CellValue rather than a parse error.
      pending_[col] = CellValue{};
      return;
    }
    auto d = ParseDecimal(*s);
    // "1e999" would become an infinity, which no reader or analysis accepts.
    if (!d || !std::isfinite(*d)) throw DataError("'" + *s + "' não é um valor numérico válido.");
    pending_[col] = *d;
    return;
  }
  // Any other value is kept unchecked until Post writes it through Set.
  pending_[col] = v;
}

std::optional<double> ParseDecimal(std::string_view text) {
  std::string s(shell::Trim(text));
  if (s.empty()) return std::nullopt;
  for (char& ch : s)
    if (ch == ',') ch = '.';
  // Only plain decimal forms: sign, digits, one point, optional exponent.
  std::size_t i = 0, digits = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // Digits may sit on either side of the point, so ".5" and "5." pass but "." or a lone sign do
  // not.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t ed = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++ed;
    // An exponent marker needs at least one digit: "1e" and "1e+" are refused.
    if (ed == 0) return std::nullopt;
    i = j;
  }
  // Anything left over, such as inner spaces or a second point, rejects the text.
  if (i != s.size()) return std::nullopt;
  // from_chars ignores the C locale, which the GUI toolkit may have changed.
  const char* b = s.c_str();
  // from_chars does not take a leading plus, so it is skipped here.
  if (*b == '+') ++b;
  double v = 0;
  auto [ptr, ec] = std::from_chars(b, s.c_str() + s.size(), v);
  if (ptr != s.c_str() + s.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Overflow and underflow: keep the sign, like strtod.
    v = (s.find_first_of("eE") != std::string::npos && s[s.find_first_of("eE") + 1] == '-')
            ? 0.0
            : HUGE_VAL;
    // With the exponent's sign choosing between 0 and HUGE_VAL above, "-1e999" ends as −HUGE_VAL
    // and "1e-999" as 0.
    if (s[0] == '-') v = -v;
  }
  return v;
}

}  // namespace tolmex::data
