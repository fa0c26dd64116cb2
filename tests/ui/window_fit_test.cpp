// What a person meets in the running program beyond each dialog's own controls: a report
// shown while a dialog is open comes above it and takes clicks (and stays when the dialog
// closes), dialogs are as wide as their titles, Enter presses the option windows'
// "Finalizar", file dialogs offer a filter and the example tables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextEdit>
#include <QInputDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>

#include "descriptive/descriptive_forms.h"
#include "descriptive/ui/descriptive_dialogs.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/panel_form.h"
#include "shell/ui/main_window.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/panel_dialog.h"
#include "shell/ui/qt_prompter.h"
#include "shell/ui/qt_window_host.h"
#include "shell/ui/window_fit.h"

namespace tolmex::shell::ui {
namespace {

// A small form whose buttons run what the test gives them (show a report, open another
// dialog) and close it.
class ButtonsForm : public PanelForm {
 public:
  ButtonsForm(std::string name, std::string caption) : PanelForm(std::move(name), std::move(caption)) {
    AddButton("Acao", "Ação");
    AddButton("Fechar", "Fechar");
  }
  std::function<void()> action;

 protected:
  void OnButton(std::string_view id) override {
    if (id == "Acao" && action) action();
    if (id == "Fechar") Close();
  }
};

// Qt's rule: a window takes input under a modal dialog when that dialog is among its
// (transient) ancestors.
bool Usable(QWidget& window) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == &window) return true;
  return modal->windowHandle() && window.windowHandle() &&
         modal->windowHandle()->isAncestorOf(window.windowHandle(), QWindow::IncludeTransients);
}

void Press(QtWindowHost& host, const Form& form, const char* id) {
  auto* d = static_cast<PanelDialog*>(host.WindowOf(form));
  ASSERT_NE(d, nullptr);
  static_cast<QPushButton*>(d->Control(id))->click();
}

// The calculators and the descriptive statistics show reports while their dialog stays open:
// the report must not sit blocked behind it, also after an inner dialog closes and an outer
// one is modal again, and it stays on the screen when the dialogs close.
TEST(ReportUnderDialog, ComesAboveTheOpenDialogAndStays) {
  testing::ScriptedPrompter prompter;
  QWidget main;
  main.show();
  QtWindowHost host(prompter, &main);
  AppState app(prompter, host);
  Report& report = app.NewRunReport();
  report.AppendText("linha\r\n");
  ButtonsForm outer("TesteFora", "Escolha"), inner("TesteDentro", "Calculadora");
  RegisterPanel(host, "TesteFora");
  RegisterPanel(host, "TesteDentro");
  bool underInner = false, underOuter = false;
  inner.action = [&] {
    host.ShowReport(report);
    NotaRichWindow* w = host.FindReportWindow(report);
    ASSERT_NE(w, nullptr);
    underInner = w->isVisible() && Usable(*w);
  };
  outer.action = [&] {
    QTimer::singleShot(0, [&] {
      Press(host, inner, "Acao");
      Press(host, inner, "Fechar");
    });
    host.ShowModal(inner);
    NotaRichWindow* w = host.FindReportWindow(report);
    underOuter = w && w->isVisible() && Usable(*w);
  };
  QTimer::singleShot(0, [&] {
    Press(host, outer, "Acao");
    Press(host, outer, "Fechar");
  });
  host.ShowModal(outer);
  EXPECT_TRUE(underInner);
  EXPECT_TRUE(underOuter);
  NotaRichWindow* w = host.FindReportWindow(report);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_NE(w->editor()->toPlainText().indexOf(QStringLiteral("linha")), -1);
  w->hide();
}

// Title bars cut long titles ("Escolha a forma ... utilizar"): each dialog is at least as wide
// as its whole title, including the standard input box.
TEST(DialogTitles, DialogsWidenToTheirWholeTitle) {
  InstallTitleFitting();
  for (const char* caption : {"Escolha a forma que vai utilizar", "Cálculo de Probabilidades",
                              "Escolha o Kernel e o opção de h (smooth parameter)",
                              "Delineamento em Blocos Casualizado - DBC"}) {
    ButtonsForm form("TesteTitulo", caption);
    PanelDialog d(form, nullptr);
    d.show();
    EXPECT_GE(d.width(), TitleBarWidth(d)) << caption;
    d.hide();
  }
  QInputDialog box;
  box.setWindowTitle(QStringLiteral("Tamanho da amostra"));
  box.setLabelText(QStringLiteral("entre com n"));
  box.show();
  EXPECT_GE(box.width(), TitleBarWidth(box));
  box.hide();
}

