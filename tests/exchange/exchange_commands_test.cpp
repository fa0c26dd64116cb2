/*
 * Tests ExchangeCommands, whose Exportar and Importar commands move a table between the window and
 * Excel, ODS or CSV files, saving imports as .fdt table files. Each test scripts a
 * ScriptedPrompter with the dialogs, messages and questions expected in order. It then runs a
 * command against FakeWindow or the data-table window adapter and checks VerifyDone, the files in
 * a temporary folder and the window's table. FakeWindow stands in for the window: it hands out its
 * table, records replacements and file names, and saves the way the data-table window does. The
 * fixture gives each test its own empty folder and the comma number locale.
 */
#include "data/exchange/exchange_commands.h"

#include <gtest/gtest.h>

#include <new>

#include <filesystem>

#include "data/exchange/csv.h"
#include "data/exchange/graph_form_exchange.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/exchange/zip_archive.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"
#include "table_helpers.h"

namespace tolmex::data::exchange {
namespace {

namespace fs = std::filesystem;
using data::testing::ExpectSameCells;
using data::testing::MakeTable;
using shell::Answer;
using shell::FileDialogRequest;
using shell::FileDialogResult;
using tolmex::testing::ScriptedPrompter;

// The window side: SaveTable as the data-table window does it (asks before overwriting).
class FakeWindow : public ExchangeWindow {
 public:
  explicit FakeWindow(shell::Prompter& p) : prompter_(p) {}
  // These fields are public so tests can seed the table and file name and read back what the
  // commands did.
  DataTable table;
  std::string fileName;
  bool confirm = true;
  // Once any replacement asks for cell editing, editable stays true.
  bool editable = false;
  // Counts ReplaceTable calls, so 0 shows the open table was never swapped.
  int replaced = 0;

  DataTable& Table1() override { return table; }
  bool ConfirmDiscardEdits() override { return confirm; }
  void ReplaceTable(DataTable&& t, bool cellEditing) override {
    table = std::move(t);
    editable = editable || cellEditing;
    ++replaced;
  }
  void SetCurrentFileName(const std::string& path) override { fileName = path; }
  void SaveTable() override {
    // Any answer other than Yes leaves an existing file alone, and a file that does not exist is
    // written with no question.
    if (fs::exists(fileName) &&
        prompter_.AskYesNo("O arquivo \"" + fileName + "\" já existe. Deseja sobrescrever?") !=
            Answer::Yes)
      return;
    SaveTableFile(table, fileName);
  }

