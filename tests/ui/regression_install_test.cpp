// The regression commands installed in the program: both menu items enabled, their windows
// created at start-up, and a run of each command through the real windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "data/graph_form.h"
#include "data/table_file.h"
#include "regression/ui/regression_dialogs.h"
#include "regression/ui/regression_install.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex;

namespace {

QPushButton* Button(QWidget* w, const char* text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(text)) return b;
  return nullptr;
}

// Runs `step` on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      WhenModal(step);
      return;
    }
    step(w);
  });
}

}  // namespace

TEST(RegressionInstall, CommandsRunThroughTheirWindows) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  const auto program = regression::ui::InstallRegression(mainWindow, app, host, graph);
  QAction* regressao = mainWindow.Action(shell::ui::MenuCommand::RegressaoLinear);
  QAction* selecao = mainWindow.Action(shell::ui::MenuCommand::SelecaoModelos);
  EXPECT_TRUE(regressao->isEnabled());
  EXPECT_TRUE(selecao->isEnabled());

  // A table is open; "Cancelar" in the model window closes it and shows nothing.
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  const std::string example = std::string(src ? src : ".") + "/examples/dose_resposta_trigo.fdt";
  data::LoadTableFile(example, graph.Table1);
  graph.MarkSaved();  // opened as from its file: nothing to save
  bool sawModel = false;
  WhenModal([&](QWidget* w) {
    sawModel = dynamic_cast<regression::ui::ModelDialog*>(w) != nullptr;
    Button(w, "Cancelar")->click();
  });
  regressao->trigger();
  EXPECT_TRUE(sawModel);
  EXPECT_FALSE(graph.Table1.Active());

  // Selection through the windows: "Arquivo" opens the example, the person types three
  // terms, picks the response, "Ajustar", then "Ok" in the selection options.
  app.FormNotaRich.SetText("antigo");
  prompter.ExpectOpenFile(shell::FileDialogResult{example, 1});
  WhenModal([&](QWidget* w) {
    ASSERT_NE(dynamic_cast<regression::ui::ModelDialog*>(w), nullptr);
    Button(w, "Arquivo")->click();
    auto lists = w->findChildren<QListWidget*>();
    ASSERT_EQ(lists.size(), 3);
    ASSERT_EQ(lists[2]->count(), 3);
    auto* edit = w->findChild<QLineEdit*>();
    for (const char* t : {"Dose", "Dose^2", "Bloco"}) {
      edit->setText(t);
      emit edit->returnPressed();
    }
    EXPECT_EQ(lists[1]->count(), 3);
    lists[2]->item(2)->setSelected(true);
    WhenModal([&](QWidget* opts) {
      ASSERT_NE(dynamic_cast<regression::ui::SelectionDialog*>(opts), nullptr);
      Button(opts, "Ok")->click();
    });
    Button(w, "Ajustar")->click();
  });
  selecao->trigger();
  EXPECT_EQ(app.FormNotaRich.Text().rfind("Backward selection procedure - Passo 0\r\n", 0), 0u);
  EXPECT_FALSE(graph.Table1.Active());
  prompter.VerifyDone();
}
