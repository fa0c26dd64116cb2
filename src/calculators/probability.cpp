#include "calculators/probability.h"

#include <cmath>
#include <limits>

#include "numeric/distributions.h"
#include "numeric/noncentral.h"
#include "shell/format.h"

namespace tolmex::calculators {

using shell::FormatFix;
using shell::FormatGeneral17;
using shell::FormatInt;

namespace {

// The standard normal point with P(Z > z) = p. For a small p the point is the negated lower
// quantile of p itself: 1 − p would keep only the first digits of a tiny tail.
double UpperNormalQuantile(double p) {
  return p < 0.5 ? -numeric::QuantilNormal(p) : numeric::QuantilNormal(1 - p);
}
constexpr const char* kCrLf = "\r\n";
// Lines whose P(Y = y) is below this are not printed in the tables.
constexpr double kTiny = 1e-18;
constexpr const char* kTableNote =
    "Obs Se alguns valores de Y forem omitidos é porque P(Y=y)<=1e-19 ou P(Y<=y)>=1-1e-19)";

double Binomial(std::int32_t k, std::int32_t n, double P) {
  std::int32_t err = 0;
  return numeric::ProbBinomial(k, n, P, err);
}

// The first y in [0, hi] with F(y) >= 1e-18 (F nondecreasing): every y before it has
// P(Y = y) <= F(y) < 1e-18 and prints no line, so a table can start there.
template <typename F>
std::int32_t FirstPrinted(std::int32_t hi, F cdf) {
  if (cdf(0) >= kTiny) return 0;
  std::int32_t lo = 0;  // cdf(lo) < kTiny
  if (cdf(hi) < kTiny) return hi;
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    (cdf(mid) < kTiny ? lo : hi) = mid;
  }
  return hi;
}

const char* EventText(Evento e, bool binomial) {
  switch (e) {
    case Evento::Igual: return binomial ? "P ( Y = " : "P (Y = ";
    case Evento::Maior: return binomial ? "P ( Y > " : "P (Y > ";
    case Evento::Ate: return binomial ? "P ( Y <= " : "P (Y <= ";
  }
  return "";
}
}  // namespace

std::string Rule() { return std::string(80, '-') + kCrLf; }

double BinomialEvent(std::int32_t n, std::int32_t y, double P, Evento e) {
  const double F = Binomial(y, n, P);
  double r = 0;
  switch (e) {
    case Evento::Igual: r = y > 0 ? F - Binomial(y - 1, n, P) : F; break;
    case Evento::Maior: r = 1 - F; break;
    case Evento::Ate: r = F; break;
  }
  return r < 0 ? 0 : r;
}

std::string BinomialBlock(std::int32_t n, double P, std::int32_t y, Evento e, double result) {
  std::string t = Rule();
  t += "Tamanho da amostra (n) : " + FormatGeneral17(n) + kCrLf;
  t += "Probabilidade de sucesso (P): " + FormatFix(P, 14) + kCrLf;
  t += EventText(e, true) + FormatGeneral17(y) + " ) = " + FormatGeneral17(result) + kCrLf;
  t += Rule();
  return t;
}

std::string BinomialTable(std::int32_t n, double P) {
  std::string t = Rule();
  t += "Tamanho da amostra (n) : " + std::string(" ") + FormatInt(n, 22) + kCrLf;
  t += "Probabilidade de sucesso (p): " + std::string(" ") + FormatFix(P, 8) + kCrLf;
  t += Rule();
  t += "      y             P(Y = y)          P(Y <= y)";
  t += kCrLf;
  t += Rule();
  const auto cdf = [&](std::int32_t y) { return Binomial(y, n, P); };
  const std::int32_t y0 = FirstPrinted(n, cdf);
  double previous = y0 > 0 ? cdf(y0 - 1) : 0;
  for (std::int32_t y = y0; y <= n; ++y) {
    const double F = cdf(y);
    const double p = F - previous;
    previous = F;
    if (p >= kTiny) {
      t += FormatInt(y, 7) + " " + FormatFix(p, 19) + " " + FormatFix(F, 19) + kCrLf;
      if (F >= 1) break;
    }
    if (y == std::numeric_limits<std::int32_t>::max()) break;
  }
  t += Rule();
  t += kTableNote;
  t += kCrLf;
  return t;
}

double PoissonEvent(double K, std::int32_t y, Evento e) {
  const double F = numeric::ProbPoisson(K, y);
  switch (e) {
    case Evento::Igual: return y >= 1 ? F - numeric::ProbPoisson(K, y - 1) : F;
    case Evento::Maior: return 1 - F;
    case Evento::Ate: return F;
  }
  return F;
}

