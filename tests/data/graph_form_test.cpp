// The data-table window's logic, driven by a scripted person.
#include "data/graph_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "data/exchange/csv.h"
#include "data/exchange/exchange_commands.h"
#include "data/exchange/graph_form_exchange.h"

#include "data/table_file.h"
#include "data_test_util.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"

using namespace tolmex::data;
using tolmex::datatest::ExpectSameTable;
using tolmex::datatest::ReadBytes;
using tolmex::datatest::TempDir;
using tolmex::datatest::WriteBytes;
using tolmex::shell::Answer;
using tolmex::shell::BoxKind;
using tolmex::shell::FileDialogRequest;
using tolmex::shell::FileDialogResult;
using tolmex::shell::NumberLocale;
using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;
namespace fs = std::filesystem;

namespace {

// Tail of the overwrite question; Overwrite puts the path in quotes ahead of it, so tests compare
// the whole prompt text exactly as the form builds it.
const std::string kOverwrite = "\" já existe. Deseja sobrescrever?";
std::string Overwrite(const std::string& path) { return "O arquivo \"" + path + kOverwrite; }

// Appended to every load error message; it starts with CRLF, so an expected message matches only
// if the line break is there too.
const std::string kLoadTail =
    "\r\nVerifique se o arquivo é válido e não contém acentos no caminho.";

// Wraps a path as a dialog answer with filter index 1; the export case builds a FileDialogResult
// itself because it needs index 3.
FileDialogResult File(const std::string& path) { return FileDialogResult{path, 1}; }

// Trat (text), Rep (numeric), Peso (numeric), with an empty cell in row 2.
DataTable Sample() {
  DataTable t;
  t.AddField({"Trat", FieldType::ftString, 30});
  t.AddField({"Rep", FieldType::ftFloat});
  t.AddField({"Peso", FieldType::ftFloat});
  // Fields go in before Open and rows after it. Sample is rebuilt each time a test compares
  // against it, so it must build the same table every time.
  t.Open();
  const char* trat[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    const int r = t.AppendRow();
    t.SetString(r, 0, trat[i]);
    t.SetFloat(r, 1, i + 1);
    // Row 1 ("B") skips Peso, so that cell stays null; the other Peso values are 10.25 and 30.75,
    // and Rep runs 1, 2, 3.
    if (i != 1) t.SetFloat(r, 2, 10.25 * (i + 1));
  }
  return t;
}

// Each test builds its own Fixture, so prompter scripts, window host, form state and temporary
// files never carry over from one test to the next.
struct Fixture {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  // The form is built from the prompter and host members; members initialize in declaration order,
  // so those two must stay declared above it.
  TGraphForm form{prompter, host};
  TempDir dir;

  // The number locale is process-wide, so every fixture resets it to Dot; the tests that switch to
  // Comma put Dot back before they end.
  Fixture() { tolmex::shell::SetCurrentNumberLocale(NumberLocale::Dot()); }

  // Opens `table`, saved as `name`, through "&Abrir".
  std::string Open(const DataTable& table, const std::string& name = "t.fdt") {
    // Opening goes through the real file path: the table is saved first, then the dialog answer is
    // queued before the click, because the scripted prompter only answers what was queued in
    // advance.
    const std::string path = dir.File(name);
    SaveTableFile(table, path);
    prompter.ExpectOpenFile(File(path));
    form.Abrir1Click();
    EXPECT_TRUE(form.Table1.Active());
    // The path is returned so a test can reload the file from disk and check what was or was not
    // written.
    return path;
  }
};

}  // namespace

// The whole path of a new table: created through its dialogs, rows typed in the grid,
// saved on closing, reopened with every cell (empty ones included).
TEST(GraphForm, CreateTypeSaveCloseReopen) {
  // Walks the whole scripted dialog sequence: every Expect queued below must be met in this exact
  // order, or the prompter reports it.
  Fixture f;
  // HomeDir is what the create dialog is expected to start in, as the request check below shows.
  f.form.HomeDir = f.dir.Path();
  // The dialog answers "ensaio" with no extension; the form is expected to add the default
  // extension fdt, which the FCurrentFileName check below confirms.
  const std::string path = f.dir.File("ensaio.fdt");
  // The script covers the count being refused twice ("dois", then "0") and accepted with spaces
  // trimmed (" 3 "). "peso(kg)" is refused and the same field is asked again. Cancelling the
  // second name gives the default "Var2". Answering No to "numeric" gives a 30-wide text field;
  // Yes gives a float.
  f.prompter
      .ExpectSaveFile(File(f.dir.File("ensaio")),
                      [&](const FileDialogRequest& r) {
                        EXPECT_EQ(r.title, "Criar nova tabela");
                        EXPECT_EQ(r.filter, kCreateTableFilter);
                        EXPECT_EQ(r.filterIndex, 1);
                        EXPECT_EQ(r.defaultExt, "fdt");
                        EXPECT_EQ(r.initialDir, f.dir.Path());
                      })
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", "dois")
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", "0")
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", " 3 ")
      .ExpectInput("Campo 1", "Nome da variável:", "peso(kg)")
      .ExpectMessage(kBadNameChars)
      .ExpectInput("Campo 1", "Nome da variável:", "Trat")
      .ExpectYesNo("O campo \"Trat\" é numérico?", Answer::No)
      .ExpectInput("Campo 2", "Nome da variável:", std::nullopt)
      .ExpectYesNo("O campo \"Var2\" é numérico?", Answer::Yes)
      .ExpectInput("Campo 3", "Nome da variável:", "Peso")
      .ExpectYesNo("O campo \"Peso\" é numérico?", Answer::Yes);
  f.form.Criar1Click();
  ASSERT_TRUE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, path);
  EXPECT_TRUE(f.form.GridEditable);
  // The new, empty table is written to disk as soon as it is created, before any row is typed.
  EXPECT_TRUE(fs::exists(path));  // written at once, empty
  EXPECT_EQ(f.form.Table1.FieldDefs(),
            (std::vector<FieldDef>{{"Trat", FieldType::ftString, 30},
                                   {"Var2", FieldType::ftFloat, 0},
                                   {"Peso", FieldType::ftFloat, 0}}));
  EXPECT_FALSE(f.form.HasUnsavedEdits());

  // Typing: one empty row is offered; Enter walks the columns and appends rows.
  EXPECT_EQ(f.form.GridRowCount(), 1);
  // Under the Dot locale, "12,5" and "13.25" both read as decimals (12.5 and 13.25, as the checks
  // after reopening show); empty strings are never typed, so those cells stay null.
  const std::vector<std::vector<std::string>> typed = {
      {"T1", "1", "12,5"}, {"T2", "", "13.25"}, {"", "3", ""}};
  for (std::size_t r = 0; r < typed.size(); ++r) {
    // CurrentCol must equal c before each cell, so each Enter moves one column right and wraps to
    // column 0 of the next row.
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(f.form.CurrentCol, c);
      if (!typed[r][c].empty()) { ASSERT_TRUE(f.form.SetCell(static_cast<int>(r), c, typed[r][c])); }
      f.form.EnterPressed();
    }
  }
  // The last Enter appended an untouched row; moving back up drops it.
  EXPECT_EQ(f.form.Table1.RecordCount(), 4);
  // Moving back to row 0 leaves the untouched fourth row, which is dropped and not posted.
  f.form.GridCellChanged(0, 0);
  EXPECT_EQ(f.form.Table1.RecordCount(), 3);
  EXPECT_TRUE(f.form.HasUnsavedEdits());

  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Yes);  // its own file: no question
  // Yes saves to the table's own file and closes; the file name is cleared along with the table.
  f.form.Fechar1Click();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, "");

  // The table is closed, so Abrir goes straight to the dialog with no close question.
  f.prompter.ExpectOpenFile(File(path));
  f.form.Abrir1Click();
  const DataTable& t = f.form.Table1;
  ASSERT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.GetString(0, 0), "T1");
  EXPECT_EQ(t.GetFloat(0, 1), 1.0);
  EXPECT_EQ(t.GetFloat(0, 2), 12.5);
  EXPECT_EQ(t.GetString(1, 0), "T2");
  // Cells never typed into come back as null, not as 0 or an empty string.
  EXPECT_TRUE(t.IsNull(1, 1));
  EXPECT_EQ(t.GetFloat(1, 2), 13.25);
  EXPECT_TRUE(t.IsNull(2, 0));
  EXPECT_EQ(t.GetFloat(2, 1), 3.0);
  EXPECT_TRUE(t.IsNull(2, 2));
  // A successful open remembers the folder of the opened file.
  EXPECT_EQ(f.form.FLastOpenDir, f.dir.Path());
}

