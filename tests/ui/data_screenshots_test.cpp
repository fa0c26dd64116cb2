// Picture of the data-table window with the randomised-blocks example open, for the user
// guide. Written to $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or a temporary folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QLocale>
#include <QPixmap>
#include <cstdlib>

#include "data/graph_form.h"
#include "data/ui/graph_window.h"
#include "scripted_prompter.h"
#include "shell/number_locale.h"

using namespace tolmex;

// Opens the example through the form's own open command, with the prompter answering its file
// dialog, then grabs the window while the comma number locale is in force.
TEST(DataScreenshots, TableOpen) {
  const char* d = std::getenv("TOLMEX_SCREENSHOT_DIR");
  // An unset TOLMEX_SCREENSHOT_DIR falls back to a folder under the system temporary path, and
  // mkpath creates it along with any missing parents so the save below has somewhere to write.
  const QString dir = d ? QString::fromLocal8Bit(d) : QDir::tempPath() + "/tolmex-data-shots";
  QDir().mkpath(dir);
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  // Without TOLMEX_SOURCE_DIR the example is looked for relative to the working directory.
  const std::string example = std::string(src ? src : ".") + "/examples/dbc_milho.fdt";

  // The grid shows numbers in the comma locale while the picture is taken, and the last line puts
  // the dot locale back for the tests that follow.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  tolmex::testing::ScriptedPrompter prompter;
  tolmex::testing::ScriptedWindowHost host;
  data::TGraphForm form(prompter, host);
  data::ui::TGraphFormWindow w(form, prompter);
  w.resize(720, 480);
  w.show();
  // Queued before Abrir1Click, which asks the prompter for a file and receives the example path
  // with filter index 1.
  prompter.ExpectOpenFile(shell::FileDialogResult{example, 1});
  form.Abrir1Click();
  ASSERT_TRUE(form.Table1.Active());
  // Row 4 and column 2 count from zero, so the fifth row's third cell is marked current and the
  // picture shows a selected cell.
  w.grid()->setCurrentIndex(w.model()->index(4, 2));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(dir + "/tabela_dados.png"));
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}

// A table read from a spreadsheet with a date column: the grid shows dates (and times of
// day) in the person's locale, not day numbers.
TEST(DataScreenshots, DatesShowAsDates) {
  const char* d = std::getenv("TOLMEX_SCREENSHOT_DIR");
  const QString dir = d ? QString::fromLocal8Bit(d) : QDir::tempPath() + "/tolmex-data-shots";
  QDir().mkpath(dir);
  // Qt's default locale formats the dates and the program's number locale formats the numbers, so
  // both are set to Brazilian conventions here and both are reset at the end.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  tolmex::testing::ScriptedPrompter prompter;
  tolmex::testing::ScriptedWindowHost host;
  data::TGraphForm form(prompter, host);
  data::ui::TGraphFormWindow w(form, prompter);
  w.resize(720, 480);
  w.show();
  data::DataTable t;
  t.AddField({"Coleta", data::FieldType::ftDateTime});
  t.AddField({"Parcela", data::FieldType::ftString, 30});
  t.AddField({"Peso", data::FieldType::ftFloat});
  t.Open();
  // The whole part of each value is a day number and the fraction is the time of day: 0.5625 × 24
  // = 13.5 hours, shown as 13:30, and 0.25 × 24 = 6 hours, shown as 06:00. The first value has no
  // fraction, so its cell shows the date alone.
  const double days[] = {45323.0, 45323.5625, 45354.25};
  for (int i = 0; i < 3; ++i) {
    const int r = t.AppendRow();
    t.SetFloat(r, 0, days[i]);
    t.SetString(r, 1, "P" + std::to_string(i + 1));
    t.SetFloat(r, 2, 1234.5 + i);
  }
  // As an import puts it in place: first row and column current.
  form.CurrentCol = 0;
  // The table is moved into the form, so t must not be used afterwards, and GridCellChanged then
  // reports cell (0, 0) as current.
  form.ReplaceTable(std::move(t));
  form.GridCellChanged(0, 0);
  auto text = [&](int r, int c) { return w.model()->index(r, c).data(Qt::DisplayRole).toString(); };
  EXPECT_EQ(text(0, 0), QStringLiteral("01/02/2024"));
  EXPECT_EQ(text(1, 0), QStringLiteral("01/02/2024 13:30"));
  EXPECT_EQ(text(2, 0), QStringLiteral("03/03/2024 06:00"));
  // 1234.5 in the comma locale has a dot between the thousands and a comma before the two
  // decimals.
  EXPECT_EQ(text(0, 2), QStringLiteral("1.234,50"));
  // The whole date and time fit in the column.
  const int need = w.grid()->fontMetrics().horizontalAdvance(text(1, 0));
  // The column must be wider than the longest date-and-time text in the grid's font, or the time
  // would be cut off.
  EXPECT_GT(w.grid()->columnWidth(0), need);
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(dir + "/tabela_dados_datas.png"));
  QLocale::setDefault(QLocale::c());
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}