 private:
  shell::Prompter& prompter_;
};

class ExchangeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
    // The random seed and test name make the folder unique, and removing it first clears leftovers
    // from an earlier run.
    dir_ = fs::temp_directory_path() /
           ("tolmex_exchange_cmd_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // Restoring the dot locale keeps later tests from inheriting the comma locale.
    shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Three rows with a null weight in the middle, so round trips also check empty numbers.
  DataTable Sample() const {
    return MakeTable({{"trat", FieldType::ftString, 30}, {"peso", FieldType::ftFloat, 0}},
                     {{std::string("A"), 3.5}, {std::string("B"), CellValue{}}, {std::string("C"), -2.0}});
  }
  fs::path dir_;
};

// ---- "&Exportar" ----

TEST_F(ExchangeCommandsTest, ExportWithoutATableSaysSo) {
  // The window's table is left empty, so the command only shows the message.
  ScriptedPrompter p;
  p.ExpectMessage("Nenhuma tabela aberta para exportar.");
  FakeWindow w(p);
  ExchangeCommands(w, p, dir_.string()).Exportar();
  p.VerifyDone();
}

// The content of an exported file always matches its extension: an extension that names a
// format decides it; any other name gets the chosen filter's extension.
TEST_F(ExchangeCommandsTest, ExportContentAlwaysMatchesTheExtension) {
  struct Case {
    int filter;
    std::string name, written, message;
    int format;
  } cases[] = {
      {1, "saida.dat", "saida.dat.xlsx", "Exportação para Excel concluída com sucesso!", 1},
      {2, "saida.xlsx", "saida.xlsx", "Exportação para Excel concluída com sucesso!", 1},
      {3, "saida.ods", "saida.ods", "Arquivo ODS exportado com sucesso!", 2},
      {2, "exp1", "exp1.ods", "Arquivo ODS exportado com sucesso!", 2},
      {3, "semextensao", "semextensao.csv", "Exportação para CSV concluída com sucesso!", 3},
      {4, "todos.CSV", "todos.CSV", "Exportação para CSV concluída com sucesso!", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter p;
    // The dialog always opens on the first filter, with xlsx as the default extension and its own
    // overwrite prompt.
    p.ExpectSaveFile(FileDialogResult{Path(c.name), c.filter}, [&](const FileDialogRequest& r) {
      EXPECT_EQ(r.title, "Exportar tabela");
      EXPECT_EQ(r.filter, kExportFilter);
      EXPECT_EQ(r.filterIndex, 1);
      EXPECT_EQ(r.defaultExt, "xlsx");
      EXPECT_EQ(r.initialDir, dir_.string());
      EXPECT_TRUE(r.overwritePrompt);
    });
    p.ExpectMessage(c.message);
    FakeWindow w(p);
    w.table = Sample();
    ExchangeCommands(w, p, dir_.string()).Exportar();
    p.VerifyDone();
    // The file is read back with the reader for its format, which proves the bytes match the
    // extension.
    const std::string bytes = ReadFileBytes(Path(c.written));
    ImportResult back = c.format == 1   ? ReadXlsx(bytes)
                        : c.format == 2 ? ReadOds(bytes)
                                        : ReadCsv(bytes);
    ASSERT_TRUE(back.read);
    ExpectSameCells(back.table, Sample());
    ExpectSameCells(w.table, Sample());  // the table is not changed
  }
}

TEST_F(ExchangeCommandsTest, ExportWithTheFourthFilterOrCancelWritesNothing) {
  // Filter 4 with an unknown extension gives no format to write. Only the dialog is scripted, and
  // the folder stays empty whether the dialog is cancelled or not.
  for (bool cancel : {false, true}) {
    ScriptedPrompter p;
    if (cancel)
      p.ExpectSaveFile(std::nullopt);
    else
      p.ExpectSaveFile(FileDialogResult{Path("todos.dat"), 4});
    FakeWindow w(p);
    w.table = Sample();
    ExchangeCommands(w, p, dir_.string()).Exportar();
    p.VerifyDone();
    EXPECT_TRUE(fs::is_empty(dir_));
  }
}

// A name that gets its extension here names a file the dialog did not ask about: it is asked
// now, and No writes nothing.
TEST_F(ExchangeCommandsTest, ExportAsksBeforeReplacingTheFileItsExtensionNames) {
  WriteFileAtomic(Path("exp1.ods"), "antigo");
  ScriptedPrompter p;
  // The dialog was asked about exp1, not exp1.ods, so the command asks about the existing file
  // itself.
  p.ExpectSaveFile(FileDialogResult{Path("exp1"), 2});
  p.ExpectYesNo("O arquivo \"" + Path("exp1.ods") + "\" já existe. Deseja sobrescrever?", Answer::No);
  FakeWindow w(p);
  w.table = Sample();
  ExchangeCommands(w, p, dir_.string()).Exportar();
  p.VerifyDone();
  EXPECT_EQ(ReadFileBytes(Path("exp1.ods")), "antigo");
  EXPECT_FALSE(fs::exists(Path("exp1")));
}

TEST_F(ExchangeCommandsTest, ExportWritesThePendingEditAndReportsFailures) {
  ScriptedPrompter p;
  p.ExpectSaveFile(FileDialogResult{Path("x.csv"), 3});
  p.ExpectMessage("Exportação para CSV concluída com sucesso!");
  const std::string bad = Path("sem/pasta.csv");
  p.ExpectSaveFile(FileDialogResult{bad, 3});
  p.ExpectMessage("Erro ao exportar: Não foi possível salvar o arquivo " + bad +
                  ": Arquivo ou pasta inexistente");
  FakeWindow w(p);
  w.table = Sample();
  // SetRecNo counts from 1, so record 2 is row 1, whose empty weight gets 7,25 as a pending edit
  // read in the comma locale.
  w.table.SetRecNo(2);
  w.table.SetCurrentValue(1, std::string("7,25"));
  ExchangeCommands cmd(w, p, dir_.string());
  // The first export must carry the pending edit into the CSV. The second, into a missing folder,
  // reports the system's error text.
  cmd.Exportar();
  cmd.Exportar();
  p.VerifyDone();
  auto back = ReadCsv(ReadFileBytes(Path("x.csv")));
  EXPECT_EQ(back.table.GetFloat(1, 1), 7.25);
}

// Memory that runs out while a file is read or written: a Portuguese message, the table and
// the file as they were.
TEST_F(ExchangeCommandsTest, MemoryThatRunsOutLeavesTableAndFileAsTheyWere) {
  class StarvedWindow : public FakeWindow {
   public:
    using FakeWindow::FakeWindow;
    // Throwing when the busy state is switched on stands for memory running out during a command,
    // and the scripted messages show both commands catching it.
    void SetBusy(bool busy) override {
      if (busy) throw std::bad_alloc();
    }
  };
  WriteFileAtomic(Path("x.csv"), "antigo");
  WriteFileAtomic(Path("dados.csv"), "trat;peso\r\nA;1\r\n");
  ScriptedPrompter p;
  p.ExpectSaveFile(FileDialogResult{Path("x.csv"), 3});
  p.ExpectMessage("Memória insuficiente para exportar a tabela; nenhum arquivo foi alterado.");
  p.ExpectOpenFile(FileDialogResult{Path("dados.csv"), 3});
  p.ExpectMessage("Memória insuficiente para importar o arquivo; a tabela aberta não foi alterada.");
  StarvedWindow w(p);
  w.table = Sample();
  ExchangeCommands cmd(w, p, dir_.string());
  cmd.Exportar();
  cmd.Importar();
  p.VerifyDone();
  EXPECT_EQ(ReadFileBytes(Path("x.csv")), "antigo");
  EXPECT_EQ(w.replaced, 0);
  EXPECT_EQ(w.table.RecordCount(), 3);
}

// Texts among numbers keep their column as text (nothing is emptied), and empty rows between
// the data are dropped and counted in the import message.
TEST_F(ExchangeCommandsTest, ImportKeepsTextsAndCountsEmptyRows) {
  // Between A and B stand a line of empty fields and a blank line, the two rows counted. n/d among
  // the numbers makes peso text.
  WriteFileAtomic(Path("dados.csv"), "trat;peso\r\nA;3,5\r\n;\r\n\r\nB;n/d\r\nC;-2\r\n");
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("dados.csv"), 3});
  p.ExpectMessage("Importado com sucesso usando separador [\";\"]\r"
                  "2 linhas vazias no meio dos dados foram ignoradas.");
  FakeWindow w(p);
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  ASSERT_EQ(w.table.RecordCount(), 3);
  EXPECT_EQ(w.table.DataType(1), FieldType::ftString);
  EXPECT_EQ(w.table.GetString(1, 1), "n/d");
  EXPECT_EQ(w.table.GetString(0, 1), "3,5");
}

// ---- "&Importar" ----

TEST_F(ExchangeCommandsTest, ImportSavesTheTableBesideTheSource) {
  WriteFileAtomic(Path("dados.csv"), "trat;peso\r\nA;3,5\r\nB;\r\nC;-2\r\n");
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("dados.csv"), 3}, [&](const FileDialogRequest& r) {
    EXPECT_EQ(r.title, "Importar arquivo");
    EXPECT_EQ(r.filter, kImportFilter);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.initialDir, dir_.string());
  });
  p.ExpectMessage("Importado com sucesso usando separador [\";\"]");
  FakeWindow w(p);
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  // The .fdt name takes the source's folder and base name.
  EXPECT_EQ(w.fileName, Path("dados.fdt"));
  // A CSV import asks for cell editing.
  EXPECT_TRUE(w.editable);
  DataTable saved;
  LoadTableFile(Path("dados.fdt"), saved);
  ExpectSameCells(saved, w.table);
  EXPECT_EQ(w.table.RecordCount(), 3);
}