// Neither cancelling at the field count nor cancelling the save dialog may close or replace the
// open table. Sample has no edits, so Criar asks no close question first.
TEST(GraphForm, CreateCancelledAtTheCountKeepsTableAndFile) {
  Fixture f;
  const std::string path = f.Open(Sample());
  f.prompter.ExpectSaveFile(File(f.dir.File("nova.fdt")))
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", std::nullopt);
  f.form.Criar1Click();
  EXPECT_EQ(f.form.FCurrentFileName, path);
  ExpectSameTable(f.form.Table1, Sample());
  // nullopt stands for Cancel in the save dialog.
  f.prompter.ExpectSaveFile(std::nullopt);
  f.form.Criar1Click();
  ExpectSameTable(f.form.Table1, Sample());
}

// The chosen path already holds foreign bytes. The fields are asked first; the overwrite question
// only comes when the new table is about to be written.
TEST(GraphForm, CreateOverExistingFileAnsweredNoLeavesEmptyTableUnwritten) {
  Fixture f;
  const std::string path = WriteBytes(f.dir.File("velha.fdt"), "conteudo antigo");
  f.prompter.ExpectSaveFile(File(path))
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", "1")
      .ExpectInput("Campo 1", "Nome da variável:", "X")
      .ExpectYesNo("O campo \"X\" é numérico?", Answer::Yes)
      .ExpectYesNo(Overwrite(path), Answer::No)
      .ExpectMessage(kNothingSaved);
  f.form.Criar1Click();
  // Declining the overwrite still leaves the new, empty table open, so the fields typed are not
  // lost.
  EXPECT_TRUE(f.form.Table1.Active());
  EXPECT_EQ(f.form.Table1.RecordCount(), 0);
  EXPECT_EQ(ReadBytes(path), "conteudo antigo");
  // Never written: closing it through "&Abrir" asks first.
  EXPECT_TRUE(f.form.HasUnsavedEdits());
  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Cancel);
  f.form.Abrir1Click();
  EXPECT_TRUE(f.form.Table1.Active());
}

// Duplicate names are not caught while they are typed here (unlike when adding columns): both
// fields are asked, and the failure only shows as an error box at creation.
TEST(GraphForm, CreateWithDuplicateNamesFails) {
  Fixture f;
  f.prompter.ExpectSaveFile(File(f.dir.File("d.fdt")))
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", "2")
      .ExpectInput("Campo 1", "Nome da variável:", "X")
      .ExpectYesNo("O campo \"X\" é numérico?", Answer::Yes)
      .ExpectInput("Campo 2", "Nome da variável:", "X")
      .ExpectYesNo("O campo \"X\" é numérico?", Answer::No)
      .ExpectMessage("Erro ao criar tabela: Nome de campo duplicado: X", BoxKind::Error);
  f.form.Criar1Click();
  // A failed creation leaves no open table and writes no file.
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_FALSE(fs::exists(f.dir.File("d.fdt")));
}

// HomeDir is not set here, so the first open dialog is expected to start in an empty folder.
TEST(GraphForm, LoadRefusesForeignFileAndRemembersFolderOfGoodOne) {
  Fixture f;
  const std::string bad = WriteBytes(f.dir.File("dados.db"), "Trat;Y\nA;1\n");
  f.prompter.ExpectOpenFile(File(bad), [](const FileDialogRequest& r) {
    EXPECT_EQ(r.filter, kLoadTableFilter);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(r.defaultExt, "fdt");
    EXPECT_EQ(r.initialDir, "");
  });
  f.prompter.ExpectMessage("Erro ao carregar: o arquivo não é uma tabela do Tolmex (formato "
                           "desconhecido)" + kLoadTail,
                           BoxKind::Error);
  // A file that is not a table is refused with an error box ending in kLoadTail; it leaves no
  // table open, no file name and no remembered folder.
  f.form.LoadTable();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, "");
  EXPECT_EQ(f.form.FLastOpenDir, "");

  // A good file in a subfolder makes that subfolder the remembered folder.
  fs::create_directory(f.dir.File("sub"));
  const std::string good = f.dir.File("sub/t.fdt");
  SaveTableFile(Sample(), good);
  f.prompter.ExpectOpenFile(File(good));
  f.form.LoadTable();
  ExpectSameTable(f.form.Table1, Sample());
  EXPECT_EQ(f.form.FLastOpenDir, f.dir.File("sub"));
  // A cancelled dialog changes nothing; it starts in the last folder.
  f.prompter.ExpectOpenFile(std::nullopt, [&](const FileDialogRequest& r) {
    EXPECT_EQ(r.initialDir, f.dir.File("sub"));
  });
  f.form.LoadTable();
  EXPECT_TRUE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, good);
}

TEST(GraphForm, SaveTableFailureIsReportedAndKeepsTable) {
  Fixture f;
  f.Open(Sample());
  // Points the form at a file in a folder that does not exist, so the next save has to fail.
  f.form.FCurrentFileName = f.dir.File("nao/existe.fdt");
  // The edit goes straight into Table1; the failed save below must leave it counted as unsaved.
  f.form.Table1.SetFloat(0, 1, 99);
  f.prompter.ExpectMessage("Erro ao salvar tabela: a pasta não existe", BoxKind::Error);
  EXPECT_FALSE(f.form.SaveTable());
  EXPECT_TRUE(f.form.HasUnsavedEdits());
  // "&Fechar" -> Yes with a failed save keeps the table open.
  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Yes)
      .ExpectMessage("Erro ao salvar tabela: a pasta não existe");
  f.form.Fechar1Click();
  EXPECT_TRUE(f.form.Table1.Active());
}

