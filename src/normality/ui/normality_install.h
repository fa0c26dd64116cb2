#pragma once
// Puts the Shapiro-Wilk commands into the program: registers TSW01's window and enables the
// three items of the "Shapiro &Wilk" submenu.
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

namespace tolmex::normality::ui {

class NormalityProgram;

// The returned object holds TSW01 (kept for the whole run) and must live as long as the main
// window.
std::shared_ptr<NormalityProgram> InstallNormality(shell::ui::TTolmex1& mainWindow,
                                                   shell::AppState& app,
                                                   shell::ui::QtWindowHost& host,
                                                   data::TGraphForm& graph);

// Registers the windows of the normality forms (by form name).
void RegisterNormalityWindows(shell::ui::QtWindowHost& host);

}  // namespace tolmex::normality::ui
