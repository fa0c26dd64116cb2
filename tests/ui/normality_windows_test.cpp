// The Shapiro-Wilk windows: TSW01's list passes the person's selection to the form, and the
// three menu items run their commands from the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "data/data_table.h"
#include "data/graph_form.h"
#include "normality/normality_chain.h"
#include "normality/ui/normality_install.h"
#include "normality/ui/tsw01_dialog.h"
#include "normality/ui/ttest_mu_dialog.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"
#include "memory_table_source.h"

namespace tolmex::normality {
namespace {

// Returns the first push button whose text matches exactly, or nullptr when none does.
QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Opening gives an empty table of three numeric columns.
struct Source : testing::MemoryTableSource {
  // Three float fields are declared and the file is opened here, so the list shows three rows.
  Source() {
    file.SetFields({{"a", data::FieldType::ftFloat, 0},
                    {"b", data::FieldType::ftFloat, 0},
                    {"c", data::FieldType::ftFloat, 0}});
    file.Open();
  }
};

TEST(NormalityWindows, ListSelectionGoesToTheForm) {
  // Each pass builds a new source and form, so the Finalizar pass and the Cancelar pass share no
  // state.
  for (const bool finish : {true, false}) {
    Source source;
    TSW01 form(source);
    // The form is activated before the dialog is built over it.
    form.Activate();
    ui::Tsw01Dialog dialog(form, nullptr);
    dialog.show();
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Variáveis a analisar"));
    dialog.List()->item(0)->setSelected(true);
    dialog.List()->item(2)->setSelected(true);
    QPushButton* b = Button(dialog, finish ? "Finalizar" : "Cancelar");
    ASSERT_NE(b, nullptr);
    b->click();
    // Both buttons close the form, but only Finalizar marks it accepted.
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(form.Accepted(), finish);
    // Selected holds one flag per column, so choosing rows 0 and 2 gives {true, false, true}.
    if (finish) { EXPECT_EQ(form.Selected, (std::vector<bool>{true, false, true})); }
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(NormalityWindows, MenuItemsAreEnabledAndRunTheCommands) {
  testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  data::TGraphForm graph(prompter, host);
  using shell::ui::MenuCommand;
  for (MenuCommand id : {MenuCommand::ShapiroAplicar, MenuCommand::ShapiroCalcularAi,
                         MenuCommand::ShapiroProbabilidade})
    EXPECT_FALSE(mainWindow.Action(id)->isEnabled());
  // Installing attaches the three commands, and the returned value is held until the test ends.
  const auto program = ui::InstallNormality(mainWindow, app, host, graph);
  for (MenuCommand id : {MenuCommand::ShapiroAplicar, MenuCommand::ShapiroCalcularAi,
                         MenuCommand::ShapiroProbabilidade})
    EXPECT_TRUE(mainWindow.Action(id)->isEnabled());
  // "Calcular &probabilidade" cancelled at its first box: the main report has its header.
  prompter.ExpectInput(kSwSizeTitle, kSwSizePrompt, std::nullopt);
  // The scripted nullopt answers the first size box as a cancel.
  mainWindow.Action(MenuCommand::ShapiroProbabilidade)->trigger();
  prompter.VerifyDone();
  // rfind with a start of 0 only tests position 0, which makes this a starts-with check on the
  // main report text.
  EXPECT_EQ(app.FormNotaRich.Text().rfind(kSwProbTitle, 0), 0u);
}

}  // namespace
}  // namespace tolmex::normality

namespace tolmex::normality {
namespace {

TEST(NormalityWindows, MeanTestDialogKeepsM0UnlessFinalizar) {
  TTestMu_Mu0 form;
  // The same form serves both passes, in this order, so the second pass starts from what the first
  // one left.
  for (const bool finish : {true, false}) {
    form.Activate();
    ui::TTestMuDialog dialog(form, nullptr);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // The first pass shows the form's initial "0"; the second shows the "12.5" that Finalizar
    // stored.
    EXPECT_EQ(edit->text(), finish ? "0" : "12.5");
    edit->setText(finish ? "12.5" : "99");
    for (auto* b : dialog.findChildren<QCheckBox*>())
      if (b->text() == QString::fromUtf8("Teste do Sinal (teste binomial)")) b->setChecked(true);
    for (auto* r : dialog.findChildren<QRadioButton*>())
      if (r->text() == "H1: m  < m0") r->setChecked(true);
    if (finish)
      Button(dialog, "Finalizar")->click();
    else
      dialog.reject();
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(form.m0, 12.5);  // the close box leaves m0 as "Finalizar" set it
    EXPECT_TRUE(form.Teste_Sinal);
    // The t test box is never ticked here, so it stays off in both passes.
    EXPECT_FALSE(form.Teste_t);
    EXPECT_EQ(form.alternativa, Alternativa::unimenor);
  }
}

}  // namespace
}  // namespace tolmex::normality
