/*
 * Registers each inference window name with the Qt host. Ties the Estimação and Testes de
 * hipóteses menu commands to the estimation and hypothesis chains, which run over one shared set
 * of windows.
 */
#include "inference/ui/inference_install.h"

#include "data/graph_form.h"
#include "data/table_source.h"
#include "inference/inference_chain.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/panel_dialog.h"

namespace tolmex::inference::ui {


class InferenceProgram {
 public:
  // source is declared before windows, so it is built first and windows receives an initialized
  // table source.
  InferenceProgram(shell::AppState& app, data::TGraphForm& graph) : source(graph), windows(app, source) {}
  data::GraphTableSource source;
  InferenceWindows windows;
};

void RegisterInferenceWindows(shell::ui::QtWindowHost& host) {
  for (const char* name : {TForm_Est_Par1::kName, TForm_est_par2::kName, TForm_Est_Par4::kName,
                           TForm_Est_Desc1::kName, TForm_Sel_VarClass::kName, TForm_Teste_Hipo1::kName,
                           TForm_Teste_Hipo2::kName})
    shell::ui::RegisterPanel(host, name);
}

std::shared_ptr<InferenceProgram> InstallInference(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                                   shell::ui::QtWindowHost& host, data::TGraphForm& graph) {
  RegisterInferenceWindows(host);
  auto program = std::make_shared<InferenceProgram>(app, graph);
  InferenceProgram* p = program.get();
  // The commands hold only a raw pointer, so they rely on the caller keeping the returned
  // shared_ptr alive.
  mainWindow.SetCommand(shell::ui::MenuCommand::Estimacao, [p, &app] { RunEstimationChain(p->windows, app); });
  mainWindow.SetCommand(shell::ui::MenuCommand::TestesHipoteses,
                        [p, &app] { RunHypothesisChain(p->windows, app); });
  return program;
}

}  // namespace tolmex::inference::ui
