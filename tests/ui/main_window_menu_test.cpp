// The main window: its menu, commands attached by the subsystems, the chart, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QTextBrowser>
#include <QDialog>
#include <QUrl>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QTextEdit>
#include <stdexcept>

#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/ui/main_window.h"
#include "shell/ui/window_fit.h"
#include "shell/ui/notarich_window.h"
#include "shell/ui/qt_window_host.h"

namespace tolmex::shell::ui {
namespace {

using testing::ScriptedPrompter;

// Members are built in declaration order, and each later one takes references to earlier ones: the
// host needs the prompter, the app needs both, and the window needs the app and the host. The
// window is then made the host's parent. SetShuttingDown is called on the class, not on an object,
// so the destructor sets that flag back to false and whatever a test left there does not reach the
// next test.
struct Fixture {
  ScriptedPrompter prompter;
  QtWindowHost host{prompter};
  AppState app{prompter, host};
  TTolmex1 window{app, host};
  Fixture() { host.SetParent(&window); }
  ~Fixture() { NotaRichWindow::SetShuttingDown(false); }
};

// "Menu > Item" paths of every entry of the menu bar.
QStringList MenuPaths(const QList<QAction*>& actions, const QString& prefix) {
  QStringList out;
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    // At the top level a path is just the entry's text. Below it, the parent's path and " > " come
    // first, and the mnemonic '&' marks stay in every part.
    const QString path = prefix.isEmpty() ? a->text() : prefix + " > " + a->text();
    out << path;
    // A submenu's entries come right after their parent, depth first: "&Análise > Shapiro &Wilk"
    // is followed by its three items before the parent's next entry, "&Análise > &Cálculo de
    // probabilidade".
    if (a->menu()) out << MenuPaths(a->menu()->actions(), path);
  }
  return out;
}

TEST(MainWindow, HasTheWholeMenuWithUnbuiltItemsDisabled) {
  Fixture f;
  EXPECT_EQ(f.window.windowTitle(), QStringLiteral("Tolmex"));
  const QStringList expected = {
      "Arq&uivo", "Arq&uivo > &Manipular", "Arq&uivo > &Sair", "&Análise",
      "&Análise > &Anava", "&Análise > &Planos experimentais",
      "&Análise > Estimador kernel de &densidades", "&Análise > &Estatísticas descritivas",
      "&Análise > Shapiro &Wilk", "&Análise > Shapiro &Wilk > &Aplicar a uma amostra",
      "&Análise > Shapiro &Wilk > &Calcular a(i)",
      "&Análise > Shapiro &Wilk > Calcular &probabilidade",
      "&Análise > &Cálculo de probabilidade", "&Análise > E&stimação",
      "&Análise > &Testes de hipóteses", "&Análise > &Regressão linear",
      "&Análise > Se&leção de modelos", "&Análise > Comparações múltiplas (bootstrap)",
      "&Relatório", "Au&xílio", "Au&xílio > &Conteúdo", "Au&xílio > &Sobre o Tolmex"};
  // The lists are compared in order, so moving, adding or dropping a menu entry fails this check.
  EXPECT_EQ(MenuPaths(f.window.menuBar()->actions(), {}), expected);
  // These entries exist but stay disabled while no subsystem has attached a command to them.
  for (MenuCommand id : {MenuCommand::Manipular, MenuCommand::Anava, MenuCommand::SelecaoModelos,
                         MenuCommand::ComparacoesMultiplas, MenuCommand::ShapiroAplicar})
    EXPECT_FALSE(f.window.Action(id)->isEnabled());
  // FindAction looks an entry up by its text, with the mnemonic '&' included.
  for (const char* on : {"&Sair", "&Relatório", "&Conteúdo", "&Sobre o Tolmex"})
    EXPECT_TRUE(f.window.FindAction(QString::fromUtf8(on))->isEnabled()) << on;
}

TEST(MainWindow, AttachedCommandsRunAndTheirErrorsAreShown) {
  Fixture f;
  int runs = 0;
  // Each run opens a new run report first. The second run throws after that, so it leaves behind a
  // report that is never shown.
  f.window.SetCommand(MenuCommand::Anava, [&] {
    ++runs;
    f.app.NewRunReport();
    if (runs == 2) throw std::runtime_error("O modelo contém erros.");
    f.app.ShowReport(*f.app.CurrentReport);
  });
  QAction* anava = f.window.Action(MenuCommand::Anava);
  EXPECT_TRUE(anava->isEnabled());
  anava->trigger();
  // This is queued before the second trigger, the run that throws, because the thrown text must
  // reach the prompter as an error box.
  f.prompter.ExpectMessage("O modelo contém erros.", BoxKind::Error);
  anava->trigger();
  anava->trigger();
  EXPECT_EQ(runs, 3);
  const auto& reports = f.app.RunReports();
  // There are three reports, the failed run's included, because NewRunReport comes before the
  // throw.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_TRUE(f.host.FindReportWindow(*reports[0])->isVisible());
  EXPECT_EQ(f.host.FindReportWindow(*reports[1]), nullptr) << "a failed run shows no report";
  EXPECT_EQ(f.host.FindReportWindow(*reports[2])->windowTitle(),
            QString::fromUtf8("Relatórios em RTF3"));
  // An empty function detaches the command, and the action turns disabled again.
  f.window.SetCommand(MenuCommand::Anava, {});
  EXPECT_FALSE(anava->isEnabled());
  // This fails if any scripted answer was left unused, for example if the error box was never
  // asked for.
  f.prompter.VerifyDone();
}

TEST(MainWindow, ReportItemShowsTheMainReport) {
  Fixture f;
  // The text is appended with a \r\n line end, and the editor below shows it with a single \n.
  f.app.FormNotaRich.AppendText("Regressão\r\n");
  f.window.FindAction(QString::fromUtf8("&Relatório"))->trigger();
  NotaRichWindow* w = f.host.FindReportWindow(f.app.FormNotaRich);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->editor()->toPlainText(), QString::fromUtf8("Regressão\n"));
  f.app.FormNotaRich.Alterado = false;
}

