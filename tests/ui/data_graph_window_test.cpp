// The data-table window over its form: the grid model, painting, display, status bar,
// menus and the two column dialogs, driven by a scripted person.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "data/table_file.h"
#include "data/ui/graph_window.h"
#include "scripted_prompter.h"
#include "temp_dir.h"
#include "shell/file_io.h"
#include "shell/number_locale.h"

using namespace tolmex::data;
using tolmex::data::ui::DataGrid;
using tolmex::data::ui::DataTableModel;
using tolmex::data::ui::TField_DelDialog;
using tolmex::data::ui::TForm_nomesDialog;
using tolmex::data::ui::TGraphFormWindow;
using tolmex::shell::Answer;
using tolmex::shell::FileDialogResult;
using tolmex::shell::NumberLocale;
using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

namespace {

// Each test owns one fixture. The scripted prompter answers dialogs in the order they were queued,
// the form works over that prompter and host, and TempDir holds the files. The Dot locale is set
// before the window is made, so formats such as "1.50" hold unless a test changes the locale.
struct Fixture {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  TGraphForm form{prompter, host};
  tolmex::testing::TempDir dir;
  std::unique_ptr<TGraphFormWindow> window;
  Fixture() {
    tolmex::shell::SetCurrentNumberLocale(NumberLocale::Dot());
    window = std::make_unique<TGraphFormWindow>(form, prompter);
    window->show();
  }
  // DisplayRole gives the formatted text and EditRole the raw value. For example, a cell holding
  // 1.5 reads "1.50" and "1.5" under the Dot locale.
  QModelIndex At(int r, int c) const { return window->model()->index(r, c); }
  QString Cell(int r, int c, int role = Qt::DisplayRole) const {
    return window->model()->data(At(r, c), role).toString();
  }
  // The action is found by menu and item text, & mnemonics included. A missing action fails the
  // test and skips the trigger, but the calling test keeps running.
  void Trigger(const QString& menu, const QString& item) {
    QAction* a = window->Item(menu, item);
    ASSERT_NE(a, nullptr) << item.toStdString();
    a->trigger();
  }
};

// Values are 1234.567 × (i+1), giving 1234.567, 2469.134 and 3703.701. The text field's size of 30
// is the limit later checked on the cell editor.
DataTable Small() {
  DataTable t;
  t.AddField({"Trat", FieldType::ftString, 30});
  t.AddField({"Produtividade", FieldType::ftFloat});
  t.Open();
  for (int i = 0; i < 3; ++i) {
    t.AppendRow();
    t.SetString(i, 0, "T" + std::to_string(i + 1));
    t.SetFloat(i, 1, 1234.567 * (i + 1));
  }
  return t;
}

// Compares the record counts, then every cell through Get. The field count is taken from a only.
void ExpectSameCellsAs(const DataTable& a, const DataTable& b) {
  ASSERT_EQ(a.RecordCount(), b.RecordCount());
  for (int r = 0; r < a.RecordCount(); ++r)
    for (int c = 0; c < a.FieldCount(); ++c) EXPECT_EQ(a.Get(r, c), b.Get(r, c)) << r << "," << c;
}

}  // namespace