// Salvar Como builds a converted copy whose column types come from the grid's current row. Numbers
// stay numeric, and readable text becomes numeric. Empty or unreadable cells make the column text
// of size 100.
TEST(GraphForm, SaveAsInfersTypesFromCurrentRow) {
  Fixture f;
  DataTable t;
  t.AddField({"A", FieldType::ftString, 30});  // "3,5" in the current row: numeric
  t.AddField({"B", FieldType::ftFloat});       // empty in the current row: text 100
  t.AddField({"C", FieldType::ftString, 30});  // "x": text
  t.AddField({"D", FieldType::ftFloat});       // numbers: numeric, values exact
  t.Open();
  const char* a[] = {"3,5", "1,234.5", " 7 ", ""};
  for (int i = 0; i < 4; ++i) {
    const int r = t.AppendRow();
    if (a[i][0]) t.SetString(r, 0, a[i]);
    if (i != 1) t.SetFloat(r, 1, 2.5 * i);
    t.SetString(r, 2, i == 1 ? "x" : "4");
    t.SetFloat(r, 3, 0.1 + 0.2 * i);
  }
  const std::string path = f.Open(t);
  // Selects row 1. There A holds "1,234.5" (unreadable), B is null and C holds "x", so A, B and C
  // become text and only D stays numeric.
  f.form.GridCellChanged(1, 0);
  const std::string out = f.dir.File("convertida");
  f.prompter
      .ExpectSaveFile(File(out),
                      [](const FileDialogRequest& r) {
                        EXPECT_EQ(r.filter, kSaveAsFilter);
                        EXPECT_EQ(r.defaultExt, "fdt");
                      })
      .ExpectMessage("Tabela convertida e salva com sucesso!");
  // The copy goes to the chosen path plus ".fdt"; the open table and its file name are left as
  // they were.
  f.form.SalvarComo1Click();
  ExpectSameTable(f.form.Table1, t);
  EXPECT_EQ(f.form.FCurrentFileName, path);

  DataTable c;
  LoadTableFile(out + ".fdt", c);
  EXPECT_EQ(c.FieldDefs(), (std::vector<FieldDef>{{"A", FieldType::ftString, 100},
                                                  {"B", FieldType::ftString, 100},
                                                  {"C", FieldType::ftString, 100},
                                                  {"D", FieldType::ftFloat, 0}}));
  // B's value 0.0 in row 0 is written as the text "0" once B has become text.
  EXPECT_EQ(c.GetString(0, 1), "0");
  EXPECT_TRUE(c.IsNull(1, 1));
  EXPECT_EQ(c.GetFloat(3, 3), 0.1 + 0.2 * 3);  // not rounded through its text

  // From the first row, "3,5" makes A numeric; "1,234.5" does not read and stays empty.
  f.form.GridCellChanged(0, 0);
  // The file from the first conversion exists; no overwrite question is queued, so none may be
  // asked here.
  f.prompter.ExpectSaveFile(File(out + ".fdt")).ExpectMessage("Tabela convertida e salva com sucesso!");
  f.form.SalvarComo1Click();
  LoadTableFile(out + ".fdt", c);
  EXPECT_EQ(c.DataType(0), FieldType::ftFloat);
  EXPECT_EQ(c.GetFloat(0, 0), 3.5);
  // "1,234.5" does not read and is left empty; " 7 " reads as 7 with its spaces ignored; the empty
  // cell stays empty.
  EXPECT_TRUE(c.IsNull(1, 0));
  EXPECT_EQ(c.GetFloat(2, 0), 7.0);
  EXPECT_TRUE(c.IsNull(3, 0));
  EXPECT_EQ(c.DataType(1), FieldType::ftFloat);
  EXPECT_TRUE(c.IsNull(1, 1));
}

// Fechar asks the close question even with no edits. Cancel keeps everything.
TEST(GraphForm, CloseAnsweredCancelNoAndYes) {
  Fixture f;
  const std::string path = f.Open(Sample());
  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Cancel);
  f.form.Fechar1Click();
  EXPECT_TRUE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, path);

  // After an edit, No closes without saving, so the file on disk still holds Sample.
  f.form.Table1.SetFloat(0, 1, 42);
  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::No);
  f.form.Fechar1Click();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, "");
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  ExpectSameTable(onDisk, Sample());
  // Nothing open: nothing asked.
  f.form.Fechar1Click();
}

// "&Abrir", "&Criar" and "&Deletar" close the table: with unsaved edits they ask first.
TEST(GraphForm, ClosingCommandsAskOnlyWithUnsavedEdits) {
  struct Case {
    const char* name;
    // Pointer to a member command, called through (f.form.*c.command)().
    void (TGraphForm::*command)();
  };
  for (Case c : {Case{"Abrir", &TGraphForm::Abrir1Click}, Case{"Criar", &TGraphForm::Criar1Click},
                 Case{"Deletar", &TGraphForm::Deletar1Click}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string path = f.Open(Sample());
    // Deletar and Abrir both use the open-file dialog; Criar uses the save dialog, as the lambda
    // below picks.
    const bool open = c.command == &TGraphForm::Deletar1Click;
    auto dialog = [&] {
      if (open || c.command == &TGraphForm::Abrir1Click)
        f.prompter.ExpectOpenFile(std::nullopt);
      else
        f.prompter.ExpectSaveFile(std::nullopt);
    };
    // No edits: straight to the dialog.
    dialog();
    (f.form.*c.command)();
    // A cancelled Criar keeps the table open; a cancelled Abrir or Deletar leaves it closed, so it
    // is loaded again before the edit.
    if (c.command == &TGraphForm::Criar1Click) {
      EXPECT_TRUE(f.form.Table1.Active());
    } else {
      f.prompter.ExpectOpenFile(File(path));
      f.form.LoadTable();
    }
    // Editing is switched on explicitly, so SetCell is accepted whichever branch ran above.
    f.form.GridEditable = true;
    // SetCell leaves a pending, unposted edit; that alone must trigger the close question.
    ASSERT_TRUE(f.form.SetCell(0, 1, "77"));  // a pending edit
    f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Cancel);
    (f.form.*c.command)();
    EXPECT_TRUE(f.form.Table1.Active());
    // After Cancel the pending value is still there; CurrentValue reads it from the current row as
    // a double.
    EXPECT_EQ(std::get<double>(f.form.Table1.CurrentValue(1)), 77.0);
    f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Yes);  // its own file: no question
    // Yes saves to the table's own file, pending edit included, and then the command's own dialog
    // is shown (and cancelled).
    dialog();
    (f.form.*c.command)();
    DataTable onDisk;
    LoadTableFile(path, onDisk);
    // The saved file holds the pending 77, so it was posted before writing.
    EXPECT_EQ(onDisk.GetFloat(0, 1), 77.0);
  }
}

TEST(GraphForm, DeleteFileAsksWithItsNameAndKeepsFileName) {
  Fixture f;
  f.form.HomeDir = f.dir.Path();
  const std::string path = f.Open(Sample());
  const std::string victim = WriteBytes(f.dir.File("velho.fdt"), "x");
  // Deletar's dialog uses the create filter at index 4 and starts in HomeDir.
  f.prompter
      .ExpectOpenFile(File(victim),
                      [&](const FileDialogRequest& r) {
                        EXPECT_EQ(r.title, "Selecione o arquivo para deletar");
                        EXPECT_EQ(r.filter, kCreateTableFilter);
                        EXPECT_EQ(r.filterIndex, 4);
                        EXPECT_EQ(r.initialDir, f.dir.Path());
                      })
      .ExpectYesNo("Tem certeza que deseja deletar o arquivo velho.fdt?", Answer::No);
  f.form.Deletar1Click();
  // The table is closed even though the deletion was declined, because the command closes it
  // before asking.
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_TRUE(fs::exists(victim));
  f.prompter.ExpectOpenFile(File(victim))
      .ExpectYesNo("Tem certeza que deseja deletar o arquivo velho.fdt?", Answer::Yes);
  f.form.Deletar1Click();
  EXPECT_FALSE(fs::exists(victim));
  // Deleting another file keeps the closed table's file name.
  EXPECT_EQ(f.form.FCurrentFileName, path);
}

TEST(GraphForm, RowDeletionMode) {
  Fixture f;
  const std::string path = f.Open(Sample());
  f.prompter.ExpectMessage(
      "Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
      "\"Desativar\" para excluir.");
  // Deletar2Click switches the grid to row selection and swaps the Deletar and Desativar commands.
  f.form.Deletar2Click();
  EXPECT_TRUE(f.form.RowSelectMode);
  EXPECT_FALSE(f.form.DeletarVisible);
  EXPECT_TRUE(f.form.DesativarVisible);

  // Nothing selected: the normal mode comes back anyway.
  f.prompter.ExpectMessage("Nenhum registro selecionado para exclusão.")
      .ExpectMessage("Modo de edição normal restaurado.");
  // Desativar leaves selection mode in every branch, even with nothing selected, and always ends
  // with the restore message.
  f.form.Desativar1Click();
  EXPECT_FALSE(f.form.RowSelectMode);
  EXPECT_TRUE(f.form.DeletarVisible);
  EXPECT_FALSE(f.form.DesativarVisible);

  f.prompter.ExpectMessage(
      "Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
      "\"Desativar\" para excluir.");
  f.form.Deletar2Click();
  // The count in the question is the number of entries in SelectedRows; No keeps all three rows.
  f.form.SelectedRows = {0, 2};
  f.prompter.ExpectYesNo("Excluir 2 registro(s) selecionado(s)?", Answer::No)
      .ExpectMessage("Modo de edição normal restaurado.");
  f.form.Desativar1Click();
  EXPECT_EQ(f.form.Table1.RecordCount(), 3);

  f.prompter.ExpectMessage(
      "Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
      "\"Desativar\" para excluir.");
  f.form.Deletar2Click();
  // Unsorted indices must still remove rows 0 and 2. Only "B" remains, with its null Peso.
  f.form.SelectedRows = {2, 0};
  f.prompter.ExpectYesNo("Excluir 2 registro(s) selecionado(s)?", Answer::Yes)
      .ExpectMessage("Modo de edição normal restaurado.");
  f.form.Desativar1Click();
  ASSERT_EQ(f.form.Table1.RecordCount(), 1);
  EXPECT_EQ(f.form.Table1.GetString(0, 0), "B");
  EXPECT_TRUE(f.form.Table1.IsNull(0, 2));
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  // The deletion is written to the table's file at once.
  ExpectSameTable(onDisk, f.form.Table1);
}