TEST_F(ExchangeCommandsTest, ImportOverAnExistingTableFileAsksFirst) {
  WriteFileAtomic(Path("dados.csv"), "a\r\n1\r\n");
  WriteFileAtomic(Path("dados.fdt"), "old");
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("dados.csv"), 3});
  // The import message comes before the overwrite question, and answering No still leaves the
  // imported table in the window.
  p.ExpectMessage("Importado com sucesso usando separador [\";\"]");
  p.ExpectYesNo("O arquivo \"" + Path("dados.fdt") + "\" já existe. Deseja sobrescrever?", Answer::No);
  FakeWindow w(p);
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  EXPECT_EQ(ReadFileBytes(Path("dados.fdt")), "old");
  EXPECT_EQ(w.table.RecordCount(), 1);
}

TEST_F(ExchangeCommandsTest, FailedOrEmptyImportsLeaveTheOpenTableAndSaveNothing) {
  WriteFileAtomic(Path("latin1.csv"), "a;b\r\n1;caf\xE9\r\n");
  WriteFileAtomic(Path("vazio.csv"), "");
  WriteFileAtomic(Path("texto.ods"), "a;b\r\n1;2\r\n");
  WriteFileAtomic(Path("bom.txt"), "a;b\r\n1;2\r\n");
  // texto.ods goes to the ODS reader by its extension even though it holds text. Under filter 4,
  // bom.txt gets no reader because .txt names no format read here, so nothing is imported.
  // falta.csv is never written.
  struct Case {
    std::string file;
    int filter;
    std::string message;
  } cases[] = {
      {"latin1.csv", 3,
       "Erro ao importar: o arquivo não é um texto UTF-8 válido (byte inválido na linha 2). "
       "Salve-o com a codificação UTF-8."},
      {"vazio.csv", 3, "Nenhum dado foi importado."},
      {"texto.ods", 2, "Erro ao importar: o arquivo não é um pacote ZIP válido."},
      {"bom.txt", 4, "Nenhum dado foi importado."},
      {"falta.csv", 3, "Erro ao importar: não foi possível ler o arquivo \"" + Path("falta.csv") + "\"."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScriptedPrompter p;
    p.ExpectOpenFile(FileDialogResult{Path(c.file), c.filter});
    p.ExpectMessage(c.message);
    FakeWindow w(p);
    w.table = Sample();
    w.fileName = Path("antes.fdt");
    ExchangeCommands(w, p, dir_.string()).Importar();
    p.VerifyDone();
    ExpectSameCells(w.table, Sample());
    EXPECT_EQ(w.fileName, Path("antes.fdt"));
    EXPECT_EQ(w.replaced, 0);
  }
  // No failed case may leave a table file behind.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_NE(e.path().extension(), ".fdt");
}

TEST_F(ExchangeCommandsTest, EmptyExcelSheetSaysTheFileIsEmpty) {
  WriteFileAtomic(Path("branca.xlsx"),
                  WriteZip({{"xl/workbook.xml", "<workbook/>"},
                            {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}}));
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("branca.xlsx"), 1});
  p.ExpectMessage("O arquivo selecionado está vazio.");
  FakeWindow w(p);
  w.table = Sample();
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  ExpectSameCells(w.table, Sample());
}

