// The comparison of a table with the plan it keeps, run before the first analysis-of-variance
// table: a split plot in blocks (A 10 levels in the plots, B 10 in the subplots) with 10^4,
// 10^5 and 10^6 plots, complete, and with one plot in a thousand left without its block.
#include <benchmark/benchmark.h>

#include "anova/plan_model.h"
#include "data/data_table.h"

using namespace tolmex;

namespace {

data::PlanDesign Design() {
  data::PlanDesign d;
  d.kind = data::DesignKind::DBC;
  d.parcelas = "Parcelas";
  d.blocos = "Blocos";
  d.fatoresParcela = {"A"};
  d.fatoresSubparcela = {"B"};
  return d;
}

data::DataTable SplitPlot(int rows, bool gaps) {
  data::DataTable t;
  for (const char* n : {"Parcelas", "Blocos", "A", "B", "Prod"}) t.AddField({n, data::FieldType::ftFloat});
  t.Open();
  t.Reserve(rows);
  for (int r = 0; r < rows; ++r) {
    t.AppendRow();
    t.SetFloat(r, 0, r + 1);
    if (!(gaps && r % 1000 == 7)) t.SetFloat(r, 1, r / 100 + 1);
    t.SetFloat(r, 2, (r / 10) % 10 + 1);
    t.SetFloat(r, 3, r % 10 + 1);
    if (r % 50 != 3) t.SetFloat(r, 4, 100 + r % 17);
  }
  return t;
}

void BM_DesignFaults(benchmark::State& state, bool gaps) {
  const data::DataTable t = SplitPlot(static_cast<int>(state.range(0)), gaps);
  const data::PlanDesign d = Design();
  for (auto _ : state) {
    benchmark::DoNotOptimize(anova::DesignFaults(t, d));
    benchmark::DoNotOptimize(anova::ParcelasSemValor(t, d, 4));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK_CAPTURE(BM_DesignFaults, Complete, false)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DesignFaults, WithGaps, true)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
