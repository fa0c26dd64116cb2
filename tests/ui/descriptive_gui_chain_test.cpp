// The typed-sample road through the real windows: the menu command, the source choice, the
// typed-sample window (Enter and "Finalizar"), the run report and the frequency chart, each
// modal window driven by the person's clicks and closed by its own button.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "data/graph_form.h"
#include "descriptive/descriptive_chain.h"
#include "descriptive/ui/descriptive_install.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex;

namespace {

// Returns the first push button below w whose text matches exactly, ampersand included, or
// nullptr. Callers use the result directly.
QPushButton* ButtonOf(QWidget* w, const QString& text) {
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Waits for the modal window captioned `title`, then runs `act` on it.
void WhenModal(const QString& title, std::function<void(QWidget*)> act, std::vector<QString>& seen) {
  // The timer polls every 20 ms because each modal window is opened inside a blocking exec call
  // and only exists once that call's nested event loop is running.
  auto* timer = new QTimer;
  // seen is captured by reference, so the vector must outlive every watcher, and each test keeps
  // it alive until trigger returns.
  QObject::connect(timer, &QTimer::timeout, [timer, title, act, &seen] {
    QWidget* w = QApplication::activeModalWidget();
    // A tick that finds no modal window, a window with another title, or a window not yet visible
    // does nothing and waits for the next tick.
    if (!w || w->windowTitle() != title || !w->isVisible()) return;
    // The timer is stopped before act runs. act usually clicks a button that opens the next modal
    // window and blocks, and a timer still running would fire act again from inside that nested
    // loop.
    timer->stop();
    // The timer has no parent, so deleteLater is what frees it once control returns to an event
    // loop.
    timer->deleteLater();
    // Titles are recorded in the order the windows were handled, which the tests compare with the
    // expected road.
    seen.push_back(title);
    act(w);
  });
  timer->start(20);
}

}  // namespace

TEST(DescriptiveGuiChain, TypedSampleThroughTheWindows) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  auto program = descriptive::ui::InstallDescriptive(mainWindow, app, host, graph);
  mainWindow.show();

  std::vector<QString> seen;
  // Each watcher is registered before the click that opens its window, because that click does not
  // return until the window it opens is closed. This is why the watchers nest.
  WhenModal(QStringLiteral("Escolha a forma que vai utilizar"), [&](QWidget* w) {
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
      if (r->text() == QStringLiteral("Digitar os dados")) r->click();
    WhenModal(QStringLiteral("Estatísticas Descritivas"), [&](QWidget* e) {
      QLineEdit* edit = e->findChild<QLineEdit*>();
      // Each value is typed and entered with Return as the person would, so the typed-sample
      // window receives 2, 4, 4 and 6.
      for (const char* v : {"2", "4", "4", "6"}) {
        edit->setText(QString::fromUtf8(v));
        QTest::keyClick(edit, Qt::Key_Return);
      }
      // Finalizar opens the frequency chart, so the chart's watcher is set up just before that
      // click. Sair then closes the chart and lets the click return.
      WhenModal(QStringLiteral("Estatística descritiva"), [&](QWidget* chart) {
        ButtonOf(chart, QStringLiteral("Sair"))->click();
      }, seen);
      ButtonOf(e, QStringLiteral("Finalizar"))->click();
    }, seen);
    ButtonOf(w, QStringLiteral("Ok"))->click();
  }, seen);
  // Runs once after 20 seconds from inside whatever modal loop is active then. If the chain has
  // already finished, no modal window is active and nothing happens.
  QTimer::singleShot(20000, [] {
    // A window nobody closed would hang the test: close it and let the test fail.
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  // trigger runs the command synchronously and returns only after the source choice and every
  // window opened from it have been closed by the watchers.
  mainWindow.Action(shell::ui::MenuCommand::EstatisticasDescritivas)->trigger();

  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Escolha a forma que vai utilizar"),
                                        QStringLiteral("Estatísticas Descritivas"),
                                        QStringLiteral("Estatística descritiva")}));
  ASSERT_FALSE(app.RunReports().empty());
  const shell::Report& run = *app.RunReports().back();
  EXPECT_EQ(run.caption, "Relatórios em RTF1");
  // The median line is matched with its exact padding, six decimals and the report's CR LF ending,
  // and a failure prints the whole report.
  EXPECT_NE(run.Text().find("Mediana:                        5.333333\r\n"), std::string::npos) << run.Text();
  // The run's output goes to RunReports, so the notes window must still be empty.
  EXPECT_TRUE(app.FormNotaRich.Text().empty());
}

