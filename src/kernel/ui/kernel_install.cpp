/*
 * Builds the kernel program (its data source over the graph form and its windows). It registers a
 * dialog factory for each of the three form names with the window host and binds the kernel menu
 * command to RunKernelChain.
 */
#include "kernel/ui/kernel_install.h"

#include "data/table_source.h"
#include "kernel/kernel_chain.h"
#include "kernel/ui/kernel_windows.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::kernel::ui {

class KernelProgram {
 public:
  KernelProgram(shell::AppState& app, shell::ui::QtWindowHost& host, data::TGraphForm& graph)
      : source(graph), windows(source, app.prompter(), host, app.FormNotaRich) {}
  data::GraphTableSource source;
  KernelWindows windows;
};

std::shared_ptr<KernelProgram> InstallKernel(shell::ui::TTolmex1& mainWindow, shell::AppState& app,
                                             shell::ui::QtWindowHost& host, data::TGraphForm& graph) {
  auto program = std::make_shared<KernelProgram>(app, host, graph);
  // The lambdas hold this raw pointer, which stays valid only while the returned shared_ptr is
  // kept.
  KernelProgram* p = program.get();
  shell::Prompter* prompter = &app.prompter();
  host.Register(TKern_form1::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new KernForm1Dialog(static_cast<TKern_form1&>(f), parent);
  });
  host.Register(TH_K_F::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new HKFDialog(static_cast<TH_K_F&>(f), parent);
  });
  // Only the plot window needs the shared state and the prompter, so only its factory captures
  // them.
  host.Register(TKern_densit::kName, [p, prompter](shell::Form& f, QWidget* parent) -> QDialog* {
    return new KernDensitWindow(static_cast<TKern_densit&>(f), p->windows.state, *prompter, parent);
  });
  mainWindow.SetCommand(shell::ui::MenuCommand::EstimadorKernel,
                        [p, &host] { RunKernelChain(p->windows, host); });
  return program;
}

}  // namespace tolmex::kernel::ui
