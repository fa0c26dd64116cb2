// The plan windows: every button reaches its handler, the edits reach the forms, and the
// close box tells the form.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "data/graph_form.h"
#include "plans/plans_chain.h"
#include "plans/ui/plans_windows.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

class Zero : public PlanRandom {
 public:
  std::int32_t Next(std::int32_t) override { return 0; }
  double NextDouble() override { return 0; }
  void Randomize() override {}
};

struct Windows {
  tolmex::testing::TempDir dir;
  ScriptedPrompter pr;
  ScriptedWindowHost host;
  data::TGraphForm graph{pr, host};
  shell::Report main;
  Zero rnd;
  PlanContext ctx{graph, pr, host, &main, rnd, dir.path().string(), false};
  PlanWindows w{ctx};
};

QPushButton* ButtonOf(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

QLineEdit* EditAt(QWidget& w, int i) { return w.findChildren<QLineEdit*>().at(i); }

TEST(PlansWindows, PlanTypeDialogChoosesAndConfirms) {
  Windows s;
  s.w.planExp.Show();
  ui::PlanExpDialog d(s.w.planExp, nullptr);
  d.show();
  const auto radios = d.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[1]->isChecked());  // DBC preselected
  radios[2]->setChecked(true);
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(s.w.planExp.ok);
  EXPECT_EQ(s.w.planExp.escolha, Delineamento::Latice);
  EXPECT_FALSE(d.isVisible());
}

TEST(PlansWindows, DesignDialogShowsItsMessagesAndStaysOpen) {
  Windows s;
  s.w.dic.Show(false);
  ui::DicDialog d(s.w.dic, nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Delineamento Inteiramente Casualizado - DIC");
  EXPECT_EQ(EditAt(d, 0)->text(), "2");
  EditAt(d, 0)->setText("a");
  s.pr.ExpectMessage("Número de repetições inválido");
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(s.w.dic.Ed_nr, "a");
  ButtonOf(d, "Cancelar")->click();
  EXPECT_TRUE(s.w.dic.Abandonou);
  EXPECT_FALSE(d.isVisible());
  s.pr.VerifyDone();
}

TEST(PlansWindows, FactorDialogButtons) {
  Windows s;
  s.w.dicVar.nfp = 1;
  s.w.dicVar.nfs = 1;
  s.w.dicVar.Show();
  ui::DicVarDialog d(s.w.dicVar, nullptr);
  d.show();
  const auto labels = d.findChildren<QLabel*>();
  auto shows = [&](const char* text) {
    for (auto* l : labels)
      if (l->text() == QString::fromUtf8(text)) return true;
    return false;
  };
  EXPECT_TRUE(shows("Fator 1 da parcela"));
  EditAt(d, 0)->setText("Dose");
  EditAt(d, 1)->setText("3");
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(shows("Fator 1 da subparcela"));
  EXPECT_EQ(EditAt(d, 0)->text(), "");
  ButtonOf(d, "Anterior")->click();
  EXPECT_EQ(EditAt(d, 0)->text(), "Dose");
  ButtonOf(d, QString::fromUtf8("Próximo"))->click();
  EXPECT_TRUE(shows("Fator 1 da subparcela"));
  EXPECT_TRUE(shows("  O nome do Fator em questão deve iniciar por uma letra"));
}

TEST(PlansWindows, LatticeDialogCloseBoxGivesUp) {
  Windows s;
  s.w.lat.Show();
  ui::LatDialog d(s.w.lat, nullptr);
  d.show();
  s.pr.ExpectMessage("Número de blocs (s) ou tamanho de blocos (k) inválidos");
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(d.isVisible());
  s.w.lat.Show();
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_TRUE(s.w.lat.finalizou);
  s.pr.VerifyDone();
}

}  // namespace
}  // namespace tolmex::plans
