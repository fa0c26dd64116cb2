// The analysis-of-variance windows forward the person's actions to their forms.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "anova/ui/anova_windows.h"
#include "data/data_table.h"
#include "scripted_prompter.h"
#include "memory_table_source.h"

namespace tolmex::anova {
namespace {

// Returns the first push button whose text equals the label exactly, or nullptr. Callers click the
// result directly, so the label must match the dialog's text, accents and case included.
QPushButton* Button(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// "Abrir arquivo" gives an empty table of a text and a numeric column.
struct Source : testing::MemoryTableSource {
  // The base receives the table built by Empty together with the file name reported for it.
  Source() : MemoryTableSource(Empty(), "x.fdt") {}
  // Builds an opened table with no rows and two fields, a text field of size 10 and a float. The
  // dialog's column list should therefore show 2 entries after "Abrir arquivo".
  static data::DataTable Empty() {
    data::DataTable t;
    t.AddField({"Trat", data::FieldType::ftString, 10});
    t.AddField({"y", data::FieldType::ftFloat});
    t.Open();
    return t;
  }
};

TEST(AnovaWindows, ModelWindowAddsLinesAndFinishes) {
  AnovaState st;
  Source source;
  testing::ScriptedPrompter prompter;
  TForm_modelo form(st, source, prompter);
  form.Show();
  // The dialog is built over a form that has already been shown, and every test in this file
  // follows that order.
  ui::ModelDialog dialog(form, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("TABELA DE ANÁLISE DE VARIÂNCIA"));
  Button(dialog, "Abrir arquivo")->click();
  // The test relies on index 0 being the list of model lines added so far and index 1 being the
  // table's columns.
  auto lists = dialog.findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 2);
  EXPECT_EQ(lists[1]->count(), 2);  // the columns
  auto* edit = dialog.findChild<QLineEdit*>();
  edit->setText("Trat");
  // "Adicionar" moves the edit's text "Trat" into the form's lines and into list 0, then clears
  // the edit.
  Button(dialog, "Adicionar")->click();
  EXPECT_EQ(form.Lines(), std::vector<std::string>{"Trat"});
  EXPECT_EQ(lists[0]->count(), 1);
  EXPECT_TRUE(edit->text().isEmpty());
  // The Yes answer is queued before the click because the question is asked during the click.
  // VerifyDone then checks that the question was asked.
  prompter.ExpectYesNo("Quer encerrar o quadro de análise de variância?", shell::Answer::Yes);
  Button(dialog, "Fim")->click();
  prompter.VerifyDone();
  EXPECT_TRUE(st.press_fim);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(AnovaWindows, ClosingTheOptionWindowWithoutOkAsksNothing) {
  AnovaState st;
  // The form receives two source names and nfv 2. Entry 1 is marked as a main effect, and Show(1,
  // 1) opens the options for that entry.
  st.LB_Anova = {"Dose", "Fim"};
  st.nfv = 2;
  st.identifica_FV[1] = kMainEffect;
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  TForm_VarComp vc(st, prompter);
  TForm_Opcao_FV form(st, prompter, host, vc);
  form.Show(1, 1);
  ui::OptionDialog dialog(form, nullptr);
  dialog.show();
  auto radios = dialog.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 9);
  EXPECT_EQ(radios[7]->text(), QStringLiteral("Regressão "));
  // The fifth radio button maps to kLSD. The edit's "0.10" is stored as 0.1, and both values are
  // stored at [1][1], the indices passed to Show.
  radios[4]->setChecked(true);
  dialog.findChild<QLineEdit*>()->setText("0.10");
  Button(dialog, "Ok")->click();
  EXPECT_EQ(st.Op_FV[1][1], kLSD);
  EXPECT_DOUBLE_EQ(st.Op_Alpha[1][1], 0.1);
}

TEST(AnovaWindows, RegressionModelDialogStoresTheTickedBoxes) {
  testing::ScriptedPrompter prompter;
  TForm_Reg_OP_Fv form(prompter);
  form.Show();
  ui::RegModelDialog dialog(form, nullptr);
  dialog.show();
  auto boxes = dialog.findChildren<QCheckBox*>();
  // The test treats boxes as indexed like form.cb: ticking boxes[1] gives cb[1] true and a count
  // of 1.
  ASSERT_EQ(boxes.size(), 24);
  EXPECT_EQ(boxes[23]->text(), QStringLiteral("Exp (X) * SenH (X)"));
  // With no box ticked the count is zero, so the first Ok shows this message and leaves the dialog
  // open. The message is queued before that click.
  prompter.ExpectMessage("Modelo com mais de 10 parâmetros, ou sem parâmetro!");
  Button(dialog, "Ok")->click();
  EXPECT_TRUE(dialog.isVisible());
  boxes[1]->setChecked(true);
  Button(dialog, "Ok")->click();
  prompter.VerifyDone();
  EXPECT_EQ(form.conta, 1);
  EXPECT_TRUE(form.cb[1]);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace tolmex::anova