// Each new name is checked as it is typed (empty, reserved characters, a name in use, also
// among the new ones); the table keeps every cell and is saved with the new columns.
TEST(GraphForm, AddColumnsChecksEachNameAndKeepsEveryCell) {
  Fixture f;
  const std::string path = f.Open(Sample());
  // The script covers a count that does not read ("x") and is asked again. A blank name is a
  // warning. A reserved character, an existing field, or a name already chosen in this run also
  // draw warnings. Each refused name asks the same "Novo campo" box again.
  f.prompter.ExpectInput("Número de novos campos", "Digite o número de novos campos:", "x")
      .ExpectInput("Número de novos campos", "Digite o número de novos campos:", "2")
      .ExpectInput("Novo campo 1", "Digite o nome:", " ")
      .ExpectMessage("Digite o nome do campo.", BoxKind::Warning)
      .ExpectInput("Novo campo 1", "Digite o nome:", "peso(kg)")
      .ExpectMessage(kBadNameChars, BoxKind::Warning)
      .ExpectInput("Novo campo 1", "Digite o nome:", "Peso")
      .ExpectMessage("Já existe um campo chamado \"Peso\".", BoxKind::Warning)
      .ExpectInput("Novo campo 1", "Digite o nome:", "Altura")
      .ExpectYesNo("Campo \"Altura\" é numérico?", Answer::Yes)
      .ExpectInput("Novo campo 2", "Digite o nome:", "Altura")
      .ExpectMessage("Já existe um campo chamado \"Altura\".", BoxKind::Warning)
      .ExpectInput("Novo campo 2", "Digite o nome:", "Obs")
      .ExpectYesNo("Campo \"Obs\" é numérico?", Answer::No);
  f.form.Acrescentar1Click();
  // VerifyDone fails if any queued expectation was not used.
  f.prompter.VerifyDone();
  const DataTable& t = f.form.Table1;
  ASSERT_EQ(t.FieldCount(), 5);
  // A numeric new field is a float of size 0; a text one is 30 wide.
  EXPECT_EQ(t.Field(3), (FieldDef{"Altura", FieldType::ftFloat, 0}));
  EXPECT_EQ(t.Field(4), (FieldDef{"Obs", FieldType::ftString, 30}));
  const DataTable s = Sample();
  for (int r = 0; r < 3; ++r) {
    // Existing cells keep their values; new cells start null in every row.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.Get(r, c), s.Get(r, c));
    EXPECT_TRUE(t.IsNull(r, 3));
    EXPECT_TRUE(t.IsNull(r, 4));
  }
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  // The added columns are saved to the table's file within the command.
  ExpectSameTable(onDisk, t);
}

// Cancel in a name box stops the command: no column is added and the file is untouched.
// A command that saves asks first when the table has unsaved edits.
TEST(GraphForm, AddColumnsCancelOrUnsavedEditsDeclinedChangeNothing) {
  Fixture f;
  const std::string path = f.Open(Sample());
  const std::string before = ReadBytes(path);
  // Cancelling the second name drops the first column too: nothing is added and the file bytes are
  // unchanged.
  f.prompter.ExpectInput("Número de novos campos", "Digite o número de novos campos:", "2")
      .ExpectInput("Novo campo 1", "Digite o nome:", "A")
      .ExpectYesNo("Campo \"A\" é numérico?", Answer::Yes)
      .ExpectInput("Novo campo 2", "Digite o nome:", std::nullopt);
  f.form.Acrescentar1Click();
  f.prompter.VerifyDone();
  ExpectSameTable(f.form.Table1, Sample());
  EXPECT_EQ(ReadBytes(path), before);

  // A pending edit makes the command ask whether to save the edits first; No stops the command
  // before anything changes, and the edit stays unsaved.
  ASSERT_TRUE(f.form.SetCell(0, 2, "9"));
  f.prompter.ExpectYesNo(kSaveEditsQuestion, Answer::No);
  f.form.Acrescentar1Click();
  f.prompter.VerifyDone();
  EXPECT_EQ(f.form.Table1.FieldCount(), 3);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(f.form.HasUnsavedEdits());
}

TEST(GraphForm, AddColumnsWithoutTableOpensOneFirst) {
  Fixture f;
  // With no table open, the command first shows the open dialog; cancelling it leaves no table.
  f.prompter.ExpectOpenFile(std::nullopt);
  f.form.Acrescentar1Click();
  EXPECT_FALSE(f.form.Table1.Active());
}

TEST(GraphForm, DeleteColumn) {
  Fixture f;
  const std::string path = f.Open(Sample());
  // host.Expect runs the callback on the TField_Del window the command shows; LB_Var lists the
  // field names in table order.
  f.host.Expect("TField_Del", [](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TField_Del&>(form);
    EXPECT_EQ(d.LB_Var, (std::vector<std::string>{"Trat", "Rep", "Peso"}));
    d.LB_VarIndex = 1;
    d.CancelarClick();
  });
  f.form.Deletar3Click();
  EXPECT_EQ(f.form.Table1.FieldCount(), 3);

  // Picks "Rep" by index 1 and confirms; a yes/no question follows before anything is deleted.
  auto pickRep = [](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TField_Del&>(form);
    d.LB_VarIndex = 1;
    d.OkClick();
  };
  // A column and its cells go only after a question.
  f.host.Expect("TField_Del", pickRep);
  f.prompter.ExpectYesNo("Deletar a coluna \"Rep\" e todos os seus dados?", Answer::No);
  f.form.Deletar3Click();
  EXPECT_EQ(f.form.Table1.FieldCount(), 3);
  f.host.Expect("TField_Del", pickRep);
  f.prompter.ExpectYesNo("Deletar a coluna \"Rep\" e todos os seus dados?", Answer::Yes);
  f.form.Deletar3Click();
  const DataTable& t = f.form.Table1;
  ASSERT_EQ(t.FieldCount(), 2);
  EXPECT_EQ(t.FieldName(0), "Trat");
  EXPECT_EQ(t.FieldName(1), "Peso");
  const DataTable s = Sample();
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(t.Get(r, 0), s.Get(r, 0));
    // Columns after the deleted one shift left, with their cells intact.
    EXPECT_EQ(t.Get(r, 1), s.Get(r, 2));
  }
}

