/*
 * Wires the bootstrap window into the program at start-up. A factory that builds an MCPWindow for
 * the form named TMCPMain is registered with the Qt host, and one BootstrapProgram holding the
 * table source and the form is created. The form's window is then created and the main menu's
 * command is bound to the modal chain. GraphFonte forwards the table calls to a GraphTableSource
 * built on the graph form, and answers "&Alterar" by showing that graph form modally.
 */
#include "bootstrap/ui/bootstrap_install.h"

#include "bootstrap/mcp_form.h"
#include "bootstrap/ui/mcp_window.h"
#include "data/graph_form.h"
#include "data/table_source.h"
#include "shell/app_state.h"
#include "shell/random.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::bootstrap::ui {

namespace {
// The program's data table and its window, as the bootstrap window sees them.
class GraphFonte : public FonteTabela {
 public:
  GraphFonte(data::TGraphForm& g, shell::WindowHost& host) : g_(g), source_(g), host_(host) {}
  data::DataTable& Table() override { return source_.Table(); }
  void LoadTable() override { source_.LoadTable(); }
  void CloseTable() override { source_.CloseTable(); }
  std::string FileName() const override { return source_.FileName(); }
  // Editing is the graph form itself, shown modally through the same host that shows the bootstrap
  // window.
  void EditTable() override { host_.ShowModal(g_); }

 private:
  data::TGraphForm& g_;
  data::GraphTableSource source_;
  shell::WindowHost& host_;
};
}  // namespace

class BootstrapProgram {
 public:
  BootstrapProgram(shell::AppState& app, shell::ui::QtWindowHost& host, data::TGraphForm& graph)
      : fonte(graph, host),
        form(fonte, app.prompter(), host, app.FormNotaRich, shell::GlobalRandom()) {}
  // Declared before form, so it is built first; form's constructor takes it by reference.
  GraphFonte fonte;
  TMCPMain form;
};

std::shared_ptr<BootstrapProgram> InstallBootstrap(shell::ui::TTolmex1& mainWindow,
                                                   shell::AppState& app,
                                                   shell::ui::QtWindowHost& host,
                                                   data::TGraphForm& graph) {
  host.Register(TMCPMain::kName, [](shell::Form& f, QWidget* parent) -> QDialog* {
    return new MCPWindow(static_cast<TMCPMain&>(f), parent);
  });
  auto program = std::make_shared<BootstrapProgram>(app, host, graph);
  host.CreateWindow(program->form);
  // The menu command captures this raw pointer, not the shared_ptr, so the returned object must
  // outlive the command or the lambda dangles.
  BootstrapProgram* p = program.get();
  mainWindow.SetCommand(shell::ui::MenuCommand::ComparacoesMultiplas,
                        [p, &host] { RunBootstrapChain(p->form, host, p->fonte); });
  return program;
}

}  // namespace tolmex::bootstrap::ui