TEST_F(ExchangeCommandsTest, ImportKeepsTheTableWhenThePersonKeepsUnsavedEdits) {
  WriteFileAtomic(Path("dados.csv"), "a\r\n1\r\n");
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("dados.csv"), 3});
  FakeWindow w(p);
  w.table = Sample();
  // With confirm false the person keeps the unsaved edits: no message is scripted, and no table
  // file appears.
  w.confirm = false;
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  ExpectSameCells(w.table, Sample());
  EXPECT_FALSE(fs::exists(Path("dados.fdt")));
}

TEST_F(ExchangeCommandsTest, OdsImportLeavesTheGridModeAsItWas) {
  DataTable t = Sample();
  WriteFileAtomic(Path("p.ods"), WriteOds(t));
  ScriptedPrompter p;
  p.ExpectOpenFile(FileDialogResult{Path("p.ods"), 2});
  p.ExpectMessage("ODS Importado!");
  FakeWindow w(p);
  ExchangeCommands(w, p, dir_.string()).Importar();
  p.VerifyDone();
  // Unlike a CSV import, an ODS import does not ask for cell editing, so the grid mode stays as it
  // was.
  EXPECT_FALSE(w.editable);
  EXPECT_EQ(w.replaced, 1);
  ExpectSameCells(w.table, t);
}

// The reader follows the file's extension when it names a format read here, whatever the
// filter; otherwise the filter. Old Excel formats are refused with a way out.
TEST_F(ExchangeCommandsTest, ImportReaderFollowsTheExtension) {
  const DataTable t = Sample();
  WriteFileAtomic(Path("a.csv"), "trat;peso\r\nA;3,5\r\n");
  WriteFileAtomic(Path("b.ods"), WriteOds(t));
  WriteXlsx(t, Path("c.XLSX"));
  WriteFileAtomic(Path("d.txt"), "trat;peso\r\nA;3,5\r\n");
  WriteFileAtomic(Path("e.xls"), "velho");
  WriteFileAtomic(Path("f.xlsb"), "binario");
  struct Case {
    std::string file;
    int filter;
    std::string message;  // after the dialog
    int rows;             // -1: nothing imported
  } cases[] = {
      {"a.csv", 1, "Importado com sucesso usando separador [\";\"]", 1},
      {"a.csv", 4, "Importado com sucesso usando separador [\";\"]", 1},
      {"b.ods", 3, "ODS Importado!", t.RecordCount()},
      {"c.XLSX", 2, "Importação de Excel concluída: " + std::to_string(t.RecordCount()) + " registros.",
       t.RecordCount()},
      {"d.txt", 3, "Importado com sucesso usando separador [\";\"]", 1},
      {"e.xls", 1, kOldExcelFormat, -1},
      {"f.xlsb", 4, kOldExcelFormat, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + " under filter " + std::to_string(c.filter));
    // Removing .fdt files left by earlier cases keeps SaveTable from asking to overwrite, which
    // the script does not expect.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".fdt") fs::remove(e.path());
    ScriptedPrompter p;
    p.ExpectOpenFile(FileDialogResult{Path(c.file), c.filter});
    FakeWindow w(p);
    p.ExpectMessage(c.message);
    ExchangeCommands(w, p, dir_.string()).Importar();
    p.VerifyDone();
    EXPECT_EQ(w.replaced, c.rows < 0 ? 0 : 1);
    if (c.rows >= 0) { EXPECT_EQ(w.table.RecordCount(), c.rows); }
  }
  // ImportReaderFor gives 1 for Excel, 2 for ODS, 3 for CSV and 0 for none. A known extension
  // decides in any letter case; an unknown one falls back to the filter, where 4 yields no reader.
  EXPECT_EQ(ImportReaderFor(Path("c.XLSX"), 2), 1);
  EXPECT_EQ(ImportReaderFor(Path("x.Csv"), 1), 3);
  EXPECT_EQ(ImportReaderFor(Path("x.dat"), 2), 2);
  EXPECT_EQ(ImportReaderFor(Path("x.dat"), 4), 0);
}

