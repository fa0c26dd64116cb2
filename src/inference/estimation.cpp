/*
 * Computes and formats the confidence intervals of the estimation module: mean, variance, standard
 * deviation and coefficient of variation of one column, eight methods for a binomial proportion,
 * and the pooled and Welch intervals for a difference of two means. Each report calls its numeric
 * function, then writes fixed-width lines between Rule separators through Line. One ChiQuantiles
 * result is shared by the variance, standard deviation and CV intervals. ComputeColumnStats must
 * run first: MainParametersReport reads its N, mean, s2, s, cv, g and b.
 */
#include "inference/estimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "inference/report_lines.h"
#include "numeric/distributions.h"
#include "numeric/noncentral.h"
#include "shell/format.h"

namespace tolmex::inference {

using shell::FormatFixed;
using shell::FormatInt;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
// Two-sided normal quantile; alpha = 0.05 gives about 1.96.
double Z(double alpha) { return numeric::QuantilNormal(1 - alpha / 2); }
// x:w:d, or "-" right-aligned in w characters for a value that is not defined (NaN).
std::string FixedOrDash(double x, int w, int d) {
  // NaN becomes w - 1 spaces and a dash, so the dash aligns with numbers formatted in width w.
  return std::isnan(x) ? std::string(static_cast<std::size_t>(w - 1), ' ') + "-" : FormatFixed(x, w, d);
}
}  // namespace

ChiPair ChiQuantiles(std::int32_t n, double alpha, bool wilsonHilferty) {
  // The 1 - alpha/2 quantile comes first, then the alpha/2 one, both with n - 1 degrees of
  // freedom.
  if (wilsonHilferty) return {numeric::QuantilQuiWH(n - 1, 1 - alpha / 2), numeric::QuantilQuiWH(n - 1, alpha / 2)};
  return {numeric::QuantilQui(n - 1, 1 - alpha / 2), numeric::QuantilQui(n - 1, alpha / 2)};
}

Interval MeanInterval(double mean, std::int32_t n, double alpha, double variance) {
  // Half-width is apinvte(n - 1, 1 - alpha/2) times the standard error sqrt(variance/n).
  const double h = numeric::apinvte(n - 1, 1 - alpha / 2) * std::sqrt(variance / n);
  return {mean - h, mean + h};
}

Interval VarianceInterval(double variance, std::int32_t n, const ChiPair& chi) {
  // (n - 1) s^2 divided by each quantile; n = 11, s^2 = 4 gives 40/chi.u and 40/chi.l.
  return {(n - 1) * variance / chi.u, (n - 1) * variance / chi.l};
}

Interval SdInterval(double sd, std::int32_t n, const ChiPair& chi) {
  // The square roots of the variance limits, written as s sqrt((n - 1)/q).
  return {sd * std::sqrt((n - 1) / chi.u), sd * std::sqrt((n - 1) / chi.l)};
}

Interval CvInterval(double cv, std::int32_t n, const ChiPair& chi) {
  const auto limit = [&](double q) {
    // Limit cv / sqrt(((q + 2)/n - 1) cv^2 + q/(n - 1)); a non-positive root gives an infinity
    // with the sign of cv, which IntervalBlock prints as unbounded.
    const double root = ((q + 2) / n - 1) * cv * cv + q / (n - 1);
    if (!(root > 0)) return std::copysign(kInf, cv);
    return cv / std::sqrt(root);
  };
  Interval i{limit(chi.u), limit(chi.l)};
  // Which quantile yields the smaller limit depends on the sign of cv and on infinities, so the
  // pair is ordered afterwards.
  if (i.li > i.ls) std::swap(i.li, i.ls);
  return i;
}