// Enter in the option windows of the descriptive statistics presses "Finalizar".
TEST(DescriptiveOptions, EnterPressesFinalizar) {
  testing::ScriptedPrompter prompter;
  descriptive::TEscolhaVar escolha;
  descriptive::TObsSel obs;
  descriptive::TPct_opt pct;
  descriptive::TDist_Freq dist(prompter);
  descriptive::ui::EscolhaVarDialog d1(escolha, nullptr);
  descriptive::ui::ObsSelDialog d2(obs, nullptr);
  descriptive::ui::PctOptDialog d3(pct, nullptr);
  descriptive::ui::DistFreqDialog d4(dist, nullptr);
  for (QDialog* d : std::initializer_list<QDialog*>{&d1, &d2, &d3, &d4}) {
    QPushButton* def = nullptr;
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->isDefault()) def = b;
    ASSERT_NE(def, nullptr) << d->windowTitle().toStdString();
    EXPECT_EQ(def->text(), QStringLiteral("Finalizar"));
  }
}

// A save dialog that names no filter still says what it saves; the example tables are found
// in the build tree.
TEST(FileDialogs, FiltersAndExampleTables) {
  FileDialogRequest plan;
  plan.defaultExt = "fdt";
  EXPECT_EQ(DialogFilters(plan), QStringLiteral("Arquivos fdt (*.fdt);;Todos os arquivos (*)"));
  EXPECT_EQ(DialogFilters(FileDialogRequest{}), QStringLiteral("Todos os arquivos (*)"));
  FileDialogRequest table;
  table.filter = "Tabelas do Tolmex (*.fdt)|*.fdt|Todos os arquivos (*.*)|*.*";
  EXPECT_EQ(DialogFilters(table), QtFileFilter(table.filter));
  // A save dialog's default extension follows the filter chosen; none for all files.
  EXPECT_EQ(FilterSuffix(QStringLiteral("Arquivo ODS (LibreOffice) (*.ods)")), QStringLiteral("ods"));
  EXPECT_EQ(FilterSuffix(QStringLiteral("Arquivo Excel (*.xlsx *.xls)")), QStringLiteral("xlsx"));
  EXPECT_EQ(FilterSuffix(QStringLiteral("Todos os arquivos (*.*)")), QString());
  EXPECT_EQ(FilterSuffix(QStringLiteral("Todos os arquivos (*)")), QString());
  const QString examples = ExamplesFolder();
  ASSERT_FALSE(examples.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(examples + QStringLiteral("/dic_feijao.fdt")));
}


// Long work shows a progress window with "Cancelar" (not for quick work); cancelling is
// reported to the work, and the end closes the window.
TEST(Progress, WindowWithCancelar) {
  testing::ScriptedPrompter prompter;
  QtWindowHost host(prompter);
  EXPECT_TRUE(host.Progress("Calculando", 10, 100));
  QProgressDialog* p = host.ProgressWindow();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->labelText(), QStringLiteral("Calculando"));
  EXPECT_EQ(p->value(), 100);  // per mille
  p->cancel();
  EXPECT_FALSE(host.Progress("Calculando", 20, 100));
  EXPECT_TRUE(host.Progress("Calculando", 100, 100));
  EXPECT_EQ(host.ProgressWindow(), nullptr);
  EXPECT_TRUE(host.Progress("Calculando", 1, 100));  // a new piece of work starts afresh
  EXPECT_TRUE(host.Progress("Calculando", 100, 100));
}


// Pictures (scripts/screenshots.sh): the guide window at a page and the bootstrap's progress.
TEST(Screenshots, GuideAndProgress) {
  const char* dir = std::getenv("TOLMEX_SCREENSHOT_DIR");
  if (!dir) GTEST_SKIP() << "TOLMEX_SCREENSHOT_DIR not set";
  testing::ScriptedPrompter prompter;
  ASSERT_FALSE(OpenUserGuide(prompter, "bootstrap.html").isEmpty());
  QWidget* guide = GuideWindow()->window();
  QApplication::processEvents();
  EXPECT_LE(guide->width(), 1366);
  EXPECT_LE(guide->height(), 768);
  EXPECT_TRUE(guide->grab().save(QString::fromLocal8Bit(dir) + "/guia_do_usuario.png"));
  guide->close();
  QtWindowHost host(prompter);
  host.Progress("Calculando as reamostragens de bootstrap...", 1, 100);
  host.ProgressWindow()->show();
  host.Progress("Calculando as reamostragens de bootstrap...", 40, 100);
  QApplication::processEvents();
  EXPECT_TRUE(host.ProgressWindow()->grab().save(QString::fromLocal8Bit(dir) + "/progresso_bootstrap.png"));
  host.Progress("", 100, 100);
}

}  // namespace
}  // namespace tolmex::shell::ui
