// Pictures of the regression windows for the user guide and for a look at 1366x768: the
// model window with a table, terms and responses, the options, the selection options in
// its three states, a report with every block and a Backward report. Written to
// $TOLMEX_SCREENSHOT_DIR (scripts/screenshots.sh), or to a temporary folder. The windows'
// widgets are also driven once, so that each button is seen to act.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "data/data_table.h"
#include "data/table_file.h"
#include "regression/regression_run.h"
#include "regression/ui/regression_dialogs.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "shell/ui/notarich_window.h"
#include "memory_table_source.h"
#include "example_files.h"
#include "screenshot_dir.h"

namespace tolmex::regression {
namespace {

QString OutDir() { return testing::ScreenshotDir("tolmex-regression-shots"); }

std::string Example() { return testing::Example("dose_resposta_trigo.fdt"); }

struct FileSource : testing::MemoryTableSource {
  FileSource() {
    path = Example();
    name = Example();
  }
};

void Save(QWidget& w, const char* name) {
  w.resize(w.sizeHint().expandedTo(w.size()));
  const QPixmap p = w.grab();
  ASSERT_FALSE(p.isNull());
  EXPECT_LE(p.width(), 1366) << name;
  EXPECT_LE(p.height(), 768) << name;
  EXPECT_TRUE(p.save(OutDir() + "/" + name)) << name;
}

template <typename T>
T* Find(QWidget& w, const QString& text) {
  for (T* c : w.findChildren<T*>())
    if (c->text() == text) return c;
  ADD_FAILURE() << "no widget " << text.toStdString();
  return nullptr;
}

TEST(RegressionWindows, ModelWindowActsOnEveryControl) {
  RegressionState st;
  FileSource source;
  testing::ScriptedPrompter prompter;
  TRL1 model(st, source, prompter);
  model.Show();
  ui::ModelDialog w(model, nullptr);
  w.show();
  QTest::mouseClick(Find<QPushButton>(w, "Arquivo"), Qt::LeftButton);
  auto lists = w.findChildren<QListWidget*>();
  ASSERT_EQ(lists.size(), 3);
  QListWidget* columns = lists[0];
  ASSERT_EQ(columns->count(), 3);
  // A click on "Dose" appends it to the entry box; Enter stores the term.
  auto* edit = w.findChild<QLineEdit*>();
  const QRect r = columns->visualItemRect(columns->item(1));
  QTest::mouseClick(columns->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(edit->text(), "Dose");
  QTest::keyClicks(edit, "^2");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose^2"}));
  EXPECT_TRUE(edit->text().isEmpty());
  for (const char* t : {"Dose", "Dose^3", "Bloco"}) {
    edit->setText(t);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  EXPECT_TRUE(w.isVisible());
  QListWidget* terms = lists[1];
  terms->setCurrentRow(3);
  QTest::mouseClick(Find<QPushButton>(w, "Remover"), Qt::LeftButton);
  EXPECT_EQ(st.LB_modelo, (std::vector<std::string>{"Dose^2", "Dose", "Dose^3"}));
  lists[2]->item(2)->setSelected(true);
  Save(w, "regressao_modelo.png");
  QTest::mouseClick(Find<QPushButton>(w, "Limpar"), Qt::LeftButton);
  EXPECT_EQ(st.nterm, 0);
  edit->setText("Dose");
  QTest::keyClick(edit, Qt::Key_Return);
  // Escape does not close it (no close box); Ajustar does.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  QTest::mouseClick(Find<QPushButton>(w, "Ajustar"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(st.tem_erro);
  EXPECT_EQ(st.Responses(), (std::vector<int>{3}));
  prompter.VerifyDone();
}

TEST(RegressionWindows, OptionsAndSelectionDialogs) {
  testing::ScriptedPrompter prompter;
  TRL3 options;
  options.Show();
  ui::OptionsDialog ow(options, nullptr);
  ow.show();
  Find<QCheckBox>(ow, "X'X inversa")->setChecked(true);
  Save(ow, "regressao_opcoes.png");
  QTest::mouseClick(Find<QPushButton>(ow, "Continuar"), Qt::LeftButton);
  EXPECT_TRUE(options.op.xxi);
  EXPECT_FALSE(options.op.xx);
  EXPECT_FALSE(ow.isVisible());
  // "Verificar pressupostos" turns its level box on; a decimal comma is kept as typed.
  options.Show();
  ow.show();
  auto* nivel = Find<QLineEdit>(ow, "0.05");
  EXPECT_FALSE(nivel->isEnabled());
  Find<QCheckBox>(ow, "Verificar pressupostos")->setChecked(true);
  EXPECT_TRUE(nivel->isEnabled());
  nivel->setText("0,1");
  Save(ow, "regressao_opcoes_pressupostos.png");
  QTest::mouseClick(Find<QPushButton>(ow, "Continuar"), Qt::LeftButton);
  EXPECT_TRUE(options.op.pressupostos);
  EXPECT_EQ(options.op.nivelPressupostos, "0,1");

  TRL5 sel(prompter);
  sel.Show();
  ui::SelectionDialog sw(sel, nullptr);
  sw.show();
  auto* stay = Find<QLineEdit>(sw, "0.05");
  Save(sw, "selecao_backward.png");
  EXPECT_TRUE(stay->isVisible());
  Find<QRadioButton>(sw, "Forward")->click();
  EXPECT_EQ(sel.metodo, Metodo::Forward);
  EXPECT_FALSE(stay->isVisible());
  Save(sw, "selecao_forward.png");
  Find<QRadioButton>(sw, "Stepwise")->click();
  EXPECT_TRUE(stay->isVisible());
  Save(sw, "selecao_stepwise.png");
  // A level that is not a number keeps the dialog open.
  for (QLineEdit* e : sw.findChildren<QLineEdit*>()) e->setText("abc");
  prompter.ExpectMessage("Nível de significância inválido", shell::BoxKind::Warning);
  QTest::mouseClick(Find<QPushButton>(sw, "Ok"), Qt::LeftButton);
  EXPECT_TRUE(sw.isVisible());
  for (QLineEdit* e : sw.findChildren<QLineEdit*>()) e->setText("0.10");
  QTest::mouseClick(Find<QPushButton>(sw, "Ok"), Qt::LeftButton);
  EXPECT_FALSE(sw.isVisible());
  EXPECT_EQ(sel.Ed_alfa_e, "0.10");
  prompter.VerifyDone();
}

TEST(RegressionWindows, Reports) {
  FileSource source;
  source.LoadTable();
  testing::ScriptedPrompter prompter;
  RegressionState st;
  st.LB_modelo = {"Dose", "Dose^2"};
  st.nterm = 2;
  st.LB_V_A_Selected = {false, false, true};
  shell::Report report;
  ASSERT_TRUE(AjustaRegressao(st, source.table, {true, true, true, true, true, true, true}, report, prompter));
  shell::ui::NotaRichWindow rw(report, prompter);
  rw.resize(1000, 700);
  rw.show();
  Save(rw, "regressao_relatorio.png");

  RegressionState sst;
  sst.LB_modelo = {"Dose", "Dose^2", "Dose^3", "Bloco"};
  sst.nterm = 4;
  sst.LB_V_A_Selected = {false, false, true};
  shell::Report back;
  ASSERT_TRUE(SelecionaModelo(sst, source.table, {Metodo::Backward, "0.05", "0.05"}, back, prompter));
  shell::ui::NotaRichWindow bw(back, prompter);
  bw.resize(1000, 700);
  bw.show();
  Save(bw, "selecao_backward_relatorio.png");
}

}  // namespace
}  // namespace tolmex::regression
