// The window of the small dialogs forwards the person's typing, option buttons, list
// selections and buttons to its form, and shows the form's state afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "calculators/calculator_forms.h"
#include "data/data_table.h"
#include "inference/inference_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/number_locale.h"
#include "shell/ui/panel_dialog.h"
#include "memory_table_source.h"

namespace tolmex {
namespace {

TEST(PanelDialog, CalculatorTypingOptionsAndButtons) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  app.NewRunReport();
  calculators::CalculatorWindows w(app);
  shell::ui::PanelDialog window(w.normal, nullptr);
  window.show();
  auto* xc = static_cast<QLineEdit*>(window.Control("Ed_xc"));
  auto* p = static_cast<QLineEdit*>(window.Control("Ed_p"));
  auto* res = static_cast<QLineEdit*>(window.Control("Ed_res"));
  ASSERT_TRUE(xc && p && res);
  EXPECT_TRUE(xc->isVisible());
  EXPECT_FALSE(p->isVisible());
  xc->setText("0");
  static_cast<QPushButton*>(window.Control("Bt_calcular"))->click();
  EXPECT_EQ(res->text().toStdString(), "0.50000000000000");
  EXPECT_NE(app.FormNotaRich.Text().find("P ( X >= 0.00000000000000 ) = 0.50000000000000"), std::string::npos);

  // The quantile option: p shown and empty, xc hidden.
  auto radios = window.Control("Opcao")->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  radios[1]->click();
  EXPECT_FALSE(xc->isVisible());
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->text(), "");
  p->setText("0.5");
  static_cast<QPushButton*>(window.Control("Bt_calcular"))->click();
  EXPECT_EQ(res->text().toStdString(), "0.00000000000000");

  // The report button transfers; the window stays open.
  static_cast<QPushButton*>(window.Control("Bt_sair"))->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(app.FormNotaRich.Text(), "");
  EXPECT_EQ(host.shownReports.size(), 1u);

  // A bad entry: the message, the result unchanged.
  prompter.ExpectMessage("Valor inválido de p!");
  p->setText("1,5");
  static_cast<QPushButton*>(window.Control("Bt_calcular"))->click();
  EXPECT_EQ(res->text().toStdString(), "0.00000000000000");
  prompter.VerifyDone();

  // The F degrees of freedom take digits only.
  shell::ui::PanelDialog f(w.f, nullptr);
  f.show();
  auto* v1 = static_cast<QLineEdit*>(f.Control("Ed_v1"));
  v1->setFocus();
  QTest::keyClicks(v1, "1.5a");
  EXPECT_EQ(v1->text(), "15");
  window.reject();
  EXPECT_TRUE(w.normal.Closed());
}


TEST(PanelDialog, ListSelectionAndClosingHandler) {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  testing::MemoryTableSource table;  // its table is open already
  table.cancel = true;
  table.table.AddField({"a", data::FieldType::ftFloat, 0});
  table.table.AddField({"b", data::FieldType::ftFloat, 0});
  table.table.AddField({"c", data::FieldType::ftFloat, 0});
  table.table.Open();
  inference::InferenceWindows w(app, table);
  w.estDesc1.Prepare(table.table);
  shell::ui::PanelDialog window(w.estDesc1, nullptr);
  window.show();
  auto* list = static_cast<QListWidget*>(window.Control("Lista"));
  ASSERT_EQ(list->count(), 3);
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  static_cast<QPushButton*>(window.Control("Ok"))->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(w.estDesc1.Chosen(), (std::vector<int>{0, 2}));

  // "Arquivo" hides the parameter group and "Teclado" brings it back: the window keeps one
  // size, so that its buttons stay under the mouse.
  shell::ui::PanelDialog first(w.estPar1, nullptr);
  first.show();
  const int full = first.height();
  const QPoint ok = first.Control("Ok")->mapTo(&first, QPoint());
  first.Control("Entrada")->findChildren<QRadioButton*>()[1]->click();
  EXPECT_FALSE(first.Control("Parametro")->isVisible());
  EXPECT_EQ(first.height(), full);
  EXPECT_EQ(first.Control("Ok")->mapTo(&first, QPoint()), ok);
  first.Control("Entrada")->findChildren<QRadioButton*>()[0]->click();
  EXPECT_TRUE(first.Control("Parametro")->isVisible());
  EXPECT_EQ(first.height(), full);

  // The typed-estimates window shows only the mean's four rows, without a tall empty area.
  shell::ui::PanelDialog typed(w.estPar2, nullptr);
  typed.show();
  EXPECT_LE(typed.height(), typed.sizeHint().height() + 10);
}

// Enter in an edit presses the form's first button ("Calcular"), as in any dialog.
TEST(PanelDialog, EnterPressesTheFirstButton) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  app.NewRunReport();
  calculators::CalculatorWindows w(app);
  shell::ui::PanelDialog window(w.normal, nullptr);
  window.show();
  QApplication::setActiveWindow(&window);
  auto* calcular = static_cast<QPushButton*>(window.Control("Bt_calcular"));
  EXPECT_TRUE(calcular->isDefault());
  EXPECT_FALSE(static_cast<QPushButton*>(window.Control("Bt_sair"))->isDefault());
  auto* xc = static_cast<QLineEdit*>(window.Control("Ed_xc"));
  xc->setFocus();
  xc->setText("0");
  QTest::keyClick(xc, Qt::Key_Return);
  EXPECT_EQ(static_cast<QLineEdit*>(window.Control("Ed_res"))->text().toStdString(), "0.50000000000000");
}

}  // namespace
}  // namespace tolmex
