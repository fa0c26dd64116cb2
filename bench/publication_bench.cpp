// Tables for publication of a factorial A(20) x B(10) in 4 blocks (200 cells, 800 rows): the
// analysis with Tukey on both main effects and the interaction split both ways, with and
// without "Tabela para publicação"; the difference is the block and its charts' data. The
// same for a factorial Dose(20) x Cultivar(10) with a cubic regression of the dose within
// each cultivar and Tukey of the cultivars within each dose.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "anova/anova_run.h"
#include "anova/procedures.h"
#include "data/data_table.h"
#include "shell/prompter.h"
#include "shell/report.h"

using namespace tolmex;

namespace {

// Answers Yes or Ok to every question, so each confirmation asked during the analysis goes ahead.
class SilentPrompter : public shell::Prompter {
 public:
  void Message(shell::BoxKind, const std::string&, const std::string&) override {}
  shell::Answer AskYesNo(const std::string&, const std::string&) override { return shell::Answer::Yes; }
  shell::Answer AskYesNoCancel(const std::string&, const std::string&) override { return shell::Answer::Yes; }
  shell::Answer AskOkCancel(const std::string&, const std::string&) override { return shell::Answer::Ok; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<shell::FileDialogResult> OpenFile(const shell::FileDialogRequest&) override { return std::nullopt; }
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest&) override { return std::nullopt; }
  std::optional<shell::Rgb> ChooseColor(const shell::Rgb&) override { return std::nullopt; }
  std::optional<shell::FontChoice> ChooseFont(const shell::FontChoice&) override { return std::nullopt; }
};

// Complete and balanced: every block holds one row for each of the 20 × 10 cells, 800 rows in all.
// The 0.05·a·b term puts a real A by B interaction in the response, so splitting the interaction
// has effects to find.
data::DataTable Factorial() {
  data::DataTable t;
  t.AddField({"Bloco", data::FieldType::ftFloat});
  t.AddField({"A", data::FieldType::ftString, 10});
  t.AddField({"B", data::FieldType::ftString, 10});
  t.AddField({"y", data::FieldType::ftFloat});
  t.Open();
  std::mt19937_64 gen(20261212);
  std::normal_distribution<double> noise(0.0, 3.0);
  for (int bl = 1; bl <= 4; ++bl)
    for (int a = 0; a < 20; ++a)
      for (int b = 0; b < 10; ++b) {
        const int row = t.AppendRow();
        t.SetFloat(row, 0, bl);
        t.SetString(row, 1, "a" + std::to_string(a + 1));
        t.SetString(row, 2, "b" + std::to_string(b + 1));
        t.SetFloat(row, 3, 50.0 + bl + 0.8 * a + 0.5 * b + 0.05 * a * b + noise(gen));
      }
  return t;
}

void BM_Publication(benchmark::State& state, bool publicacao) {
  const data::DataTable table = Factorial();
  SilentPrompter prompter;
  anova::AnovaState st;
  // The sources are listed with "Fim", and nfv counts all five entries.
  st.LB_Anova = {"Bloco", "A", "B", "A*B", "Fim"};
  st.nfv = 5;
  st.press_fim = true;
  st.ListBox_Variaveis = {"Bloco", "A", "B", "y"};
  st.responses = {"y"};
  st.nva = 1;
  // Op_FV entries 2 and 3 get one Tukey each and entry 4 gets two, one for each way the
  // interaction is split.
  st.Op_FV[2] = {1, anova::kTukey};
  st.Op_FV[3] = {1, anova::kTukey};
  st.Op_FV[4] = {2, anova::kTukey, anova::kTukey};
  st.Op_FVC[4] = {0, 1, 2};
  // The level 0.05 is set for every procedure slot filled above: slot 1 of entries 2 and 3 and
  // slots 1 and 2 of entry 4.
  st.Op_Alpha[2][1] = st.Op_Alpha[3][1] = st.Op_Alpha[4][1] = st.Op_Alpha[4][2] = 0.05;
  st.publicacao = publicacao;
  for (auto _ : state) {
    // The copy runs inside the loop, so each iteration starts from a fresh scratch table and the
    // copy is timed too.
    anova::CopyToScratch(st, table, prompter);
    shell::Report report;
    anova::AnovaContext ctx{st, table, report, prompter, nullptr, nullptr, anova::DefaultProcedures()};
    anova::RunAnova(ctx);
    benchmark::DoNotOptimize(report.Text().data());
  }
}

// 4 blocks × 10 cultivars × 20 doses, 800 rows, with doses 0 to 190 in steps of 10. The response
// is quadratic in the dose with a slope that rises by 0.002 per cultivar: for cultivar c1 at dose
// 190 it is 2 + 0.1·bl + 1.9 − 1.444, that is 2.456 + 0.1·bl, plus noise of deviation 0.2.
data::DataTable DoseCultivar() {
  data::DataTable t;
  t.AddField({"Bloco", data::FieldType::ftFloat});
  t.AddField({"Cultivar", data::FieldType::ftString, 10});
  t.AddField({"Dose", data::FieldType::ftFloat});
  t.AddField({"y", data::FieldType::ftFloat});
  t.Open();
  std::mt19937_64 gen(20261213);
  std::normal_distribution<double> noise(0.0, 0.2);
  for (int bl = 1; bl <= 4; ++bl)
    for (int c = 0; c < 10; ++c)
      for (int d = 0; d < 20; ++d) {
        const double x = 10.0 * d;
        const int row = t.AppendRow();
        t.SetFloat(row, 0, bl);
        t.SetString(row, 1, "c" + std::to_string(c + 1));
        t.SetFloat(row, 2, x);
        t.SetFloat(row, 3, 2.0 + 0.1 * bl + (0.01 + 0.002 * c) * x - 0.00004 * x * x + noise(gen));
      }
  return t;
}

void BM_PublicationSplitRegression(benchmark::State& state, bool publicacao) {
  const data::DataTable table = DoseCultivar();
  SilentPrompter prompter;
  anova::AnovaState st;
  st.LB_Anova = {"Bloco", "Cultivar", "Dose", "Cultivar*Dose", "Fim"};
  st.nfv = 5;
  st.press_fim = true;
  st.ListBox_Variaveis = {"Bloco", "Cultivar", "Dose", "y"};
  st.responses = {"y"};
  st.nva = 1;
  // The interaction is split two ways, a regression first and Tukey second; its Op_Reg list holds
  // a count of 3 followed by the three powers.
  st.Op_FV[4] = {2, anova::kRegressao, anova::kTukey};
  st.Op_FVC[4] = {0, 2, 1};
  st.Op_Reg[4][1] = {3, 1, 2, 3};  // X, X², X³
  st.Op_Alpha[4][1] = st.Op_Alpha[4][2] = 0.05;
  st.publicacao = publicacao;
  for (auto _ : state) {
    anova::CopyToScratch(st, table, prompter);
    shell::Report report;
    anova::AnovaContext ctx{st, table, report, prompter, nullptr, nullptr, anova::DefaultProcedures()};
    anova::RunAnova(ctx);
    // With the table asked for, a run that yields no charts is marked as an error instead of being
    // timed as a fast run.
    if (publicacao && report.publication.charts.empty()) state.SkipWithError("no charts");
    benchmark::DoNotOptimize(report.Text().data());
  }
}

}  // namespace

// Each analysis is registered without and with the table for publication, so the difference in
// time is the cost of that block and its charts' data.
BENCHMARK_CAPTURE(BM_PublicationSplitRegression, SemTabela, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublicationSplitRegression, ComTabela, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Publication, SemTabela, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Publication, ComTabela, true)->Unit(benchmark::kMillisecond);
