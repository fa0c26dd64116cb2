/*
 * Registers one panel per calculator window name with the host, builds the seven windows once and
 * binds the main-window command to RunCalculatorsChain.
 */
#include "calculators/ui/calculators_install.h"

#include "calculators/calculator_forms.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/panel_dialog.h"

namespace tolmex::calculators::ui {

void RegisterCalculatorWindows(shell::ui::QtWindowHost& host) {
  for (const char* name : {TForm_Calc_Prb::kName, TForm_Dist_Bin::kName, TForm_Dist_Poi::kName,
                           TForm_Calc_Prob4::kName, TForm_Calc_t::kName, TForm_Calc_Qui::kName,
                           TForm_Calc_F::kName})
    shell::ui::RegisterPanel(host, name);
}

std::shared_ptr<CalculatorWindows> InstallCalculators(shell::ui::TTolmex1& mainWindow,
                                                      shell::AppState& app,
                                                      shell::ui::QtWindowHost& host) {
  RegisterCalculatorWindows(host);
  auto windows = std::make_shared<CalculatorWindows>(app);
  CalculatorWindows* w = windows.get();
  // The command keeps a raw pointer into the windows and a reference to app, so the returned
  // shared_ptr and app must outlive the command.
  mainWindow.SetCommand(shell::ui::MenuCommand::CalculoProbabilidade,
                        [w, &app] { RunCalculatorsChain(*w, app); });
  return windows;
}

}  // namespace tolmex::calculators::ui
