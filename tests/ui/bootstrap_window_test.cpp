// The bootstrap window in the program: the menu item enabled by the install, the window
// created at start-up, and its controls driving the form (the panel, the menu, a click on
// the background, the choices that show and hide the option groups).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "bootstrap/mcp_form.h"
#include "bootstrap/ui/bootstrap_install.h"
#include "bootstrap/ui/mcp_window.h"
#include "data/graph_form.h"
#include "data/ui/data_install.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/ui/main_window.h"
#include "shell/ui/qt_window_host.h"

using namespace tolmex;

namespace {

// This is an in-memory table source. Its fields are set once, and each LoadTable opens the table
// and appends six rows. Y = i*1.5 + i%2 gives 0, 2.5, 3, 5.5, 6 and 8.5 for classes A, A, B, B, C
// and C. The edits field counts calls to EditTable.
class Fonte : public bootstrap::FonteTabela {
 public:
  Fonte() {
    t.SetFields({{"T", data::FieldType::ftString, 10}, {"Y", data::FieldType::ftFloat, 0}});
  }
  data::DataTable& Table() override { return t; }
  void LoadTable() override {
    t.Open();
    const char* cls[] = {"A", "A", "B", "B", "C", "C"};
    for (int i = 0; i < 6; ++i) {
      const int r = t.AppendRow();
      t.SetString(r, 0, cls[i]);
      t.SetFloat(r, 1, i * 1.5 + (i % 2));
    }
  }
  void CloseTable() override { t.Close(); }
  std::string FileName() const override { return "t.fdt"; }
  void EditTable() override { ++edits; }
  data::DataTable t;
  int edits = 0;
};

// Returns the first child of type W whose text equals the given text, or nullptr.
template <typename W>
W* Find(QWidget& w, const QString& text) {
  for (W* c : w.findChildren<W*>())
    if (c->text() == text) return c;
  return nullptr;
}

}  // namespace

TEST(BootstrapInstall, MenuCommandShowsTheWindowThenClosesTheTable) {
  tolmex::testing::ScriptedPrompter prompter;
  shell::ui::QtWindowHost host(prompter);
  shell::AppState app(prompter, host);
  shell::ui::TTolmex1 mainWindow(app, host);
  host.SetParent(&mainWindow);
  data::TGraphForm graph(prompter, host);
  data::ui::InstallDataWindows(mainWindow, app, host, graph);
  // InstallBootstrap receives the same graph form whose Table1 the menu command later reads and
  // closes.
  const auto program = bootstrap::ui::InstallBootstrap(mainWindow, app, host, graph);
  QAction* item = mainWindow.Action(shell::ui::MenuCommand::ComparacoesMultiplas);
  EXPECT_TRUE(item->isEnabled());

  // The command shows the window modally with the open table's columns, then closes the table.
  graph.Table1.SetFields({{"T", data::FieldType::ftString, 10}, {"Y", data::FieldType::ftFloat, 0}});
  graph.Table1.Open();
  graph.Table1.AppendRow();
  QString titulo;
  int colunas = -1;
  // trigger() does not return until the modal window closes. The zero-delay timer therefore runs
  // inside that window's event loop: it reads the title and column count, then rejects the window,
  // which ends the loop.
  QTimer::singleShot(0, [&] {
    auto* w = qobject_cast<bootstrap::ui::MCPWindow*>(QApplication::activeModalWidget());
    // If the active modal widget is not an MCPWindow, titulo stays empty and colunas stays -1, so
    // the expectations below fail.
    if (!w) return;
    titulo = w->windowTitle();
    colunas = w->findChild<QListWidget*>()->count();
    w->reject();
  });
  item->trigger();
  EXPECT_EQ(titulo, QStringLiteral("Comparações múltiplas via bootstrap"));
  EXPECT_EQ(colunas, 2);
  // After the window is rejected, the command closes the open table.
  EXPECT_FALSE(graph.Table1.Active());
}

TEST(MCPWindow, ControlsDriveTheForm) {
  Fonte fonte;
  tolmex::testing::ScriptedPrompter prompter;
  tolmex::testing::ScriptedWindowHost host;
  shell::Report report;
  shell::Random rnd;
  bootstrap::TMCPMain form(fonte, prompter, host, report, rnd);
  // Seed 1 keeps the resampling reproducible between runs.
  form.FixSeed(1);
  bootstrap::ui::MCPWindow w(form, nullptr);
  w.show();
  // Waits until the window is mapped, so the visibility checks and the later mouse click at window
  // coordinates act on a real window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  QGroupBox* mcpOpt = nullptr;
  for (QGroupBox* g : w.findChildren<QGroupBox*>())
    if (g->title() == QStringLiteral("Opções das comparações múltiplas")) mcpOpt = g;
  ASSERT_NE(mcpOpt, nullptr);
  // The option group is hidden in the starting mode and appears only after "Comparações múltiplas"
  // is chosen.
  EXPECT_FALSE(mcpOpt->isVisible());
  Find<QRadioButton>(w, QStringLiteral("Comparações múltiplas"))->click();
  EXPECT_TRUE(mcpOpt->isVisible());
  Find<QRadioButton>(w, QStringLiteral("Scott - knott"))->click();

  // "Arquivo" loads through fonte.LoadTable, which fills Variaveis with the column names T and Y.
  Find<QPushButton>(w, QStringLiteral("Arquivo"))->click();
  EXPECT_EQ(form.Variaveis, (std::vector<std::string>{"T", "Y"}));
  auto* lista = w.findChild<QListWidget*>();
  ASSERT_NE(lista, nullptr);
  lista->setCurrentRow(1);  // the response Y
  auto edits = w.findChildren<QLineEdit*>();
  // The test relies on the second line edit being the resample count.
  ASSERT_GE(edits.size(), 3);
  edits[1]->setText(QStringLiteral("123"));  // the number of resamples

  // The panel, then a click on the background: two runs, each shown modally.
  QPushButton* panel = Find<QPushButton>(w, QStringLiteral("Analisar"));
  ASSERT_NE(panel, nullptr);
  panel->click();
  // Each run hands its report to host.modalReports. The panel run makes the count 1, and the
  // background click makes it 2.
  ASSERT_EQ(host.modalReports.size(), 1u);
  EXPECT_EQ(form.procedimento, bootstrap::Procedimento::ScottKnott);
  EXPECT_EQ(form.nsimboot, "123");
  EXPECT_NE(report.Text().find("Número de reamostragem de bootstrap: 123"), std::string::npos);
  // The click lands at the horizontal middle, 3 pixels above the bottom edge, which the test
  // treats as window background outside any control.
  QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(w.width() / 2, w.height() - 3));
  EXPECT_EQ(host.modalReports.size(), 2u);

  // "&Arquivo" > "&Alterar" and "&Sair".
  QMenuBar* bar = w.findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QAction* alterar = nullptr;
  QAction* sair = nullptr;
  // Walks each top-level action that has a submenu. For each text, the last match found wins.
  for (QAction* a : bar->actions())
    if (a->menu())
      for (QAction* s : a->menu()->actions()) {
        if (s->text() == QStringLiteral("&Alterar")) alterar = s;
        if (s->text() == QStringLiteral("&Sair")) sair = s;
      }
  ASSERT_NE(alterar, nullptr);
  // "&Alterar" calls fonte.EditTable, counted in edits. "&Sair" then hides the window, and the
  // form reports itself closed.
  alterar->trigger();
  EXPECT_EQ(fonte.edits, 1);
  sair->trigger();
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(form.Closed());
}