// A table created through the dialogs, typed into the grid, saved, closed and reopened
// keeps every cell, empty ones included.
TEST(DataGraphWindow, CreateTypeInGridSaveReopen) {
  Fixture f;
  const std::string path = f.dir.File("novo.fdt");
  // The answers are consumed in order: the save path, the field count 2, then a name and a numeric
  // yes/no for each field.
  f.prompter.ExpectSaveFile(FileDialogResult{path, 1})
      .ExpectInput("Número de campos", "Digite o número de campos (colunas):", "2")
      .ExpectInput("Campo 1", "Nome da variável:", "Trat")
      .ExpectYesNo("O campo \"Trat\" é numérico?", Answer::No)
      .ExpectInput("Campo 2", "Nome da variável:", "Peso")
      .ExpectYesNo("O campo \"Peso\" é numérico?", Answer::Yes);
  f.Trigger("&Arquivo", "&Criar");
  ASSERT_TRUE(f.form.Table1.Active());
  DataTableModel* m = f.window->model();
  EXPECT_EQ(m->columnCount(), 2);
  EXPECT_EQ(m->rowCount(), 1);  // one empty row to type into
  EXPECT_TRUE(m->flags(f.At(0, 0)) & Qt::ItemIsEditable);

  // Rows typed: values through the model, Enter through the grid's keyboard.
  const std::vector<std::pair<QString, QString>> rows = {{"A", "1,5"}, {"", "2"}, {"C", ""}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = static_cast<int>(r);
    // The current index follows each setData, because where Enter moves depends on the grid's
    // current cell.
    f.window->grid()->setCurrentIndex(f.At(row, 0));
    if (!rows[r].first.isEmpty()) { ASSERT_TRUE(m->setData(f.At(row, 0), rows[r].first, Qt::EditRole)); }
    f.window->grid()->setCurrentIndex(f.At(row, 1));
    if (!rows[r].second.isEmpty()) { ASSERT_TRUE(m->setData(f.At(row, 1), rows[r].second, Qt::EditRole)); }
    // Enter is sent after every row except the last. Each Enter appends a record and moves to
    // column 0 of the new row, so three rows exist after the loop.
    if (r + 1 < rows.size()) {
      // Enter in the open cell editor, or in the grid when none is open.
      QWidget* target = f.window->grid();
      for (auto* e : f.window->grid()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) target = e;
      QTest::keyClick(target, Qt::Key_Return);
      QApplication::processEvents();
      EXPECT_EQ(f.form.Table1.RecordCount(), row + 2);
      EXPECT_EQ(f.window->grid()->currentIndex(), f.At(row + 1, 0));
    }
  }
  EXPECT_EQ(f.Cell(0, 1), "1.50");

  f.prompter.ExpectYesNoCancel(kCloseQuestion, Answer::Yes);  // its own file: no question
  f.Trigger("&Arquivo", "&Fechar");
  EXPECT_FALSE(f.form.Table1.Active());
  EXPECT_EQ(m->rowCount(), 0);

  // Reopening the same path checks that text, numbers and null cells all survived the save.
  f.prompter.ExpectOpenFile(FileDialogResult{path, 1});
  f.Trigger("&Arquivo", "&Abrir");
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(f.Cell(0, 0), "A");
  EXPECT_EQ(f.Cell(0, 1), "1.50");
  EXPECT_EQ(f.Cell(0, 1, Qt::EditRole), "1.5");
  EXPECT_EQ(f.Cell(1, 0), "");
  // Checks that an untouched cell came back null rather than as an empty string.
  EXPECT_TRUE(f.form.Table1.IsNull(1, 0));
  EXPECT_EQ(f.Cell(1, 1), "2.00");
  EXPECT_EQ(f.Cell(2, 0), "C");
  EXPECT_TRUE(f.form.Table1.IsNull(2, 1));
}