TEST(DescriptiveGuiChain, TablePathThroughTheWindows) {
  tolmex::testing::ScriptedPrompter prompter;
  const char* src = std::getenv("TOLMEX_SOURCE_DIR");
  const std::string example = std::string(src ? src : ".") + "/examples/dic_feijao.fdt";
  // Queued before any window exists. It is used when Abrir arquivo is clicked in the table window
  // and gives the dic_feijao example with filter index 1.
  prompter.ExpectOpenFile(shell::FileDialogResult{example, 1});
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  auto program = descriptive::ui::InstallDescriptive(mainWindow, app, host, graph);
  // A reference into the installed program's windows, used after the run to read the table
  // window's reports.
  auto& w = descriptive::ui::DescriptiveWindowsOf(*program);
  mainWindow.show();

  std::vector<QString> seen;
  WhenModal(QStringLiteral("Escolha a forma que vai utilizar"), [&](QWidget* d) {
    // No radio button is clicked in the source choice, so Ok alone leads to the table window.
    WhenModal(QStringLiteral("Estatísticas descritivas"), [&](QWidget* p) {
      ButtonOf(p, QStringLiteral("Abrir arquivo"))->click();
      auto* list = p->findChild<QListWidget*>();
      // The list is filled from the example's fields: four entries are expected, and the third
      // one, at index 2, is Prod.
      ASSERT_EQ(list->count(), 4);
      list->item(2)->setSelected(true);  // Prod
      // Ticking Percentis opens the percentile options modally, so this watcher must exist before
      // the click below.
      WhenModal(QStringLiteral("Opções do método de percentis"), [&](QWidget* pct) {
        for (QRadioButton* r : pct->findChildren<QRadioButton*>())
          if (r->text().startsWith(QStringLiteral("Método 3"))) r->click();
        ButtonOf(pct, QStringLiteral("Finalizar"))->click();
      }, seen);
      for (QCheckBox* c : p->findChildren<QCheckBox*>())
        if (c->text() == QStringLiteral("Percentis")) c->click();
      ButtonOf(p, QStringLiteral("Analisar"))->click();
      // The table window stays open after Analisar. A zero-delay timer owned by p closes it once
      // control is back in its event loop, which ends its exec and lets the click on Ok return.
      QTimer::singleShot(0, p, [p] { p->close(); });
    }, seen);
    ButtonOf(d, QStringLiteral("Ok"))->click();
  }, seen);
  QTimer::singleShot(20000, [] {
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  mainWindow.Action(shell::ui::MenuCommand::EstatisticasDescritivas)->trigger();

  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Escolha a forma que vai utilizar"),
                                        QStringLiteral("Estatísticas descritivas"),
                                        QStringLiteral("Opções do método de percentis")}));
  ASSERT_EQ(w.proc.Reports().size(), 1u);
  const shell::Report& r = *w.proc.Reports().front();
  EXPECT_EQ(r.caption, "Relatórios em RTF1");
  // rfind with position 0 only matches at the start, so this checks that the report begins with
  // the analysed-variable line.
  EXPECT_EQ(r.Text().rfind("Variável  analisada Prod\r\n", 0), 0u);
  EXPECT_NE(r.Text().find("Método 3\r\n"), std::string::npos);
  EXPECT_TRUE(app.RunReports().back()->Text().empty());  // the command's own report stays empty
  prompter.VerifyDone();
}
