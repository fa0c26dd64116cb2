// Regression: the fit with its report at 10^6 rows x 10 terms and at 10^5 rows x 100 terms;
// the predicted-values report at 10^5 rows; Forward and Stepwise selection over 30 candidate
// terms at 10^5 rows. Random data, fixed seed.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "regression/model_form.h"
#include "regression/regression_run.h"
#include "shell/prompter.h"
#include "shell/report.h"

using namespace tolmex;

namespace {

// Answers Yes or Ok to every question, so the fit and the selection go on through any
// confirmation.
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

// Columns x1..xk (uniform 1..3) and y.
const data::DataTable& Table(int rows, int k) {
  // Tables are kept for the whole program, one for each (rows, columns) pair, found by a linear
  // search, so each pair is generated only once.
  static std::vector<std::pair<std::pair<int, int>, data::DataTable>> cache;
  for (auto& [key, t] : cache)
    if (key == std::make_pair(rows, k)) return t;
  // k columns x1 to xk with uniform values between 1 and 3, then y as the last field; seed 20
  // makes a given pair always give the same data.
  data::DataTable t;
  for (int c = 1; c <= k; ++c) t.AddField({"x" + std::to_string(c), data::FieldType::ftFloat});
  t.AddField({"y", data::FieldType::ftFloat});
  t.Open();
  t.Reserve(rows);
  std::mt19937_64 g(20);
  std::uniform_real_distribution<double> u(1, 3);
  std::normal_distribution<double> e(0, 1);
  for (int r = 0; r < rows; ++r) {
    const int row = t.AppendRow();
    double y = 0;
    for (int c = 0; c < k; ++c) {
      const double v = u(g);
      t.SetFloat(row, c, v);
      // Columns with c % 3 == 0 weigh 0.5 and the rest 0.02: with k = 5, y = 0.5·(x1 + x4) +
      // 0.02·(x2 + x3 + x5) + e, e normal with deviation 1.
      y += (c % 3 == 0 ? 0.5 : 0.02) * v;
    }
    t.SetFloat(row, k, y + e(g));
  }
  cache.emplace_back(std::make_pair(rows, k), std::move(t));
  return cache.back().second;
}

// Uses only x1 to x5, so it fits the tables with k = 5.
std::vector<std::string> TenTerms() {
  return {"x1", "x2", "x3", "x4", "x5", "x1^2", "x2^2", "x1*x2", "x3*x4", "1/x5"};
}

// 10 linear terms, 55 products xi·xj with j ≥ i, 10 cubes, 9 + 1 terms of the form xi²·xi+1, 8
// triple products and 7 inverses: 100 terms over x1 to x10.
std::vector<std::string> HundredTerms() {
  std::vector<std::string> t;
  for (int i = 1; i <= 10; ++i) t.push_back("x" + std::to_string(i));
  for (int i = 1; i <= 10; ++i)
    for (int j = i; j <= 10; ++j) t.push_back("x" + std::to_string(i) + "*x" + std::to_string(j));
  for (int i = 1; i <= 10; ++i) t.push_back("x" + std::to_string(i) + "^3");
  // A name is recognised at its first place only, so x1 is written before x10.
  for (int i = 1; i <= 9; ++i) t.push_back("x" + std::to_string(i) + "^2*x" + std::to_string(i + 1));
  // Closes the chain of xi²·xi+1 terms, written with x1 first.
  t.push_back("x1*x10^2");
  for (int i = 1; i <= 8; ++i)
    t.push_back("x" + std::to_string(i) + "*x" + std::to_string(i + 1) + "*x" + std::to_string(i + 2));
  for (int i = 1; i <= 7; ++i) t.push_back("1/x" + std::to_string(i));
  return t;
}

// 10 linear terms, 10 squares, 9 neighbouring products and x1*x10: 30 candidate terms.
std::vector<std::string> ThirtyTerms() {
  std::vector<std::string> t;
  for (int i = 1; i <= 10; ++i) t.push_back("x" + std::to_string(i));
  for (int i = 1; i <= 10; ++i) t.push_back("x" + std::to_string(i) + "^2");
  for (int i = 1; i <= 9; ++i) t.push_back("x" + std::to_string(i) + "*x" + std::to_string(i + 1));
  t.push_back("x1*x10");
  return t;
}

// nterm is read before terms is moved into LB_modelo; after the move, terms can no longer be
// relied on for its size.
regression::RegressionState State(const data::DataTable& t, std::vector<std::string> terms) {
  regression::RegressionState st;
  st.nterm = static_cast<int>(terms.size());
  st.LB_modelo = std::move(terms);
  st.LB_V_A_Selected.assign(static_cast<std::size_t>(t.FieldCount()), false);
  // Only the last field, y, is selected.
  st.LB_V_A_Selected.back() = true;
  return st;
}

void Fit(benchmark::State& state, int rows, int k, std::vector<std::string> terms, regression::OpcoesRelatorio op) {
  const data::DataTable& t = Table(rows, k);
  SilentPrompter p;
  for (auto _ : state) {
    // A new state in each iteration, so each fit starts from the same model and nothing from the
    // last run carries over.
    auto st = State(t, terms);
    shell::Report report;
    // A fit that returns false marks the benchmark with an error rather than timing a run that
    // stopped early.
    if (!regression::AjustaRegressao(st, t, op, report, p)) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(report.Text().size());
  }
}

// The fits set the first five options and the seventh and leave the sixth off; the
// predicted-values run sets only the sixth.
void BM_Fit_1e6rows_10terms(benchmark::State& s) { Fit(s, 1000000, 5, TenTerms(), {true, true, true, true, true, false, true}); }
void BM_Fit_1e5rows_100terms(benchmark::State& s) {
  Fit(s, 100000, 10, HundredTerms(), {true, true, true, true, true, false, true});
}
void BM_Predicted_1e5rows_10terms(benchmark::State& s) {
  Fit(s, 100000, 5, TenTerms(), {false, false, false, false, false, true, false});
}

void Select(benchmark::State& state, regression::Metodo m) {
  const data::DataTable& t = Table(100000, 10);
  SilentPrompter p;
  for (auto _ : state) {
    auto st = State(t, ThirtyTerms());
    shell::Report report;
    // The method is passed with the two levels as text, "0.05" and "0.05", as they would be typed.
    if (!regression::SelecionaModelo(st, t, {m, "0.05", "0.05"}, report, p)) state.SkipWithError("stopped");
    benchmark::DoNotOptimize(report.Text().size());
  }
}
void BM_Forward_1e5rows_30terms(benchmark::State& s) { Select(s, regression::Metodo::Forward); }
void BM_Stepwise_1e5rows_30terms(benchmark::State& s) { Select(s, regression::Metodo::Stepwise); }
// Backward selection is timed the same way, over the same 30 candidates and 10^5 rows.
void BM_Backward_1e5rows_30terms(benchmark::State& s) { Select(s, regression::Metodo::Backward); }

}  // namespace

BENCHMARK(BM_Fit_1e6rows_10terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fit_1e5rows_100terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Predicted_1e5rows_10terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Forward_1e5rows_30terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stepwise_1e5rows_30terms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backward_1e5rows_30terms)->Unit(benchmark::kMillisecond);
