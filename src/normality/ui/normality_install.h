#pragma once
// Puts the Shapiro-Wilk commands into the program: registers the windows of TSW01 and
// TTestMu_Mu0 and enables the three items of the "Shapiro &Wilk" submenu.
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

namespace tolmex::descriptive {
class SampleTestsPort;
}

namespace tolmex::normality::ui {

class NormalityProgram;

// The normality tests and the tests on the mean for the descriptive window
// (TProcDesc::SetTestsPort); TTestMu_Mu0 is shown through the program's window host.
descriptive::SampleTestsPort& SampleTests(NormalityProgram& program);

// The returned object holds TSW01 (kept for the whole run) and must live as long as the main
// window.
std::shared_ptr<NormalityProgram> InstallNormality(shell::ui::TTolmex1& mainWindow,
                                                   shell::AppState& app,
                                                   shell::ui::QtWindowHost& host,
                                                   data::TGraphForm& graph);

// Registers the windows of the normality forms (by form name).
void RegisterNormalityWindows(shell::ui::QtWindowHost& host);

}  // namespace tolmex::normality::ui
