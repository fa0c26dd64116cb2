#pragma once
// Puts the bootstrap comparisons into the program: the window "Comparações múltiplas via
// bootstrap" registered and created at start-up, and the main menu's "Comparações
// múltiplas (bootstrap)" attached.
#include <memory>

namespace tolmex::shell {
class AppState;
}
namespace tolmex::shell::ui {
class QtWindowHost;
class TTolmex1;
}  // namespace tolmex::shell::ui
namespace tolmex::data {
class TGraphForm;
}

namespace tolmex::bootstrap::ui {

class BootstrapProgram;

// The returned object must live as long as the main window.
std::shared_ptr<BootstrapProgram> InstallBootstrap(shell::ui::TTolmex1& mainWindow,
                                                   shell::AppState& app,
                                                   shell::ui::QtWindowHost& host,
                                                   data::TGraphForm& graph);

}  // namespace tolmex::bootstrap::ui
