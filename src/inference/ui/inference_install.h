#pragma once
// Attaches "E&stimação" and "&Testes de hipóteses" to the main window and registers their
// windows.
#include <memory>

namespace tolmex::shell {
class AppState;
namespace ui {
class QtWindowHost;
class TTolmex1;
}  // namespace ui
}  // namespace tolmex::shell

namespace tolmex::data {
class TGraphForm;
}

namespace tolmex::inference::ui {

class InferenceProgram;

void RegisterInferenceWindows(shell::ui::QtWindowHost& host);

std::shared_ptr<InferenceProgram> InstallInference(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                                   shell::ui::QtWindowHost& host, data::TGraphForm& graph);

}  // namespace tolmex::inference::ui
