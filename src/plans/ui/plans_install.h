#pragma once
// Puts the experimental plans into the program: registers their windows with the window host
// and attaches the "&Planos experimentais" command to the main window.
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

namespace tolmex::plans::ui {

class PlansProgram;

// Creates the plan windows (kept for the whole run) over the data-table window `graph`,
// registers them and enables "&Planos experimentais". The returned object must live as long
// as the main window.
std::shared_ptr<PlansProgram> InstallPlans(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                           shell::ui::QtWindowHost& host, data::TGraphForm& graph);

// Registers the windows of the plan forms (by form name).
void RegisterPlanWindows(shell::ui::QtWindowHost& host);

}  // namespace tolmex::plans::ui
