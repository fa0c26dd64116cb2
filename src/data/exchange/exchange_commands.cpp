#include "data/exchange/exchange_commands.h"
#include "shell/app_state.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <new>

#include "data/exchange/csv.h"
#include "data/exchange/exchange_common.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"

namespace tolmex::data::exchange {

namespace fs = std::filesystem;

std::string TableFileNameFor(const std::string& path) {
  fs::path p = fs::u8path(path);
  p.replace_extension(".fdt");
  const std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

namespace {
// The wait cursor for the reading or writing of a file, whatever happens there.
class Busy {
 public:
  explicit Busy(ExchangeWindow& w) : w_(w) { w_.SetBusy(true); }
  ~Busy() { w_.SetBusy(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  ExchangeWindow& w_;
};

}  // namespace

int FormatOfExtension(const std::string& path) {
  std::string ext = fs::u8path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".xlsx") return 1;
  if (ext == ".ods") return 2;
  if (ext == ".csv") return 3;
  return 0;
}

int ImportReaderFor(const std::string& path, int filterIndex) {
  if (const int f = FormatOfExtension(path)) return f;
  return filterIndex >= 1 && filterIndex <= 3 ? filterIndex : 0;
}

ExportTarget ExportTargetFor(const std::string& path, int filterIndex) {
  if (const int f = FormatOfExtension(path)) return {path, f};
  static const char* const kExt[] = {"", ".xlsx", ".ods", ".csv"};
  if (filterIndex < 1 || filterIndex > 3) return {path, 0};
  return {path + kExt[filterIndex], filterIndex};
}

std::string WriteTableAs(const DataTable& table, const std::string& path, int format) {
  switch (format) {
    case 1:
      WriteXlsx(table, path);
      return "Exportação para Excel concluída com sucesso!";
    case 2:
      WriteFileAtomic(path, WriteOds(table));
      return "Arquivo ODS exportado com sucesso!";
    case 3:
      WriteFileAtomic(path, WriteCsv(table));
      return "Exportação para CSV concluída com sucesso!";
    default:
      throw DataError("formato de planilha desconhecido.");
  }
}

ImportResult ReadTableAs(const std::string& path, int format, const ImportLimits& limits) {
  switch (format) {
    case 1: return ReadXlsx(ReadFileBytes(path), shell::CurrentNumberLocale(), limits);
    case 2: return ReadOds(ReadFileBytes(path), limits);
    case 3: return ReadCsv(ReadFileBytes(path), limits);
    default: return {};  // "Todos os arquivos": no format, nothing is read
  }
}

namespace {
std::string FolderOf(const std::string& path) {
  const std::u8string s = fs::u8path(path).parent_path().u8string();
  return std::string(s.begin(), s.end());
}
}  // namespace

void ExchangeCommands::Exportar() {
  DataTable& table = window_.Table1();
  if (!table.Active()) {
    prompter_.Warning("Nenhuma tabela aberta para exportar.");
    return;
  }
  shell::FileDialogRequest req;
  req.title = "Exportar tabela";
  req.filter = kExportFilter;
  req.filterIndex = 1;
  req.defaultExt = "xlsx";
  req.initialDir = programDir_;
  req.overwritePrompt = true;
  auto chosen = prompter_.SaveFile(req);
  if (!chosen) return;
  window_.FolderUsed(FolderOf(chosen->path));
  const ExportTarget target = ExportTargetFor(chosen->path, chosen->filterIndex);
  // "Todos os arquivos" with a name that names no format: nothing is written.
  if (target.format == 0) return;
  // The dialog asked about the name it returned; a name that got its extension here is
  // asked about now.
  std::error_code ec;
  if (target.path != chosen->path && fs::exists(fs::u8path(target.path), ec) &&
      prompter_.AskYesNo("O arquivo \"" + target.path + "\" já existe. Deseja sobrescrever?") !=
          shell::Answer::Yes)
    return;
  try {
    // A pending edit of the current row is part of the table being written.
    table.Post();
    std::string done;
    {
      ControlsDisabled frozen(table);
      Busy busy(window_);
      done = WriteTableAs(table, target.path, target.format);
    }
    prompter_.Information(done);
  } catch (const std::bad_alloc&) {
    // The file was not replaced and the table is as it was.
    prompter_.Error("Memória insuficiente para exportar a tabela; nenhum arquivo foi alterado.");
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao exportar: ") + shell::ExceptionText(e));
  }
}

void ExchangeCommands::Importar() {
  shell::FileDialogRequest req;
  req.title = "Importar arquivo";
  req.filter = kImportFilter;
  req.filterIndex = 1;
  req.initialDir = programDir_;
  req.mustExist = true;
  auto chosen = prompter_.OpenFile(req);
  if (!chosen) return;
  window_.FolderUsed(FolderOf(chosen->path));
  std::string ext = fs::u8path(chosen->path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".xls" || ext == ".xlsb") {
    prompter_.Warning(kOldExcelFormat);
    return;
  }
  const int reader = ImportReaderFor(chosen->path, chosen->filterIndex);
  ImportResult result;
  try {
    Busy busy(window_);
    result = ReadTableAs(chosen->path, reader);
  } catch (const std::bad_alloc&) {
    prompter_.Error("Memória insuficiente para importar o arquivo; a tabela aberta não foi alterada.");
    return;
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao importar: ") + shell::ExceptionText(e));
    return;
  }
  if (!result.read) {
    // Nothing to import: the open table stays as it was and nothing is saved.
    prompter_.Warning(result.message.empty() ? "Nenhum dado foi importado." : result.message);
    return;
  }
  if (!window_.ConfirmDiscardEdits()) return;
  // The ODS reader leaves the grid's editing mode as it was.
  window_.ReplaceTable(std::move(result.table), reader != 2);
  prompter_.Information(ImportMessage(result));
  // Texts of numeric columns that were not numbers: said, not lost in silence.
  if (const std::string note = EmptiedCellsNote(result); !note.empty()) prompter_.Information(note);
  window_.SetCurrentFileName(TableFileNameFor(chosen->path));
  window_.SaveTable();
}

}  // namespace tolmex::data::exchange
