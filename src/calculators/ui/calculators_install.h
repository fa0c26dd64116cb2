#pragma once
// Attaches "&Cálculo de probabilidade" to the main window and registers the calculators'
// windows.
#include <memory>

namespace tolmex::shell {
class AppState;
namespace ui {
class QtWindowHost;
class TTolmex1;
}  // namespace ui
}  // namespace tolmex::shell

namespace tolmex::calculators {
struct CalculatorWindows;
}

namespace tolmex::calculators::ui {

void RegisterCalculatorWindows(shell::ui::QtWindowHost& host);

std::shared_ptr<CalculatorWindows> InstallCalculators(shell::ui::TTolmex1& mainWindow,
                                                      shell::AppState& app,
                                                      shell::ui::QtWindowHost& host);

}  // namespace tolmex::calculators::ui
