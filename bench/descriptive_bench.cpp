// Descriptive statistics on large tables: every block of one 10^6-row column (1 % percentiles,
// Scott's classes), and the by-level analysis of 10^6 rows in 1000 levels over 5 columns.
// Only the report text is timed (no window).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "data/data_table.h"
#include "descriptive/descriptive_analysis.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace {

using namespace tolmex;

// Refuses every question (No or Cancel) and returns nothing from every dialog, so the analysis
// writes its report without stopping for input.
class NoPrompter : public shell::Prompter {
 public:
  void Message(shell::BoxKind, const std::string&, const std::string&) override {}
  shell::Answer AskYesNo(const std::string&, const std::string&) override { return shell::Answer::No; }
  shell::Answer AskYesNoCancel(const std::string&, const std::string&) override { return shell::Answer::Cancel; }
  shell::Answer AskOkCancel(const std::string&, const std::string&) override { return shell::Answer::Cancel; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<shell::FileDialogResult> OpenFile(const shell::FileDialogRequest&) override { return std::nullopt; }
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest&) override { return std::nullopt; }
  std::optional<shell::Rgb> ChooseColor(const shell::Rgb&) override { return std::nullopt; }
  std::optional<shell::FontChoice> ChooseFont(const shell::FontChoice&) override { return std::nullopt; }
};

// Column 0 is the string field "nivel", holding "n0" to "n{levels-1}" drawn uniformly; columns 1
// to cols are x0, x1, … with normal values of mean 50 and deviation 10. Seed 42 makes each call
// with the same arguments build the same table.
data::DataTable Table(int rows, int cols, int levels) {
  data::DataTable t;
  std::vector<data::FieldDef> defs{{"nivel", data::FieldType::ftString, 12}};
  for (int c = 0; c < cols; ++c) defs.push_back({"x" + std::to_string(c), data::FieldType::ftFloat});
  t.SetFields(defs);
  t.Open();
  t.Reserve(rows);
  std::mt19937_64 rng(42);
  std::normal_distribution<double> z(50, 10);
  // The range 0 to levels - 1 needs levels of at least 1; with levels = 1 every row gets "n0", so
  // the level column has one value.
  std::uniform_int_distribution<int> lv(0, levels - 1);
  for (int r = 0; r < rows; ++r) {
    const int i = t.AppendRow();
    t.SetString(i, 0, "n" + std::to_string(lv(rng)));
    for (int c = 0; c < cols; ++c) t.SetFloat(i, c + 1, z(rng));
  }
  return t;
}

// Switches on the percentiles at step Um and the frequency distribution with Scott's rule for its
// classes, so this one call produces the heaviest report for a single column.
descriptive::OpcoesAnalise EveryBlock() {
  descriptive::OpcoesAnalise o;
  o.D = 6;
  o.percentis = true;
  o.passo = descriptive::PassoPercentil::Um;
  o.distFreq = true;
  o.regra = descriptive::RegraClasses::Scott;
  return o;
}

void BM_EveryBlockOfOneColumn(benchmark::State& state) {
  // Built before the loop, so generating the 10^6 rows is not timed.
  const data::DataTable t = Table(1'000'000, 1, 1);
  NoPrompter prompter;
  const auto o = EveryBlock();
  std::size_t bytes = 0;
  for (auto _ : state) {
    shell::Report report;
    descriptive::AnalysisPorts ports{report, prompter, nullptr, {}};
    // Column index 1 is x0, and the rows run from 1 to RecordCount, which covers the whole column.
    descriptive::AnaliseIntervalo(t, {1}, 1, t.RecordCount(), o, ports);
    bytes = report.Text().size();
    benchmark::DoNotOptimize(bytes);
  }
  // The counter keeps the report size of the last iteration; every iteration writes the same
  // report.
  state.counters["report_bytes"] = static_cast<double>(bytes);
}
// Iterations(3) fixes the number of runs instead of letting the library choose.
BENCHMARK(BM_EveryBlockOfOneColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ByLevel(benchmark::State& state) {
  const data::DataTable t = Table(1'000'000, 5, 1000);
  NoPrompter prompter;
  descriptive::OpcoesAnalise o;
  o.D = 6;
  for (auto _ : state) {
    shell::Report report;
    descriptive::AnalysisPorts ports{report, prompter, nullptr, {}};
    // Columns 1 to 5 are analysed by the level in column 0; with 1000 levels each one holds about
    // 1000 rows.
    descriptive::AnalisePorNivel(t, {1, 2, 3, 4, 5}, 0, o, ports);
    benchmark::DoNotOptimize(report.Text().size());
  }
}
BENCHMARK(BM_ByLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
