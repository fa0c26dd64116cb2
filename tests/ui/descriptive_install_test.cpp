// The descriptive procedure installed in the program: "&Estatísticas descritivas" enabled, each
// of its forms bound to its own window with the caption the procedure gives it, and the table
// window's boxes of the tests on a sample disabled until those tests are installed.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>

#include "data/graph_form.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_dialogs.h"
#include "descriptive/ui/descriptive_install.h"
#include "descriptive/ui/frequency_chart.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex;

TEST(DescriptiveInstall, CommandAndWindows) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  auto program = descriptive::ui::InstallDescriptive(mainWindow, app, host, graph);
  EXPECT_TRUE(mainWindow.Action(shell::ui::MenuCommand::EstatisticasDescritivas)->isEnabled());

  descriptive::DescriptiveWindows& w = descriptive::ui::DescriptiveWindowsOf(*program);
  struct Bound {
    shell::Form& form;
    const char* caption;
  };
  for (const Bound& b : {Bound{w.dialogo, descriptive::TDialogodeanal::kCaption},
                         Bound{w.estDesc, descriptive::TForm_Est_Desc::kCaption},
                         Bound{w.proc, descriptive::TProcDesc::kCaption},
                         Bound{w.escolha, descriptive::TEscolhaVar::kCaption},
                         Bound{w.obsSel, descriptive::TObsSel::kCaption},
                         Bound{w.pct, descriptive::TPct_opt::kCaption},
                         Bound{w.dist, descriptive::TDist_Freq::kCaption},
                         Bound{w.hist, descriptive::THistogramaPol::kCaption},
                         Bound{w.graf, descriptive::TForm_est_Desc_graf::kCaption}}) {
    QDialog* d = host.CreateWindow(b.form);
    ASSERT_NE(d, nullptr) << b.caption;
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(b.caption));
  }
  // The boxes of the normality and mean tests stay disabled without their port.
  QDialog* proc = host.WindowOf(w.proc);
  proc->show();
  int disabled = 0;
  for (QCheckBox* c : proc->findChildren<QCheckBox*>())
    if (!c->isEnabled()) {
      ++disabled;
      EXPECT_TRUE(c->text() == "Teste de normalidade" || c->text() == "Teste de hipótese para média")
          << c->text().toStdString();
    }
  EXPECT_EQ(disabled, 2);
  proc->hide();
}
