#pragma once
// Puts the kernel estimate into the program: registers its windows with the window host and
// attaches "Estimador kernel de densidades" to the main window.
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

namespace tolmex::kernel::ui {

class KernelProgram;

// The returned object must live as long as the main window.
std::shared_ptr<KernelProgram> InstallKernel(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                             shell::ui::QtWindowHost& host, data::TGraphForm& graph);

}  // namespace tolmex::kernel::ui
