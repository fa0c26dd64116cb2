/*
 * Wires the experimental-plan windows into the application. Each plan form type is registered with
 * the window host under its form name. One PlansProgram holds the random source, the PlanContext
 * built over it, and the PlanWindows built from that context. The main window's plans command then
 * runs the plan chain over those windows, with a fresh report from the app state for each run.
 */
#include "plans/ui/plans_install.h"

#include <QStandardPaths>

#include "data/graph_form.h"
#include "plans/plans_chain.h"
#include "plans/ui/plans_windows.h"
#include "shell/app_state.h"
#include "shell/random.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::plans::ui {

namespace {
// Registers under FormT::kName a factory that wraps the form in a new DialogT. The static_cast
// relies on every form the host hands in under that name being a FormT.
template <typename FormT, typename DialogT>
void Reg(shell::ui::QtWindowHost& host) {
  host.Register(FormT::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new DialogT(static_cast<FormT&>(f), parent);
  });
}
}  // namespace

class PlansProgram {
 public:
  PlansProgram(shell::AppState& app, shell::ui::QtWindowHost& host, data::TGraphForm& graph)
      : random(shell::GlobalRandom()),
        ctx{graph, app.prompter(), host, &app.FormNotaRich, random,
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(), true},
        windows(ctx) {}
  // Declared before ctx and windows because members are built in declaration order: random must
  // exist when ctx is initialized from it, and ctx must exist before windows.
  ShellPlanRandom random;
  PlanContext ctx;
  PlanWindows windows;
};

void RegisterPlanWindows(shell::ui::QtWindowHost& host) {
  Reg<TForm_Plan_Exp, PlanExpDialog>(host);
  Reg<TForm_Dic, DicDialog>(host);
  Reg<TForm_DIC_Var, DicVarDialog>(host);
  Reg<TForm_LAT, LatDialog>(host);
}

std::shared_ptr<PlansProgram> InstallPlans(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                           shell::ui::QtWindowHost& host, data::TGraphForm& graph) {
  RegisterPlanWindows(host);
  // The command below captures the raw pointer, not the shared_ptr. The caller must keep the
  // returned object alive for as long as the command can run.
  auto program = std::make_shared<PlansProgram>(app, host, graph);
  PlansProgram* p = program.get();
  mainWindow.SetCommand(shell::ui::MenuCommand::PlanosExperimentais, [p, &app] {
    // Each run of the command asks the app state for a new report through this port.
    PlanChainPorts ports{[&app]() -> shell::Report& { return app.NewRunReport(); }};
    RunPlanChain(p->windows, ports);
  });
  return program;
}

}  // namespace tolmex::plans::ui
