/*
 * Computes the one-sample tests for a mean, a proportion and a variance, and the two-sample test
 * for a difference of means, from summary statistics, and turns each result into report text. Each
 * TestX function returns the numbers, and its XReport wrapper calls it and then appends
 * fixed-width lines ending in CR LF. The mean, proportion and difference tests are two-sided,
 * doubling the tail beyond the absolute statistic. The variance test instead compares its
 * statistic with two chi-square quantiles.
 */
#include "inference/hypothesis_tests.h"

#include <cmath>

#include "inference/report_lines.h"
#include "numeric/distributions.h"
#include "shell/convert.h"
#include "shell/format.h"

namespace tolmex::inference {

using shell::FormatFixed;
using shell::FormatInt;

// Each rule is 80 characters plus CR LF, so every report block lines up at the same width.
std::string Rule() { return std::string(80, '-') + kCrLf; }
std::string Underline() { return std::string(80, '_') + kCrLf; }
std::string Line(const std::string& text) { return text + kCrLf; }

// The level is alpha as a percentage, so alpha 0.05 prints as 5 with two decimals. The caller
// decides rejection; this function only words it.
std::string Decision(bool reject, double alpha) {
  const std::string level = FormatFixed(alpha * 100, 4, 2);
  if (reject) return "Rejeita-se Ho ao nível de " + level + "%  de probabilidade";
  return "Não existe evidências para rejeitar Ho ao nível de " + level + "% de probabilidade";
}

namespace {
std::string TwoSidedNote() {
  return Line("Obs. Esse teste é bilateral!") +
         Line("Para obter a significância do correspondente unilateral,") +
         Line("divida o valor calculado do nível de significância por 2") + Underline();
}
}  // namespace

MeanTest TestMean(double mean, std::int32_t n, double variance, double m0) {
  MeanTest t;
  // The standard error is sqrt(variance/n). For example, mean 10.5, n 16, variance 4 and m0 10
  // give sqrt(0.25) = 0.5 and tc = 1.0, with n - 1 = 15 degrees of freedom below.
  t.tc = (mean - m0) / std::sqrt(variance / n);
  // P is twice the part of the t distribution beyond |tc|, so the sign of tc does not change it.
  t.P = 2 * (1 - numeric::ProbT(n - 1, std::fabs(t.tc)));
  return t;
}

std::string MeanTestReport(double mean, std::int32_t n, double alpha, double variance, double m0) {
  const MeanTest t = TestMean(mean, n, variance, m0);
  std::string r = Underline() + TwoSidedNote();
  r += Line("Tamanho da amostra:         " + FormatInt(n, 18));
  r += Line("Média da amostra:           " + FormatFixed(mean, 18, 6));
  r += Line("Variância da amostra:       " + FormatFixed(variance, 18, 6));
  r += Line("Teste da  hipótese: Ho: m = " + FormatFixed(m0, 18, 6));
  r += Line("t calculado: tc =           " + FormatFixed(t.tc, 18, 6));
  r += Line("Probabilidade:    P(t>|tc|)=" + FormatFixed(t.P, 18, 6));
  // Rejects when P is at most alpha, so a P exactly equal to alpha rejects.
  r += Line(Decision(t.P <= alpha, alpha));
  r += Underline();
  return r;
}

ProportionTest TestProportion(std::int32_t y, std::int32_t n, double p0) {
  ProportionTest t;
  t.phat = static_cast<double>(y) / n;
  // With p0 strictly inside (0, 1) the null standard error is used: y 30, n 100 and p0 0.25 give
  // phat 0.3, sqrt(0.25*0.75/100) ≈ 0.0433 and zc ≈ 1.155. At p0 of 0 or 1 that error is 0, so zc
  // is set to 999 when phat differs from p0 and to 0 when it equals it.
  if (p0 > 0 && p0 < 1) t.zc = (t.phat - p0) / std::sqrt((1 - p0) * p0 / n);
  else t.zc = t.phat != p0 ? 999 : 0;
  t.P = 2 * (1 - numeric::ProbNormal(std::fabs(t.zc)));
  return t;
}

std::string ProportionTestReport(std::int32_t y, std::int32_t n, double alpha, double p0) {
  const ProportionTest t = TestProportion(y, n, p0);
  std::string r = Underline() + TwoSidedNote();
  r += Line("Tamanho da amostra:         " + FormatInt(n, 18));
  r += Line("Obs. Hipóteses testadas via aproximação normal");
  r += Line("Proporção amostral:         " + FormatFixed(t.phat, 18, 6));
  r += Line("Número de sucessos:         " + FormatFixed(y, 18, 0));
  r += Line("Teste da  hipótese: Ho: p = " + FormatFixed(p0, 18, 6));
  r += Line("z calculado. zc =           " + FormatFixed(t.zc, 18, 6));
  r += Line("Probabilidade:    P(z>|zc|)=" + FormatFixed(t.P, 18, 6));
  r += Line(Decision(t.P <= alpha, alpha));
  r += Underline();
  return r;
}

VarianceTest TestVariance(double variance, std::int32_t n, double alpha, double V0) {
  VarianceTest t;
  // For example, variance 8, n 11 and V0 5 give X2c = 10*8/5 = 16, which is compared with the
  // alpha/2 and 1 - alpha/2 quantiles on 10 degrees of freedom.
  t.X2c = (n - 1) * variance / V0;
  t.lower = numeric::QuantilQui(n - 1, alpha / 2);
  t.upper = numeric::QuantilQui(n - 1, 1 - alpha / 2);
  // Rejection means falling outside the open interval, so a statistic exactly on a bound rejects.
  t.reject = !(t.lower < t.X2c && t.X2c < t.upper);
  return t;
}

std::string VarianceTestReport(double variance, std::int32_t n, double alpha, double V0) {
  const VarianceTest t = TestVariance(variance, n, alpha, V0);
  std::string r = Underline();
  r += Line("Tamanho da amostra:         " + FormatInt(n, 18));
  r += Line("Variância amostral:         " + FormatFixed(variance, 18, 6));
  r += Line("Teste da  hipótese: Ho: V = " + FormatFixed(V0, 18, 6));
  r += Line("Contra   Ha: V diferente de " + FormatFixed(V0, 18, 6));
  r += Line("Qui-quadrado calculado: X2c=" + FormatFixed(t.X2c, 18, 6));
  r += Line("Limite da região inferior de rejeição:" + FormatFixed(t.lower, 18, 6));
  r += Line("Limite da região superior de rejeição:" + FormatFixed(t.upper, 18, 6));
  r += Line(Decision(t.reject, alpha));
  r += Underline();
  return r;
}

VarianceRatio TestVarianceRatio(const TwoSamples& s) {
  VarianceRatio v;
  // The larger variance goes on top, so Fc is at least 1 and one upper tail suffices. For example,
  // var1 2, n1 10, var2 8 and n2 5 give Fc 4 with V1 4 and V2 9. Equal variances take the else
  // branch and give Fc 1.
  if (s.var1 > s.var2) {
    v.Fc = s.var1 / s.var2;
    v.V1 = s.n1 - 1;
    v.V2 = s.n2 - 1;
  } else {
    v.Fc = s.var2 / s.var1;
    v.V1 = s.n2 - 1;
    v.V2 = s.n1 - 1;
  }
  v.P = 1 - numeric::ProbF(v.V1, v.V2, v.Fc);
  // Comparing the single upper tail with 0.025 makes this a two-sided test at 5%, the level the
  // report lines state.
  v.equal = v.P >= 0.025;
  return v;
}

std::string SampleTable(const TwoSamples& s) {
  std::string r = Rule() + Line("Estatísticas amostrais") + Rule();
  r += Line("Pop.            Média        Variância  Tamanho da amostra");
  r += Rule();
  r += Line("  1 " + FormatFixed(s.mean1, 17, 6) + " " + FormatFixed(s.var1, 16, 6) + "  " + FormatInt(s.n1, 18));
  r += Line("  2 " + FormatFixed(s.mean2, 17, 6) + " " + FormatFixed(s.var2, 16, 6) + "  " + FormatInt(s.n2, 18));
  r += Rule();
  return r;
}

std::string VarianceRatioLines(const VarianceRatio& v) {
  std::string r = Rule();
  r += Line("Teste da hipótese de igualdade das variâncias populacionais (1 e 2)");
  r += Rule();
  r += Line("Fc=" + FormatFixed(v.Fc, 16, 3) + " V1=" + FormatInt(v.V1, 12) + " V2=" + FormatInt(v.V2, 12));
  r += Line("P(F* >" + FormatFixed(v.Fc, 16, 3) + ")=" + FormatFixed(v.P, 12, 4));
  r += Line(v.equal ? "Ao nível de 5% de significância as variâncias podem ser consideradas iguais"
                    : "Ao nível de 5% de significância as variâncias não podem ser consideradas iguais");
  return r;
}

DifferenceTest TestDifference(const TwoSamples& s, double d0) {
  DifferenceTest t;
  t.ratio = TestVarianceRatio(s);
  // Both t statistics use this shifted difference, so they test m1 - m2 = d0. The report's point
  // estimate prints mean1 - mean2 without d0.
  const double diff = s.mean1 - s.mean2 - d0;
  t.nu = s.n1 + s.n2 - 2;
  // Each sample variance is weighted by its degrees of freedom. For example, n1 = n2 = 10, var1 4
  // and var2 6 give nu 18 and pooled (36 + 54)/18 = 5, so the standard error is sqrt(5*0.2) = 1.
  t.pooled = ((s.n1 - 1) * s.var1 + (s.n2 - 1) * s.var2) / t.nu;
  t.tc = diff / std::sqrt(t.pooled * (1.0 / s.n1 + 1.0 / s.n2));
  t.P = 2 * (1 - numeric::ProbT(t.nu, std::fabs(t.tc)));
  const double a = s.var1 / s.n1, b = s.var2 / s.n2;
  // With the numbers above, a = 0.4 and b = 0.6, so the result is 1 / ((0.16 + 0.36)/9) ≈ 17.3,
  // which is rounded to 17 for ProbT.
  t.nuWelch = (a + b) * (a + b) / (a * a / (s.n1 - 1) + b * b / (s.n2 - 1));
  // Written as !(x >= 1) so that a NaN result, as from two zero variances giving 0/0, is also set
  // to 1.
  if (!(t.nuWelch >= 1)) t.nuWelch = 1;
  t.nuUsed = shell::RoundToInt(t.nuWelch);
  t.tcWelch = diff / std::sqrt(a + b);
  t.PWelch = 2 * (1 - numeric::ProbT(t.nuUsed, std::fabs(t.tcWelch)));
  return t;
}

std::string DifferenceTestReport(const TwoSamples& s, double alpha, double d0) {
  const DifferenceTest t = TestDifference(s, d0);
  const double diff = s.mean1 - s.mean2;
  std::string r = SampleTable(s) + VarianceRatioLines(t.ratio);
  r += Rule() + Line("Situação em que as variâncias são consideradas homogêneas") + Rule();
  r += Line("Estimativa por ponto de m1-m2: " + FormatFixed(diff, 14, 5));
  r += Line("Variância combinada (pooled): " + FormatFixed(t.pooled, 14, 6));
  r += Line("Graus de liberdade:    " + FormatInt(t.nu, 14));
  r += Line("Nível de significância: " + FormatFixed(alpha * 100, 12, 5) + "%");
  r += Line("Teste da  hipótese: Ho: m1-m2 = " + FormatFixed(d0, 18, 6));
  r += Line("t calculado: tc =           " + FormatFixed(t.tc, 18, 6));
  r += Line("Probabilidade:    P(t>|tc|)=" + FormatFixed(t.P, 18, 6));
  r += Line(Decision(t.P <= alpha, alpha));
  r += Rule() + Line("Situação em que as variâncias não são consideradas homogêneas") + Rule();
  r += Line("Estimativa por ponto de m1-m2: " + FormatFixed(diff, 14, 5));
  // The printed degrees of freedom are the unrounded nuWelch shown with zero decimals, while
  // PWelch uses the rounded nuUsed.
  r += Line("Graus de liberdade:    " + FormatFixed(t.nuWelch, 14, 0));
  r += Line("Nível de significância:" + FormatFixed(alpha * 100, 12, 5));
  r += Line("Teste da  hipótese: Ho: m1-m2 = " + FormatFixed(d0, 18, 6));
  r += Line("t calculado: tc =           " + FormatFixed(t.tcWelch, 18, 6));
  r += Line("Probabilidade:    P(t>|tc|)=" + FormatFixed(t.PWelch, 18, 6));
  r += Line(Decision(t.PWelch <= alpha, alpha));
  r += Rule();
  return r;
}

}  // namespace tolmex::inference
