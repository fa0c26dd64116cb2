#pragma once
// Pieces shared by the spreadsheet readers and writers: number tests, the builder that
// collects an imported table before it replaces the open one, size limits, file access
// and date serial numbers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_table.h"

namespace tolmex::data::exchange {

// Limits on what an import accepts; beyond them the file is refused with a clear message
// instead of exhausting memory (spreadsheet programs stop at the same sizes).
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxSheetRows = 1048576;
// What an imported table may hold, expanded repeats counted: beyond it the file is refused
// while it is read, before memory runs out.
inline constexpr std::int64_t kMaxSheetCells = 50'000'000;
inline constexpr std::uint64_t kMaxImportTextBytes = std::uint64_t{2} << 30;  // 2 GiB
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;    // 1 GiB
inline constexpr std::size_t kMaxEntryBytes = std::size_t{256} << 20;  // one zip entry
// The XML of a sheet (ODS content, XLSX worksheet and shared strings): a full sheet of numbers
// takes about 100 bytes a cell in ODS.
inline constexpr std::size_t kMaxSheetXmlBytes = std::size_t{1} << 30;
// Memory the parsed XML tree of a sheet may take (about 340 bytes a cell of a full sheet).
inline constexpr std::size_t kMaxXmlTreeBytes = std::size_t{4} << 30;

// The whole text is a decimal number with "." as the decimal separator, no thousands
// separators, no blanks (sign and exponent allowed). nullopt otherwise.
std::optional<double> ParseDotNumber(std::string_view text);
// The same with `decimalSeparator` as the decimal separator.
std::optional<double> ParseLocaleNumber(std::string_view text, char decimalSeparator);
// The same with `point` as the decimal point: "," reads "1,5" and "." reads "1.5".
std::optional<double> ParseNumberWithPoint(std::string_view text, char point);

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view s, char from, char to);
// Every occurrence of `c` removed.
std::string RemoveAll(std::string_view s, char c);

// Limits of one import. `columns` below kMaxColumns is a caller's own limit (the analysis of
// variance takes 60): more columns throw TooManyColumnsError once the header is known, before
// any row is read.
struct ImportLimits {
  std::int64_t cells = kMaxSheetCells;
  std::uint64_t textBytes = kMaxImportTextBytes;
  int columns = kMaxColumns;
};

// "Planilha grande demais para ser importada (mais de … células)" and its text twin.
[[noreturn]] void ThrowTooManyCells(std::int64_t limit);
[[noreturn]] void ThrowTooMuchText(std::uint64_t limit);
// A header of more columns than `limit` (DataError when it is the readers' own limit).
[[noreturn]] void ThrowTooManyColumns(int limit);

// What a sheet says a cell is.
enum class CellKind { Number, Date, Text };

// An imported table under construction. Columns are defined first; rows are then filled
// and committed or dropped. Build() gives the open DataTable; a text column is widened
// beyond its nominal size when a value is longer, so that no text is cut on import.
class TableBuilder {
 public:
  explicit TableBuilder(ImportLimits limits = {}) : limits_(limits) {}
  // Throws DataError on a duplicate column name or too many columns.
  void AddColumn(std::string name, FieldType type, int size);
  // A column whose cells decide its type when the table is built: numeric when every cell
  // is a number, dates when every cell is a date, text of `textSize` otherwise (an empty
  // column too). Numbers of a column that turns out text are written in the general format.
  void AddAutoColumn(std::string name, int textSize);
  // A cell as the sheet gives it; an empty text is an empty cell. `text` is the cell's
  // own text, kept when the column is text (empty: the number in the general format).
  void SetCell(int col, CellKind kind, double v, std::string_view text = {});
  // A column that held numbers before its first text came: its earlier numbers were written
  // in the general format, and a reader that has their own texts gives them with SetTextAt.
  bool TurnedText(int col) const;
  void SetTextAt(int row, int col, std::string_view text);
  // Ends the row begun last: kept when a cell was set, otherwise dropped and counted as an
  // empty row when a kept row follows it (empty rows at the end are not counted).
  void EndRow();
  // `n` empty rows met without beginning them (blank lines, a repeated empty row).
  void EmptyRows(std::int64_t n);
  std::int64_t EmptyRowsDropped() const { return emptyDropped_; }
  // Refuses the import now when `rows` more rows holding `textBytes` more bytes of text would
  // pass the limits (a repeated row is checked once, before it is expanded).
  void ExpectRows(std::int64_t rows, std::uint64_t textBytes) const;
  // A cell of a numeric column whose text is not a number: it stays empty, and is counted.
  void Emptied(int col);
  int ColumnCount() const { return table_.FieldCount(); }
  FieldType Type(int col) const { return table_.DataType(col); }
  std::size_t RowCount() const { return static_cast<std::size_t>(committed_); }