TEST(MainWindow, ChartHasSixSlicesTealTitleAndDoubleClickColour) {
  Fixture f;
  QChart* chart = f.window.chart()->chart();
  EXPECT_EQ(chart->title(), QStringLiteral("Tolmex"));
  EXPECT_EQ(chart->titleBrush().color(), QColor(0, 128, 128));
  EXPECT_FALSE(chart->legend()->isVisible());
  // The chart's last series is taken as the six-slice ring checked here.
  auto* top = qobject_cast<QPieSeries*>(chart->series().back());
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->count(), 6);
  const QColor colors[] = {Qt::red, QColor(0, 128, 0), Qt::yellow, QColor(128, 0, 128), Qt::cyan, Qt::white};
  for (int k = 0; k < 6; ++k) {
    QPieSlice* s = top->slices()[k];
    EXPECT_EQ(s->color(), colors[k]) << k;
    EXPECT_EQ(s->label(), QStringLiteral("Prod"));
    EXPECT_FALSE(s->isLabelVisible());
    // Each slice value must lie in [0.5, 0.8); this test does not fix the exact values.
    EXPECT_GE(s->value(), 0.5);
    EXPECT_LT(s->value(), 0.8);
  }
  // Two scripted colour answers, one per double click: the first picks RGB 10, 20, 30 and the
  // second cancels.
  f.prompter.ExpectColor(Rgb{10, 20, 30});
  f.prompter.ExpectColor(std::nullopt);
  QTest::mouseDClick(f.window.chart()->viewport(), Qt::LeftButton);
  EXPECT_EQ(f.window.chart()->Background(), QColor(10, 20, 30));
  QTest::mouseDClick(f.window.chart()->viewport(), Qt::LeftButton);
  // A cancelled colour choice leaves the background as the first double click set it.
  EXPECT_EQ(f.window.chart()->Background(), QColor(10, 20, 30));
  f.prompter.VerifyDone();
}

