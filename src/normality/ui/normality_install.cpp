/*
 * Builds the normality part of the program. NormalityProgram owns the graph's table source, TSW01,
 * the mean-test form and the sample tests, and passes the source and the mean-test form to the
 * objects that use them. InstallNormality registers the dialog factories, creates both windows and
 * binds three menu commands, each of which runs a Shapiro-Wilk function on the shared TSW01.
 */
#include "normality/ui/normality_install.h"

#include "data/graph_form.h"
#include "data/table_source.h"
#include "normality/normality_chain.h"
#include "normality/sample_tests.h"
#include "normality/ui/ttest_mu_dialog.h"
#include "normality/ui/tsw01_dialog.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::normality::ui {

class NormalityProgram {
 public:
  // The declaration order matters: source and meanTests are constructed before tsw01 and tests,
  // which receive them in their constructors.
  NormalityProgram(data::TGraphForm& graph, shell::WindowHost& host, shell::Prompter& prompter)
      : source(graph), tsw01(source), tests(meanTests, host, &prompter) {}
  data::GraphTableSource source;
  TSW01 tsw01;
  TTestMu_Mu0 meanTests;
  NormalitySampleTests tests;
};

descriptive::SampleTestsPort& SampleTests(NormalityProgram& program) { return program.tests; }

void RegisterNormalityWindows(shell::ui::QtWindowHost& host) {
  // A name that is already registered is skipped, so repeated installs leave the first factory in
  // place.
  if (!host.IsRegistered(TSW01::kName))
    host.Register(TSW01::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
      // The downcast relies on the host passing only the form registered under TSW01::kName.
      return new Tsw01Dialog(static_cast<TSW01&>(f), parent);
    });
  if (!host.IsRegistered(TTestMu_Mu0::kName))
    host.Register(TTestMu_Mu0::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
      return new TTestMuDialog(static_cast<TTestMu_Mu0&>(f), parent);
    });
}

std::shared_ptr<NormalityProgram> InstallNormality(shell::ui::TTolmex1& mainWindow,
                                                   shell::AppState& app,
                                                   shell::ui::QtWindowHost& host,
                                                   data::TGraphForm& graph) {
  RegisterNormalityWindows(host);
  auto program = std::make_shared<NormalityProgram>(graph, host, app.prompter());
  host.CreateWindow(program->tsw01);
  host.CreateWindow(program->meanTests);
  // A raw pointer is captured, so the menu lambdas do not keep the program alive; the returned
  // shared_ptr must outlive the main window.
  NormalityProgram* p = program.get();
  using shell::ui::MenuCommand;
  // The stored command copies p and command and holds app and host by reference, so both must
  // outlive the menu.
  auto attach = [&](MenuCommand id, void (*command)(TSW01&, ShapiroPorts&)) {
    mainWindow.SetCommand(id, [p, &app, &host, command] {
      // The ports are rebuilt on each run of a command.
      ShapiroPorts ports{app.prompter(), host, app.FormNotaRich};
      command(p->tsw01, ports);
    });
  };
  attach(MenuCommand::ShapiroAplicar, &ShapiroAplicar);
  attach(MenuCommand::ShapiroCalcularAi, &ShapiroCalcularAi);
  attach(MenuCommand::ShapiroProbabilidade, &ShapiroProbabilidade);
  return program;
}

}  // namespace tolmex::normality::ui
