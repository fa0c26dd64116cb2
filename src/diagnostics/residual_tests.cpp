/*
 * Computes the residual tests from plain spans: Shapiro-Wilk through SWASR94 on a sorted copy,
 * Bartlett and Brown-Forsythe on residuals labelled by 0-based group, externally studentized
 * residuals from leverages, and Tukey's non-additivity from per-cell sums. The two group tests
 * first call GroupsFault, which rejects a lone group or a group with under 2 residuals and fills
 * the group sizes that both tests then divide by. Each result starts with ok false and returns
 * early with that flag, with `why` set where the struct has one. P values come from the local
 * upper tails of F and chi-square.
 */
#include "diagnostics/residual_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "normality/shapiro_wilk.h"
#include "numeric/distributions.h"
#include "numeric/noncentral.h"

namespace tolmex::diagnostics {

namespace {

// Callers pass only non-negative indices and counts.
std::size_t U(std::int64_t i) { return static_cast<std::size_t>(i); }
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Upper tail of F as the incomplete beta of the complement, so small P keep their digits.
double UpperF(double f, int df1, int df2) {
  // The negated test also catches NaN, which yields NaN rather than a probability.
  if (!(f >= 0)) return kNaN;
  std::int32_t error = 0;
  // P(F > f) = I_x(df2/2, df1/2) with x = df2/(df2 + df1 f); f = 0 gives x = 1 and P = 1. The
  // error code is not read; the clamp keeps P in [0, 1].
  const double x = df2 / (df2 + df1 * f);
  return std::clamp(numeric::BetaIncompleta(x, df2 / 2.0, df1 / 2.0, error), 0.0, 1.0);
}

// Upper tail of chi-square.
double UpperQui(double x, int df) {
  if (!(x >= 0)) return kNaN;
  std::int32_t error = 0;
  // Upper tail as 1 minus the regularized lower gamma at x/2 with shape df/2.
  return std::clamp(1.0 - numeric::GamaIncompleta(x / 2.0, df / 2.0, error), 0.0, 1.0);
}

// The group with fewer than 2 residuals, or -1.
int SmallGroup(std::span<const std::int32_t> group, int groups, std::vector<int>& count) {
  // Every group[i] must lie in 0 .. groups-1, or the increment indexes past `count`.
  count.assign(U(groups), 0);
  for (std::int32_t g : group) ++count[U(g)];
  // The lowest-numbered such group is the one reported; `count` is already complete when it
  // returns.
  for (int g = 0; g < groups; ++g)
    if (count[U(g)] < 2) return g;
  return -1;
}

std::string NameOf(const std::vector<std::string>& names, int g) {
  // Names shorter than the group count fall back to the 1-based number, so g = 2 prints "3".
  return g < static_cast<int>(names.size()) ? names[U(g)] : std::to_string(g + 1);
}

// Why the groups cannot be compared (empty when they can); `count` gets their sizes.
std::string GroupsFault(std::span<const std::int32_t> group, int groups, const std::vector<std::string>& names,
                        std::vector<int>& count) {
  // Returns before SmallGroup, leaving `count` empty; both callers stop on a non-empty reason.
  if (groups < 2) return "há um só grupo";
  if (const int g = SmallGroup(group, groups, count); g >= 0)
    return "o grupo " + NameOf(names, g) + " tem menos de 2 resíduos";
  return {};
}

}  // namespace

Normalidade ShapiroWilkResiduos(std::span<const double> residuals) {
  Normalidade r;
  r.n = static_cast<int>(residuals.size());
  // `n` is set even on refusal so the caller can show it.
  if (r.n < 3) {
    r.why = "menos de 3 resíduos";
    return r;
  }
  std::vector<double> x(residuals.begin(), residuals.end());
  std::sort(x.begin(), x.end());
  // Holds n/2 + 1 coefficients, e.g. 4 for n = 7; init false asks the routine to compute them.
  std::vector<double> a(U(r.n / 2) + 1, 0.0);
  bool init = false;
  int ifault = 0;
  normality::SWASR94(init, r.n, r.n, r.n / 2, r.W, r.P, ifault, normality::kSwFull, x, a, nullptr);
  if (ifault != 0) {
    // Code 6 is reported as identical residuals; any other non-zero code is printed by number.
    r.why = ifault == 6 ? "os resíduos são todos iguais" : "falha " + std::to_string(ifault) + " do algoritmo";
    return r;
  }
  r.ok = true;
  return r;
}

Bartlett BartlettTest(std::span<const double> residuals, std::span<const std::int32_t> group, int groups,
                      const std::vector<std::string>& names) {
  Bartlett b;
  std::vector<int> count;
  b.why = GroupsFault(group, groups, names, count);
  if (!b.why.empty()) return b;
  // Group variances by two passes (means first), so residuals far from zero keep digits.
  std::vector<double> mean(U(groups), 0.0), ss(U(groups), 0.0);
  for (std::size_t i = 0; i < residuals.size(); ++i) mean[U(group[i])] += residuals[i];
  for (int g = 0; g < groups; ++g) mean[U(g)] /= count[U(g)];
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    const double d = residuals[i] - mean[U(group[i])];
    ss[U(group[i])] += d * d;
  }
  const double N = static_cast<double>(residuals.size());
  double pooled = 0, sumLog = 0, sumInv = 0;
  for (int g = 0; g < groups; ++g) {
    // At least 1, since GroupsFault guaranteed 2 or more residuals per group.
    const double df = count[U(g)] - 1;
    const double v = ss[U(g)] / df;
    // A zero (or NaN) group variance would put log(0) into sumLog, so the test stops and names the
    // group.
    if (!(v > 0)) {
      b.why = "a variância do grupo " + NameOf(names, g) + " é nula";
      return b;
    }
    pooled += ss[U(g)];
    sumLog += df * std::log(v);
    sumInv += 1.0 / df;
  }
  const double dfTotal = N - groups;
  pooled /= dfTotal;
  // Bartlett's correction; three groups of 5 give sumInv = 0.75, dfTotal = 12, C = 1 + (0.75 -
  // 1/12)/6 = 1.111.
  const double C = 1.0 + (sumInv - 1.0 / dfTotal) / (3.0 * (groups - 1));
  // K2 = ((N - k) ln pooled - sum df_g ln v_g) / C, referred to chi-square with k - 1 degrees of
  // freedom.
  b.K2 = (dfTotal * std::log(pooled) - sumLog) / C;
  b.df = groups - 1;
  b.P = UpperQui(b.K2, b.df);
  b.ok = true;
  return b;
}

