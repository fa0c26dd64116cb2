/*
 * Tests AppState and the free helpers of the shell. Run reports are created numbered, kept in
 * order, and the newest becomes CurrentReport; TransferMainReport moves FormNotaRich's text into
 * that report and asks the window host to show it. Closing the main window depends on the
 * registered close guards and, when reports hold unsaved text, on one yes/no question. Menu
 * commands pass first through the before-command steps, and RunCommand and ExceptionText turn
 * escaping exceptions into Portuguese error boxes. AboutTitle and FindUserGuide are checked
 * against fixed strings and temporary folder trees.
 */
#include "shell/app_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>
#include <stdexcept>

#include "scripted_prompter.h"
#include "temp_dir.h"

namespace tolmex::shell {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

// Captions are numbered from 1 in creation order. The font size is 8 by default and 10 when false
// is passed, and a new report is empty, not Alterado and not shown.
TEST(AppState, RunReportsAreNumberedAndKept) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  AppState app(prompter, host);
  EXPECT_EQ(app.CurrentReport, nullptr);
  Report& first = app.NewRunReport();
  // The flag passed here is what gives this report font size 10 instead of 8.
  Report& second = app.NewRunReport(/*setFontSize8=*/false);
  Report& third = app.NewRunReport();
  EXPECT_EQ(app.Count, 3);
  EXPECT_EQ(first.caption, "Relatórios em RTF1");
  EXPECT_EQ(third.caption, "Relatórios em RTF3");
  EXPECT_EQ(first.fontSize, 8);
  EXPECT_EQ(second.fontSize, 10);
  EXPECT_EQ(app.CurrentReport, &third);
  ASSERT_EQ(app.RunReports().size(), 3u);
  EXPECT_EQ(app.RunReports()[1].get(), &second);
  EXPECT_TRUE(first.Text().empty());
  EXPECT_FALSE(first.Alterado);
  EXPECT_TRUE(host.shownReports.empty());
}

TEST(AppState, TransferMovesTheMainReportIntoTheRunReportAndShowsIt) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  AppState app(prompter, host);
  Report& run = app.NewRunReport();
  run.AppendText("cabeçalho\r\n");
  app.FormNotaRich.AppendText("resultado\r\n");
  // Appends the main report's text after the run report's own, clears the main report, and shows
  // the run report once through the host.
  app.TransferMainReport();
  EXPECT_EQ(run.Text(), "cabeçalho\r\nresultado\r\n");
  EXPECT_EQ(app.FormNotaRich.Text(), "");
  ASSERT_EQ(host.shownReports.size(), 1u);
  EXPECT_EQ(host.shownReports[0], &run);
}

TEST(AppState, CloseGuardsCanKeepTheProgramRunning) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  AppState app(prompter, host);
  EXPECT_TRUE(app.CanCloseMainWindow());
  int asked = 0;
  bool allow = false;
  // The guard's answer decides whether the window closes; it is asked on every call, and the count
  // of 2 shows the answer is not cached.
  app.AddCloseGuard([&] {
    ++asked;
    return allow;
  });
  EXPECT_FALSE(app.CanCloseMainWindow());
  allow = true;
  EXPECT_TRUE(app.CanCloseMainWindow());
  EXPECT_EQ(asked, 2);
}

// Leaving the program with a report whose text was never saved asks once; saved, empty or
// untouched reports ask nothing.
TEST(AppState, UnsavedReportsAreAskedAboutOnceBeforeLeaving) {
  struct Case {
    const char* name;
    std::function<void(AppState&)> setUp;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"nothing", [](AppState&) {}, false},
      {"empty run report", [](AppState& a) { a.NewRunReport(); }, false},
      {"run report with text", [](AppState& a) { a.NewRunReport().AppendText("F = 3,2\r\n"); },
       true},
      {"saved run report",
       [](AppState& a) {
         Report& r = a.NewRunReport();
         r.AppendText("F = 3,2\r\n");
         // Clearing Alterado is how this case stands for a saved report.
         r.Alterado = false;
       },
       false},
      {"edited main report", [](AppState& a) { a.FormNotaRich.SetText("anotação"); }, true},
      {"two unsaved reports",
       [](AppState& a) {
         a.NewRunReport().AppendText("um\r\n");
         a.NewRunReport().AppendText("dois\r\n");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is run with both answers, on a fresh AppState each time.
    for (Answer answer : {Answer::No, Answer::Yes}) {
      ScriptedPrompter prompter;
      ScriptedWindowHost host;
      AppState app(prompter, host);
      c.setUp(app);
      EXPECT_EQ(app.HasUnsavedReports(), c.asks);
      // The question is scripted only when unsaved text exists; otherwise any question would make
      // VerifyDone fail.
      if (c.asks) prompter.ExpectYesNo(kUnsavedReportsQuestion, answer);
      // The window closes unless the question was asked and answered No.
      EXPECT_EQ(app.CanCloseMainWindow(), !c.asks || answer == Answer::Yes);
      prompter.VerifyDone();
    }
  }
}

// Every menu command runs after the steps registered to run before commands; a step that
// refuses cancels the command, and a failing command is reported like any other.
TEST(AppState, MenuCommandsRunAfterTheBeforeCommandSteps) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  AppState app(prompter, host);
  std::vector<std::string> log;
  bool allow = true;
  app.AddBeforeCommand([&] {
    log.push_back("post");
    return allow;
  });
  // The before-command step runs first, then the command itself.
  EXPECT_TRUE(app.RunMenuCommand([&] { log.push_back("command"); }));
  allow = false;
  // A refusing step returns false and the command never runs, so the log gains only "post".
  EXPECT_FALSE(app.RunMenuCommand([&] { log.push_back("command"); }));
  EXPECT_EQ(log, (std::vector<std::string>{"post", "command", "post"}));
  allow = true;
  // The exception's text is shown as an error box, and RunMenuCommand returns false.
  prompter.ExpectMessage("falhou", BoxKind::Error);
  EXPECT_FALSE(app.RunMenuCommand([] { throw std::runtime_error("falhou"); }));
  prompter.VerifyDone();
}

