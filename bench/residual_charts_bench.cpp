// The residual charts' series (subsample, normal plot with the order-statistic band,
// histogram, box plots of 120 groups) and the residuals table for "Salvar resíduos...", at
// 10^4 to 10^6 residuals (random data, fixed seed).
#include <benchmark/benchmark.h>

#include <random>

#include "diagnostics/residual_charts.h"

using namespace tolmex;

namespace {

// Builds n residuals from a fixed seed, so every run times the same data.
diagnostics::Pressupostos Residuals(std::size_t n) {
  std::mt19937_64 gen(29);
  std::normal_distribution<double> z;
  diagnostics::Pressupostos p;
  p.calculavel = true;
  p.temHomogeneidade = true;
  p.linhaGrupos = "A*B*C";
  p.nGrupos = 120;
  for (int g = 0; g < 120; ++g) p.nomesGrupos.push_back("g" + std::to_string(g));
  auto& r = p.res;
  for (std::size_t i = 0; i < n; ++i) {
    r.residuo.push_back(z(gen));
    r.ajustado.push_back(10 + z(gen));
    r.observado.push_back(r.ajustado.back() + r.residuo.back());
    // Each leverage is 130/n, so together they sum to 130, the same count taken from n for the
    // residual degrees of freedom.
    r.alavanca.push_back(130.0 / static_cast<double>(n));
    r.linha.push_back(static_cast<int>(i) + 1);
    // Rows go round-robin over the 120 groups: at n = 10^4 that is 10000 = 120·83 + 40, so 40
    // groups get 84 rows and the rest 83.
    p.grupoDe.push_back(static_cast<std::int32_t>(i % 120));
  }
  r.estudentizado = r.residuo;
  r.glResiduo = static_cast<int>(n) - 130;
  return p;
}

void BM_GraficosResiduos(benchmark::State& state) {
  // Data is built outside the timed loop, so only the chart series are measured.
  const auto p = Residuals(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(diagnostics::GraficosResiduos(p, "Y", 1));
  state.SetComplexityN(state.range(0));
}

void BM_TabelaResiduos(benchmark::State& state) {
  const auto p = Residuals(static_cast<std::size_t>(state.range(0)));
  diagnostics::Fator f{"Trat", std::vector<std::int32_t>(p.grupoDe), p.nomesGrupos};
  for (auto _ : state) {
    // A fresh table each iteration keeps rows from piling up across iterations.
    shell::PlainTable t;
    diagnostics::AcrescentaResiduos(t, p, {f}, "Y", "Variável sem transformação ( Y )");
    benchmark::DoNotOptimize(t);
  }
}

}  // namespace

// Multiplier 10 over this range runs n = 10^4, 10^5 and 10^6.
BENCHMARK(BM_GraficosResiduos)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabelaResiduos)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