// The cell being typed over (the value replaced, not appended), the "&Editar" menu with
// "&Desfazer", and the question before "Alterar tipo" empties texts, as the person sees them.
TEST(DataScreenshots, TypingOverACellAndTheConversionQuestion) {
  const char* d = std::getenv("TOLMEX_SCREENSHOT_DIR");
  const QString dir = d ? QString::fromLocal8Bit(d) : QDir::tempPath() + "/tolmex-data-shots";
  QDir().mkpath(dir);
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  const std::string example = std::string(src ? src : ".") + "/examples/dbc_milho.fdt";
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  tolmex::testing::ScriptedPrompter prompter;
  tolmex::testing::ScriptedWindowHost host;
  data::TGraphForm form(prompter, host);
  data::ui::TGraphFormWindow w(form, prompter);
  w.resize(720, 480);
  w.show();
  prompter.ExpectOpenFile(shell::FileDialogResult{example, 1});
  form.Abrir1Click();
  ASSERT_TRUE(form.Table1.Active());
  // A posted edit to row 0's last column gives the form something to undo, so Desfazer is enabled
  // when the Editar menu is shot.
  ASSERT_TRUE(form.SetCell(0, form.Table1.FieldCount() - 1, "1"));  // Ctrl+Z is now possible
  w.grid()->setFocus();
  w.grid()->setCurrentIndex(w.model()->index(3, form.Table1.FieldCount() - 1));
  // The grid has focus and row 3's last cell is current, so the typed key starts the editor with
  // that key replacing the old value. processEvents lets the editor paint before the grab.
  QTest::keyClicks(w.grid(), "7");
  QApplication::processEvents();
  QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p.save(dir + "/tabela_dados_digitando.png"));
  QMenu* editar = w.Menu("&Editar");
  ASSERT_NE(editar, nullptr);
  // popup does not block, so the test goes on at once while the menu is placed at a point inside
  // the window mapped to screen coordinates, painted, grabbed and hidden again.
  editar->popup(w.mapToGlobal(QPoint(60, 20)));
  QApplication::processEvents();
  EXPECT_TRUE(editar->grab().save(dir + "/tabela_dados_menu_editar.png"));
  editar->hide();

  // The conversion question is built here with the program's text and Portuguese button labels,
  // and show() keeps it non-modal so the test is not blocked while it is grabbed.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Tolmex"),
                  QString::fromUtf8("6 células da coluna \"obs\" não contêm números e ficarão "
                                    "vazias.\nConverter assim mesmo?"),
                  QMessageBox::Yes | QMessageBox::No);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
  box.button(QMessageBox::No)->setText(QString::fromUtf8("&Não"));
  box.show();
  QApplication::processEvents();
  EXPECT_TRUE(box.grab().save(dir + "/pergunta_alterar_tipo.png"));
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
}