TEST(RunCommand, AnEscapingErrorIsShownWithItsText) {
  ScriptedPrompter prompter;
  prompter.ExpectMessage("Arquivo não encontrado: dados.fdt", BoxKind::Error);
  prompter.ExpectMessage("Erro inesperado.", BoxKind::Error);
  EXPECT_FALSE(RunCommand(prompter, [] { throw std::runtime_error("Arquivo não encontrado: dados.fdt"); }));
  // A thrown value that is not a std::exception has no text, so the generic "Erro inesperado." is
  // shown.
  EXPECT_FALSE(RunCommand(prompter, [] { throw 42; }));
  bool ran = false;
  EXPECT_TRUE(RunCommand(prompter, [&] { ran = true; }));
  EXPECT_TRUE(ran);
}

// The library's texts of an allocation failure are English ("std::bad_alloc",
// "vector::reserve"): every handler shows "Memória insuficiente" instead; the program's own
// Portuguese texts pass unchanged.
TEST(ExceptionText, AllocationFailuresSpeakPortuguese) {
  EXPECT_EQ(ExceptionText(std::bad_alloc()), "Memória insuficiente");
  try {
    std::vector<double> v;
    // The standard makes reserve beyond max_size throw std::length_error, not bad_alloc, and
    // ExceptionText must map that library text too.
    v.reserve(v.max_size() + 1);
    ADD_FAILURE() << "reserve beyond max_size did not throw";
  } catch (const std::exception& e) {
    EXPECT_EQ(ExceptionText(e), "Memória insuficiente");
  }
  EXPECT_EQ(ExceptionText(std::runtime_error("Posição fora da tabela.")), "Posição fora da tabela.");
  ScriptedPrompter prompter;
  prompter.ExpectMessage("Memória insuficiente", BoxKind::Error);
  // size_t(-1) is beyond max_size as well, so the same mapping applies inside RunCommand.
  EXPECT_FALSE(RunCommand(prompter, [] { std::vector<int>().reserve(std::size_t(-1)); }));
  prompter.VerifyDone();
}

TEST(About, TitleCarriesVersionAndArchitecture) {
  EXPECT_EQ(AboutTitle("6.5.0.0"), "Tolmex 6.5.0.0 (64-bit)");
  EXPECT_EQ(AboutTitle("7.1.2.3"), "Tolmex 7.1.2.3 (64-bit)");
  EXPECT_EQ(AboutTitle(""), "Tolmex 6.5.0.0 (64-bit)");
}

TEST(UserGuide, FoundBesideTheExecutableThenInTheSourceFolder) {
  testing::TempDir exe, src;
  // With neither folder holding docs/guia/index.html the result is empty.
  EXPECT_EQ(FindUserGuide(exe.path().string(), src.path().string()), "");
  std::filesystem::create_directories(src.path() / "docs" / "guia");
  std::ofstream(src.path() / "docs" / "guia" / "index.html") << "<html></html>";
  const std::string fromSource = FindUserGuide(exe.path().string(), src.path().string());
  EXPECT_NE(fromSource.find(src.path().string()), std::string::npos);
  std::filesystem::create_directories(exe.path() / "docs" / "guia");
  std::ofstream(exe.path() / "docs" / "guia" / "index.html") << "<html></html>";
  const std::string beside = FindUserGuide(exe.path().string(), src.path().string());
  // Once both folders hold the guide, the one beside the executable wins.
  EXPECT_NE(beside.find(exe.path().string()), std::string::npos);
}

// Each page of the guide is found where the program runs from: beside the executable, in
// an installed tree (bin/ and share/tolmex/docs/guia), or in the source folder of a build.
TEST(UserGuide, PagesFoundInEachLayout) {
  struct Case {
    const char* layout;
    const char* exeSub;    // the executable's folder under the root
    const char* guideSub;  // where docs/guia lies under the root
    bool viaSource;        // the guide is the source folder's
  };
  // Three layouts: the guide beside the executable, an installed tree with bin/ and share/tolmex,
  // and a build tree whose guide is found only through the source folder.
  for (const Case c : {Case{"beside", "app", "app", false}, Case{"installed", "bin", "share/tolmex", false},
                       Case{"build tree", "build", "src", true}}) {
    SCOPED_TRACE(c.layout);
    testing::TempDir root;
    const auto exe = root.path() / c.exeSub;
    const auto guide = root.path() / c.guideSub / "docs" / "guia";
    std::filesystem::create_directories(exe);
    std::filesystem::create_directories(guide);
    std::ofstream(guide / "modelo.html") << "<html></html>";
    // The source folder is passed only for the build tree; the other layouts must be found from
    // the executable's folder alone.
    const std::string source = c.viaSource ? (root.path() / c.guideSub).string() : "";
    const std::string found = FindUserGuide(exe.string(), source, "modelo.html");
    ASSERT_FALSE(found.empty());
    // The found path must equal the weakly canonical form of the page, not just any spelling of
    // it.
    EXPECT_EQ(std::filesystem::path(found), std::filesystem::weakly_canonical(guide / "modelo.html"));
    // A page that does not exist gives an empty string in every layout.
    EXPECT_EQ(FindUserGuide(exe.string(), source, "nenhuma.html"), "");
  }
}

}  // namespace
}  // namespace tolmex::shell
