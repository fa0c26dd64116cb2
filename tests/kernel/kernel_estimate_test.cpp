#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "kernel/kernel_estimate.h"
#include "shell/format.h"

namespace tolmex::kernel {
namespace {

// 24 plant heights; the reference densities are sum(K((x - xi)/h))/(n*h) computed in R on
// a 7-point grid for every rule and kernel, and the bandwidths from the same formulas.
const std::vector<double> kSample = {12.3, 15.1, 9.8,  11.2, 14.7, 13.3, 10.9, 12.8,
                                     16.4, 11.7, 13.9, 12.1, 8.7,  14.2, 12.6, 13.1,
                                     10.4, 15.8, 11.9, 12.4, 13.7, 9.9,  14.9, 12.0};

std::vector<double> Sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

struct RCase {
  int rule, kernel;
  std::vector<double> f;
};

const std::vector<RCase> kR = {
{1,1,{0, 0.017214739314807461, 0.086073696574037309, 0.17214739314807462, 0.15493265383326715, 0.10328843588884477, 0.017214739314807461}},
{1,2,{0, 0.016538778724604148, 0.091427606721400309, 0.18001027984590307, 0.14948738052674251, 0.099191037265385321, 0.016538778724604249}},
{1,3,{0, 0.018849657838086967, 0.081121114114605861, 0.18176580674791371, 0.15271762531838762, 0.099116341759627039, 0.018849657838087043}},
{1,4,{0, 0.017199873226627447, 0.087590594993516305, 0.18325723550169695, 0.15133807344247174, 0.10200935531897472, 0.017199873226627593}},
{1,5,{0.0022710686510022875, 0.025318936451083563, 0.084483798035461855, 0.15792254357361599, 0.1580732423858433, 0.09622186230955973, 0.031093871274081201}},
{2,1,{0, 0.019286422878875442, 0.077145691515501769, 0.17357780590987898, 0.15429138303100354, 0.096432114394377211, 0.038572845757750884}},
{2,2,{0, 0.022748401337608099, 0.097157388924715912, 0.18849618213389557, 0.15084790391228789, 0.11153128428418141, 0.024071554885358667}},
{2,3,{0, 0.024060670745230089, 0.089079335065785484, 0.1891676900221029, 0.15454636152339057, 0.10634849143419424, 0.026011360242089103}},
{2,4,{0, 0.025013964501786973, 0.098468563919056215, 0.18890382942416889, 0.15196010301810198, 0.11100794502624209, 0.025178380229933198}},
{2,5,{0.0023982945672089587, 0.028073921104199099, 0.087991819275491143, 0.16368686483041558, 0.16156871549588719, 0.10103611744907336, 0.034694379176866852}},
{3,1,{0, 0, 0.044167380638646045, 0.13250214191593815, 0.13986337202237914, 0.05152861074508705, 0}},
{3,2,{0, 0, 0.036028341760790256, 0.14135799962673168, 0.14728182696010073, 0.04385377239923581, 0}},
{3,3,{0, 0, 0.037486675749846758, 0.1412087347981851, 0.14785142734233675, 0.045498667463224729, 0}},
{3,4,{0, 0, 0.034744173018965326, 0.14494652661275331, 0.14814428156868198, 0.042592686189855331, 0}},
{3,5,{0.0021531138053917831, 0.015446720576379531, 0.05569469922221431, 0.10578718837062116, 0.10841675743813907, 0.060123049971560004, 0.01754287673300892}},
{4,1,{0, 0.019151401965573304, 0.076605607862293215, 0.17236261769015973, 0.15321121572458643, 0.095757009827866515, 0.038302803931146608}},
{4,2,{0, 0.022316079030216637, 0.096874391827452611, 0.1878964507365547, 0.15073515816139638, 0.11062635272921045, 0.023505849099008293}},
{4,3,{0, 0.023722729635688673, 0.088470897524753678, 0.18863041982511808, 0.15439474060115968, 0.1058348570214467, 0.025479667065403614}},
{4,4,{0, 0.024487672076593366, 0.09784178931605568, 0.18859461263722083, 0.15197552345929161, 0.11049001982957908, 0.024621989011435527}},
{4,5,{0.0023893822455192584, 0.02789181856003663, 0.087783855953900702, 0.16333491962512542, 0.16138039020340336, 0.10074618242674586, 0.034456026328425697}},
};

TEST(KernelEstimate, MatchesRForEveryRuleAndKernel) {
  const auto xs = Sorted(kSample);
  const double rH[4] = {1.2102032422537643, 1.0802072247493979, 2.8301429288434226,
                        1.0878228847571307};
  for (int r = 1; r <= 4; ++r)
    EXPECT_NEAR(Bandwidth(r, xs, 0), rH[r - 1], 1e-12 * rH[r - 1]) << "rule " << r;
  for (const RCase& rc : kR) {
    const double h = Bandwidth(rc.rule, xs, 0);
    const Estimate e = EstimateDensity(xs, rc.kernel, h, 7);
    ASSERT_EQ(e.f.size(), rc.f.size());
    for (std::size_t p = 0; p < rc.f.size(); ++p)
      EXPECT_LE(std::fabs(e.f[p] - rc.f[p]), 1e-12 * std::fabs(rc.f[p]))
          << "rule " << rc.rule << " kernel " << rc.kernel << " point " << p;
  }
}

TEST(KernelEstimate, QuartilesAndFixedRules) {
  // R's quantile(type = 2): n = 8 averages two order statistics, n = 10 takes one.
  const std::vector<double> eight = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_DOUBLE_EQ(Quartile(eight, 0.25), 2.5);
  EXPECT_DOUBLE_EQ(Quartile(eight, 0.75), 6.5);
  const std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_DOUBLE_EQ(Quartile(ten, 0.25), 3);
  EXPECT_DOUBLE_EQ(Quartile(ten, 0.75), 8);
  const std::vector<double> one = {4};
  EXPECT_DOUBLE_EQ(Quartile(one, 0.25), 4);
  EXPECT_DOUBLE_EQ(Quartile(one, 0.75), 4);
  // h1 ignores the data: pi^(1/6) at n = 24; unknown codes give 0.5 and K = 0.
  EXPECT_NEAR(Bandwidth(1, Sorted(kSample), 0), 1.2102, 5e-5);
  EXPECT_EQ(Bandwidth(9, Sorted(kSample), 0), 0.5);
  EXPECT_EQ(Bandwidth(5, Sorted(kSample), 0.37), 0.37);
  EXPECT_EQ(KernelValue(0, 0.1), 0.0);
  // A large mean does not cancel the spread away.
  const std::vector<double> big = {1e8 - 1, 1e8, 1e8 + 1};
  EXPECT_NEAR(SpreadN(big), std::sqrt(2.0 / 3.0), 1e-12);
}

// Samples that stress the boxes: field data with ties, a tight cluster with far outliers
// (boxes of one value and boxes of thousands), integers whose grid points fall exactly one
// bandwidth from values (43 points put the grid on the integers: the edge of the bounded
// kernels), and a large mean.
std::vector<std::vector<double>> Samples() {
  std::mt19937_64 gen(20261212);
  std::normal_distribution<double> norm(50, 7);
  std::vector<std::vector<double>> out;
  std::vector<double> v(3000);
  for (double& x : v) x = std::round(norm(gen) * 10) / 10;
  out.push_back(Sorted(v));
  std::vector<double> cluster(5000);
  for (double& x : cluster) x = 3 + 1e-3 * norm(gen);
  for (double o : {-400.0, -2.5, 9.75, 1e4}) cluster.push_back(o);
  out.push_back(Sorted(cluster));
  std::vector<double> lattice;
  for (int i = 0; i < 40; ++i)
    for (int r = 0; r <= i % 7; ++r) lattice.push_back(i);
  out.push_back(Sorted(lattice));
  std::vector<double> big(2000);
  for (double& x : big) x = 1e8 + norm(gen);
  out.push_back(Sorted(big));
  return out;
}

TEST(KernelEstimate, BoxedSumsAgreeWithThePlainSumAndPrintTheSame) {
  int sample = 0;
  double worst = 0;
  for (const auto& xs : Samples()) {
    ++sample;
    const double spread = xs.back() - xs.front();
    // The rules, a bandwidth of one (the lattice's spacing), a tiny and a wide one.
    std::vector<double> hs = {Bandwidth(2, xs, 0), Bandwidth(3, xs, 0), Bandwidth(4, xs, 0), 1.0,
                              spread * 1e-5,       spread * 3};
    for (std::size_t hi = 0; hi < hs.size(); ++hi) {
      const double h = hs[hi];
      if (!(h > 0)) continue;
      for (int k = 1; k <= 5; ++k) {
        for (auto [c, how] : {std::pair{40, Summation::Boxes},
                              {43, Summation::Boxes},
                              {1000, Summation::Boxes},
                              {43, Summation::Windows},
                              {300, Summation::Automatic}}) {
          const Estimate e = EstimateDensity(xs, k, h, c, how);
          std::vector<double> plain(e.x.size());
          double top = 0;
          for (std::size_t p = 0; p < e.x.size(); ++p) {
            plain[p] = DensityAtPlain(xs, k, h, e.x[p]);
            top = std::max(top, plain[p]);
          }
          for (std::size_t p = 0; p < e.x.size(); ++p) {
            worst = std::max(worst, std::fabs(e.f[p] - plain[p]) / top);
            ASSERT_LE(std::fabs(e.f[p] - plain[p]), 1e-14 * top)
                << "sample " << sample << " h " << h << " kernel " << k << " point " << p;
            // The printed digits too, for the rules' bandwidths. (A typed h on a decimal grid
            // can put a density exactly halfway between two printed values, where the last
            // bit of any order of summation decides.)
            if (hi < 3) {
              ASSERT_EQ(shell::FormatFixed(e.f[p], 15, 12), shell::FormatFixed(plain[p], 15, 12))
                  << "sample " << sample << " h " << h << " kernel " << k << " point " << p;
            }
            if (k <= 4 &&
                (e.x[p] < xs.front() - h * 1.000001 || e.x[p] > xs.back() + h * 1.000001)) {
              ASSERT_EQ(e.f[p], 0.0);
            }
          }
        }
      }
    }
  }
  std::printf("largest difference: %.3g of the largest density\n", worst);
}

TEST(KernelEstimate, EveryKernelIntegratesToOne) {
  const auto xs = Samples().front();
  for (int k = 1; k <= 5; ++k) {
    const double h = Bandwidth(2, xs, 0);
    const Estimate e = EstimateDensity(xs, k, h, 1000);
    double area = 0;
    for (double f : e.f) area += f;
    EXPECT_NEAR(area * (e.x[1] - e.x[0]), 1.0, 1e-3) << "kernel " << k;
  }
}

}  // namespace
}  // namespace tolmex::kernel
