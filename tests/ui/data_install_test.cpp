// The data-table window installed in the program: "&Manipular", its windows created at
// start-up, and the question about unsaved edits before the program ends.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include "data/graph_form.h"
#include "data/ui/data_install.h"
#include "data/ui/graph_window.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex;

TEST(DataInstall, ManipularWindowsAndCloseGuard) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  data::ui::InstallDataWindows(mainWindow, app, host, graph);

  EXPECT_TRUE(mainWindow.Action(shell::ui::MenuCommand::Manipular)->isEnabled());
  EXPECT_NE(dynamic_cast<data::ui::TGraphFormWindow*>(host.WindowOf(graph)), nullptr);
  EXPECT_NE(dynamic_cast<data::ui::TField_DelDialog*>(host.WindowOf(graph.Field_Del)), nullptr);
  EXPECT_NE(dynamic_cast<data::ui::TForm_nomesDialog*>(host.WindowOf(graph.Form_nomes)), nullptr);
  EXPECT_FALSE(graph.HomeDir.empty());
  EXPECT_EQ(graph.StartDir(), graph.HomeDir);

  // No table: the program ends without a question.
  EXPECT_TRUE(app.CanCloseMainWindow());
  // Edits never saved: the data-table window's question; Cancel keeps the program.
  graph.Table1.AddField({"X", data::FieldType::ftFloat});
  graph.Table1.Open();
  graph.Table1.SetFloat(graph.Table1.AppendRow(), 0, 1);
  prompter.ExpectYesNoCancel(data::kCloseQuestion, shell::Answer::Cancel);
  EXPECT_FALSE(app.CanCloseMainWindow());
  prompter.ExpectYesNoCancel(data::kCloseQuestion, shell::Answer::No);
  EXPECT_TRUE(app.CanCloseMainWindow());
}

// A menu command reads the table as the grid shows it: a value still in the cell editor, or
// typed into a cell but not yet posted, is posted before the command runs.
TEST(DataInstall, CommandsSeeWhatTheGridShows) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  data::ui::InstallDataWindows(mainWindow, app, host, graph);
  std::vector<double> seen;
  mainWindow.SetCommand(shell::ui::MenuCommand::Anava, [&] {
    seen.push_back(graph.Table1.IsNull(0, 0) ? -1.0 : graph.Table1.GetFloat(0, 0));
  });
  graph.Table1.AddField({"X", data::FieldType::ftFloat});
  graph.Table1.Open();
  graph.Table1.SetFloat(graph.Table1.AppendRow(), 0, 1);
  graph.GridEditable = true;
  graph.CurrentCol = 0;

  // Typed into the cell (the form has it) but not posted.
  ASSERT_TRUE(graph.SetCell(0, 0, "2"));
  mainWindow.Action(shell::ui::MenuCommand::Anava)->trigger();

  // Still in the grid's cell editor.
  auto* window = dynamic_cast<data::ui::TGraphFormWindow*>(host.WindowOf(graph));
  ASSERT_NE(window, nullptr);
  window->TableChanged();
  window->StateChanged();
  window->show();
  const QModelIndex cell = window->model()->index(0, 0);
  window->grid()->setCurrentIndex(cell);
  window->grid()->edit(cell);
  QApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(window->grid()->indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("3,5"));
  mainWindow.Action(shell::ui::MenuCommand::Anava)->trigger();
  EXPECT_EQ(seen, (std::vector<double>{2.0, 3.5}));
  window->hide();
  prompter.VerifyDone();
}
