// Kernel density estimate of 10^6 values on 300 and on 100000 grid points, for each kernel
// under rule h2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernel/kernel_estimate.h"

namespace {

// Built once, at the first call, and shared by all ten cases: 10^6 normal values of mean 100 and
// deviation 15, seed 7, sorted so neither the drawing nor the sort is timed.
const std::vector<double>& Sample() {
  static const std::vector<double> v = [] {
    std::mt19937_64 gen(7);
    std::normal_distribution<double> d(100, 15);
    std::vector<double> s(1000000);
    for (double& x : s) x = d(gen);
    std::sort(s.begin(), s.end());
    return s;
  }();
  return v;
}

void BM_KernelEstimate(benchmark::State& state) {
  const auto& xs = Sample();
  const int kernel = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  // The bandwidth, from rule 2, is computed once before the loop, so only the estimate itself is
  // timed.
  const double h = tolmex::kernel::Bandwidth(2, xs, 0);
  for (auto _ : state) {
    auto e = tolmex::kernel::EstimateDensity(xs, kernel, h, points);
    benchmark::DoNotOptimize(e.f.data());
  }
}
// ArgsProduct gives ten cases, each of kernels 1 to 5 at 300 and at 100000 grid points.
BENCHMARK(BM_KernelEstimate)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {300, 100000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