// Both dialogs start in the folder given (the last one used, else the home folder) and
// report the folder of the file chosen.
TEST_F(ExchangeCommandsTest, DialogsStartInTheGivenFolderAndReportTheOneUsed) {
  struct Window : FakeWindow {
    using FakeWindow::FakeWindow;
    std::vector<std::string> folders;
    void FolderUsed(const std::string& f) override { folders.push_back(f); }
  };
  fs::create_directories(dir_ / "sub");
  // The file sits in sub, so the folder reported differs from the start folder.
  WriteFileAtomic(Path("sub/x.csv"), "a\r\n1\r\n");
  ScriptedPrompter p;
  const std::string start = (dir_ / "inicio").string();
  p.ExpectOpenFile(FileDialogResult{Path("sub/x.csv"), 3},
                   [&](const FileDialogRequest& r) { EXPECT_EQ(r.initialDir, start); });
  p.ExpectMessage("Importado com sucesso usando separador [\";\"]");
  Window w(p);
  ExchangeCommands(w, p, start).Importar();
  // Both commands are built with the same start folder, so the export dialog opens there too. Its
  // cancel reports no folder, leaving a single entry.
  p.ExpectSaveFile(std::nullopt, [&](const FileDialogRequest& r) { EXPECT_EQ(r.initialDir, start); });
  ExchangeCommands(w, p, start).Exportar();
  p.VerifyDone();
  EXPECT_EQ(w.folders, (std::vector<std::string>{(dir_ / "sub").string()}));
}

// ---- the data-table window's logic ----

TEST_F(ExchangeCommandsTest, ImportIntoTheDataTableWindow) {
  WriteFileAtomic(Path("ensaio.csv"), "trat;peso\r\nA;3,5\r\nB;4\r\n");
  ScriptedPrompter p;
  tolmex::testing::ScriptedWindowHost host;
  // This is the data-table window itself: a TGraphForm over a scripted host, reached through
  // GraphFormExchange.
  TGraphForm form(p, host);
  p.ExpectOpenFile(FileDialogResult{Path("ensaio.csv"), 3});
  p.ExpectMessage("Importado com sucesso usando separador [\";\"]");
  GraphFormExchange window(form);
  ExchangeCommands(window, p, dir_.string()).Importar();
  p.VerifyDone();
  // A wait cursor while the file was read.
  EXPECT_EQ(host.busyChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(form.FCurrentFileName, Path("ensaio.fdt"));
  EXPECT_TRUE(form.GridEditable);
  // The imported table was saved to ensaio.fdt, so no edits are left pending.
  EXPECT_FALSE(form.HasUnsavedEdits());
  EXPECT_EQ(form.CurrentCol, 0);
  // After the import the status bar shows the first record and first field.
  EXPECT_EQ(form.StatusPanel[0], "Registro: 1 de 2");
  EXPECT_EQ(form.StatusPanel[1], "Campo: trat");
  EXPECT_EQ(form.StatusPanel[2], "Valor: A");
  ASSERT_EQ(form.Table1.RecordCount(), 2);
  // The 3,5 in the file reads as 3.5.
  EXPECT_EQ(form.Table1.GetFloat(0, 1), 3.5);
  DataTable saved;
  LoadTableFile(Path("ensaio.fdt"), saved);
  ExpectSameCells(saved, form.Table1);
}

}  // namespace
}  // namespace tolmex::data::exchange
