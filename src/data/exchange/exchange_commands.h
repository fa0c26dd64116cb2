#pragma once
// The "&Exportar" and "&Importar" commands of the data-table window: the file dialogs, the
// format (on import, the file's extension when it names a format read here, else the
// dialog's filter; on export, the filter), the messages, and the saving of an imported table
// as a table file beside its source.
#include <string>

#include "data/data_table.h"
#include "data/exchange/exchange_common.h"
#include "shell/prompter.h"

namespace tolmex::data::exchange {

// What the commands need of the data-table window.
class ExchangeWindow {
 public:
  virtual ~ExchangeWindow() = default;
  virtual DataTable& Table1() = 0;
  // Before the open table is replaced: offers to save unsaved edits; false when the person
  // cancelled.
  virtual bool ConfirmDiscardEdits() = 0;
  // Puts the imported table in place of Table1 and sets up the display (alignment, widths,
  // first row and column current, status bar); `cellEditing` also makes the grid editable.
  virtual void ReplaceTable(DataTable&& table, bool cellEditing) = 0;
  virtual void SetCurrentFileName(const std::string& path) = 0;
  // Writes Table1 to the current file name, asking before it overwrites a file and showing
  // its own failure message.
  virtual void SaveTable() = 0;
  // A wait cursor while a file is read or written (large sheets take seconds).
  virtual void SetBusy(bool busy) {}
  // A file was chosen in `folder`: the next dialogs start there.
  virtual void FolderUsed(const std::string& folder) {}
};

inline constexpr char kExportFilter[] =
    "Arquivo Excel (*.xlsx)|*.xlsx|Arquivo ODS (LibreOffice) (*.ods)|*.ods|"
    "Arquivo CSV (*.csv)|*.csv|Todos os arquivos (*.*)|*.*";
inline constexpr char kImportFilter[] =
    "Arquivo Excel (*.xlsx)|*.xlsx|Arquivo ODS (LibreOffice) (*.ods)|"
    "*.ods|Arquivo CSV (*.csv)|*.csv|Todos os arquivos (*.*)|*.*";

class ExchangeCommands {
 public:
  // `startDir`: the folder both dialogs start in.
  ExchangeCommands(ExchangeWindow& window, shell::Prompter& prompter, std::string startDir)
      : window_(window), prompter_(prompter), programDir_(std::move(startDir)) {}

  // "&Exportar": writes Table1 as .xlsx, .ods or .csv; the table is not changed.
  void Exportar();
  // "&Importar": replaces Table1 by a file's contents and saves it as a table file beside
  // the source. A failed import, or one that read nothing, leaves Table1 as it was.
  void Importar();

 private:
  ExchangeWindow& window_;
  shell::Prompter& prompter_;
  std::string programDir_;
};

inline constexpr char kOldExcelFormat[] = "Formato antigo do Excel: salve a planilha como .xlsx";

// The reader of an import: 1 Excel, 2 ODS, 3 CSV (the filter's numbering), 0 none. The
// extension decides when it names a format read here (any case), else the filter.
int ImportReaderFor(const std::string& path, int filterIndex);

// The file name with its extension replaced by ".fdt".
std::string TableFileNameFor(const std::string& path);

// The spreadsheet format an extension names (any case): 1 Excel (.xlsx), 2 ODS, 3 CSV; 0 for
// any other.
int FormatOfExtension(const std::string& path);

// Where an export goes and in which format, so that a file's content always matches its
// extension: a name whose extension names a format is written in that format; any other
// name gets the extension of the chosen filter (1 Excel, 2 ODS, 3 CSV; format 0 when the
// filter names none: nothing is written).
struct ExportTarget {
  std::string path;
  int format = 0;
};
ExportTarget ExportTargetFor(const std::string& path, int filterIndex);

// Writes `table` to `path` in `format` (1, 2 or 3) and gives the format's success message.
// Throws DataError.
std::string WriteTableAs(const DataTable& table, const std::string& path, int format);
// Reads `path` with the reader of `format` (1, 2 or 3; 0 reads nothing). Throws DataError.
ImportResult ReadTableAs(const std::string& path, int format, const ImportLimits& limits = {});

}  // namespace tolmex::data::exchange
