// Experimental plans built, saved and reported end to end through their windows' handlers:
// a lattice k = s = 31 with 32 replicates (30,752 rows) and a DBC with 4 blocks and 7 factors
// of 4 levels (65,536 rows). The construction of the lattice alone is timed too.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/graph_form.h"
#include "plans/lattice_plan.h"
#include "plans/plans_chain.h"
#include "shell/random.h"
#include "shell/report.h"

using namespace tolmex;

namespace {

// Answers the save dialog with a fixed file and every question with Yes.
class Answering : public shell::Prompter {
 public:
  // The file SaveFile returns; each benchmark sets it before its loop.
  std::string path;
  void Message(shell::BoxKind, const std::string&, const std::string&) override {}
  shell::Answer AskYesNo(const std::string&, const std::string&) override { return shell::Answer::Yes; }
  shell::Answer AskYesNoCancel(const std::string&, const std::string&) override { return shell::Answer::Yes; }
  shell::Answer AskOkCancel(const std::string&, const std::string&) override { return shell::Answer::Ok; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<shell::FileDialogResult> OpenFile(const shell::FileDialogRequest&) override { return std::nullopt; }
  // Every save dialog gets path at once, so saving needs no input.
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest&) override {
    return shell::FileDialogResult{path, 1};
  }
  std::optional<shell::Rgb> ChooseColor(const shell::Rgb&) override { return std::nullopt; }
  std::optional<shell::FontChoice> ChooseFont(const shell::FontChoice&) override { return std::nullopt; }
};

// Shows nothing and returns at once, so the windows opened by the handlers do not block the loop.
class NoWindows : public shell::WindowHost {
 public:
  void ShowModal(shell::Form&) override {}
  void ShowReport(shell::Report&) override {}
  void ShowReportModal(shell::Report&) override {}
};

// Created once with mkdtemp from a template in the system temporary directory; mkdtemp replaces
// the XXXXXX and creates the directory. Both benchmarks write their files there.
const std::string& Dir() {
  static const std::string d = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tolmex-bench-XXXXXX").string();
    return std::string(mkdtemp(t.data()));
  }();
  return d;
}

// Members are built in the order declared: graph needs prompter and host, random wraps rng, ctx
// takes graph, prompter, host, main, random and Dir(), and w takes ctx, so reordering them would
// hand a member to another before it is built.
struct Program {
  Answering prompter;
  NoWindows host;
  data::TGraphForm graph{prompter, host};
  shell::Report main;
  shell::Random rng{7};
  plans::ShellPlanRandom random{rng};
  plans::PlanContext ctx{graph, prompter, host, &main, random, Dir(), false};
  plans::PlanWindows w{ctx};
};

void BM_Lattice31(benchmark::State& state) {
  Program p;
  p.prompter.path = Dir() + "/latice31.fdt";
  for (auto _ : state) {
    // The report is cleared at the start of each iteration, so relatorio_MB measures the text of
    // one build only.
    p.main.ClearText();
    p.w.lat.Show();
    // Show comes first, then the three fields are filled as text, as they would be typed, before
    // the OK click.
    p.w.lat.Ed_nr = "32";
    p.w.lat.Ed_K = "31";
    p.w.lat.Ed_V = "31";
    p.w.lat.Bt_OkClick();
    if (!p.w.lat.Built()) state.SkipWithError("lattice not built");
  }
  // 31 · 31 · 32 = 30,752 rows.
  state.counters["linhas"] = 31 * 31 * 32;
  state.counters["relatorio_MB"] = static_cast<double>(p.main.Text().size()) / 1e6;
}
BENCHMARK(BM_Lattice31)->Unit(benchmark::kMillisecond);

void BM_Dbc7Factors(benchmark::State& state) {
  Program p;
  p.prompter.path = Dir() + "/dbc7.fdt";
  for (auto _ : state) {
    p.main.ClearText();
    // dbc, the 4 replicates and the 7 plot factors with no subplot factor are set before Show
    // opens the window.
    p.w.dicVar.dbc = true;
    p.w.dicVar.nr = 4;
    p.w.dicVar.np = 1;
    p.w.dicVar.nfp = 7;
    p.w.dicVar.nfs = 0;
    p.w.dicVar.Show();
    // One OK per factor, each named F1 to F7 with 4 levels; Built() is checked only after the
    // seventh. 4^7 = 16,384 combinations times 4 blocks gives the 65,536 rows.
    for (int i = 1; i <= 7; ++i) {
      p.w.dicVar.Ed_Nome = "F" + std::to_string(i);
      p.w.dicVar.Ed_Nivel = "4";
      p.w.dicVar.Bt_OkClick();
    }
    if (!p.w.dicVar.Built()) state.SkipWithError("plan not built");
  }
  state.counters["linhas"] = 65536;
}
BENCHMARK(BM_Dbc7Factors)->Unit(benchmark::kMillisecond);

void BM_LatticeConstructionOnly(benchmark::State& state) {
  // The same 31 by 31 lattice with 32 replicates, without the window, the save or the report.
  for (auto _ : state) benchmark::DoNotOptimize(plans::ConstroiLatice(31, 31, 32));
}
BENCHMARK(BM_LatticeConstructionOnly)->Unit(benchmark::kMillisecond);

}  // namespace