Levene BrownForsythe(std::span<const double> residuals, std::span<const std::int32_t> group, int groups,
                     const std::vector<std::string>& names) {
  Levene l;
  std::vector<int> count;
  l.why = GroupsFault(group, groups, names, count);
  if (!l.why.empty()) return l;
  // Residuals laid out group by group, for the medians.
  std::vector<std::size_t> start(U(groups) + 1, 0);
  // Prefix sums of the sizes: counts 3, 2 give start 0, 3, 5, so group g occupies [start[g],
  // start[g+1]).
  for (int g = 0; g < groups; ++g) start[U(g) + 1] = start[U(g)] + U(count[U(g)]);
  std::vector<double> byGroup(residuals.size());
  {
    std::vector<std::size_t> at(start.begin(), start.end() - 1);
    // `at` is a write cursor per group, so each group's residuals land contiguously in their
    // original order.
    for (std::size_t i = 0; i < residuals.size(); ++i) byGroup[at[U(group[i])]++] = residuals[i];
  }
  std::vector<double> median(U(groups));
  for (int g = 0; g < groups; ++g) {
    auto b = byGroup.begin() + static_cast<std::ptrdiff_t>(start[U(g)]);
    auto e = byGroup.begin() + static_cast<std::ptrdiff_t>(start[U(g) + 1]);
    const std::size_t m = start[U(g) + 1] - start[U(g)];
    auto mid = b + static_cast<std::ptrdiff_t>(m / 2);
    std::nth_element(b, mid, e);
    double med = *mid;
    // For even m, nth_element leaves every element before mid no larger than *mid, so the largest
    // of them is the lower middle value; m = 4 averages the 2nd and 3rd smallest.
    if (m % 2 == 0) med = (med + *std::max_element(b, mid)) / 2;
    median[U(g)] = med;
  }
  // One-way analysis of variance of z = |e - median of its group|.
  std::vector<double> zmean(U(groups), 0.0);
  double grand = 0;
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    const double z = std::fabs(residuals[i] - median[U(group[i])]);
    zmean[U(group[i])] += z;
    grand += z;
  }
  const double N = static_cast<double>(residuals.size());
  grand /= N;
  for (int g = 0; g < groups; ++g) zmean[U(g)] /= count[U(g)];
  double between = 0, within = 0;
  // Between-groups sum of squares: sum n_g (zbar_g - zbar)^2.
  for (int g = 0; g < groups; ++g) between += count[U(g)] * (zmean[U(g)] - grand) * (zmean[U(g)] - grand);
  for (std::size_t i = 0; i < residuals.size(); ++i) {
    const double d = std::fabs(residuals[i] - median[U(group[i])]) - zmean[U(group[i])];
    within += d * d;
  }
  l.df1 = groups - 1;
  l.df2 = static_cast<int>(N) - groups;
  // Equal absolute deviations within every group leave `within` at 0, and F would divide by it.
  if (!(within > 0) || l.df2 < 1) {
    l.why = "os desvios das medianas não variam dentro dos grupos";
    return l;
  }
  l.F = (between / l.df1) / (within / l.df2);
  l.P = UpperF(l.F, l.df1, l.df2);
  l.ok = true;
  return l;
}