TEST(GraphForm, DeletingTheOnlyColumnRemovesTheFileAfterWarning) {
  Fixture f;
  DataTable one;
  one.AddField({"X", FieldType::ftFloat});
  one.Open();
  one.SetFloat(one.AppendRow(), 0, 1);
  const std::string path = f.Open(one);
  auto pick = [](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TField_Del&>(form);
    d.LB_VarIndex = 0;
    d.OkClick();
  };
  f.host.Expect("TField_Del", pick);
  // The only column gets a different question, because removing it removes all data.
  f.prompter.ExpectYesNo("Deletar o único campo apagará todos os dados. Continuar?", Answer::No);
  f.form.Deletar3Click();
  EXPECT_TRUE(f.form.Table1.Active());
  EXPECT_TRUE(fs::exists(path));
  f.host.Expect("TField_Del", pick);
  f.prompter.ExpectYesNo("Deletar o único campo apagará todos os dados. Continuar?", Answer::Yes);
  // Yes closes the table, deletes its file and clears the file name.
  f.form.Deletar3Click();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(f.form.FCurrentFileName, "");
}

TEST(GraphForm, RenameColumns) {
  Fixture f;
  // With no table open, the command only shows this message.
  f.prompter.ExpectMessage("Nenhuma tabela aberta para renomear campos.");
  f.form.Renomear1Click();

  const std::string path = f.Open(Sample());
  // Efetivar with nothing changed.
  f.host.Expect("TForm_nomes", [](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TForm_nomes&>(form);
    EXPECT_EQ(d.LB_nomes, (std::vector<std::string>{"Trat", "Rep", "Peso"}));
    EXPECT_EQ(d.LB_nomesIndex, 0);
    EXPECT_TRUE(d.EditFocused);
    d.EfetivarClick();
    EXPECT_TRUE(d.Closed);
  });
  f.prompter.ExpectMessage("Nenhum campo foi marcado para renomear.");
  f.form.Renomear1Click();

  f.host.Expect("TForm_nomes", [&](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TForm_nomes&>(form);
    // Refused names, each with its message, change nothing.
    struct Bad {
      std::string name, message;
    };
    // Each refused name shows its own message and leaves both the list entry and the selection as
    // they were; "Rep" is refused because another field already uses it.
    for (const Bad& b : {Bad{"  ", "Digite o novo nome do campo!"},
                         Bad{"peso(kg)", kBadNameChars}, Bad{"a*b", kBadNameChars},
                         Bad{"Rep", "Já existe um campo chamado \"Rep\"."}}) {
      f.prompter.ExpectMessage(b.message);
      d.Edit_nn = b.name;
      d.TrocarClick();
      EXPECT_EQ(d.LB_nomes[0], "Trat");
      EXPECT_EQ(d.LB_nomesIndex, 0);
    }
    // Enter in the edit box trims the name, applies it to the selected entry, clears the box and
    // moves the selection to the next entry.
    d.Edit_nn = " Tratamento ";
    d.Edit_nnEnter();
    EXPECT_EQ(d.LB_nomes[0], "Tratamento");
    EXPECT_EQ(d.Edit_nn, "");
    EXPECT_EQ(d.LB_nomesIndex, 1);
    d.LB_nomesIndex = 2;
    d.Edit_nn = "peso";  // differs in case only: allowed
    d.TrocarClick();
    // Renaming the last entry keeps the selection on it instead of moving past the end.
    EXPECT_EQ(d.LB_nomesIndex, 2);  // last entry: the selection stays
    f.prompter.ExpectMessage("Campos renomeados com sucesso!");
    d.EfetivarClick();
  });
  f.form.Renomear1Click();
  const DataTable& t = f.form.Table1;
  EXPECT_EQ(t.FieldName(0), "Tratamento");
  EXPECT_EQ(t.FieldName(1), "Rep");
  EXPECT_EQ(t.FieldName(2), "peso");
  const DataTable s = Sample();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(t.Get(r, c), s.Get(r, c));
  // Not saved here.
  EXPECT_TRUE(f.form.HasUnsavedEdits());
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  EXPECT_EQ(onDisk.FieldName(0), "Trat");

  // "Trocar" with no entry selected shows only that message; "Abandonar" forgets.
  f.host.Expect("TForm_nomes", [&](tolmex::shell::Form& form) {
    auto& d = dynamic_cast<TForm_nomes&>(form);
    // With no entry selected, Trocar shows only that message. The later Trocar on entry 1 is
    // accepted in the list, but Abandonar throws it away, so "Rep" stays.
    d.LB_nomesIndex = -1;
    d.Edit_nn = "Novo";
    f.prompter.ExpectMessage("Nenhum campo foi selecionado!");
    d.TrocarClick();
    d.LB_nomesIndex = 1;
    d.TrocarClick();
    d.AbandonarClick();
  });
  f.form.Renomear1Click();
  EXPECT_EQ(t.FieldName(1), "Rep");
}

TEST(GraphForm, RenameDialogWithoutOwner) {
  ScriptedPrompter p;
  // The rename window built with only a prompter and no main form: activating it and confirming
  // each report the missing table, and the window still closes.
  TForm_nomes d(p);
  p.ExpectMessage("Tabela principal não encontrada.");
  d.FormActivate();
  EXPECT_TRUE(d.LB_nomes.empty());
  p.ExpectMessage("Nenhuma tabela aberta para renomear.");
  d.EfetivarClick();
  EXPECT_TRUE(d.Closed);
}

TEST(GraphForm, ChangeColumnType) {
  // Every step runs under both decimal separators; the conversions must work either way.
  for (NumberLocale loc : {NumberLocale::Dot(), NumberLocale::Comma()}) {
    SCOPED_TRACE(std::string(1, loc.decimalSeparator));
    Fixture f;
    tolmex::shell::SetCurrentNumberLocale(loc);
    f.prompter.ExpectMessage("Abra uma tabela com dados primeiro.");
    f.form.AlterarTipoColunaClick();

    DataTable t;
    t.AddField({"Y", FieldType::ftFloat});
    t.AddField({"T", FieldType::ftString, 30});
    t.Open();
    const char* texts[] = {"1,234.5", "3,5", nullptr, "abc"};
    for (int i = 0; i < 4; ++i) {
      const int r = t.AppendRow();
      if (i != 2) t.SetFloat(r, 0, 3.5 * (i + 1));
      if (texts[i]) t.SetString(r, 1, texts[i]);
    }
    f.Open(t);
    // CurrentCol -1 means no column is selected; the command only asks for one.
    f.form.CurrentCol = -1;
    f.prompter.ExpectMessage("Clique em uma coluna do Grid para selecioná-la.");
    f.form.AlterarTipoColunaClick();

    // Numeric to text and back.
    f.form.GridCellChanged(0, 0);
    f.prompter.ExpectYesNo("A coluna \"Y\" é NUMÉRICA.\r\nDeseja converter para TEXTO?", Answer::Yes)
        .ExpectMessage("Sucesso! Coluna \"Y\" agora é Texto");
    f.form.AlterarTipoColunaClick();
    // Numeric to text gives a 100-wide text field; 3.5 is written with the locale's separator and
    // no trailing zero.
    EXPECT_EQ(f.form.Table1.Field(0), (FieldDef{"Y", FieldType::ftString, 100}));
    EXPECT_EQ(f.form.Table1.GetString(0, 0), loc.decimalSeparator == ',' ? "3,5" : "3.5");
    f.prompter.ExpectYesNo("A coluna \"Y\" é TEXTO.\r\nDeseja converter para NUMÉRICO?", Answer::Yes)
        .ExpectMessage("Sucesso! Coluna \"Y\" agora é Numérica");
    f.form.AlterarTipoColunaClick();
    // Converting back reads the texts under the same locale: 3.5 and 14.0 return, and the null
    // cell stays null.
    EXPECT_EQ(f.form.Table1.GetFloat(0, 0), 3.5);
    EXPECT_EQ(f.form.Table1.GetFloat(3, 0), 14.0);
    EXPECT_TRUE(f.form.Table1.IsNull(2, 0));  // an empty cell stays empty

    // Text to numeric.
    f.form.GridCellChanged(0, 1);
    f.prompter.ExpectYesNo("A coluna \"T\" é TEXTO.\r\nDeseja converter para NUMÉRICO?", Answer::No);
    f.form.AlterarTipoColunaClick();
    EXPECT_EQ(f.form.Table1.DataType(1), FieldType::ftString);
    // Texts that are not numbers would become empty cells (a 0 would be a value the analyses
    // use): the person is told how many, and asked.
    const std::string lost =
        "2 células da coluna \"T\" não contêm números e ficarão vazias.\r\nConverter assim mesmo?";
    f.prompter.ExpectYesNo("A coluna \"T\" é TEXTO.\r\nDeseja converter para NUMÉRICO?", Answer::Yes)
        .ExpectYesNo(lost, Answer::No);
    f.form.AlterarTipoColunaClick();
    EXPECT_EQ(f.form.Table1.DataType(1), FieldType::ftString);
    f.prompter.ExpectYesNo("A coluna \"T\" é TEXTO.\r\nDeseja converter para NUMÉRICO?", Answer::Yes)
        .ExpectYesNo(lost, Answer::Yes)
        .ExpectMessage("Sucesso! Coluna \"T\" agora é Numérica");
    f.form.AlterarTipoColunaClick();
    // After confirming, the two unreadable texts become nulls, and "3,5" reads as 3.5 under both
    // locales.
    EXPECT_TRUE(f.form.Table1.IsNull(0, 1));
    EXPECT_EQ(f.form.Table1.GetFloat(1, 1), 3.5);
    EXPECT_TRUE(f.form.Table1.IsNull(2, 1));
    EXPECT_TRUE(f.form.Table1.IsNull(3, 1));
    EXPECT_TRUE(f.form.HasUnsavedEdits());
  }
  // Puts the global locale back for the tests that follow.
  tolmex::shell::SetCurrentNumberLocale(NumberLocale::Dot());
}

