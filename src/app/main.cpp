// Tolmex: the GUI entry. Creates the main window first, then every other window once, and
// runs the event loop until the main window closes.
#include <QApplication>
#include <clocale>
#include <cstdio>

#include "anova/ui/anova_install.h"
#include "calculators/ui/calculators_install.h"
#include "inference/ui/inference_install.h"
#include "bootstrap/ui/bootstrap_install.h"
#include "data/graph_form.h"
#include "data/ui/data_install.h"
#include "plans/ui/plans_install.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_install.h"
#include "normality/ui/normality_install.h"
#include "kernel/ui/kernel_install.h"
#include "regression/ui/regression_install.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/qt_prompter.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex::shell;

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  // Qt sets the C locale from the environment; the core parses and prints numbers itself
  // and must always see "." in the C library.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Tolmex"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tolmex"));
  QApplication::setApplicationVersion(QStringLiteral(TOLMEX_VERSION));
  // Qt's own dialogs (file, colour, font, printing) and buttons in Portuguese.
  ui::InstallQtPortuguese();
  // The main window is closed explicitly; report windows left open do not keep the program.
  QApplication::setQuitOnLastWindowClosed(false);

  ui::QtPrompter prompter;
  ui::QtWindowHost host(prompter);
  AppState app(prompter, host);

  ui::TTolmex1 mainWindow(app, host);
  prompter = ui::QtPrompter(&mainWindow);
  host.SetParent(&mainWindow);

  // The other windows, created once. The main report first.
  host.ReportWindow(app.FormNotaRich);

  // Menu commands of the subsystems are attached here, e.g.
  //   mainWindow.SetCommand(ui::MenuCommand::Anava, [&] { ... });
  // The data-table window holds the one table the procedures read.
  tolmex::data::TGraphForm graphForm(prompter, host);
  tolmex::data::ui::InstallDataWindows(mainWindow, app, host, graphForm);
  const auto anova = tolmex::anova::ui::InstallAnova(mainWindow, app, host, graphForm);
  const auto calculators = tolmex::calculators::ui::InstallCalculators(mainWindow, app, host);
  const auto inference = tolmex::inference::ui::InstallInference(mainWindow, app, host, graphForm);
  const auto plans = tolmex::plans::ui::InstallPlans(mainWindow, app, host, graphForm);
  const auto descriptive =
      tolmex::descriptive::ui::InstallDescriptive(mainWindow, app, host, graphForm);
  const auto normality = tolmex::normality::ui::InstallNormality(mainWindow, app, host, graphForm);
  tolmex::descriptive::ui::DescriptiveWindowsOf(*descriptive)
      .proc.SetTestsPort(&tolmex::normality::ui::SampleTests(*normality));
  const auto kernel = tolmex::kernel::ui::InstallKernel(mainWindow, app, host, graphForm);
  const auto regression = tolmex::regression::ui::InstallRegression(mainWindow, app, host, graphForm);
  const auto bootstrap = tolmex::bootstrap::ui::InstallBootstrap(mainWindow, app, host, graphForm);

  // For the test of the assembled program: the menu's state after start-up, then the end.
  if (qEnvironmentVariableIsSet("TOLMEX_PRINT_MENU")) {
    for (const QString& line : mainWindow.MenuState()) std::printf("%s\n", qPrintable(line));
    return 0;
  }
  mainWindow.show();
  const int rc = QApplication::exec();
  ui::NotaRichWindow::SetShuttingDown(true);
  return rc;
}