TEST(DataGraphWindow, DisplayPaintingHeaderAndStatusBar) {
  Fixture f;
  // Under the Comma locale, 2469.134 displays as "2.469,13", with a dot grouping thousands, a
  // comma for decimals and two decimals shown.
  tolmex::shell::SetCurrentNumberLocale(NumberLocale::Comma());
  const std::string path = f.dir.File("t.fdt");
  SaveTableFile(Small(), path);
  f.prompter.ExpectOpenFile(FileDialogResult{path, 1});
  f.Trigger("&Arquivo", "&Abrir");
  EXPECT_EQ(f.Cell(1, 1), "2.469,13");
  // Even the text column is aligned right and vertically centred.
  EXPECT_EQ(f.window->model()->data(f.At(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(f.window->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            "Produtividade");
  EXPECT_EQ(f.window->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole)
                .value<Qt::Alignment>(),
            Qt::AlignCenter);
  // Widths: 80, or a wide title's width plus 20.
  auto* header = f.window->grid()->horizontalHeader();
  // Width rule: if the title is 95 pixels wide the column gets 115, and if it is 50 pixels wide
  // the column gets 80.
  const int titleWidth = header->fontMetrics().horizontalAdvance("Produtividade");
  EXPECT_EQ(header->sectionSize(0), 80);
  EXPECT_EQ(header->sectionSize(1), titleWidth > 60 ? titleWidth + 20 : 80);

  // The current column is painted (208, 208, 240) with black text; the others are not.
  f.window->grid()->setCurrentIndex(f.At(2, 1));
  // Lets the current-cell change take effect before the brush roles are read.
  QApplication::processEvents();
  const QColor paint(208, 208, 240);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(f.window->model()->data(f.At(r, 1), Qt::BackgroundRole).value<QBrush>().color(), paint);
    EXPECT_EQ(f.window->model()->data(f.At(r, 1), Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::black));
    // Other columns return no background at all, so default painting applies.
    EXPECT_FALSE(f.window->model()->data(f.At(r, 0), Qt::BackgroundRole).isValid());
  }
  // The editor of a text cell holds at most the column's size.
  f.window->grid()->setCurrentIndex(f.At(0, 0));
  // edit() opens the cell's editor. It is then found as the visible line edit inside the viewport.
  f.window->grid()->edit(f.At(0, 0));
  QLineEdit* editor = nullptr;
  for (auto* e : f.window->grid()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  // The limit of 30 is the size given to the Trat field in Small.
  EXPECT_EQ(editor->maxLength(), 30);
  // Moves back to the last row's number so the status bar describes record 3, field Produtividade.
  f.window->grid()->setCurrentIndex(f.At(2, 1));
  QApplication::processEvents();

  const int widths[] = {200, 300, 400};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.window->statusPanel(i)->width(), widths[i]);
  EXPECT_EQ(f.window->statusPanel(0)->text(), "Registro: 3/3");
  EXPECT_EQ(f.window->statusPanel(1)->text(), "Campo: Produtividade");
  // The value panel shows the stored value with the locale's decimal comma and all three decimals,
  // unlike the grid's two.
  EXPECT_EQ(f.window->statusPanel(2)->text(), "Valor: 3703,701");
  // Restores the Dot locale, which is process-wide and read by later tests.
  tolmex::shell::SetCurrentNumberLocale(NumberLocale::Dot());
}

TEST(DataGraphWindow, MenusAndRowSelectionMode) {
  Fixture f;
  // "&Deletar" appears under three menus, so Item finds an action by the menu and item pair.
  const std::vector<std::pair<QString, std::vector<QString>>> menus = {
      {"&Arquivo", {"&Abrir", "&Criar", "&Salvar", "&Salvar Como", "&Fechar", "&Deletar", "&Sair"}},
      {"&Editar", {"&Desfazer"}},
      {"&Registros", {"&Deletar", "D&esativar"}},
      {"&Campos", {"&Acrescentar", "&Deletar", "&Renomear", "Alterar &Tipo de coluna"}},
  };
  for (const auto& [menu, items] : menus)
    for (const QString& item : items) EXPECT_NE(f.window->Item(menu, item), nullptr) << item.toStdString();
  // Import and export are enabled commands of the menu bar itself, after "&Campos".
  const QList<QAction*> bar = f.window->findChild<QMenuBar*>()->actions();
  ASSERT_GE(bar.size(), 5);
  EXPECT_EQ(bar[bar.size() - 2]->text(), "&Importar");
  EXPECT_EQ(bar[bar.size() - 1]->text(), "&Exportar");
  EXPECT_TRUE(bar[bar.size() - 2]->isEnabled());
  EXPECT_TRUE(bar[bar.size() - 1]->isEnabled());
  // Before a table is opened: whole rows, no editing.
  EXPECT_EQ(f.window->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(f.window->grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(f.window->Item("&Registros", "D&esativar")->isVisible());

  const std::string path = f.dir.File("t.fdt");
  SaveTableFile(Small(), path);
  f.prompter.ExpectOpenFile(FileDialogResult{path, 1});
  f.Trigger("&Arquivo", "&Abrir");
  // Once a table is open, single cells are selected and can be edited.
  EXPECT_EQ(f.window->grid()->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_NE(f.window->grid()->editTriggers(), QAbstractItemView::NoEditTriggers);

  f.prompter.ExpectMessage(
      "Selecione os registros com Ctrl + Clique ou Shift + Clique. Depois clique em "
      "\"Desativar\" para excluir.");
  f.Trigger("&Registros", "&Deletar");
  // "&Deletar" swaps itself for "D&esativar", turns on extended selection and makes cells
  // read-only.
  EXPECT_TRUE(f.window->Item("&Registros", "D&esativar")->isVisible());
  EXPECT_FALSE(f.window->Item("&Registros", "&Deletar")->isVisible());
  EXPECT_EQ(f.window->grid()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_FALSE(f.window->model()->flags(f.At(0, 0)) & Qt::ItemIsEditable);
  // Pick rows 1 and 3 with Ctrl + click.
  auto* vp = f.window->grid()->viewport();
  // A plain click on row 1 followed by a Ctrl+click on row 3 selects two records. That count
  // appears in the confirmation question.
  QTest::mouseClick(vp, Qt::LeftButton, {}, f.window->grid()->visualRect(f.At(0, 0)).center());
  QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier,
                    f.window->grid()->visualRect(f.At(2, 0)).center());
  f.prompter.ExpectYesNo("Excluir 2 registro(s) selecionado(s)?", Answer::Yes)
      .ExpectMessage("Modo de edição normal restaurado.");  // saved to its own file
  f.Trigger("&Registros", "D&esativar");
  // Only the middle record, T2, remains. Normal mode then returns single-cell selection.
  ASSERT_EQ(f.window->model()->rowCount(), 1);
  EXPECT_EQ(f.Cell(0, 0), "T2");
  EXPECT_FALSE(f.window->Item("&Registros", "D&esativar")->isVisible());
  EXPECT_EQ(f.window->grid()->selectionBehavior(), QAbstractItemView::SelectItems);

  // "&Sair" closes the window; the table stays open.
  f.Trigger("&Arquivo", "&Sair");
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_TRUE(f.form.Table1.Active());
}

// A million rows: the model answers from the table itself, so the grid scrolls to the end
// at once and shows the last row.
TEST(DataGraphWindow, MillionRowsScroll) {
  Fixture f;
  DataTable big;
  big.AddField({"X", FieldType::ftFloat});
  big.AddField({"T", FieldType::ftString, 30});
  big.Open();
  // Reserves room for the million rows before appending them one at a time.
  big.Reserve(1000000);
  for (int r = 0; r < 1000000; ++r) {
    big.AppendRow();
    big.SetFloat(r, 0, r);
  }
  // Only the last row gets text, so the final cell checked is also the only non-null text cell.
  big.SetString(999999, 1, "último");
  const std::string path = f.dir.File("grande.fdt");
  SaveTableFile(big, path);
  f.prompter.ExpectOpenFile(FileDialogResult{path, 1});
  f.Trigger("&Arquivo", "&Abrir");
  EXPECT_EQ(f.window->model()->rowCount(), 1000000);
  f.window->grid()->scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(f.window->grid()->verticalScrollBar()->value(),
            f.window->grid()->verticalScrollBar()->maximum());
  // Under the Dot locale, 999999 shows a comma grouping thousands and two decimals.
  EXPECT_EQ(f.Cell(999999, 0), "999,999.00");
  EXPECT_EQ(f.Cell(999999, 1), "último");
  f.window->grid()->setCurrentIndex(f.At(999999, 1));
  QApplication::processEvents();
  // The record number is 1-based, shown over the total count.
  EXPECT_EQ(f.window->statusPanel(0)->text(), "Registro: 1000000/1000000");
}

TEST(DataGraphWindow, FieldDeleteDialog) {
  TField_Del form;
  form.PopulateFields({"A", "B", "C"});
  TField_DelDialog d(form);
  EXPECT_EQ(d.windowTitle(), "Deleção de campos");
  d.show();
  ASSERT_EQ(d.list()->count(), 3);
  // Ok stores the selected row's index and the Ok result.
  d.list()->setCurrentRow(2);
  d.Ok();
  EXPECT_EQ(form.Result, ModalResult::Ok);
  EXPECT_EQ(form.LB_VarIndex, 2);
  // The same dialog is shown again over one field. Cancelar sets LB_VarIndex to -1 even though row
  // 0 is selected.
  form.PopulateFields({"A"});
  d.show();
  d.list()->setCurrentRow(0);
  d.Cancelar();
  EXPECT_EQ(form.Result, ModalResult::Cancel);
  EXPECT_EQ(form.LB_VarIndex, -1);
}

TEST(DataGraphWindow, RenameDialogEnterInEditWorksAsTrocar) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  TGraphForm owner(prompter, host);
  owner.Table1 = Small();
  TForm_nomes& form = owner.Form_nomes;
  // FormActivate fills the list with the table's field names and selects row 0.
  form.FormActivate();
  TForm_nomesDialog d(form);
  EXPECT_EQ(d.windowTitle(), "Nomes");
  d.show();
  ASSERT_EQ(d.list()->count(), 2);
  EXPECT_EQ(d.list()->currentRow(), 0);
  d.edit()->setText("Tratamento");
  // Return in the edit renames the current item, moves to the next row and clears the edit,
  // leaving the dialog open.
  QTest::keyClick(d.edit(), Qt::Key_Return);
  EXPECT_EQ(d.list()->item(0)->text(), "Tratamento");
  EXPECT_EQ(d.list()->currentRow(), 1);
  EXPECT_EQ(d.edit()->text(), "");
  EXPECT_TRUE(d.isVisible());  // Enter did not close the dialog
  prompter.ExpectMessage("Campos renomeados com sucesso!");
  // Efetivar applies the new names to the table and leaves the rows' data unchanged.
  d.Efetivar();
  EXPECT_EQ(owner.Table1.FieldName(0), "Tratamento");
  EXPECT_EQ(owner.Table1.GetString(2, 0), "T3");
}

// "&Importar" and "&Exportar" from the window's menu bar: the grid shows the imported
// columns, ready for editing, and a table exported to ODS and imported again is the same.
TEST(DataGraphWindow, ImportAndExportFromTheMenuBar) {
  Fixture f;
  const QList<QAction*> bar = f.window->findChild<QMenuBar*>()->actions();
  ASSERT_GE(bar.size(), 2);
  QAction* importar = bar[bar.size() - 2];
  QAction* exportar = bar[bar.size() - 1];

  const std::string csv = f.dir.File("ensaio.csv");
  // The CSV uses semicolons, CRLF line ends, a decimal comma and a quoted field holding the
  // separator. It imports as two rows, with "B; C" kept whole and "3,5" read as 3.5.
  tolmex::shell::WriteFileAtomic(csv, "trat;peso\r\nA;3,5\r\n\"B; C\";4\r\n");
  // The callback checks the title of the open dialog that the import asks for.
  f.prompter.ExpectOpenFile(FileDialogResult{csv, 3}, [](const auto& request) {
    EXPECT_EQ(request.title, "Importar arquivo");
  });
  f.prompter.ExpectMessage("Importado com sucesso usando separador [\";\"]");
  importar->trigger();
  f.prompter.VerifyDone();
  DataTableModel* m = f.window->model();
  ASSERT_EQ(m->columnCount(), 2);
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "trat");
  EXPECT_EQ(f.Cell(1, 0), "B; C");
  EXPECT_EQ(f.Cell(0, 1, Qt::EditRole), "3.5");
  EXPECT_TRUE(m->flags(f.At(0, 0)) & Qt::ItemIsEditable);
  // Importing also writes an .fdt file with the same base name beside the CSV.
  EXPECT_TRUE(std::filesystem::exists(f.dir.File("ensaio.fdt")));

  const std::string ods = f.dir.File("copia.ods");
  f.prompter.ExpectSaveFile(FileDialogResult{ods, 2}, [](const auto& request) {
    EXPECT_EQ(request.title, "Exportar tabela");
  });
  f.prompter.ExpectMessage("Arquivo ODS exportado com sucesso!");
  exportar->trigger();
  f.prompter.VerifyDone();
  ASSERT_TRUE(std::filesystem::exists(ods));

  f.prompter.ExpectOpenFile(FileDialogResult{ods, 2});
  f.prompter.ExpectMessage("ODS Importado!");
  importar->trigger();
  f.prompter.VerifyDone();
  // Importing the ODS makes copia.fdt, beside it, the current file. The cells come back as
  // exported, and 4 reads "4" in EditRole.
  EXPECT_EQ(f.form.FCurrentFileName, f.dir.File("copia.fdt"));
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(f.Cell(0, 0), "A");
  EXPECT_EQ(f.Cell(1, 0), "B; C");
  EXPECT_EQ(f.Cell(0, 1, Qt::EditRole), "3.5");
  EXPECT_EQ(f.Cell(1, 1, Qt::EditRole), "4");
}

namespace {
// Returns the visible line edit in the viewport, or nullptr when no cell is being edited. Hidden
// editors left as children are skipped.
QLineEdit* OpenEditor(const Fixture& f) {
  for (auto* e : f.window->grid()->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}
}  // namespace

// As in a spreadsheet: a key typed over a cell replaces its value; F2 and a double click edit
// the value with the cursor at its end; a refused value stays in its cell, selected.
TEST(DataGraphWindow, TypingReplacesF2EditsRefusedValueStays) {
  Fixture f;
  const std::string path = f.dir.File("t.fdt");
  SaveTableFile(Small(), path);
  f.prompter.ExpectOpenFile(FileDialogResult{path, 1});
  f.Trigger("&Arquivo", "&Abrir");
  DataGrid* grid = f.window->grid();
  // Focus lets the key clicks that follow reach the grid.
  grid->setFocus();
  grid->setCurrentIndex(f.At(0, 1));
  QApplication::processEvents();
  EXPECT_EQ(OpenEditor(f), nullptr);  // a cell is selected, not yet edited
  // Typing over a selected cell opens an editor holding only "2", so 1234.567 is replaced.
  QTest::keyClicks(grid, "2");
  QLineEdit* editor = OpenEditor(f);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "2");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(f.form.Table1.GetFloat(0, 1), 2.0);
  EXPECT_EQ(grid->currentIndex(), f.At(1, 0));  // Enter in the last column: next row

  // F2: the value itself, the cursor at its end.
  grid->setCurrentIndex(f.At(1, 1));
  QTest::keyClick(grid, Qt::Key_F2);
  editor = OpenEditor(f);
  ASSERT_NE(editor, nullptr);
  // F2 shows the raw value, not the display text, with no selection and the cursor at the end.
  // Typing "5" therefore gives 2469.1345.
  EXPECT_EQ(editor->text(), "2469.134");
  EXPECT_FALSE(editor->hasSelectedText());
  EXPECT_EQ(editor->cursorPosition(), editor->text().size());
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(f.form.Table1.GetFloat(1, 1), 2469.1345);
  // An accepted edit enables "&Desfazer".
  EXPECT_TRUE(f.window->Item("&Editar", "&Desfazer")->isEnabled());

  // A refused value: the message, then the editor still on that cell with the text selected.
  grid->setCurrentIndex(f.At(2, 1));
  // A letter typed on the grid opens the editor with "a". Adding "bc" gives "abc", which is
  // refused on Return with the message.
  QTest::keyClick(grid, Qt::Key_A);
  editor = OpenEditor(f);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "bc");
  EXPECT_EQ(editor->text(), "abc");
  f.prompter.ExpectMessage("'abc' não é um valor numérico válido.");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  f.prompter.VerifyDone();
  editor = OpenEditor(f);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(grid->currentIndex(), f.At(2, 1));
  // The refused text stays selected in the same cell, so the next key replaces it.
  EXPECT_EQ(editor->selectedText(), "abc");
  QTest::keyClicks(editor, "7");  // typed over the refused text
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(f.form.Table1.GetFloat(2, 1), 7.0);

  // Ctrl+Z, three levels.
  for (int i = 0; i < 3; ++i) f.Trigger("&Editar", "&Desfazer");
  // Commits any edit still pending before the table is compared with a fresh Small().
  f.form.PostPendingEdit();
  ExpectSameCellsAs(f.form.Table1, Small());
  EXPECT_FALSE(f.window->Item("&Editar", "&Desfazer")->isEnabled());
}
