/*
 * Registers one dialog factory per descriptive form with the Qt window host and attaches the
 * descriptive statistics menu command to the main window. InstallDescriptive registers first, then
 * builds a DescriptiveProgram that owns the graph table source and the windows' forms. The menu
 * command holds only a raw pointer to that program, so the returned shared_ptr must be kept for as
 * long as the command can run. A name that is already registered is skipped, so a second call adds
 * nothing.
 */
#include "descriptive/ui/descriptive_install.h"

#include "data/graph_form.h"
#include "data/table_source.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_dialogs.h"
#include "descriptive/ui/frequency_chart.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::descriptive::ui {

namespace {

// Adds a factory under FormT's name unless one is already there. The factory casts the generic
// form to FormT without checking, so the host must only pass it forms registered under that name.
template <typename FormT, typename DialogT>
void Reg(shell::ui::QtWindowHost& host) {
  if (host.IsRegistered(FormT::kName)) return;
  host.Register(FormT::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new DialogT(static_cast<FormT&>(f), parent);
  });
}
}  // namespace

class DescriptiveProgram {
 public:
  // Members are built in declaration order, so source exists before windows receives a reference
  // to it through its ports. Swapping the two members would hand windows an unbuilt source.
  DescriptiveProgram(shell::AppState& app, shell::ui::QtWindowHost& host, data::TGraphForm& graph)
      : source(graph), windows(ProcDescPorts{app.prompter(), host, source, app.FormNotaRich, nullptr}) {}
  data::GraphTableSource source;
  DescriptiveWindows windows;
};

DescriptiveWindows& DescriptiveWindowsOf(DescriptiveProgram& p) { return p.windows; }

void RegisterDescriptiveWindows(shell::ui::QtWindowHost& host, shell::Prompter& prompter) {
  Reg<TDialogodeanal, DialogodeanalDialog>(host);
  Reg<TForm_Est_Desc, EstDescDialog>(host);
  Reg<TProcDesc, ProcDescDialog>(host);
  Reg<TEscolhaVar, EscolhaVarDialog>(host);
  Reg<TObsSel, ObsSelDialog>(host);
  Reg<TPct_opt, PctOptDialog>(host);
  Reg<TDist_Freq, DistFreqDialog>(host);
  // The two chart factories capture this pointer because their windows need the prompter, so the
  // prompter must outlive every factory stored in the host.
  shell::Prompter* p = &prompter;
  if (!host.IsRegistered(THistogramaPol::kName))
    host.Register(THistogramaPol::kName, [p](shell::Form& f, QWidget* parent) -> QDialog* {
      return new HistogramaPolWindow(static_cast<THistogramaPol&>(f), *p, parent);
    });
  if (!host.IsRegistered(TForm_est_Desc_graf::kName))
    host.Register(TForm_est_Desc_graf::kName, [p](shell::Form& f, QWidget* parent) -> QDialog* {
      return new EstDescGrafWindow(static_cast<TForm_est_Desc_graf&>(f), *p, parent);
    });
}

std::shared_ptr<DescriptiveProgram> InstallDescriptive(shell::ui::TTolmex1& mainWindow,
                                                       shell::AppState& app,
                                                       shell::ui::QtWindowHost& host,
                                                       data::TGraphForm& graph) {
  RegisterDescriptiveWindows(host, app.prompter());
  auto program = std::make_shared<DescriptiveProgram>(app, host, graph);
  DescriptiveProgram* p = program.get();
  // Fresh ports are built on each run. Each run asks the app for a new run report through the
  // factory lambda, and the chain works on the forms kept in p->windows.
  mainWindow.SetCommand(shell::ui::MenuCommand::EstatisticasDescritivas, [p, &app, &host] {
    DescriptiveChainPorts ports{app.prompter(), host, app.FormNotaRich,
                                [&app]() -> shell::Report& { return app.NewRunReport(false); }};
    RunDescriptiveChain(p->windows, ports);
  });
  return program;
}

}  // namespace tolmex::descriptive::ui