std::vector<double> EstudentizadosExternamente(std::span<const double> e, std::span<const double> h,
                                               int dfResidual) {
  std::vector<double> t(e.size(), kNaN);
  // Removing a row needs dfResidual - 1 >= 1, so with fewer all entries stay NaN.
  if (dfResidual < 2) return t;
  double rss = 0;
  for (double x : e) rss += x * x;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const double um = 1.0 - h[i];
    // Leverage at or near 1 leaves that entry NaN.
    if (!(um > 1e-10)) continue;
    // Leave-one-out variance without refitting: (RSS - e_i^2/(1 - h_i)) / (df - 1).
    const double s2 = (rss - e[i] * e[i] / um) / (dfResidual - 1);
    // Rounding can make it non-positive; the entry then stays NaN.
    if (!(s2 > 0)) continue;
    t[i] = e[i] / std::sqrt(s2 * um);
  }
  return t;
}

NaoAditividade TukeyNaoAditividade(std::span<const double> n, std::span<const double> residualSum,
                                   std::span<const double> q, std::span<const double> qFitted, double rss,
                                   int dfResidual) {
  NaoAditividade r;
  // (e'q)^2 / (q'(I - H)q), with q constant within a cell.
  double eq = 0, qq = 0, scale = 0;
  for (std::size_t c = 0; c < n.size(); ++c) {
    eq += residualSum[c] * q[c];
    const double d = q[c] - qFitted[c];
    // With q constant in each cell, sum n_c (q_c - qhat_c)^2 is q'(I - H)q, and the sum of
    // residualSum_c q_c on the line above is e'q.
    qq += n[c] * d * d;
    scale += n[c] * q[c] * q[c];
  }
  // q inside the model's columns: no degree of freedom to test.
  if (!(qq > 1e-9 * scale) || dfResidual < 2) return r;
  r.ok = true;
  r.SS = eq * eq / qq;
  r.df2 = dfResidual - 1;
  const double rest = rss - r.SS;
  // When SS takes all of rss the rest is not positive; F becomes infinite and P is set to 0 below.
  r.F = rest > 0 ? r.SS / (rest / r.df2) : std::numeric_limits<double>::infinity();
  r.P = std::isfinite(r.F) ? UpperF(r.F, 1, r.df2) : 0.0;
  return r;
}

}  // namespace tolmex::diagnostics
