// Speed of the Shapiro-Wilk test and of the tests on a sample: SWASR94 in full at n = 5000
// (coefficients and W), "&Aplicar a uma amostra" on a column of 10^6 rows (with the notice
// about the size), and the Wilcoxon block at n = 10^6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/data_table.h"
#include "normality/mean_tests.h"
#include "normality/normality_block.h"
#include "normality/normality_chain.h"
#include "normality/shapiro_wilk.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace {

using namespace tolmex;
using namespace tolmex::normality;

// The sample is deterministic without a generator: each value is the sum of the fractional parts
// of i times three fixed constants, so it lies between 0 and 3, and the same n always gives the
// same values.
std::vector<double> Sample(int n) {
  std::vector<double> x;
  x.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    auto frac = [](double v) { return v - std::floor(v); };
    x.push_back(frac(i * 0.6180339887498949) + frac(i * 0.4142135623730951) +
                frac(i * 0.7320508075688772));
  }
  return x;
}

void BM_SWASR94Full(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> x = Sample(n);
  // SWASR94 is given the sorted sample, and the sort happens once, outside the timing.
  std::sort(x.begin(), x.end());
  // a holds n/2 coefficients, 25 at n = 50 and 2500 at n = 5000, the same count passed as the
  // fourth argument.
  std::vector<double> a(static_cast<std::size_t>(n / 2));
  for (auto _ : state) {
    // init, w, pw and ifault are fresh in every iteration, so no call starts from what an earlier
    // call left behind.
    bool init = false;
    double w = 0, pw = 0;
    int ifault = 0;
    SWASR94(init, n, n, n / 2, w, pw, ifault, kSwFull, x, a, nullptr);
    benchmark::DoNotOptimize(pw);
  }
}
BENCHMARK(BM_SWASR94Full)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The person's side: the notice is acknowledged, the column is chosen.
class Quiet : public shell::Prompter {
 public:
  // Message returns at once, so the notice about the size of the column does not stop the run.
  void Message(shell::BoxKind, const std::string&, const std::string&) override {}
  shell::Answer AskYesNo(const std::string&, const std::string&) override { return shell::Answer::No; }
  shell::Answer AskYesNoCancel(const std::string&, const std::string&) override {
    return shell::Answer::Cancel;
  }
  shell::Answer AskOkCancel(const std::string&, const std::string&) override {
    return shell::Answer::Cancel;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<shell::FileDialogResult> OpenFile(const shell::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<shell::Rgb> ChooseColor(const shell::Rgb&) override { return std::nullopt; }
  std::optional<shell::FontChoice> ChooseFont(const shell::FontChoice&) override {
    return std::nullopt;
  }
};

class Host : public shell::WindowHost {
 public:
  // Stands in for the person at the dialog: it treats the form as a TSW01, selects column 0 and
  // finishes, so every form shown here must be a TSW01.
  void ShowModal(shell::Form& f) override {
    static_cast<TSW01&>(f).Select(0, true);
    static_cast<TSW01&>(f).Finalizar();
  }
  void ShowReport(shell::Report&) override {}
  void ShowReportModal(shell::Report&) override {}
};

// file_ keeps the data as loaded; LoadTable copies it into table_, so each load starts again from
// the same rows, and CloseTable closes only table_.
class Source : public TableSource {
 public:
  explicit Source(data::DataTable t) : file_(std::move(t)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { table_ = file_; }
  void CloseTable() override { table_.Close(); }
  std::string FileName() const override { return {}; }

 private:
  data::DataTable file_, table_;
};

void BM_AplicarMillionRows(benchmark::State& state) {
  data::DataTable t;
  t.SetFields({{"x", data::FieldType::ftFloat, 0}});
  t.Open();
  const std::vector<double> x = Sample(1000000);
  t.Reserve(1000000);
  // The table starts empty, so the index from AppendRow equals r, and r is used directly as the
  // row.
  for (int r = 0; r < 1000000; ++r) {
    t.AppendRow();
    t.SetFloat(r, 0, x[static_cast<std::size_t>(r)]);
  }
  Source source(std::move(t));
  TSW01 form(source);
  Quiet prompter;
  Host host;
  shell::Report report;
  ShapiroPorts ports{prompter, host, report};
  // The form, ports and report are built once, and every iteration reuses them.
  for (auto _ : state) ShapiroAplicar(form, ports);
}
BENCHMARK(BM_AplicarMillionRows)->Unit(benchmark::kMillisecond);

void BM_WilcoxonBlockMillion(benchmark::State& state) {
  const std::vector<double> x = Sample(1000000);
  for (auto _ : state)
    benchmark::DoNotOptimize(WilcoxonBlock(x, 1.5, Alternativa::Bilateral, 4));
}
BENCHMARK(BM_WilcoxonBlockMillion)->Unit(benchmark::kMillisecond);

void BM_NormalityBlock5000(benchmark::State& state) {
  std::vector<double> x = Sample(5000);
  // Sorted once before the loop, so NormalityBlock is timed on an already ordered sample.
  std::sort(x.begin(), x.end());
  for (auto _ : state) benchmark::DoNotOptimize(NormalityBlock(x, 1.5, 0.25, 4));
}
BENCHMARK(BM_NormalityBlock5000)->Unit(benchmark::kMicrosecond);

}  // namespace