TEST(GraphForm, GridDisplayAndColumnWidths) {
  Fixture f;
  // The title-width measure is replaced by 10 px per character, which makes the title widths 130,
  // 40 and 60 px.
  f.form.TitleWidth = [](const std::string& s) { return 10 * static_cast<int>(s.size()); };
  DataTable t;
  t.AddField({"Produtividade", FieldType::ftFloat});  // 130 px title
  t.AddField({"Nome", FieldType::ftString, 30});
  t.AddField({"Altura", FieldType::ftFloat});  // 60 px: not wider than 60
  t.Open();
  t.SetFloat(t.AppendRow(), 0, 1234567.891);
  t.SetString(0, 1, "1234.5");
  t.SetFloat(0, 2, -0.004);
  f.Open(t);
  ASSERT_EQ(f.form.Columns.size(), 3u);
  // With those titles, the expected widths are 150, 80 and 80.
  EXPECT_EQ(f.form.Columns[0].width, 150);
  EXPECT_EQ(f.form.Columns[1].width, 80);
  EXPECT_EQ(f.form.Columns[2].width, 80);
  for (const auto& c : f.form.Columns) {
    EXPECT_TRUE(c.alignRight);
    EXPECT_TRUE(c.titleCentered);
  }
  EXPECT_TRUE(f.form.Columns[0].numberPattern);
  EXPECT_FALSE(f.form.Columns[1].numberPattern);
  // The grid shows numbers grouped and rounded to two places. The editor shows the full value with
  // no grouping. A text cell is shown as it was stored, even if it looks like a number.
  EXPECT_EQ(f.form.DisplayText(0, 0), "1,234,567.89");
  EXPECT_EQ(f.form.EditText(0, 0), "1234567.891");  // full precision in the editor
  EXPECT_EQ(f.form.DisplayText(0, 1), "1234.5");
  // -0.004 rounds to zero and shows without a minus sign.
  EXPECT_EQ(f.form.DisplayText(0, 2), "0.00");
  // Switching the locale changes the display at once, with no reload.
  tolmex::shell::SetCurrentNumberLocale(NumberLocale::Comma());
  EXPECT_EQ(f.form.DisplayText(0, 0), "1.234.567,89");
  EXPECT_EQ(f.form.EditText(0, 0), "1234567,891");
  tolmex::shell::SetCurrentNumberLocale(NumberLocale::Dot());
}

TEST(GraphForm, FormatGridNumberCases) {
  struct Case {
    double v;
    const char* dot;
    const char* comma;
  };
  // Rounding works on the stored binary value. 999.999 carries into a new thousands group, tiny
  // negatives show as 0.00 without a sign, and infinity and NaN get fixed texts.
  const Case cases[] = {
      {0, "0.00", "0,00"},
      {0.005, "0.01", "0,01"},  // the binary value is above one half
      {2.675, "2.67", "2,67"},  // ... and this one below
      {-1234.5, "-1,234.50", "-1.234,50"},
      {999.999, "1,000.00", "1.000,00"},
      {123456789012.0, "123,456,789,012.00", "123.456.789.012,00"},
      {-0.001, "0.00", "0,00"},
      {1e-300, "0.00", "0,00"},
      {std::numeric_limits<double>::infinity(), "+Inf", "+Inf"},
      {std::nan(""), "Nan", "Nan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatGridNumber(c.v, NumberLocale::Dot()), c.dot) << c.v;
    EXPECT_EQ(FormatGridNumber(c.v, NumberLocale::Comma()), c.comma) << c.v;
  }
}

TEST(GraphForm, StatusBarAndEnterNavigation) {
  Fixture f;
  f.Open(Sample());
  // Right after opening, the record panel uses the "de" form, and the panels show the first field
  // and its value.
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 1 de 3");
  EXPECT_EQ(f.form.StatusPanel[1], "Campo: Trat");
  EXPECT_EQ(f.form.StatusPanel[2], "Valor: A");
  f.form.GridCellChanged(1, 2);  // row and column moved
  // Moving the cursor switches the record panel to the "n/total" form; the null Peso shows an
  // empty value.
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 2/3");
  EXPECT_EQ(f.form.StatusPanel[1], "Campo: Peso");
  EXPECT_EQ(f.form.StatusPanel[2], "Valor: ");
  ASSERT_TRUE(f.form.SetCell(1, 2, "4,75"));  // an edit: the "de" form
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 2 de 3");
  // The value panel shows the pending edit normalized to the Dot locale, while the table still
  // holds null.
  EXPECT_EQ(f.form.StatusPanel[2], "Valor: 4.75");
  EXPECT_EQ(f.form.DisplayText(1, 2), "4.75");  // pending edit shown
  EXPECT_TRUE(f.form.Table1.IsNull(1, 2));      // not yet posted
  // Enter in the last column posts and goes to the next row's first column.
  f.form.EnterPressed();
  EXPECT_EQ(f.form.Table1.GetFloat(1, 2), 4.75);
  // RecNo is 1-based: row index 2 is record 3.
  EXPECT_EQ(f.form.Table1.RecNo(), 3);
  EXPECT_EQ(f.form.CurrentCol, 0);
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 3/3");
  // Refused text keeps the cell and says why.
  f.form.GridCellChanged(2, 1);
  f.prompter.ExpectMessage("'abc' não é um valor numérico válido.", BoxKind::Error);
  // Text that does not read is refused with an error box, and the stored 3.0 stays.
  EXPECT_FALSE(f.form.SetCell(2, 1, "abc"));
  EXPECT_EQ(f.form.Table1.GetFloat(2, 1), 3.0);
  // Escape drops a pending edit.
  ASSERT_TRUE(f.form.SetCell(2, 1, "8"));
  // Escape drops the pending 8, and the display returns to the stored 3.00.
  f.form.CancelPressed();
  EXPECT_EQ(f.form.DisplayText(2, 1), "3.00");
  // Enter through the last row appends an empty row.
  f.form.EnterPressed();
  EXPECT_EQ(f.form.CurrentCol, 2);
  f.form.EnterPressed();
  EXPECT_EQ(f.form.Table1.RecordCount(), 4);
  EXPECT_EQ(f.form.Table1.RecNo(), 4);
  ASSERT_TRUE(f.form.SetCell(3, 0, "D"));
  // A row that was typed into is kept when the cursor leaves it.
  f.form.GridCellChanged(0, 0);
  EXPECT_EQ(f.form.Table1.RecordCount(), 4);  // typed into: kept
  EXPECT_EQ(f.form.Table1.GetString(3, 0), "D");
  // Closed table: the counts are zero, no field, no value.
  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::No);
  // No closes without saving; every status panel then resets to zero or empty.
  f.form.Fechar1Click();
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 0 de 0");
  EXPECT_EQ(f.form.StatusPanel[1], "Campo: ");
  EXPECT_EQ(f.form.StatusPanel[2], "Valor: ");
}

