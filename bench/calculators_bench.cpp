// The complete distributions of the calculators: the binomial table at n = 10^5 and the
// Poisson table at K = 10^5 (goal: each under 1 s).
#include <benchmark/benchmark.h>

#include "calculators/probability.h"

namespace {

void BM_BinomialTable(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(tolmex::calculators::BinomialTable(n, 0.5));
}
BENCHMARK(BM_BinomialTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PoissonTable(benchmark::State& state) {
  const double K = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(tolmex::calculators::PoissonTable(K));
}
BENCHMARK(BM_PoissonTable)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace
