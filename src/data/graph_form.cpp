/*
 * Logic of the data-grid form: file commands (open, create, save, save as, close, delete a file),
 * column commands (add, delete, rename, change type) and cell editing with undo, all over the
 * DataTable Table1. File state is FCurrentFileName plus ownFile_ and savedStamp_, set through
 * SetFileName and MarkSaved; HasUnsavedEdits compares the table's change count with savedStamp_.
 * Column commands build a new table through RebuildTable or ConvertColumnType and swap it in with
 * ReplaceTable, which clears undo and rebuilds Columns. Commands end with NotifyTable or
 * NotifyState so an attached view redraws, and appendedUntouched_ lets a row added by Enter and
 * never typed into be cancelled.
 */
#include "data/graph_form.h"
#include "shell/app_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "data/exchange/exchange_common.h"
#include "data/plan_design.h"
#include "data/table_convert.h"
#include "data/table_file.h"
#include "shell/format.h"
#include "shell/text_utils.h"

namespace tolmex::data {

namespace fs = std::filesystem;

namespace {

// Added to every load error message except the too-many-columns warning.
constexpr const char* kLoadTail = "Verifique se o arquivo é válido e não contém acentos no caminho.";

// Delphi-like StrToIntDef(text, 0): a decimal integer, the whole text; anything else 0.
int IntOrZero(const std::string& text) {
  // Trimmed first, so " 12 " gives 12.
  const std::string_view s = shell::Trim(text);
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars does not accept a leading '+', so one is skipped here: "+7" gives 7.
  if (b != e && *b == '+') ++b;
  int v = 0;
  auto [p, ec] = std::from_chars(b, e, v);
  // Partial or failed parses give 0: "12a" stops at 'a', "abc" is invalid and "99999999999"
  // overflows int; callers that loop while the count is below 1 then ask again.
  if (ec != std::errc() || p != e) return 0;
  return v;
}

// ".fdt" is added only when there is no extension at all: "dados" becomes "dados.fdt", while
// "dados.csv" stays as it is.
std::string WithFdtExtension(const std::string& path) {
  if (fs::path(path).extension().empty()) return path + ".fdt";
  return path;
}

// Kept in FLastOpenDir after a load or a create.
std::string FolderOf(const std::string& path) { return fs::path(path).parent_path().string(); }

}  // namespace

// Two fixed decimals with thousands grouping. For example, -1234567.891 with ',' for thousands and
// '.' for decimals: to_chars gives "1234567.89", a separator goes before indices 1 and 4 of the
// seven-digit integer part, and the result is "-1,234,567.89".
std::string FormatGridNumber(double v, const shell::NumberLocale& locale) {
  if (std::isnan(v)) return "Nan";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // Fixed notation of the largest double needs about 310 characters, so 400 is enough; any failure
  // falls back to FormatGeneral.
  char buf[400];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 2);
  if (ec != std::errc()) return shell::FormatGeneral(v, locale);
  std::string digits(buf, p);
  const std::size_t dot = digits.find('.');
  const std::string intPart = digits.substr(0, dot);
  const std::string frac = digits.substr(dot + 1);
  std::string out;
  for (std::size_t i = 0; i < intPart.size(); ++i) {
    if (i > 0 && (intPart.size() - i) % 3 == 0) out += locale.thousandsSeparator;
    out += intPart[i];
  }
  out += locale.decimalSeparator;
  out += frac;
  // A value that rounds to zero is shown without a sign.
  if (v < 0 && digits.find_first_not_of("0.") != std::string::npos) out = "-" + out;
  return out;
}

// Names containing '*', '(' or ')' are refused by every name prompt and by the rename dialog.
bool HasReservedNameChars(std::string_view name) {
  return name.find_first_of("*()") != std::string_view::npos;
}

TGraphForm::TGraphForm(shell::Prompter& prompter, shell::WindowHost& host)
    : Form_nomes(prompter), prompter_(prompter), host_(host) {
  // The rename dialog reaches Table1 through Owner.
  Form_nomes.Owner = this;
  // With no table open, the status bar reads "Registro: 0 de 0" and the field and value panels are
  // empty.
  RefreshStatus(false);
}

// ---------------------------------------------------------------- notifications

void TGraphForm::NotifyTable() {
  // With no view attached, notifications are dropped.
  if (view_) view_->TableChanged();
}

void TGraphForm::NotifyState() {
  if (view_) view_->StateChanged();
}

int TGraphForm::TitleWidthOf(const std::string& s) const {
  if (TitleWidth) return TitleWidth(s);
  // Without a measuring callback, each character counted by Utf8Length is taken as 7 units wide.
  return 7 * static_cast<int>(shell::Utf8Length(s));
}

// ---------------------------------------------------------------- unsaved edits

void TGraphForm::SetFileName(std::string path) {
  FCurrentFileName = std::move(path);
  // A new name is not yet this table's own file, so SaveTable asks before overwriting an existing
  // file there.
  ownFile_.clear();
}

void TGraphForm::MarkSaved() {
  // The current change count becomes the saved point; later saves to the same name do not ask to
  // overwrite, and the undo history is dropped.
  savedStamp_ = Table1.ChangeCount();
  ownFile_ = FCurrentFileName;
  undo_.clear();
}

bool TGraphForm::HasUnsavedEdits() const {
  if (!Table1.Active()) return false;
  // Unsaved means either changes counted since the save point or a pending, unposted edit in the
  // current row.
  return Table1.ChangeCount() != savedStamp_ || Table1.Modified();
}

bool TGraphForm::PostPendingEdit() {
  // The view's editor is committed before the row is posted, so its text is included.
  if (view_) view_->CommitEditor();
  if (!Table1.Active()) return true;
  try {
    Table1.Post();
  } catch (const std::exception& e) {
    prompter_.Error(shell::ExceptionText(e));
    // A false return stops the calling command, as in Salvar1Click and Acrescentar1Click.
    return false;
  }
  appendedUntouched_ = false;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
  return true;
}

bool TGraphForm::SaveOrAskName() {
  // Without a name, the Save dialog is shown; cancelling returns false and nothing is saved.
  if (FCurrentFileName.empty()) {
    shell::FileDialogRequest req;
    req.filter = kSaveAsFilter;
    req.defaultExt = "fdt";
    req.initialDir = StartDir();
    auto r = prompter_.SaveFile(req);
    if (!r) return false;
    SetFileName(WithFdtExtension(r->path));
  }
  return SaveTable();
}

bool TGraphForm::ConfirmSaveEdits() {
  if (!HasUnsavedEdits()) return true;
  // Used before commands that save at once: any answer but Yes stops the command.
  return prompter_.AskYesNo(kSaveEditsQuestion) == shell::Answer::Yes;
}

bool TGraphForm::ConfirmDiscardEdits() {
  if (!HasUnsavedEdits()) return true;
  // Yes saves, and a failed or cancelled save keeps the table; No discards the edits; Cancel, or
  // closing the box, stops.
  switch (prompter_.AskYesNoCancel(kCloseQuestion)) {
    case shell::Answer::Yes: return SaveOrAskName();
    case shell::Answer::No: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- LoadTable / SaveTable

void TGraphForm::LoadTable(int maxColumns, const std::string& tooManyColumns) {
  shell::FileDialogRequest req;
  req.filter = kLoadTableFilter;
  req.filterIndex = 1;
  req.defaultExt = "fdt";
  req.initialDir = StartDir();
  // A cancelled dialog still refreshes the status bar.
  auto r = prompter_.OpenFile(req);
  if (!r) {
    RefreshStatus(false);
    return;
  }
  // The name is set before loading and cleared again in the catch if the load fails.
  SetFileName(r->path);
  appendedUntouched_ = false;
  try {
    // More than maxColumns columns is reported as TooManyColumnsError, which is caught below.
    LoadTableFile(FCurrentFileName, Table1, maxColumns);
    FLastOpenDir = FolderOf(FCurrentFileName);
    // A freshly loaded table counts as saved and as its own file.
    MarkSaved();
    CurrentCol = Table1.FieldCount() > 0 ? 0 : -1;
    GridEditable = true;
    AlignFieldsRight();
  } catch (const std::exception& e) {
    // No table belongs to the file name now.
    SetFileName({});
    Columns.clear();
    CurrentCol = -1;
    NotifyTable();
    // The caller's too-many-columns text is shown as a warning only when one is given; otherwise
    // the generic error is shown with kLoadTail.
    if (dynamic_cast<const TooManyColumnsError*>(&e) && !tooManyColumns.empty())
      prompter_.Warning(tooManyColumns);
    else
      prompter_.Error(std::string("Erro ao carregar: ") + shell::ExceptionText(e) + "\r\n" + kLoadTail);
  }
  RefreshStatus(false);
  NotifyState();
}

bool TGraphForm::SaveTable() {
  // Returns false silently when there is no name or no open table.
  if (FCurrentFileName.empty() || !Table1.Active()) return false;
  try {
    // The pending row edit is posted first so the file contains it.
    Table1.Post();
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao salvar tabela: ") + shell::ExceptionText(e));
    return false;
  }
  appendedUntouched_ = false;
  std::error_code ec;
  // Asks before overwriting only when the name is not the file this table was loaded from or last
  // saved to; an error from exists is held in ec and counts as the file not existing.
  if (FCurrentFileName != ownFile_ && fs::exists(FCurrentFileName, ec) &&
      prompter_.AskYesNo("O arquivo \"" + FCurrentFileName +
                         "\" já existe. Deseja sobrescrever?") != shell::Answer::Yes) {
    prompter_.Information(kNothingSaved);
    return false;
  }
  try {
    SaveTableFile(Table1, FCurrentFileName);
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao salvar tabela: ") + shell::ExceptionText(e));
    return false;
  }
  MarkSaved();
  NotifyState();
  return true;
}

// ---------------------------------------------------------------- CreateNewTable

void TGraphForm::CreateNewTable() {
  shell::FileDialogRequest req;
  req.title = "Criar nova tabela";
  req.filter = kCreateTableFilter;
  req.filterIndex = 1;
  req.defaultExt = "fdt";
  req.initialDir = StartDir();
  auto r = prompter_.SaveFile(req);
  if (!r) return;
  const std::string chosen = WithFdtExtension(r->path);
  // The folder is remembered even if the person cancels the field count.
  FLastOpenDir = FolderOf(chosen);

  int count = 0;
  // Asks until a positive number is given: "0", "-3" or "abc" all give a count below 1.
  while (count < 1) {
    auto text = prompter_.InputBox("Número de campos", "Digite o número de campos (colunas):", "");
    // Cancelled: the open table and the file it belongs to stay as they were.
    if (!text) return;
    count = IntOrZero(*text);
  }
  // The file name changes only once a count is given.
  SetFileName(chosen);
  try {
    Table1.ClearFields();
    appendedUntouched_ = false;
    CurrentCol = -1;
    Columns.clear();
    NotifyTable();
    std::vector<FieldDef> defs;
    for (int i = 1; i <= count; ++i) {
      std::string name;
      for (;;) {
        auto text = prompter_.InputBox("Campo " + std::to_string(i), "Nome da variável:", "");
        // A cancelled name box gives "Var" plus the field number, for example "Var3" for the third
        // field; duplicates are left for CheckFieldNames to judge on the whole list.
        name = text ? *text : "Var" + std::to_string(i);
        if (!HasReservedNameChars(name)) break;
        prompter_.Warning(kBadNameChars);
      }
      const bool numeric =
          prompter_.AskYesNo("O campo \"" + name + "\" é numérico?") == shell::Answer::Yes;
      // A numeric field becomes ftFloat with size 0; a text field becomes ftString with size 30.
      defs.push_back(numeric ? FieldDef{name, FieldType::ftFloat, 0}
                             : FieldDef{name, FieldType::ftString, 30});
    }
    CheckFieldNames(defs);
    Table1.SetFields(defs);
    Table1.Open();
    CurrentCol = 0;
    // A new table has no edits of its own: it is "unsaved" only if the save below fails.
    savedStamp_ = 0;
    AlignFieldsRight();
    // A failed save has already been reported inside SaveTable.
    SaveTable();
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao criar tabela: ") + shell::ExceptionText(e));
  }
  RefreshStatus(false);
  NotifyTable();
}

// ---------------------------------------------------------------- AlignFieldsRight

void TGraphForm::AlignFieldsRight() {
  // Columns is rebuilt with one entry per field, in field order.
  ControlsDisabled off(Table1);
  Columns.clear();
  for (int c = 0; c < Table1.FieldCount(); ++c) {
    ColumnDisplay d;
    d.alignRight = true;
    d.numberPattern = IsNumeric(Table1.DataType(c));
    const int tw = TitleWidthOf(Table1.FieldName(c));
    // A title wider than 60 gets 20 more; any other title gets a fixed 80. With the default
    // measure, a 10-character title (70) gives 90 and a 5-character one (35) gives 80.
    d.width = tw > 60 ? tw + 20 : 80;
    // A date column is wide enough for a date with its time of day.
    if (Table1.DataType(c) == FieldType::ftDateTime)
      d.width = std::max(d.width, TitleWidthOf("00/00/0000 00:00:00") + 12);
    d.titleCentered = true;
    Columns.push_back(d);
  }
  // Keeps CurrentCol inside the fields; with no fields it becomes -1.
  if (CurrentCol >= Table1.FieldCount()) CurrentCol = Table1.FieldCount() - 1;
  NotifyTable();
}

void TGraphForm::CloseTable() {
  // FCurrentFileName is kept, and Deletar3Click relies on that to remove the file afterwards.
  Table1.Close();
  undo_.clear();
  Columns.clear();
  CurrentCol = -1;
  appendedUntouched_ = false;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
}

// ---------------------------------------------------------------- "&Arquivo"

void TGraphForm::Abrir1Click() {
  if (!ConfirmDiscardEdits()) return;
  // The table is closed before the dialog, so a cancelled open leaves no table open.
  Table1.Close();
  Columns.clear();
  CurrentCol = -1;
  GridEditable = false;
  NotifyTable();
  // LoadTable refreshes the status bar also when the person cancels: a closed table shows
  // no record.
  LoadTable();
  NotifyState();
}

void TGraphForm::Salvar1Click() {
  // Nothing happens without a table, and a failed post stops before saving.
  if (!Table1.Active() || !PostPendingEdit()) return;
  SaveOrAskName();
  NotifyState();
}

void TGraphForm::Criar1Click() {
  if (!ConfirmDiscardEdits()) return;
  CreateNewTable();
  // The grid is editable only if a table came out open.
  if (Table1.Active()) GridEditable = true;
  NotifyState();
}

void TGraphForm::SalvarComo1Click() {
  if (!Table1.Active()) return;
  shell::FileDialogRequest req;
  req.filter = kSaveAsFilter;
  req.defaultExt = "fdt";
  req.overwritePrompt = true;
  // Save As writes a converted copy to the chosen path; Table1, its file name and its save point
  // are untouched.
  auto r = prompter_.SaveFile(req);
  if (!r) return;
  try {
    Table1.Post();
    DataTable converted = ConvertForSaveAs(Table1, Table1.CurrentRow());
    // A non-empty text explains what design data was dropped, and it is shown only after the copy
    // has been written.
    const std::string dropped = DropDesignIfColumnsChanged(Table1.FieldDefs(), converted, true);
    SaveTableFile(converted, WithFdtExtension(r->path));
    if (!dropped.empty()) prompter_.Information(dropped);
    prompter_.Information("Tabela convertida e salva com sucesso!");
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao salvar tabela: ") + shell::ExceptionText(e));
  }
  NotifyTable();
}

void TGraphForm::Fechar1Click() {
  if (!Table1.Active()) return;
  // Always asks, even with no unsaved edits.
  switch (prompter_.AskYesNoCancel(kCloseQuestion)) {
    case shell::Answer::Yes:
      // The table stays open when it could not be saved: closing would lose it.
      if (!SaveOrAskName()) return;
      break;
    case shell::Answer::No: break;
    default: return;
  }
  Table1.Close();
  undo_.clear();
  // Clears both the file name and ownFile_.
  SetFileName({});
  Columns.clear();
  CurrentCol = -1;
  appendedUntouched_ = false;
  GridEditable = false;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
}

void TGraphForm::Deletar1Click() {
  // Closing the table here would lose unsaved edits: ask first, as "&Abrir" does.
  if (!ConfirmDiscardEdits()) return;
  if (Table1.Active()) {
    Table1.Close();
    Columns.clear();
    CurrentCol = -1;
    GridEditable = false;
    RefreshStatus(false);
    NotifyTable();
  }
  shell::FileDialogRequest req;
  req.title = "Selecione o arquivo para deletar";
  req.filter = kCreateTableFilter;
  req.filterIndex = 4;
  req.initialDir = StartDir();
  auto r = prompter_.OpenFile(req);
  if (r) {
    const std::string name = fs::path(r->path).filename().string();
    if (prompter_.AskYesNo("Tem certeza que deseja deletar o arquivo " + name + "?") ==
        shell::Answer::Yes) {
      std::error_code ec;
      // An error from exists counts as no file; only a failed removal is reported.
      if (fs::exists(r->path, ec)) {
        fs::remove(r->path, ec);
        if (ec) prompter_.Error("Erro ao deletar: " + ec.message());
      }
    }
  }
  NotifyState();
}

void TGraphForm::Sair1Click() {
  // Exit only asks the view to close; there is no unsaved-edit check here.
  if (view_) view_->CloseWindow();
}

// ---------------------------------------------------------------- "&Registros"

void TGraphForm::Deletar2Click() {
  if (!Table1.Active()) return;
  prompter_.Information(
      "Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
      "\"Desativar\" para excluir.");
  // Enters row-selection mode: Deletar is hidden, Desativar is shown, and SetCell refuses edits
  // while RowSelectMode is set.
  DeletarVisible = false;
  DesativarVisible = true;
  RowSelectMode = true;
  SelectedRows.clear();
  NotifyState();
}

void TGraphForm::Desativar1Click() {
  if (!Table1.Active()) return;
  // Held in descending order, without duplicates or out-of-range rows: the selection {2,7,2,99}
  // with 10 records gives {7,2}.
  std::set<int, std::greater<int>> rows;
  for (int r : SelectedRows)
    if (r >= 0 && r < Table1.RecordCount()) rows.insert(r);
  if (rows.empty()) {
    prompter_.Information("Nenhum registro selecionado para exclusão.");
  } else if (prompter_.AskYesNo("Excluir " + std::to_string(rows.size()) +
                                " registro(s) selecionado(s)?") == shell::Answer::Yes &&
             ConfirmSaveEdits()) {
    // Undo steps would point at rows that move, so they are dropped.
    undo_.clear();
    try {
      ControlsDisabled off(Table1);
      Table1.Post();
      appendedUntouched_ = false;
      // From the last row up, so that the positions still to delete do not move.
      for (int r : rows) Table1.DeleteRow(r);
    } catch (const std::exception& e) {
      prompter_.Error(shell::ExceptionText(e));
    }
    RefreshStatus(false);
    NotifyTable();
    // The save runs even when a deletion failed partway.
    SaveTable();
  }
  // Normal mode is restored in every case, including no selection and a No answer.
  prompter_.Information("Modo de edição normal restaurado.");
  DeletarVisible = true;
  DesativarVisible = false;
  RowSelectMode = false;
  SelectedRows.clear();
  NotifyState();
}

// ---------------------------------------------------------------- "&Campos"

void TGraphForm::DesignColumnsChanged(const std::vector<FieldDef>& before) {
  // A non-empty text means design data was dropped because the columns changed.
  const std::string why = DropDesignIfColumnsChanged(before, Table1);
  if (!why.empty()) prompter_.Information(why);
}

void TGraphForm::ReplaceTable(DataTable&& t) {
  // The 1-based record number is carried over to the new table when there was a current record.
  const int recNo = Table1.RecNo();
  undo_.clear();
  const std::vector<FieldDef> before = Table1.FieldDefs();
  Table1 = std::move(t);
  DesignColumnsChanged(before);
  // Table2 was moved out of and is reset to an empty table.
  Table2 = DataTable();
  appendedUntouched_ = false;
  if (recNo > 0) Table1.SetRecNo(recNo);
  AlignFieldsRight();
  RefreshStatus(false);
}

void TGraphForm::Acrescentar1Click() {
  if (!Table1.Active()) {
    // Without an open table, one is opened first; a cancelled open stops the command.
    LoadTable();
    if (!Table1.Active()) return;
    GridEditable = true;
  }
  // The new columns are saved at once, with the edits not saved yet.
  if (!PostPendingEdit() || !ConfirmSaveEdits()) {
    NotifyState();
    return;
  }
  try {
    int count = 0;
    while (count <= 0) {
      auto text =
          prompter_.InputBox("Número de novos campos", "Digite o número de novos campos:", "");
      // A cancelled count returns before anything changes.
      if (!text) return;
      count = IntOrZero(*text);
    }
    std::vector<FieldDef> defs = Table1.FieldDefs();
    std::vector<int> from;
    // from maps each column of the new list to its source column, and -1 marks a new empty column:
    // 3 existing columns plus 2 new give {0,1,2,-1,-1}.
    for (int c = 0; c < Table1.FieldCount(); ++c) from.push_back(c);
    for (int j = 1; j <= count; ++j) {
      // Each name is checked as it is typed; a cancelled box stops the command.
      const auto asked = AskNewColumnName(j, defs);
      if (!asked) return;
      const std::string& name = *asked;
      const bool numeric =
          prompter_.AskYesNo("Campo \"" + name + "\" é numérico?") == shell::Answer::Yes;
      defs.push_back(numeric ? FieldDef{name, FieldType::ftFloat, 0}
                             : FieldDef{name, FieldType::ftString, 30});
      from.push_back(-1);
    }
    // Posting first lets RebuildTable copy the current row's pending edit.
    Table1.Post();
    // The new table is complete before it replaces the old one: a refused column list
    // leaves Table1 as it was.
    Table2 = RebuildTable(Table1, defs, from);
    ReplaceTable(std::move(Table2));
    SaveTable();
  } catch (const std::exception& e) {
    // On failure Table2 is emptied and Table1 is left as it was.
    Table2 = DataTable();
    prompter_.Error(std::string("Erro ao adicionar campos: ") + shell::ExceptionText(e));
  }
  NotifyState();
}

// Asks until a valid name is typed or the box is cancelled; the trimmed name is compared exactly
// with existing names and with new names already added to defs.
std::optional<std::string> TGraphForm::AskNewColumnName(int j, const std::vector<FieldDef>& defs) {
  for (;;) {
    auto text = prompter_.InputBox("Novo campo " + std::to_string(j), "Digite o nome:", "");
    if (!text) return std::nullopt;
    const std::string name(shell::Trim(*text));
    if (name.empty()) {
      prompter_.Warning("Digite o nome do campo.");
    } else if (HasReservedNameChars(name)) {
      prompter_.Warning(kBadNameChars);
    } else if (std::any_of(defs.begin(), defs.end(),
                           [&](const FieldDef& d) { return d.name == name; })) {
      prompter_.Warning("Já existe um campo chamado \"" + name + "\".");
    } else {
      return name;
    }
  }
}

void TGraphForm::Deletar3Click() {
  if (!Table1.Active()) {
    LoadTable();
    if (!Table1.Active()) return;
    GridEditable = true;
  }
  try {
    std::vector<std::string> names;
    for (const FieldDef& d : Table1.FieldDefs()) names.push_back(d.name);
    Field_Del.PopulateFields(names);
    host_.ShowModal(Field_Del);
    // Only OK with an index inside the fields goes on.
    if (Field_Del.Result != ModalResult::Ok || Field_Del.LB_VarIndex < 0 ||
        Field_Del.LB_VarIndex >= Table1.FieldCount())
      return;
    const int col = Field_Del.LB_VarIndex;
    // Deleting the only column removes the whole table and its file instead of rebuilding.
    if (Table1.FieldCount() == 1) {
      if (prompter_.AskYesNo("Deletar o único campo apagará todos os dados. Continuar?") ==
          shell::Answer::Yes) {
        CloseTable();
        GridEditable = false;
        std::error_code ec;
        if (!FCurrentFileName.empty() && fs::exists(FCurrentFileName, ec)) {
          fs::remove(FCurrentFileName, ec);
          // A failed removal throws to the catch below, so the file name is not cleared.
          if (ec) throw DataError(ec.message());
        }
        SetFileName({});
        RefreshStatus(false);
      }
      NotifyState();
      return;
    }
    if (prompter_.AskYesNo("Deletar a coluna \"" + Table1.FieldName(col) +
                           "\" e todos os seus dados?") != shell::Answer::Yes ||
        !PostPendingEdit() || !ConfirmSaveEdits()) {
      NotifyState();
      return;
    }
    std::vector<FieldDef> defs;
    std::vector<int> from;
    // from holds the kept source indices: deleting column 1 of 4 gives {0,2,3}.
    for (int c = 0; c < Table1.FieldCount(); ++c) {
      if (c == col) continue;
      defs.push_back(Table1.Field(c));
      from.push_back(c);
    }
    Table1.Post();
    Table2 = RebuildTable(Table1, defs, from);
    ReplaceTable(std::move(Table2));
    SaveTable();
  } catch (const std::exception& e) {
    Table2 = DataTable();
    prompter_.Error(std::string("Erro ao deletar campo: ") + shell::ExceptionText(e));
  }
  NotifyState();
}

void TGraphForm::Renomear1Click() {
  if (!Table1.Active()) {
    prompter_.Information("Nenhuma tabela aberta para renomear campos.");
    return;
  }
  Form_nomes.Owner = this;
  // The lists are refilled from the current table before the dialog is shown.
  Form_nomes.FormActivate();
  host_.ShowModal(Form_nomes);
  RefreshStatus(false);
  NotifyState();
}

void TGraphForm::AlterarTipoColunaClick() {
  // At least one record is needed.
  if (!Table1.Active() || Table1.RecordCount() == 0) {
    prompter_.Information("Abra uma tabela com dados primeiro.");
    return;
  }
  if (CurrentCol < 0 || CurrentCol >= Table1.FieldCount()) {
    prompter_.Information("Clique em uma coluna do Grid para selecioná-la.");
    return;
  }
  const int col = CurrentCol;
  const std::string name = Table1.FieldName(col);
  // The direction follows IsNumeric: a numeric column becomes text, and any other column becomes
  // numeric; the date case only changes the wording of the question.
  const bool toText = IsNumeric(Table1.DataType(col));
  const bool date = Table1.DataType(col) == FieldType::ftDateTime;
  const std::string question =
      date     ? "A coluna \"" + name + "\" é de DATAS.\r\nDeseja converter para TEXTO?"
      : toText ? "A coluna \"" + name + "\" é NUMÉRICA.\r\nDeseja converter para TEXTO?"
               : "A coluna \"" + name + "\" é TEXTO.\r\nDeseja converter para NUMÉRICO?";
  if (prompter_.AskYesNo(question) != shell::Answer::Yes) return;
  if (!PostPendingEdit()) return;
  // Texts that are not numbers become empty cells: the person is told how many first.
  if (const int lost = toText ? 0 : CellsNotNumbers(Table1, col); lost > 0) {
    const std::string n = std::to_string(lost);
    const std::string q =
        lost == 1 ? "1 célula da coluna \"" + name + "\" não contém um número e ficará vazia."
                  : n + " células da coluna \"" + name + "\" não contêm números e ficarão vazias.";
    if (prompter_.AskYesNo(q + "\r\nConverter assim mesmo?") != shell::Answer::Yes) return;
  }
  try {
    ControlsDisabled off(Table1);
    Table1.Post();
    DataTable converted = ConvertColumnType(Table1, col, !toText);
    ReplaceTable(std::move(converted));
    // Set again because ReplaceTable realigns the columns.
    CurrentCol = col;
    prompter_.Information("Sucesso! Coluna \"" + name + "\" agora é " +
                          (toText ? "Texto" : "Numérica"));
  } catch (const std::exception& e) {
    prompter_.Error(std::string("Erro ao converter coluna: ") + shell::ExceptionText(e));
  }
  NotifyState();
}

// ---------------------------------------------------------------- grid

int TGraphForm::GridRowCount() const {
  if (!Table1.Active()) return 0;
  const int n = Table1.RecordCount();
  // An empty but editable table with fields shows one row so the first record can be typed;
  // SetCell appends it.
  return (n == 0 && GridEditable && Table1.FieldCount() > 0) ? 1 : n;
}

std::string TGraphForm::CellText(int row, int col) const {
  if (!Table1.Active() || col < 0 || col >= Table1.FieldCount()) return {};
  CellValue v;
  // The current row is read through CurrentValue so pending edits show; a row out of range gives
  // an empty value and therefore "".
  if (row == Table1.CurrentRow())
    v = Table1.CurrentValue(col);
  else if (row >= 0 && row < Table1.RecordCount())
    v = Table1.Get(row, col);
  if (auto* d = std::get_if<double>(&v)) {
    // A date is edited as "dd/mm/yyyy hh:nn:ss", which SetCell reads back.
    if (Table1.DataType(col) == FieldType::ftDateTime) {
      auto p = exchange::SplitDateSerial(*d);
      std::string text =
          exchange::FormatDateSerial(*d, p && (p->hour || p->minute || p->second));
      if (!text.empty()) return text;
    }
    return shell::FormatGeneral(*d);
  }
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

std::string TGraphForm::DisplayText(int row, int col) const {
  if (!Table1.Active() || col < 0 || col >= Table1.FieldCount()) return {};
  CellValue v;
  if (row == Table1.CurrentRow())
    v = Table1.CurrentValue(col);
  else if (row >= 0 && row < Table1.RecordCount())
    v = Table1.Get(row, col);
  if (auto* d = std::get_if<double>(&v)) {
    if (Table1.DataType(col) == FieldType::ftDateTime) {
      // Uses the optional FormatDate callback first, then the editable date text.
      if (FormatDate) {
        std::string text = FormatDate(*d);
        if (!text.empty()) return text;
      }
      return CellText(row, col);
    }
    // Guarded because Columns may have fewer entries than the table has fields.
    if (col < static_cast<int>(Columns.size()) && Columns[col].numberPattern)
      return FormatGridNumber(*d, shell::CurrentNumberLocale());
    return shell::FormatGeneral(*d);
  }
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// The editor gets the unformatted text, with no thousands separators or two-decimal rounding.
std::string TGraphForm::EditText(int row, int col) const { return CellText(row, col); }

void TGraphForm::RefreshStatus(bool scrolled) {
  const bool active = Table1.Active();
  const int recNo = active ? Table1.RecNo() : 0;
  const int count = active ? Table1.RecordCount() : 0;
  const bool hasCol = active && CurrentCol >= 0 && CurrentCol < Table1.FieldCount();
  const bool hasRow = active && Table1.CurrentRow() >= 0;
  // With scrolled true, only panel 0 is rewritten, as "n/m", and only when both a row and a column
  // are current; otherwise all three panels are written, with "n de m".
  if (scrolled) {
    if (hasCol && hasRow)
      StatusPanel[0] = "Registro: " + std::to_string(recNo) + "/" + std::to_string(count);
    return;
  }
  StatusPanel[0] = "Registro: " + std::to_string(recNo) + " de " + std::to_string(count);
  StatusPanel[1] = "Campo: " + (hasCol ? Table1.FieldName(CurrentCol) : std::string());
  StatusPanel[2] = "Valor: " + (hasRow && hasCol ? CellText(Table1.CurrentRow(), CurrentCol)
                                                 : std::string());
}

void TGraphForm::GridCellChanged(int row, int col) {
  if (!Table1.Active()) return;
  const bool colChanged = col != CurrentCol;
  // A column out of range becomes -1, while colChanged is judged against the old value.
  CurrentCol = (col >= 0 && col < Table1.FieldCount()) ? col : -1;
  bool rowChanged = false;
  if (row >= 0 && row < Table1.RecordCount() && row != Table1.CurrentRow()) {
    rowChanged = true;
    // An appended row left without typing anything is dropped.
    if (appendedUntouched_ && Table1.GetState() == DataTable::State::dsInsert) {
      const int cur = Table1.CurrentRow();
      Table1.Cancel();
      // Cancel removes the appended row at cur, so rows after it move up: a click on row 7 after a
      // row appended at 5 becomes row 6.
      if (row > cur) --row;
      NotifyTable();
    }
    appendedUntouched_ = false;
    // SetRecNo is 1-based: row index 6 is record 7.
    Table1.SetRecNo(row + 1);
    NotifyTable();
  }
  // A row change refreshes every panel; either change then rewrites the record panel in its
  // compact form.
  if (rowChanged) RefreshStatus(false);
  if (rowChanged || colChanged) RefreshStatus(true);
  NotifyState();
}

bool TGraphForm::SetCell(int row, int col, const std::string& text) {
  if (!GridEditable || RowSelectMode || !Table1.Active()) return false;
  if (col < 0 || col >= Table1.FieldCount()) return false;
  // Keeps the row, the column, the previous value and whether the edit made the row.
  UndoStep step{row, col, {}, false};
  try {
    // Only the first record of an empty table is appended here; writing past the last row of a
    // non-empty table is refused.
    if (row == Table1.RecordCount() && row == 0) {
      Table1.Append();
      step.appended = true;
    } else if (row >= 0 && row < Table1.RecordCount()) {
      if (row != Table1.CurrentRow()) Table1.SetRecNo(row + 1);
      // An edit into a row appended by Enter counts as appended, so undoing it removes the row
      // instead of restoring a value.
      step.appended = appendedUntouched_ && Table1.GetState() == DataTable::State::dsInsert;
    } else {
      return false;
    }
    step.before = Table1.CurrentValue(col);
    // An emptied cell becomes an empty cell, in text columns as in numeric ones.
    if (shell::Trim(text).empty())
      Table1.SetCurrentValue(col, CellValue{});
    else if (auto date = Table1.DataType(col) == FieldType::ftDateTime
                             ? exchange::ParseDateText(text)
                             : std::nullopt)
      Table1.SetCurrentValue(col, *date);
    else
      Table1.SetCurrentValue(col, text);
  } catch (const std::exception& e) {
    // EditRefused records that the last edit was refused and is reset by the next success.
    EditRefused = true;
    prompter_.Error(shell::ExceptionText(e));
    NotifyTable();
    return false;
  }
  EditRefused = false;
  undo_.push_back(std::move(step));
  // Beyond kUndoLevels steps, the oldest is dropped.
  if (undo_.size() > kUndoLevels) undo_.erase(undo_.begin());
  appendedUntouched_ = false;
  CurrentCol = col;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
  return true;
}

void TGraphForm::EnterPressed() {
  if (!GridEditable || RowSelectMode || !Table1.Active() || Table1.FieldCount() == 0) return;
  if (CurrentCol < 0) CurrentCol = 0;
  // Enter moves right across the columns; at the last column it posts the row and goes to the next
  // row, or appends one after the last row, back at column 0.
  if (CurrentCol < Table1.FieldCount() - 1) {
    ++CurrentCol;
    RefreshStatus(true);
    NotifyState();
    return;
  }
  try {
    Table1.Post();
  } catch (const std::exception& e) {
    prompter_.Error(shell::ExceptionText(e));
    return;
  }
  const int cur = Table1.CurrentRow();
  if (cur < 0 || cur >= Table1.RecordCount() - 1) {
    Table1.Append();
    // Marked untouched so that moving away or undoing drops the row.
    appendedUntouched_ = true;
  } else {
    Table1.Next();
    appendedUntouched_ = false;
  }
  CurrentCol = 0;
  RefreshStatus(false);
  RefreshStatus(true);
  NotifyTable();
  NotifyState();
}

void TGraphForm::DesfazerClick() {
  if (undo_.empty() || !Table1.Active()) return;
  if (view_) view_->CommitEditor();
  // Copied before pop_back so the step outlives its removal from undo_.
  const UndoStep step = undo_.back();
  undo_.pop_back();
  try {
    // A row appended and left untouched after the edit goes first.
    if (appendedUntouched_ && Table1.GetState() == DataTable::State::dsInsert &&
        Table1.CurrentRow() != step.row)
      Table1.Cancel();
    appendedUntouched_ = false;
    if (step.appended && Table1.GetState() == DataTable::State::dsInsert &&
        Table1.CurrentRow() == step.row) {
      Table1.Cancel();  // the row was made for this edit
    } else if (step.appended && step.row < Table1.RecordCount()) {
      // An appended row that was already posted is posted again and then deleted by position.
      Table1.Post();
      Table1.DeleteRow(step.row);
    } else if (step.row < Table1.RecordCount()) {
      // Any other step restores the previous value in its row and posts it.
      if (step.row != Table1.CurrentRow()) Table1.SetRecNo(step.row + 1);
      Table1.SetCurrentValue(step.col, step.before);
      Table1.Post();
    }
  } catch (const std::exception& e) {
    // After a failure the remaining steps may not match the table, so all are dropped.
    undo_.clear();
    prompter_.Error(shell::ExceptionText(e));
  }
  // CurrentCol follows the undone column only while that column still exists.
  if (step.col < Table1.FieldCount()) CurrentCol = step.col;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
}

void TGraphForm::CancelPressed() {
  // Only an edit or insert in progress is cancelled; browsing does nothing.
  if (!Table1.Active() || Table1.GetState() == DataTable::State::dsBrowse) return;
  Table1.Cancel();
  appendedUntouched_ = false;
  RefreshStatus(false);
  NotifyTable();
  NotifyState();
}

}  // namespace tolmex::data
