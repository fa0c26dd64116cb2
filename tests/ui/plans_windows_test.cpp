// The plan windows: every button reaches its handler, the edits reach the forms, and the
// close box tells the form.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "data/graph_form.h"
#include "plans/plans_chain.h"
#include "plans/ui/plans_install.h"
#include "plans/ui/plans_windows.h"
#include "shell/app_state.h"
#include "shell/ui/qt_window_host.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "temp_dir.h"

namespace tolmex::plans {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

// Every draw returns 0 and Randomize does nothing, so the plans these tests build come out the
// same on each run.
class Zero : public PlanRandom {
 public:
  std::int32_t Next(std::int32_t) override { return 0; }
  double NextDouble() override { return 0; }
  void Randomize() override {}
};

// Members are built in declaration order. ctx takes references to the folder, prompter, host,
// graph, main report and random source declared above it, and the windows are built from ctx last.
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

// A missing button is recorded as a test failure that names its text, but the caller still
// receives nullptr.
QPushButton* ButtonOf(QWidget& w, const QString& text) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

// The index follows the order in which findChildren returns the dialog's edits.
QLineEdit* EditAt(QWidget& w, int i) { return w.findChildren<QLineEdit*>().at(i); }

TEST(PlansWindows, PlanTypeDialogChoosesAndConfirms) {
  Windows s;
  s.w.planExp.Show();
  ui::PlanExpDialog d(s.w.planExp, nullptr);
  d.show();
  const auto radios = d.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 3);
  EXPECT_TRUE(radios[1]->isChecked());  // DBC preselected
  // The third option is the lattice, as the escolha check below confirms.
  radios[2]->setChecked(true);
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(s.w.planExp.ok);
  EXPECT_EQ(s.w.planExp.escolha, Delineamento::Latice);
  EXPECT_FALSE(d.isVisible());
}

TEST(PlansWindows, DesignDialogShowsItsMessagesAndStaysOpen) {
  Windows s;
  // Show(false) gives the DIC form, as the title check below shows.
  s.w.dic.Show(false);
  ui::DicDialog d(s.w.dic, nullptr);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Delineamento Inteiramente Casualizado - DIC");
  EXPECT_EQ(EditAt(d, 0)->text(), "2");
  // The invalid text still reaches the form, as Ed_nr shows below, while Ok refuses it with the
  // message and leaves the dialog open.
  EditAt(d, 0)->setText("a");
  s.pr.ExpectMessage("Número de repetições inválido");
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(s.w.dic.Ed_nr, "a");
  // Cancelar marks the form abandoned and hides the dialog.
  ButtonOf(d, "Cancelar")->click();
  EXPECT_TRUE(s.w.dic.Abandonou);
  EXPECT_FALSE(d.isVisible());
  s.pr.VerifyDone();
}

TEST(PlansWindows, FactorDialogButtons) {
  Windows s;
  // One whole-plot factor and one subplot factor, so the dialog pages through two factors.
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
  // Ok moves on to the subplot factor and clears the edits.
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(shows("Fator 1 da subparcela"));
  EXPECT_EQ(EditAt(d, 0)->text(), "");
  // Going back restores the name typed for the whole-plot factor.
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
  // Ok on the freshly shown dialog must bring up this message and leave the dialog open.
  s.pr.ExpectMessage("Número de blocs (s) ou tamanho de blocos (k) inválidos");
  ButtonOf(d, "Ok")->click();
  EXPECT_TRUE(d.isVisible());
  s.w.lat.Show();
  // Escape closes the dialog by the close path, which sets finalizou on the form.
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_TRUE(s.w.lat.finalizou);
  s.pr.VerifyDone();
}

}  // namespace
}  // namespace tolmex::plans

namespace tolmex::plans {
namespace {

// The whole command through the Qt windows, driven by a timer that acts on the modal dialog
// on top: the nested factor dialog opens after the design dialog hides, the plan is built and
// the run report shown.
TEST(PlansWindows, TheMenuCommandRunsThroughTheQtWindows) {
  tolmex::testing::TempDir dir;
  ScriptedPrompter pr;
  shell::ui::QtWindowHost host(pr);
  // Registers the plan dialogs with the Qt host, so the chain's forms open as Qt windows.
  ui::RegisterPlanWindows(host);
  shell::AppState app(pr, host);
  data::TGraphForm graph(pr, host);
  Zero rnd;
  PlanContext ctx{graph, pr, host, &app.FormNotaRich, rnd, dir.path().string(), false};
  PlanWindows w(ctx);
  // Both answers are queued before the run: yes to the factor confirmation, then the save path
  // qt.fdt.
  pr.ExpectYesNo(kConfirmaFatores, shell::Answer::Yes);
  pr.ExpectSaveFile(shell::FileDialogResult{dir.File("qt.fdt"), 1});

  std::vector<std::string> titles;
  QTimer timer;
  // Every 20 ms the handler looks at the modal dialog on top.
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible()) return;
    const std::string title = top->windowTitle().toStdString();
    // A title equal to the last one handled means the same dialog is still up, so it is not acted
    // on twice.
    if (!titles.empty() && titles.back() == title) return;
    titles.push_back(title);
    // Clicked from the event loop, not from inside this timer's handler: the factor dialog
    // runs its own loop inside the click, and a timer does not fire again while its handler runs.
    auto click = [](QPushButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); };
    if (title == "Planos experimentais") {
      click(ButtonOf(*top, "Ok"));
    } else if (title == "Delineamento em Blocos Casualizado - DBC") {
      // Enters 3 in the first edit of the DBC dialog.
      EditAt(*top, 0)->setText("3");
      click(ButtonOf(*top, "Ok"));
    } else if (title == "Nome e número de níveis dos fatores") {
      EditAt(*top, 0)->setText("Dose");
      EditAt(*top, 1)->setText("4");
      click(ButtonOf(*top, "Ok"));
    }
  });
  // The timer starts before RunPlanChain, which blocks inside the dialogs' own event loops, and it
  // fires from within those loops.
  timer.start();
  // Each report the chain asks for is a new run report of the app.
  PlanChainPorts ports{[&app]() -> shell::Report& { return app.NewRunReport(); }};
  shell::Report* shown = RunPlanChain(w, ports);
  timer.stop();
  EXPECT_EQ(titles, (std::vector<std::string>{"Planos experimentais",
                                              "Delineamento em Blocos Casualizado - DBC",
                                              "Nome e número de níveis dos fatores"}));
  ASSERT_NE(shown, nullptr);
  // The field book text carries the factor entered as Dose, written here as DOSE.
  EXPECT_NE(shown->Text().find("DOSE: 1"), std::string::npos);
  EXPECT_NE(host.FindReportWindow(*shown), nullptr);
  // The plan file was written to the path that the scripted save dialog returned.
  EXPECT_TRUE(std::filesystem::exists(dir.File("qt.fdt")));
  pr.VerifyDone();
}

}  // namespace
}  // namespace tolmex::plans
