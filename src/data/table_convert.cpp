/*
 * Builds new tables from an existing one instead of changing it in place. OpenTable makes an open
 * table with the wanted columns and as many blank rows as the source. ConvertForSaveAs,
 * ConvertColumnType and RebuildTable then copy the properties and the cells into it. Text sizing
 * and date formatting go through CellText, TextColumnSize and DateColumnHasTime, and numbers typed
 * with a decimal comma go through ParseCellNumber. Problems are thrown as DataError.
 */
#include "data/table_convert.h"

#include <algorithm>
#include <set>

#include "data/exchange/exchange_common.h"
#include "shell/text_utils.h"

namespace tolmex::data {

void CheckFieldNames(const std::vector<FieldDef>& defs) {
  // The first problem found is thrown, so a message names only one bad name.
  if (defs.empty()) throw DataError("A tabela não tem campos.");
  std::set<std::string> seen;
  for (const FieldDef& d : defs) {
    if (d.name.empty()) throw DataError("Nome de campo vazio.");
    if (!seen.insert(d.name).second) throw DataError("Nome de campo duplicado: " + d.name);
  }
}

// Example: " 3,5 " becomes "3.5" once trimmed and reads as 3.5.
std::optional<double> ParseCellNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  return ParseDecimal(shell::Trim(s));
}

namespace {

// The rows are appended blank so that each later Set writes a cell that already exists; Reserve
// sizes the storage once.
DataTable OpenTable(const std::vector<FieldDef>& defs, int rows) {
  DataTable t;
  t.SetFields(defs);
  t.Open();
  t.Reserve(rows);
  for (int r = 0; r < rows; ++r) t.AppendRow();
  return t;
}

}  // namespace

// Length is counted in UTF-8 characters, not bytes ("ação" counts 4). Null cells are skipped, and
// starting from `minimum` makes it a floor.
int TextColumnSize(const DataTable& src, int col, int minimum) {
  std::size_t longest = static_cast<std::size_t>(minimum);
  for (int r = 0; r < src.RecordCount(); ++r)
    if (!src.IsNull(r, col)) longest = std::max(longest, shell::Utf8Length(CellText(src, r, col)));
  return static_cast<int>(longest);
}

std::string CellText(const DataTable& src, int row, int col) {
  // When FormatDateSerial gives an empty text, the cell falls back to AsString.
  if (src.DataType(col) == FieldType::ftDateTime && !src.IsNull(row, col)) {
    // The time part is decided for the whole column, so every cell of one column shows the same
    // format.
    std::string d = exchange::FormatDateSerial(src.GetFloat(row, col), DateColumnHasTime(src, col));
    if (!d.empty()) return d;
  }
  return src.AsString(row, col);
}

bool DateColumnHasTime(const DataTable& src, int col) {
  if (src.DataType(col) != FieldType::ftDateTime) return false;
  for (int r = 0; r < src.RecordCount(); ++r) {
    if (src.IsNull(r, col)) continue;
    auto p = exchange::SplitDateSerial(src.GetFloat(r, col));
    if (p && (p->hour || p->minute || p->second)) return true;
  }
  return false;
}

DataTable ConvertForSaveAs(const DataTable& src, int currentRow) {
  std::vector<FieldDef> defs;
  // A currentRow outside the rows, such as -1 or any row of an empty table, makes every non-date
  // column text.
  const bool hasRow = currentRow >= 0 && currentRow < src.RecordCount();
  for (int c = 0; c < src.FieldCount(); ++c) {
    FieldDef d{src.FieldName(c), FieldType::ftString, 100};
    if (src.DataType(c) == FieldType::ftDateTime)
      d = {d.name, FieldType::ftDateTime, 0};  // dates stay dates
    else if (hasRow && ParseCellNumber(src.AsString(currentRow, c)))
      d = {d.name, FieldType::ftFloat, 0};
    else
      d.size = TextColumnSize(src, c, 100);  // no text is cut
    // Example: a column whose current cell is "2,5" becomes ftFloat even when other rows hold
    // words; those cells stay empty below.
    defs.push_back(d);
  }
  DataTable out = OpenTable(defs, src.RecordCount());
  out.SetProperties(src.GetProperties());
  for (int c = 0; c < src.FieldCount(); ++c) {
    const bool toNum = IsNumeric(defs[c].type);
    const bool fromNum = IsNumeric(src.DataType(c));
    for (int r = 0; r < src.RecordCount(); ++r) {
      if (src.IsNull(r, c)) continue;
      // A numeric cell going to a numeric column keeps its value with no round trip through text.
      if (toNum && fromNum) {
        out.SetFloat(r, c, src.GetFloat(r, c));
      } else if (toNum) {
        // Text that does not read as a number leaves the cell null.
        if (auto v = ParseCellNumber(src.GetString(r, c))) out.SetFloat(r, c, *v);
      } else {
        out.SetString(r, c, src.AsString(r, c));
      }
    }
  }
  out.First();
  return out;
}

DataTable ConvertColumnType(const DataTable& src, int col, bool toNumeric) {
  if (col < 0 || col >= src.FieldCount()) throw DataError("Posição fora da tabela.");
  std::vector<FieldDef> defs = src.FieldDefs();
  // The text size is measured with CellText, so formatted dates fit.
  defs[col] = toNumeric ? FieldDef{defs[col].name, FieldType::ftFloat, 0}
                        : FieldDef{defs[col].name, FieldType::ftString, TextColumnSize(src, col, 100)};
  std::vector<int> from(defs.size());
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<int>(i);
  // Every other column is copied unchanged by RebuildTable. This column starts empty and is filled
  // below by conversion.
  from[col] = -1;
  DataTable out = RebuildTable(src, defs, from);
  for (int r = 0; r < src.RecordCount(); ++r) {
    if (toNumeric) {
      // Null source cells stay null in the numeric column.
      if (auto v = src.IsNull(r, col) ? std::nullopt : ParseCellNumber(src.AsString(r, col)))
        out.SetFloat(r, col, *v);
    } else {
      // A null cell becomes an empty text rather than staying null.
      out.SetString(r, col, src.IsNull(r, col) ? std::string() : CellText(src, r, col));
    }
  }
  return out;
}

int CellsNotNumbers(const DataTable& src, int col) {
  // An out-of-range or already numeric column gives 0. Blank texts are not counted, since
  // converting them loses nothing.
  if (col < 0 || col >= src.FieldCount() || IsNumeric(src.DataType(col))) return 0;
  int n = 0;
  for (int r = 0; r < src.RecordCount(); ++r)
    if (!src.IsNull(r, col) && !shell::Trim(src.GetString(r, col)).empty() &&
        !ParseCellNumber(src.GetString(r, col)))
      ++n;
  return n;
}

DataTable RebuildTable(const DataTable& src, const std::vector<FieldDef>& defs,
                       const std::vector<int>& from) {
  // from[i] pairs with defs[i], so both lists must have the same length.
  if (from.size() != defs.size()) throw DataError("Lista de campos inconsistente.");
  CheckFieldNames(defs);
  DataTable out = OpenTable(defs, src.RecordCount());
  out.SetProperties(src.GetProperties());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const int s = from[i];
    if (s < 0) continue;
    // Each index is checked only when reached, so the throw can come midway; the half-built table
    // is discarded and the source is untouched.
    if (s >= src.FieldCount()) throw DataError("Posição fora da tabela.");
    const int c = static_cast<int>(i);
    // Cells are copied as stored values, with no conversion between types.
    for (int r = 0; r < src.RecordCount(); ++r) out.Set(r, c, src.Get(r, s));
  }
  out.First();
  return out;
}

}  // namespace tolmex::data
