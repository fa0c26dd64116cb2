#pragma once
// Whole-table transformations of the data-table window: the conversion of "Salvar Como",
// the change of one column's type, and the rebuild with a new list of columns. Each builds
// a new table and leaves the source untouched, so a failure never loses data. The new table
// keeps the source's properties.
#include <string>
#include <vector>

#include "data/data_table.h"

namespace tolmex::data {

// Refuses a column list that cannot form a table: no columns, an empty name, or two
// columns of the same name (names compare whole and case-sensitively).
void CheckFieldNames(const std::vector<FieldDef>& defs);

// The text of a cell read as a number: every "," becomes ".", blanks and control
// characters are trimmed, and the whole text must be a decimal number (no thousands
// separators).
std::optional<double> ParseCellNumber(std::string_view text);

// A cell as text: a date as "dd/mm/yyyy" (with " hh:nn:ss" when some cell of its column has
// a time of day), anything else as DataTable::AsString.
std::string CellText(const DataTable& src, int row, int col);
// Some cell of a date column has a time of day.
bool DateColumnHasTime(const DataTable& src, int col);
// Size for column `col` as text: its longest cell text in characters, at least `minimum`.
int TextColumnSize(const DataTable& src, int col, int minimum);

// "Salvar Como": the same column names; a date column stays a date column; another column is
// numeric when the text of its cell in `currentRow` reads as a number (-1: no current row),
// otherwise text of size 100, or of its longest text when that is longer. Numeric cells of
// numeric columns keep their value; every other cell of a numeric column is converted from
// its text (empty when it does not read as a number); text columns get the cells' texts.
DataTable ConvertForSaveAs(const DataTable& src, int currentRow);

// The table with column `col` converted to numeric (texts read as numbers; texts that are
// not numbers, and empty cells, empty: a 0 would be a value the analyses use) or to text of
// size 100 or of its longest text (the cells' texts, dates as dates, empty cells empty
// texts).
DataTable ConvertColumnType(const DataTable& src, int col, bool toNumeric);
// Cells of column `col` that hold a text that does not read as a number (a conversion to
// numeric would empty them).
int CellsNotNumbers(const DataTable& src, int col);

// A table with the columns `defs`; column i takes the cells of source column `from[i]`, or
// stays empty when `from[i]` is -1. Every row is kept.
DataTable RebuildTable(const DataTable& src, const std::vector<FieldDef>& defs,
                       const std::vector<int>& from);

}  // namespace tolmex::data