  // Room for this many rows (a hint).
  void Reserve(std::size_t rows);
  void BeginRow();
  void SetNumber(int col, double v);
  void SetText(int col, std::string_view v);
  // Keeps the row begun last / forgets it.
  void CommitRow();
  void DropRow();

  DataTable Build();
  // Cells left empty by Emptied, per column (name, count), in column order; set by Build.
  const std::vector<std::pair<std::string, int>>& EmptiedCells() const { return emptiedOut_; }

 private:
  void EnsureOpen();
  ImportLimits limits_;
  std::uint64_t text_ = 0, rowText_ = 0;  // text kept / of the row begun
  std::vector<int> emptied_, rowEmptied_;  // per column: kept / of the row begun
  std::vector<std::pair<std::string, int>> emptiedOut_;
  DataTable table_;
  int committed_ = 0;
  int row_ = -1;  // the row begun and not yet committed or dropped
  bool rowAny_ = false;  // a cell of the row begun was set
  std::int64_t emptyPending_ = 0, emptyDropped_ = 0;
  // Per column: decided by its cells; kinds seen (bits 1 number, 2 date, 4 text); numbers
  // written as text when the column turned text.
  std::vector<std::uint8_t> auto_, seen_, turned_;
  std::vector<int> autoSize_;
  void TurnText(int col);
  // Texts longer than their column, set when the row is kept (a dropped row widens nothing).
  std::vector<std::pair<int, std::string>> long_;
};

// The outcome of a reader: `read` is false when the file held nothing to import (the table
// is then meaningless); otherwise `table` is open with the imported columns and rows.
struct ImportResult {
  bool read = false;
  DataTable table;
  std::string message;  // the success message of the format
  // Cells of numeric columns whose text was not a number and that were left empty, per
  // column (name, count).
  std::vector<std::pair<std::string, int>> emptied;
  // Empty rows between the data, dropped.
  std::int64_t emptyRows = 0;
};

// The reader's message, followed by how many empty rows were dropped, when there were any.
std::string ImportMessage(const ImportResult& result);
// "N linhas vazias no meio dos dados foram ignoradas." (empty when none was dropped).
std::string EmptyRowsNote(const ImportResult& result);

// "N células ... ficaram vazias: Peso (3), Altura (2)" for the person, empty when none was
// emptied; at most 20 columns are named.
std::string EmptiedCellsNote(const ImportResult& result);

// Whole file as bytes (DataError with a clear reason when it cannot be read or is larger
// than kMaxFileBytes).
std::string ReadFileBytes(const std::string& path);
// Writes the bytes to a temporary file beside `path`, flushes it to disk and renames it over
// `path` (a symbolic link followed, the old file's permissions kept), so a failed write never
// damages an existing file. Throws DataError.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Dates as day numbers counted from 30 December 1899 (the fraction is the time of day),
// the serial convention of spreadsheets for dates after 28 February 1900.
double DateSerial(int year, int month, int day);
struct DateParts {
  int year, month, day, hour, minute, second;
};
// nullopt when the serial is out of the years 1..9999 or not finite.
std::optional<DateParts> SplitDateSerial(double serial);
// "dd/mm/yyyy", or "dd/mm/yyyy hh:nn:ss" with `withTime`.
std::string FormatDateSerial(double serial, bool withTime);
// Reads "dd/mm/yyyy", "dd/mm/yyyy hh:nn[:ss]", "yyyy-mm-dd" and "yyyy-mm-ddThh:nn[:ss]".
std::optional<double> ParseDateText(std::string_view text);

// XML 1.0 forbids most control characters; they are dropped from written text.
std::string XmlSafeText(std::string_view s);
// Throws DataError when the parsed tree of this XML would take more than kMaxXmlTreeBytes.
void CheckXmlTreeFits(std::string_view xml);

}  // namespace tolmex::data::exchange