TEST(MainWindow, AboutBoxShowsNameVersionAndArchitecture) {
  Fixture f;
  // The box is held in a unique_ptr, so it is deleted when the test ends.
  std::unique_ptr<QDialog> box(f.window.CreateAboutBox());
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Sobre o Tolmex"));
  auto* title = box->findChild<QLabel*>(QStringLiteral("ProductName"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Tolmex 6.5.0.0 (64-bit)"));
}

TEST(MainWindow, CloseAsksTheGuardsThenOnceAboutUnsavedReports) {
  Fixture f;
  f.window.show();
  Report& run = f.app.NewRunReport();
  run.AppendText("não salvo\r\n");
  f.app.ShowReport(run);
  Report& other = f.app.NewRunReport();
  other.AppendText("também não salvo\r\n");
  bool allow = false;
  // The guard reads allow by reference, so changing the local below changes its answer without
  // attaching the guard again.
  f.app.AddCloseGuard([&] { return allow; });
  // The window must not ask about the reports here: no question is queued, so one would not match
  // the script.
  EXPECT_FALSE(f.window.close());  // the guard refused: no question about reports yet
  EXPECT_TRUE(f.window.isVisible());
  allow = true;
  // Answering No keeps the window open, and close returns false.
  f.prompter.ExpectYesNo(kUnsavedReportsQuestion, Answer::No);
  EXPECT_FALSE(f.window.close());
  EXPECT_TRUE(f.window.isVisible());
  // Only one question is queued for both unsaved reports, the never-shown one included, so a
  // second question would break the script.
  f.prompter.ExpectYesNo(kUnsavedReportsQuestion, Answer::Yes);  // asked once for both
  EXPECT_TRUE(f.window.close());
  f.prompter.VerifyDone();
}

// A guide page opens in the program's own guide window (no web browser needed); a missing
// page is said, never silent.
TEST(UserGuide, PagesOpenOrTheirAbsenceIsSaid) {
  ScriptedPrompter prompter;
  // OpenUserGuide returns the page it opened, or an empty string when the page is not there.
  const QString opened = OpenUserGuide(prompter, "modelo.html");
  ASSERT_FALSE(opened.isEmpty());
  QTextBrowser* guide = GuideWindow();
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->window()->isVisible());
  EXPECT_TRUE(guide->source().toLocalFile().endsWith(QStringLiteral("docs/guia/modelo.html")));
  EXPECT_TRUE(guide->toPlainText().contains(QString::fromUtf8("Como escrever o modelo")));
  // The missing-page message is queued before the attempt that needs it.
  prompter.ExpectMessage(kGuideMissing);
  EXPECT_TRUE(OpenUserGuide(prompter, "nao-existe.html").isEmpty());
  // A failed open leaves the earlier page in the guide window.
  EXPECT_TRUE(guide->source().toLocalFile().endsWith(QStringLiteral("modelo.html")));
  guide->window()->close();
  prompter.VerifyDone();
}

// Qt's standard buttons and dialogs speak Portuguese once the translations are loaded
// (Debian's qt6-translations-l10n, installed by scripts/setup.sh).
TEST(QtTranslations, StandardButtonsInPortuguese) {
  // A false return means the translation files were not found, and the failed assertion ends the
  // test there.
  ASSERT_TRUE(InstallQtPortuguese()) << "qt6-translations-l10n is not installed";
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                       QDialogButtonBox::No | QDialogButtonBox::Open | QDialogButtonBox::Save);
  // Translated texts may carry a mnemonic '&', which is removed before comparing.
  auto text = [&](QDialogButtonBox::StandardButton b) { return box.button(b)->text().remove('&'); };
  EXPECT_EQ(text(QDialogButtonBox::Cancel), QStringLiteral("Cancelar"));
  EXPECT_EQ(text(QDialogButtonBox::Yes), QStringLiteral("Sim"));
  EXPECT_EQ(text(QDialogButtonBox::No), QString::fromUtf8("Não"));
  EXPECT_EQ(text(QDialogButtonBox::Open), QStringLiteral("Abrir"));
  EXPECT_EQ(text(QDialogButtonBox::Save), QStringLiteral("Salvar"));
}

}  // namespace
}  // namespace tolmex::shell::ui