std::string IntervalBlock(const char* label, double estimate, std::int32_t n, double alpha,
                          const Interval& i) {
  std::string r = Rule();
  r += Line(label + FixedOrDash(estimate, 16, 6));
  r += Line("Tamanho da amostra:    " + FormatInt(n, 16));
  r += Line("Coeficiente de Confiança (%): " + FormatFixed((1 - alpha) * 100, 12, 2));
  r += Line("Intervalo de confiança: [LI; LS]");
  // A limit the formula leaves without a finite value (the coefficient of variation of a small
  // sample) is written as unbounded, with a note, never as a machine infinity.
  const auto limit = [](double x, const char* unbounded) {
    return std::isinf(x) ? std::string(unbounded) : FixedOrDash(x, 16, 6);
  };
  r += Line("[" + limit(i.li, "sem limite inferior (*)") + "; " + limit(i.ls, "sem limite superior (*)") + "]");
  if (std::isinf(i.li) || std::isinf(i.ls))
    r += Line("(*) Para esta estimativa e este tamanho de amostra a fórmula não dá limite finito.");
  r += Rule();
  return r;
}

std::array<Interval, 8> ProportionIntervals(std::int32_t y, std::int32_t n, double alpha) {
  const double N = n, Y = y;
  const double p = Y / N, q = 1 - p, z = Z(alpha), z2 = z * z;
  // With y = 0 or y = n the exact, Poisson, Blyth, Hall, Molenaar and Pratt methods pin the limit
  // at 0 or 1; their formulas would divide by zero or need zero degrees of freedom there.
  const bool none = y == 0, all = y == n;
  std::array<Interval, 8> r{};
  // Degrees of freedom 2(n - y + 1) and the like, kept within 32 bits for very large n.
  const auto df = [](double v) {
    // Clamps to the int32 maximum before conversion, since 2(n - y + 1) overflows it for n near
    // 2^31.
    return static_cast<std::int32_t>(std::min(v, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
  };
  // 1. exact (F quantiles)
  r[0].li = none ? 0 : 1 / (1 + numeric::QuantilF(df(2 * (N - Y + 1)), df(2 * Y), 1 - alpha / 2) * (N - Y + 1) / Y);
  r[0].ls = all ? 1 : 1 / (1 + (N - Y) / (numeric::QuantilF(df(2 * (Y + 1)), df(2 * (N - Y)), 1 - alpha / 2) * (Y + 1)));
  // 2. normal approximation, as it stands
  const double h = z * std::sqrt(p * q / N);
  // Neither this nor the arcsine interval is clipped to [0, 1].
  r[1] = {p - h, p + h};
  // 3. arcsine
  const double a = std::asin(std::sqrt(p)), w = z / (2 * std::sqrt(N));
  // sin^2(asin sqrt(p) -+ z/(2 sqrt(n))).
  r[2] = {std::pow(std::sin(a - w), 2), std::pow(std::sin(a + w), 2)};
  // 4. Poisson
  const auto chi = [](double v, double pr) {
    // Below 3000 degrees of freedom the integer routine is used; above it the Wilson-Hilferty
    // approximation with real degrees of freedom.
    return v < 3000 ? numeric::QuantilQui(static_cast<std::int32_t>(v), pr) : numeric::QuantilQuiWH(v, pr);
  };
  // Lower chi2(2y, alpha/2)/(2n), upper chi2(2(y+1), 1 - alpha/2)/(2n).
  r[3].li = none ? 0 : chi(2 * Y, alpha / 2) / (2 * N);
  r[3].ls = all ? 1 : chi(2 * (Y + 1), 1 - alpha / 2) / (2 * N);
  // Proportions moved half a success down and up: Blyth and Hall use pm for the lower limit and pp
  // for the upper.
  const double pm = (Y - 0.5) / N, pp = (Y + 0.5) / N;
  // 5. Blyth
  const double c = 1 / (1 + z2 / N);
  r[4].li = none ? 0 : c * (pm + z2 / (2 * N) - z * std::sqrt(pm * (1 - pm) + z2 / (4 * N)) / std::sqrt(N));
  r[4].ls = all ? 1 : c * (pp + z2 / (2 * N) + z * std::sqrt(pp * (1 - pp) + z2 / (4 * N)) / std::sqrt(N));
  // 6. Hall
  r[5].li = none ? 0 : pm - z * std::sqrt(pm * (1 - pm)) / std::sqrt(N) + (z2 + 0.5) / (3 * N) * (1 - 2 * pm);
  r[5].ls = all ? 1 : pp + z * std::sqrt(pp * (1 - pp)) / std::sqrt(N) + (z2 + 0.5) / (3 * N) * (1 - 2 * pp);
  // 7. Molenaar
  const double C = N + (z2 + 2) / 3;
  // Constants shared by Molenaar's lower and upper limits.
  const double k = 1 + (1 - z2) / (3 * N), e = (z2 + 2) / 3 + (1 - z2) / (6 * N);
  const double f7 = (7 - z2) / (18 * N);
  if (none) {
    r[6].li = 0;
  } else {
    const double Am = (Y - 1) * k + e;
    const double Bm = z * std::sqrt(((N - Y + 1) * Y / N) * (1 + f7) - (N + 1) * f7);
    r[6].li = (Am - Bm) / C;
  }
  if (all) {
    r[6].ls = 1;
  } else {
    const double Ap = Y * k + e;
    const double Bp = z * std::sqrt(((Y + 1) * (N - Y) / N) * (1 + f7) - (N + 1) * f7);
    r[6].ls = (Ap + Bp) / C;
  }
  // 8. Pratt
  if (none) {
    r[7].li = 0;
  } else {
    const double bm = (3 * z * std::sqrt(9 * Y * (N - Y + 1) * (9 * N + 5 - z2) + N + 1) + 81 * Y * (N - Y + 1) - 9 * N - 8) /
                      (81 * Y * Y - 9 * Y * (z2 + 2) + 1);
    // Lower limit = 1/(1 + bm^3 (y/(n - y + 1))^2); the upper mirrors it with y + 1 and n - y.
    r[7].li = 1 / (1 + bm * bm * bm * std::pow(Y / (N - Y + 1), 2));
  }
  if (all) {
    r[7].ls = 1;
  } else {
    const double bp = (81 * (Y + 1) * (N - Y) - 3 * z * std::sqrt(9 * (Y + 1) * (N - Y) * (9 * N + 5 - z2) + N + 1) - 9 * N - 8) /
                      (81 * (Y + 1) * (Y + 1) - 9 * (Y + 1) * (z2 + 2) + 1);
    r[7].ls = 1 / (1 + bp * bp * bp * std::pow((Y + 1) / (N - Y), 2));
  }
  return r;
}

std::string ProportionReport(std::int32_t y, std::int32_t n, double alpha) {
  const auto intervals = ProportionIntervals(y, n, alpha);
  std::string r;
  for (std::size_t m = 0; m < intervals.size(); ++m) {
    r += Rule() + Line(kProportionMethods[m]) + Rule();
    r += Line("Tamanho da amostra:    " + FormatInt(n, 16));
    r += Line("Número de sucessos(y): " + FormatInt(y, 16));
    r += Line("Estimativa por ponto:  " + FormatFixed(static_cast<double>(y) / n, 16, 8));
    r += Line("Coeficiente de Confiança(%):" + FormatFixed((1 - alpha) * 100, 11, 2));
    r += Line("Intervalo de confiança: [LI; LS]");
    r += Line("[" + FormatFixed(intervals[m].li, 16, 6) + "; " + FormatFixed(intervals[m].ls, 16, 6) + "]");
    r += Rule();
  }
  return r;
}

double WelchTQuantile(double df, double p) {
  // The bisection runs only for a non-integer df below 2.5 and 0.5 < p < 1; every other case, NaN
  // df included, goes to QuantilTReal.
  if (!(df < 2.5) || df == std::nearbyint(df) || !(p > 0.5 && p < 1)) return numeric::QuantilTReal(df, p);
  // P(T > t) = I_{df/(df+t^2)}(df/2, 1/2) / 2 for t > 0: bisection on t.
  const double tail = 1 - p;
  const auto upper = [&](double t) {
    std::int32_t err = 0;
    // For t > 0 the upper tail is half the incomplete beta at df/(df + t^2) with parameters df/2
    // and 1/2.
    return 0.5 * numeric::BetaIncompleta(df / (df + t * t), df / 2, 0.5, err);
  };
  // hi doubles until its tail no longer exceeds the target, stopping at 1e300.
  double lo = 0, hi = 1;
  while (upper(hi) > tail && hi < 1e300) hi *= 2;
  // The tail falls as t grows, so a tail above the target puts the root above mid; the width
  // shrinks to 1e-10, relative once hi exceeds 1.
  while (hi - lo > 1e-10 * std::max(1.0, hi)) {
    const double mid = 0.5 * (lo + hi);
    (upper(mid) > tail ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

DifferenceInterval EstimateDifference(const TwoSamples& s, double alpha) {
  DifferenceInterval d;
  d.ratio = TestVarianceRatio(s);
  const double diff = s.mean1 - s.mean2;
  d.nu = s.n1 + s.n2 - 2;
  d.pooled = ((s.n1 - 1) * s.var1 + (s.n2 - 1) * s.var2) / d.nu;
  const double h = numeric::apinvte(d.nu, 1 - alpha / 2) * std::sqrt((1.0 / s.n1 + 1.0 / s.n2) * d.pooled);
  d.equal = {diff - h, diff + h};
  const double a = s.var1 / s.n1, b = s.var2 / s.n2;
  // Welch-Satterthwaite: n1 = n2 = 10, var1 = 4, var2 = 1 give a = 0.4, b = 0.1 and
  // (0.5)^2/(0.17/9) = 13.24.
  d.nuWelch = (a + b) * (a + b) / (a * a / (s.n1 - 1) + b * b / (s.n2 - 1));
  // Welch degrees of freedom are rarely whole, hence WelchTQuantile rather than apinvte.
  const double hw = WelchTQuantile(d.nuWelch, 1 - alpha / 2) * std::sqrt(a + b);
  d.unequal = {diff - hw, diff + hw};
  return d;
}

std::string DifferenceReport(const TwoSamples& s, double alpha) {
  const DifferenceInterval d = EstimateDifference(s, alpha);
  const double diff = s.mean1 - s.mean2;
  const std::string level = FormatFixed((1 - alpha) * 100, 12, 5);
  // Both situations are printed whatever the variance ratio test says.
  std::string r = SampleTable(s) + VarianceRatioLines(d.ratio);
  r += Rule() + Line("Situação em que as variâncias são consideradas homogêneas") + Rule();
  r += Line("Estimativa por ponto de m1-m2: " + FormatFixed(diff, 14, 5));
  r += Line("Variância combinada (pooled): " + FormatFixed(d.pooled, 14, 6));
  r += Line("Graus de liberdade: " + FormatInt(d.nu, 14));
  r += Line("Coeficiente de confiança: " + level);
  r += Line("Intervalo de confiança para m1-m2: [LI; LS]");
  r += Line("[" + FormatFixed(d.equal.li, 16, 6) + "; " + FormatFixed(d.equal.ls, 16, 6) + "]");
  r += Rule() + Line("Situação em que as variâncias não são consideradas homogêneas") + Rule();
  r += Line("Estimativa por ponto de m1-m2: " + FormatFixed(diff, 14, 5));
  r += Line("Graus de liberdade: " + FormatFixed(d.nuWelch, 14, 4));
  r += Line("Coeficiente de confiança: " + level);
  r += Line("Intervalo de confiança para m1-m2: [LI; LS]");
  r += Line("[" + FormatFixed(d.unequal.li, 16, 6) + "; " + FormatFixed(d.unequal.ls, 16, 6) + "]");
  r += Rule();
  return r;
}

ColumnStats ComputeColumnStats(const std::vector<double>& x) {
  ColumnStats st;
  st.N = static_cast<std::int32_t>(x.size());
  double M = 0, SS = 0;
  // One-pass update around the running mean: x = 2, 4 gives M = 2, SS = 0, then d = 2, SS += 0.5 *
  // 4 = 2, M = 3.
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double i = static_cast<double>(k + 1);
    const double d = x[k] - M;
    SS += (i - 1) / i * d * d;
    M += d / i;
  }
  st.mean = M;
  st.ss = SS;
  // v divides by N for the moment ratios; s2 below divides by N - 1.
  st.v = SS / st.N;
  double c3 = 0, c4 = 0;
  for (double xi : x) {
    const double d = xi - M;
    c3 += d * d * d;
    c4 += d * d * d * d;
  }
  st.c3 = c3 / st.N;
  st.c4 = c4 / st.N;
  st.s2 = SS / (st.N - 1);
  st.s = std::sqrt(st.s2);
  // cv is the ratio s/mean, since the * 100 and / 100 cancel; a zero mean gives 0.
  st.cv = M == 0 ? 0 : (st.s / M * 100) / 100;
  if (st.v != 0) {
    st.g = st.c3 / (st.v * std::sqrt(st.v));
    st.b = st.c4 / (st.v * st.v);
    // Also recomputes when the ratios are not finite, e.g. the 0/0 left by underflowed moments.
    if (st.v * st.v < std::numeric_limits<double>::min() || !std::isfinite(st.g) || !std::isfinite(st.b)) {
      // Tiny deviations: their cubes and fourth powers fall below the normal doubles, losing
      // digits or underflowing to 0 (giving 0/0). The same moments of the deviations divided
      // by the standard deviation stay in range; what is still not a number is printed as
      // undefined.
      const double sd = std::sqrt(st.v);
      double g = 0, b = 0;
      for (double xi : x) {
        // Scaling first makes the means of u^3 and u^4 equal g and b directly.
        const double u = (xi - M) / sd;
        g += u * u * u;
        b += u * u * u * u;
      }
      st.g = g / st.N;
      st.b = b / st.N;
    }
  }
  return st;
}

std::string MainParametersReport(const ColumnStats& st, double alpha) {
  const std::int32_t N = st.N;
  // Samples of 1000 or more use the Wilson-Hilferty chi-square quantiles.
  const ChiPair chi = ChiQuantiles(N, alpha, N >= 1000);
  const double z = Z(alpha);
  const double n = N;
  // For |cv| > 1 the interval collapses to the point cv instead of using the formula.
  Interval cv = std::fabs(st.cv) > 1 ? Interval{st.cv, st.cv} : CvInterval(st.cv, N, chi);
  // Zero below 3 values, so the interval collapses to g; n = 10 gives sqrt(48/143) = 0.579.
  const double seG = N >= 3 ? std::sqrt(6 * (n - 2) / ((n + 1) * (n + 3))) : 0;
  const double seB =
      N >= 4 ? std::sqrt(24 * n * (n - 2) * (n - 3) / ((n + 1) * (n + 1) * (n + 3) * (n + 5))) : 0;
  // The kurtosis interval is centred on b shifted by 6/(n + 1); n = 20 adds 0.286.
  const double centreB = st.b + 6 / (n + 1);
  std::string r = Line("    Estimação dos principais parâmetros ") + Underline();
  r += IntervalBlock(kLabelMedia, st.mean, N, alpha, MeanInterval(st.mean, N, alpha, st.s2));
  r += IntervalBlock(kLabelVariancia, st.s2, N, alpha, VarianceInterval(st.s2, N, chi));
  r += IntervalBlock(kLabelDesvio, st.s, N, alpha, SdInterval(st.s, N, chi));
  r += IntervalBlock(kLabelCv, st.cv, N, alpha, cv);
  r += IntervalBlock(kLabelAssimetria, st.g, N, alpha, {st.g - z * seG, st.g + z * seG});
  r += IntervalBlock(kLabelCurtose, st.b, N, alpha, {centreB - z * seB, centreB + z * seB});
  r += Underline();
  return r;
}

MeanVar RunningMeanVar(const std::vector<double>& x) {
  MeanVar m;
  double SS = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const double i = static_cast<double>(k + 1);
    const double d = x[k] - m.mean;
    SS += (i - 1) / i * d * d;
    m.mean += d / i;
  }
  m.n = static_cast<std::int32_t>(x.size());
  // A single value or none leaves var at 0, and an empty vector keeps mean 0.
  m.var = m.n >= 2 ? SS / (m.n - 1) : 0;
  return m;
}

}  // namespace tolmex::inference
