/*
 * Wires the regression commands into the main window. Each form name gets a dialog factory once,
 * one RegressionProgram holds the graph-backed table source and the regression windows, and each
 * menu click builds fresh chain ports over that shared state. The menu lambdas capture a raw
 * pointer to the program, so the returned shared_ptr must outlive those commands.
 */
#include "regression/ui/regression_install.h"

#include "data/graph_form.h"
#include "data/table_source.h"
#include "regression/regression_chain.h"
#include "regression/ui/regression_dialogs.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::regression::ui {

namespace {
template <typename FormT, typename DialogT>
void Reg(shell::ui::QtWindowHost& host) {
  // A name already registered is skipped, so a second call keeps the first factory.
  if (host.IsRegistered(FormT::kName)) return;
  host.Register(FormT::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new DialogT(static_cast<FormT&>(f), parent);
  });
}
}  // namespace

class RegressionProgram {
 public:
  // `source` is declared before `windows`, so it is built first and can be handed to it.
  RegressionProgram(shell::AppState& app, data::TGraphForm& graph) : source(graph), windows(source, app.prompter()) {}
  data::GraphTableSource source;
  RegressionWindows windows;
};

void RegisterRegressionWindows(shell::ui::QtWindowHost& host) {
  Reg<TRL1, ModelDialog>(host);
  Reg<TRL3, OptionsDialog>(host);
  Reg<TRL5, SelectionDialog>(host);
}

std::shared_ptr<RegressionProgram> InstallRegression(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                                     shell::ui::QtWindowHost& host, data::TGraphForm& graph) {
  RegisterRegressionWindows(host);
  auto program = std::make_shared<RegressionProgram>(app, graph);
  RegressionProgram* p = program.get();
  host.CreateWindow(p->windows.trl1);
  host.CreateWindow(p->windows.trl3);
  host.CreateWindow(p->windows.trl5);
  mainWindow.SetCommand(shell::ui::MenuCommand::RegressaoLinear, [p, &app, &host] {
    RegressionChainPorts ports{app.prompter(), host, p->source, app.FormNotaRich};
    RunRegressaoChain(p->windows, ports);
  });
  mainWindow.SetCommand(shell::ui::MenuCommand::SelecaoModelos, [p, &app, &host] {
    RegressionChainPorts ports{app.prompter(), host, p->source, app.FormNotaRich};
    RunSelecaoChain(p->windows, ports);
  });
  return program;
}

}  // namespace tolmex::regression::ui
