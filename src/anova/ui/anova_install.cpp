/*
 * Wires the analysis-of-variance windows into the Qt shell. Each form type gets a dialog factory
 * in the window host, and one AnovaProgram owns the table source, the set-up windows and the
 * contrast form. InstallAnova registers the factories, builds the program, attaches help to two
 * forms and binds the Anava menu command to a run of the analysis chain. The caller must keep the
 * returned pointer alive, because the menu command holds only a raw pointer into it.
 */
#include "anova/ui/anova_install.h"

#include "anova/levels/contrast_form.h"
#include "anova/ui/anova_windows.h"
#include "anova/ui/contrast_dialog.h"
#include "data/graph_form.h"
#include "data/table_source.h"
#include "shell/app_state.h"
#include "anova/anova_chain.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::anova::ui {

namespace {
// The factory casts the generic form to FormT, so it relies on the host passing it only forms
// registered under FormT::kName.
template <typename FormT, typename DialogT>
void Reg(shell::ui::QtWindowHost& host) {
  host.Register(FormT::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new DialogT(static_cast<FormT&>(f), parent);
  });
}

}  // namespace

class AnovaProgram {
 public:
  // Members are built in declaration order, so source exists before windows takes it and cont
  // exists before contPort takes it.
  AnovaProgram(shell::AppState& app, shell::ui::QtWindowHost& host, data::TGraphForm& graph)
      : source(graph), windows(source, app.prompter(), host), cont(app.prompter()), contPort(cont, host) {}
  data::GraphTableSource source;
  anova::AnovaWindows windows;
  levels::TCont cont;
  levels::TContPort contPort;
};

void RegisterAnovaWindows(shell::ui::QtWindowHost& host) {
  Reg<TForm_modelo, ModelDialog>(host);
  Reg<TForm_Opcoes_ANAVA, OptionsDialog>(host);
  Reg<TForm_Opcao_FV, OptionDialog>(host);
  Reg<TForm_VarComp, VarCompDialog>(host);
  Reg<TForm_Reg_OP_Fv, RegModelDialog>(host);
  Reg<TForm_Variaveis, ResponsesDialog>(host);
  Reg<TForm_Transf, TransfDialog>(host);
  Reg<TForm_Opcao_Transf, TransfOptionDialog>(host);
  // If "TCont" is already registered, its existing factory stays in place.
  if (!host.IsRegistered("TCont"))
    host.Register("TCont", [](shell::Form& f, QWidget* parent) -> QDialog* {
      return new ContrastDialog(static_cast<levels::TCont&>(f), parent);
    });
}

std::shared_ptr<AnovaProgram> InstallAnova(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                           shell::ui::QtWindowHost& host, data::TGraphForm& graph) {
  RegisterAnovaWindows(host);
  auto program = std::make_shared<AnovaProgram>(app, host, graph);
  // "Ajuda" opens the guide's page of the dialog.
  auto openHelp = [&app](const std::string& page) { shell::ui::OpenUserGuide(app.prompter(), page); };
  program->windows.modelo.SetHelpOpener(openHelp);
  program->windows.opcoes.SetHelpOpener(openHelp);
  AnovaProgram* p = program.get();
  // Each Anava command builds fresh ports, and each call of the report lambda asks the app for a
  // new run report.
  mainWindow.SetCommand(shell::ui::MenuCommand::Anava, [p, &app, &host] {
    anova::AnovaChainPorts ports{app.prompter(), host, p->source, app.FormNotaRich,
                                  [&app]() -> shell::Report& { return app.NewRunReport(); },
                                  &p->contPort};
    anova::RunAnovaChain(p->windows, ports);
  });
  return program;
}

}  // namespace tolmex::anova::ui