std::string PoissonBlock(double K, std::int32_t y, Evento e, double result) {
  std::string t = Rule();
  t += "Número de sucessos: " + FormatInt(y, 7) + kCrLf;
  t += "Parâmetro da Poisson (K): " + FormatFix(K, 14) + kCrLf;
  t += EventText(e, false) + FormatInt(y, 7) + ") = " + FormatFix(result, 14) + kCrLf;
  t += Rule();
  return t;
}

bool PoissonTableFits(double K) {
  return K + 40 * std::sqrt(K) <= static_cast<double>(std::numeric_limits<std::int32_t>::max());
}

std::string PoissonTable(double K) {
  std::string t = Rule();
  t += "Média (k) da Poisson: " + std::string(" ") + FormatFix(K, 18) + kCrLf;
  t += Rule();
  t += "      y            P(Y = y)          P(Y <= y)";
  t += kCrLf;
  t += Rule();
  // The distribution function reaches 1 long before this; the bound only guarantees that
  // the loop ends.
  const double backstop = std::min(K + 40 * std::sqrt(K) + 100,
                                   static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  const auto last = static_cast<std::int32_t>(backstop);
  const auto cdf = [&](std::int32_t y) { return numeric::ProbPoisson(K, y); };
  const std::int32_t y0 = FirstPrinted(last, cdf);
  double previous = y0 > 0 ? cdf(y0 - 1) : 0;
  for (std::int32_t y = y0;; ++y) {
    const double F = cdf(y);
    const double p = F - previous;
    previous = F;
    if (p >= kTiny) t += FormatInt(y, 7) + " " + FormatFix(p, 18) + " " + FormatFix(F, 18) + kCrLf;
    if (F >= 1 || y >= last) break;
  }
  t += Rule();
  t += kTableNote;
  t += kCrLf;
  return t;
}

double NormalUpper(double mean, double variance, double xc) {
  return 1 - numeric::ProbNormal((xc - mean) / std::sqrt(variance));
}

double NormalQuantile(double mean, double variance, double p) {
  return UpperNormalQuantile(p) * std::sqrt(variance) + mean;
}

std::string NormalBlock(double mean, double variance, double xc, double p) {
  std::string t = Rule();
  t += "Média:     " + FormatFix(mean, 14) + kCrLf;
  t += "Variância: " + FormatFix(variance, 14) + kCrLf;
  t += "P ( X >= " + FormatFix(xc, 14) + " ) = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

namespace {
constexpr double kHugeDf = 1e15;
}

TAnswer TUpper(double v, double delta, double tc) {
  // The noncentral series may end a few units of 1e-14 above 1: no negative probability
  // (a NaN, from a noncentrality beyond the series' reach, stays for the caller to refuse).
  if (v <= kHugeDf) {
    const double p = 1 - numeric::ProbTNC(tc, v, delta);
    return {p < 0 ? 0.0 : p, false};
  }
  return {1 - numeric::ProbNormal(tc), true};
}

TAnswer TQuantile(double v, double delta, double p) {
  if (v <= kHugeDf) {
    std::int32_t err = 0;
    return {numeric::QuantilTNC(1 - p, v, delta, err), false};
  }
  return {UpperNormalQuantile(p), true};
}

std::string TBlock(double v, double tc, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade (GL = v ):  " + FormatFix(v, 14) + kCrLf;
  t += "P( T >= " + FormatFix(tc, 14) + ") = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

double ChiUpper(double v, double lambda, double x2c) {
  const double p = 1 - numeric::ProbQuiNC(x2c, v, lambda);
  return p < 0 ? 0 : p;
}

double ChiQuantile(double v, double p) {
  if (v <= 150000) {
    std::int32_t err = 0;
    return numeric::QuantilQuiGama(v, 1 - p, err);
  }
  return numeric::QuantilQuiWH(v, 1 - p);
}

std::string ChiBlock(double v, const std::optional<std::string>& lambdaText, double x2c, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade (GL = v ):  " + FormatFix(v, 14) + kCrLf;
  if (lambdaText) t += "Parâmetro de não centralidade = " + *lambdaText + kCrLf;
  t += "P (X2 >= " + FormatFix(x2c, 14) + ") = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

double FUpper(std::int32_t v1, std::int32_t v2, double fc) {
  const double F = (v1 > 25000 || v2 > 25000) ? numeric::ProbFAprox(v1, v2, fc)
                                              : numeric::ProbF(v1, v2, fc);
  const double p = 1 - F;
  return p < 0 ? 0 : p;
}

double FQuantile(std::int32_t v1, std::int32_t v2, double p) {
  return numeric::QuantilF(v1, v2, 1 - p);
}

std::string FBlock(std::int32_t v1, std::int32_t v2, double fc, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade numerador   (v1):  " + FormatInt(v1, 9) + kCrLf;
  t += "Graus de Liberdade denominador (v2):  " + FormatInt(v2, 9) + kCrLf;
  t += "P ( F >= " + FormatFix(fc, 14) + " ) = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

}  // namespace tolmex::calculators
