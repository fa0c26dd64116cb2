#pragma once
// Puts the regression commands into the program: registers their windows with the window
// host and attaches "&Regressão linear" and "Se&leção de modelos" to the main window.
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

namespace tolmex::regression::ui {

class RegressionProgram;

// Creates the regression windows (kept for the whole run) over the data-table window
// `graph`, registers them and enables both commands. The returned object must live as long
// as the main window.
std::shared_ptr<RegressionProgram> InstallRegression(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                                     shell::ui::QtWindowHost& host, data::TGraphForm& graph);

// Registers the windows of the regression forms (by form name).
void RegisterRegressionWindows(shell::ui::QtWindowHost& host);

}  // namespace tolmex::regression::ui
