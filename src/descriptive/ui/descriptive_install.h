#pragma once
// Registers the descriptive procedure's windows with the GUI's WindowHost and attaches the
// "&Estatísticas descritivas" command to the main window.
#include <memory>

namespace tolmex::data {
class TGraphForm;
}
namespace tolmex::shell {
class AppState;
class Prompter;
namespace ui {
class TTolmex1;
class QtWindowHost;
}  // namespace ui
}  // namespace tolmex::shell

namespace tolmex::descriptive {
class SampleTestsPort;
struct DescriptiveWindows;
}

namespace tolmex::descriptive::ui {

class DescriptiveProgram;

void RegisterDescriptiveWindows(shell::ui::QtWindowHost& host, shell::Prompter& prompter);

// Keeps the windows' forms for the program's lifetime (hold the returned pointer). The
// tests on a sample join through DescriptiveWindowsOf(...).proc.SetTestsPort.
std::shared_ptr<DescriptiveProgram> InstallDescriptive(shell::ui::TTolmex1& mainWindow,
                                                       shell::AppState& app,
                                                       shell::ui::QtWindowHost& host,
                                                       data::TGraphForm& graph);
DescriptiveWindows& DescriptiveWindowsOf(DescriptiveProgram& program);

}  // namespace tolmex::descriptive::ui