// A table opened by a procedure's "open file" button is editable in the grid exactly as
// after "&Abrir".
TEST(GraphForm, TableOpenedByAProcedureIsEditableAsAfterAbrir) {
  Fixture f;
  const std::string path = f.dir.File("t.fdt");
  SaveTableFile(Sample(), path);
  f.prompter.ExpectOpenFile(File(path));
  // LoadTable, used by other windows, must leave the grid editable just as Abrir does.
  f.form.LoadTable();
  EXPECT_TRUE(f.form.GridEditable);
  EXPECT_TRUE(f.form.SetCell(0, 1, "5"));
  // The Enter presses post the pending 5 into the table.
  f.form.EnterPressed();
  f.form.EnterPressed();
  EXPECT_EQ(f.form.Table1.GetFloat(0, 1), 5.0);
}

// An appended row the person never typed into (Enter in the last cell) is never stored,
// counted or exported, whichever way the table leaves the window.
TEST(GraphForm, UntouchedAppendedRowIsNeverStored) {
  struct Case {
    const char* name;
    // Runs the path; returns the table as it was written or read.
    std::function<DataTable(Fixture&, const std::string& path)> run;
  };
  // Four ways the table leaves the window: closing with Yes, Salvar Como, the exit check plus a
  // command reading Table1, and CSV export. Each returns what was written or read, so the same
  // checks apply to all.
  const std::vector<Case> cases = {
      {"Fechar -> Sim",
       [](Fixture& f, const std::string& path) {
         f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Yes);
         f.form.Fechar1Click();
         DataTable t;
         LoadTableFile(path, t);
         return t;
       }},
      {"Salvar Como",
       [](Fixture& f, const std::string&) {
         const std::string out = f.dir.File("copia.fdt");
         f.prompter.ExpectSaveFile(File(out)).ExpectMessage("Tabela convertida e salva com sucesso!");
         f.form.SalvarComo1Click();
         DataTable t;
         LoadTableFile(out, t);
         return t;
       }},
      {"exit (nothing to ask) and a command reading the table",
       [](Fixture& f, const std::string&) {
         EXPECT_FALSE(f.form.HasUnsavedEdits());
         // With only an untouched row, the exit check asks nothing and returns true, and posting
         // succeeds without storing that row.
         EXPECT_TRUE(f.form.ConfirmDiscardEdits());
         EXPECT_TRUE(f.form.PostPendingEdit());
         return f.form.Table1;
       }},
      {"export",
       [](Fixture& f, const std::string&) {
         // GraphFormExchange adapts the form for ExchangeCommands. The dialog answer picks filter
         // 3, which the success message shows to be CSV, and the CSV is read back into a table.
         tolmex::data::exchange::GraphFormExchange window(f.form);
         const std::string out = f.dir.File("dados.csv");
         f.prompter.ExpectSaveFile(FileDialogResult{out, 3})
             .ExpectMessage("Exportação para CSV concluída com sucesso!");
         tolmex::data::exchange::ExchangeCommands(window, f.prompter, f.dir.Path()).Exportar();
         return tolmex::data::exchange::ReadCsv(ReadBytes(out)).table;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::string path = f.Open(Sample());
    // Enter through the last row: an empty row appears to type into, and nothing is typed.
    f.form.GridCellChanged(2, 0);
    for (int i = 0; i < 3; ++i) f.form.EnterPressed();
    ASSERT_EQ(f.form.GridRowCount(), 4);
    const DataTable out = c.run(f, path);
    // Only the three Sample rows survive, with "C" still last, whichever path ran.
    EXPECT_EQ(out.RecordCount(), 3);
    EXPECT_EQ(out.GetString(2, 0), "C");
    f.prompter.VerifyDone();
  }
}

// A value typed but not yet posted is what a command reads once the pending edit is posted;
// a refused pending value stops the command with the grid's message.
TEST(GraphForm, PendingEditIsPostedBeforeACommandReadsTheTable) {
  Fixture f;
  f.Open(Sample());
  // The pending value stays out of Table1 until PostPendingEdit writes it and returns the table to
  // browse state.
  ASSERT_TRUE(f.form.SetCell(1, 2, "8,5"));
  EXPECT_TRUE(f.form.Table1.IsNull(1, 2));  // still pending
  EXPECT_TRUE(f.form.PostPendingEdit());
  EXPECT_EQ(f.form.Table1.GetFloat(1, 2), 8.5);
  EXPECT_EQ(f.form.Table1.GetState(), DataTable::State::dsBrowse);
  // Once posted, the value counts as an unsaved edit.
  EXPECT_TRUE(f.form.HasUnsavedEdits());
}

// No silent change of what was typed or stored: "1e999" is refused like any invalid
// number, and "&Salvar Como" keeps texts longer than 100 characters whole.
TEST(GraphForm, NothingIsSilentlyCutOrTurnedIntoInfinity) {
  Fixture f;
  DataTable t = Sample();
  const std::string longText = std::string(150, 'x') + "ção";
  t.SetString(1, 0, longText);  // the column's size is 30 for typing, but an import widens it
  t.WidenField(0, 200);
  t.SetString(1, 0, longText);
  f.Open(t);
  // Exponents that overflow a double are refused with the same message as any invalid text, and
  // the stored 1.0 is kept.
  for (const char* huge : {"1e999", "-1e400", "1,5e999"}) {
    f.prompter.ExpectMessage(std::string("'") + huge + "' não é um valor numérico válido.",
                             BoxKind::Error);
    EXPECT_FALSE(f.form.SetCell(0, 1, huge)) << huge;
    EXPECT_EQ(f.form.Table1.GetFloat(0, 1), 1.0);
  }
  const std::string out = f.dir.File("copia.fdt");
  // Row 1 holds the long text, a number in Rep and a null in Peso, so Trat and Peso become text in
  // the copy.
  f.form.GridCellChanged(1, 0);  // a text row: every column that is not a number is text
  f.prompter.ExpectSaveFile(File(out)).ExpectMessage("Tabela convertida e salva com sucesso!");
  f.form.SalvarComo1Click();
  DataTable c;
  LoadTableFile(out, c);
  EXPECT_EQ(c.GetString(1, 0), longText);
  // The saved text field is sized to fit the long text whole, while the text column built from a
  // null cell gets the usual 100.
  EXPECT_EQ(c.Field(0).size, 153);
  EXPECT_EQ(c.Field(2).size, 100);
}

// Dates read from spreadsheets show as dates, are typed as dates, and stay dates through
// "&Salvar Como" and become date texts through "Alterar tipo" -> Texto.
TEST(GraphForm, DateColumnsStayDates) {
  Fixture f;
  DataTable t;
  // A date column stores its values as floats, set and read with SetFloat and GetFloat.
  t.AddField({"Coleta", FieldType::ftDateTime});
  t.AddField({"Peso", FieldType::ftFloat});
  t.Open();
  const double day = 45323.0;           // 01/02/2024
  const double withTime = 45323.5625;   // 01/02/2024 13:30:00
  t.SetFloat(t.AppendRow(), 0, day);
  t.SetFloat(t.AppendRow(), 0, withTime);
  t.SetFloat(0, 1, 2.5);
  f.Open(t);
  EXPECT_EQ(f.form.Columns[0].width, 7 * 19 + 12);  // room for a date and its time
  // A whole-number value shows as a date alone; a fraction adds the time, in both the display and
  // the editor.
  EXPECT_EQ(f.form.DisplayText(0, 0), "01/02/2024");
  EXPECT_EQ(f.form.DisplayText(1, 0), "01/02/2024 13:30:00");
  EXPECT_EQ(f.form.EditText(1, 0), "01/02/2024 13:30:00");
  // FormatDate replaces the window's date text; setting it back to nullptr restores the default.
  f.form.FormatDate = [](double v) { return "dia " + std::to_string(static_cast<int>(v)); };
  EXPECT_EQ(f.form.DisplayText(0, 0), "dia 45323");  // the window's locale format
  f.form.FormatDate = nullptr;
  // Typed as a date, read back the same.
  ASSERT_TRUE(f.form.SetCell(0, 0, "02/03/2024 08:15"));
  f.form.GridCellChanged(1, 0);
  EXPECT_EQ(f.form.Table1.GetFloat(0, 0), 45353.0 + (8 * 60 + 15) / 1440.0);

  const std::string out = f.dir.File("copia.fdt");
  f.prompter.ExpectSaveFile(File(out)).ExpectMessage("Tabela convertida e salva com sucesso!");
  f.form.SalvarComo1Click();
  DataTable c;
  LoadTableFile(out, c);
  // Salvar Como keeps the date type and the exact stored value.
  EXPECT_EQ(c.DataType(0), FieldType::ftDateTime);
  EXPECT_EQ(c.GetFloat(1, 0), withTime);

  f.form.GridCellChanged(0, 0);
  f.prompter.ExpectYesNo("A coluna \"Coleta\" é de DATAS.\r\nDeseja converter para TEXTO?", Answer::Yes)
      .ExpectMessage("Sucesso! Coluna \"Coleta\" agora é Texto");
  f.form.AlterarTipoColunaClick();
  EXPECT_EQ(f.form.Table1.DataType(0), FieldType::ftString);
  // Date to text writes each value with its time and seconds, including the typed value that had
  // none.
  EXPECT_EQ(f.form.Table1.GetString(0, 0), "02/03/2024 08:15:00");
  EXPECT_EQ(f.form.Table1.GetString(1, 0), "01/02/2024 13:30:00");
}

// Saving to the file the table came from asks nothing; a file that is not the table's own
// is asked about, and declining says that nothing was saved.
TEST(GraphForm, SavingToItsOwnFileAsksNothing) {
  Fixture f;
  const std::string path = f.Open(Sample());
  // Saving to the file the table was opened from asks nothing, and a second save still counts it
  // as the table's own file.
  f.form.Table1.SetFloat(0, 1, 42);
  EXPECT_TRUE(f.form.SaveTable());
  f.form.Table1.SetFloat(0, 1, 43);
  EXPECT_TRUE(f.form.SaveTable());  // saved once: still its own file
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  EXPECT_EQ(onDisk.GetFloat(0, 1), 43.0);

  const std::string other = WriteBytes(f.dir.File("outra.fdt"), "outra tabela");
  // SetFileName points the table at another existing file; the first save there asks about
  // overwriting.
  f.form.SetFileName(other);
  f.prompter.ExpectYesNo(Overwrite(other), Answer::No).ExpectMessage(kNothingSaved);
  // Declining returns false, shows kNothingSaved and leaves the other file's bytes unchanged.
  EXPECT_FALSE(f.form.SaveTable());
  EXPECT_EQ(ReadBytes(other), "outra tabela");
  f.prompter.ExpectYesNo(Overwrite(other), Answer::Yes);
  EXPECT_TRUE(f.form.SaveTable());
  // Once written after Yes, that file is the table's own, and saving to it again asks nothing.
  EXPECT_TRUE(f.form.SaveTable());  // now its own
}

// "&Abrir" -> Cancelar leaves a closed table and a status bar without its old record.
TEST(GraphForm, CancelledOpenClearsTheStatusBar) {
  Fixture f;
  f.Open(Sample());
  f.form.GridCellChanged(2, 1);
  f.prompter.ExpectOpenFile(std::nullopt);
  // Abrir closes the table before showing the dialog, so cancelling it leaves no table, no
  // editable grid and reset status panels.
  f.form.Abrir1Click();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_FALSE(f.form.GridEditable);
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 0 de 0");
  EXPECT_EQ(f.form.StatusPanel[1], "Campo: ");
  EXPECT_EQ(f.form.StatusPanel[2], "Valor: ");
}

TEST(GraphForm, CloseTableKeepsFileNameAndAsksNothing) {
  Fixture f;
  const std::string path = f.Open(Sample());
  f.form.Table1.SetFloat(0, 1, 5);
  // CloseTable discards the edit without a question and keeps the file name; afterwards nothing
  // counts as unsaved and the grid has no rows.
  f.form.CloseTable();
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_EQ(f.form.FCurrentFileName, path);
  EXPECT_FALSE(f.form.HasUnsavedEdits());
  EXPECT_TRUE(f.form.ConfirmDiscardEdits());
  EXPECT_EQ(f.form.GridRowCount(), 0);
  EXPECT_EQ(f.form.StatusPanel[0], "Registro: 0 de 0");
}

// Ctrl+Z undoes cell edits one by one, a row appended for an edit included, until "&Salvar"
// writes the table to its own file (no question).
TEST(GraphForm, UndoRevertsCellEditsUntilSaved) {
  Fixture f;
  const std::string path = f.Open(Sample());
  EXPECT_FALSE(f.form.CanUndo());
  ASSERT_TRUE(f.form.SetCell(0, 2, "9"));
  ASSERT_TRUE(f.form.SetCell(1, 2, "8"));
  // Three cell edits. Then Enter from column 2 goes to the next row; Enter moves one column; and
  // Enter from column 2 of the last row appends a fourth row, typed into with "N".
  ASSERT_TRUE(f.form.SetCell(1, 0, "Z"));
  f.form.CurrentCol = 2;
  f.form.EnterPressed();  // next row
  f.form.EnterPressed();
  f.form.CurrentCol = 2;
  f.form.EnterPressed();  // a row appended at the end
  ASSERT_TRUE(f.form.SetCell(3, 0, "N"));
  ASSERT_EQ(f.form.Table1.RecordCount() + (f.form.Table1.GetState() == DataTable::State::dsInsert ? 0 : 0), 4);
  // Undo works in reverse order, one cell edit per step. The first step removes the appended row
  // together with its "N".
  f.form.DesfazerClick();
  f.form.PostPendingEdit();
  EXPECT_EQ(f.form.Table1.RecordCount(), 3);
  // The next steps restore "B", then the null Peso of row 1, then 10.25 in row 0. With the history
  // empty, CanUndo is false and the table matches Sample.
  f.form.DesfazerClick();
  EXPECT_EQ(f.form.Table1.GetString(1, 0), "B");
  f.form.DesfazerClick();
  EXPECT_TRUE(f.form.Table1.IsNull(1, 2));
  f.form.DesfazerClick();
  EXPECT_EQ(f.form.Table1.GetFloat(0, 2), 10.25);
  EXPECT_FALSE(f.form.CanUndo());
  ExpectSameTable(f.form.Table1, Sample());

  ASSERT_TRUE(f.form.SetCell(2, 1, "7"));
  EXPECT_TRUE(f.form.CanUndo());
  // Salvar writes to the table's own file without any prompt (VerifyDone finds the script empty)
  // and clears both the undo history and the unsaved state.
  f.form.Salvar1Click();
  f.prompter.VerifyDone();
  EXPECT_FALSE(f.form.CanUndo());
  EXPECT_FALSE(f.form.HasUnsavedEdits());
  DataTable onDisk;
  LoadTableFile(path, onDisk);
  EXPECT_EQ(onDisk.GetFloat(2, 1), 7.0);
}
