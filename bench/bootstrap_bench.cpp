// Bootstrap comparisons with B = 10^4 resamples: Tukey on 20 treatments of 10 values and on
// 100 treatments of 5, SNK on 20 of 10, Scott-Knott on 50 of 10, the control comparisons on
// 20 of 50; and the whole run (table reading, analysis and report) on 20 groups of 50.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bootstrap/bootstrap_compute.h"
#include "bootstrap/bootstrap_run.h"
#include "data/data_table.h"
#include "shell/random.h"
#include "shell/report.h"
#include "shell/prompter.h"

using namespace tolmex;
using namespace tolmex::bootstrap;

namespace {

// Dados(k, n) fills a Matt with k treatments of n values each, 10 + 0.05·i + r.NextDouble() for
// treatment i, so the treatment means climb by 0.05 per step; with k = 20 the first and last are
// 0.95 apart. Seed 99 gives every benchmark the same data for the same k and n, and x.n holds the
// total count, 200 for 20 of 10.
Matt Dados(int k, int n) {
  shell::Random r(99);
  Matt x;
  x.k = k;
  x.n = k * n;
  // The k empty rows must exist before the loop, since each value is pushed into mat[i] by index.
  x.mat.assign(static_cast<std::size_t>(k), {});
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < n; ++j)
      x.mat[static_cast<std::size_t>(i)].push_back(10 + 0.05 * i + r.NextDouble());
  return x;
}

// k and n come from the two Args, so the registrations below time 20 treatments of 10 and 100 of
// 5. The one rnd carries on across iterations, so each iteration draws new resamples rather than
// repeating the first set.
void BM_Tukey(benchmark::State& s) {
  const Matt x = Dados(static_cast<int>(s.range(0)), static_cast<int>(s.range(1)));
  shell::Random rnd(1);
  for (auto _ : s) benchmark::DoNotOptimize(TukeySNK(x, Tipo::Tukey, 10000, 0.05, rnd));
}
BENCHMARK(BM_Tukey)->Args({20, 10})->Args({100, 5})->Unit(benchmark::kMillisecond);

void BM_SNK(benchmark::State& s) {
  const Matt x = Dados(20, 10);
  shell::Random rnd(1);
  for (auto _ : s) benchmark::DoNotOptimize(TukeySNK(x, Tipo::SNK, 10000, 0.05, rnd));
}
BENCHMARK(BM_SNK)->Unit(benchmark::kMillisecond);

void BM_Controle(benchmark::State& s) {
  const Matt x = Dados(20, 50);
  shell::Random rnd(1);
  for (auto _ : s) benchmark::DoNotOptimize(ControleBootstrap(x, 0, 10000, 0.05, rnd));
}
BENCHMARK(BM_Controle)->Unit(benchmark::kMillisecond);

void BM_ScottKnott(benchmark::State& s) {
  const Matt x = Dados(50, 10);
  shell::Random rnd(1);
  for (auto _ : s) benchmark::DoNotOptimize(ScottKnottBootstrap(x, 10000, 0.05, rnd));
}
BENCHMARK(BM_ScottKnott)->Unit(benchmark::kMillisecond);

// Answers No to yes/no questions and Cancel to the others, and returns no value from every dialog,
// so a question asked during the run is refused rather than waiting.
class Silencioso : public shell::Prompter {
 public:
  void Message(shell::BoxKind, const std::string&, const std::string&) override {}
  shell::Answer AskYesNo(const std::string&, const std::string&) override { return shell::Answer::No; }
  shell::Answer AskYesNoCancel(const std::string&, const std::string&) override { return shell::Answer::Cancel; }
  shell::Answer AskOkCancel(const std::string&, const std::string&) override { return shell::Answer::Cancel; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::optional<shell::FileDialogResult> OpenFile(const shell::FileDialogRequest&) override { return {}; }
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest&) override { return {}; }
  std::optional<shell::Rgb> ChooseColor(const shell::Rgb&) override { return {}; }
  std::optional<shell::FontChoice> ChooseFont(const shell::FontChoice&) override { return {}; }
};

// The whole run of the window: 20 groups of 50 rows, every procedure.
void BM_Run(benchmark::State& s) {
  // The table is built once, outside the timing: 20 treatments "T1" to "T20" of 50 rows each, 1000
  // rows, with the same 0.05 step between treatment means as Dados.
  data::DataTable t;
  t.SetFields({{"Trat", data::FieldType::ftString, 10}, {"Y", data::FieldType::ftFloat, 0}});
  t.Open();
  shell::Random r(5);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 50; ++j) {
      const int row = t.AppendRow();
      t.SetString(row, 0, "T" + std::to_string(i + 1));
      t.SetFloat(row, 1, 10 + 0.05 * i + r.NextDouble());
    }
  Configuracao c;
  c.classe = "Trat";
  c.resposta = "Y";
  // The number of resamples is given as text, as it would be typed into the window.
  c.nsimboot = "10000";
  const Procedimento procs[] = {Procedimento::Tukey, Procedimento::SNK, Procedimento::ScottKnott};
  // Arguments 0 to 2 choose Multiplas with Tukey, SNK or Scott-Knott from procs; argument 3 leaves
  // opcao and procedimento as Configuracao sets them.
  if (s.range(0) < 3) {
    c.opcao = Opcao::Multiplas;
    c.procedimento = procs[s.range(0)];
  }
  Silencioso p;
  shell::Random rnd(1);
  for (auto _ : s) {
    // A new report in each iteration keeps the text of earlier runs out of the next one.
    shell::Report report;
    benchmark::DoNotOptimize(ComparaBootstrap(c, &t, "x.fdt", report, p, rnd));
  }
}
// DenseRange(0, 3) registers the four cases 0, 1, 2 and 3.
BENCHMARK(BM_Run)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
