/*
 * Maps each calculator's question onto an exact:: function and builds the text each calculator
 * appends to the report: every block opens and closes with Rule() and each line ends in CR LF. The
 * binomial and Poisson tables find their first printable y with FirstPrinted, a binary search on
 * the distribution function, then walk y upward printing the lines whose P(Y = y) reaches kTiny
 * until P(Y <= y) reaches 1. The functions keep no state; t switches to the standard normal when
 * the degrees of freedom exceed kHugeDf.
 */
#include "calculators/probability.h"

#include <cmath>
#include <limits>

#include "calculators/exact_distributions.h"
#include "shell/format.h"

namespace tolmex::calculators {

using shell::FormatFix;
using shell::FormatGeneral17;
using shell::FormatInt;

namespace {

constexpr const char* kCrLf = "\r\n";
// Lines whose P(Y = y) is below this are not printed in the tables.
constexpr double kTiny = 1e-18;
constexpr const char* kTableNote =
    "Obs Se alguns valores de Y forem omitidos é porque P(Y=y)<=1e-19 ou P(Y<=y)>=1-1e-19)";


// The first y in [0, hi] with F(y) >= 1e-18 (F nondecreasing): every y before it has
// P(Y = y) <= F(y) < 1e-18 and prints no line, so a table can start there.
template <typename F>
std::int32_t FirstPrinted(std::int32_t hi, F cdf) {
  // When y = 0 already reaches kTiny the table starts at 0 and no search is needed.
  if (cdf(0) >= kTiny) return 0;
  std::int32_t lo = 0;  // cdf(lo) < kTiny
  // If even hi stays below kTiny, hi itself is returned, so the caller's loop starts at its last
  // y.
  if (cdf(hi) < kTiny) return hi;
  // Invariant: cdf(lo) < kTiny <= cdf(hi). For hi = 8 the first mid is 4; if cdf(4) reaches kTiny
  // hi becomes 4, then mid is 2, and so on until hi − lo is 1 and hi is the first y that reaches
  // kTiny.
  while (hi - lo > 1) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    (cdf(mid) < kTiny ? lo : hi) = mid;
  }
  return hi;
}

// The binomial and Poisson lines differ only in the space after the opening parenthesis.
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
  switch (e) {
    case Evento::Igual: return exact::BinomialPdf(y, n, P);
    case Evento::Maior: return exact::BinomialUpper(y, n, P);
    case Evento::Ate: return exact::BinomialCdf(y, n, P);
  }
  return 0;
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
  // Each line's P(Y = y) is the probability function itself: the difference of two
  // distribution values keeps only rounding noise in the tails.
  const auto cdf = [&](std::int32_t y) { return exact::BinomialCdf(y, n, P); };
  const std::int32_t y0 = FirstPrinted(n, cdf);
  for (std::int32_t y = y0; y <= n; ++y) {
    const double F = cdf(y);
    const double p = exact::BinomialPdf(y, n, P);
    if (p >= kTiny) {
      t += FormatInt(y, 7) + " " + FormatFix(p, 19) + " " + FormatFix(F, 19) + kCrLf;
      // Once P(Y <= y) reaches 1 every later line would repeat 1 in the last column, so the table
      // stops at the first printed line where it does.
      if (F >= 1) break;
    }
    // Stops before ++y would overflow when n is the largest int32.
    if (y == std::numeric_limits<std::int32_t>::max()) break;
  }
  t += Rule();
  t += kTableNote;
  t += kCrLf;
  return t;
}

double PoissonEvent(double K, std::int32_t y, Evento e) {
  switch (e) {
    case Evento::Igual: return exact::PoissonPdf(y, K);
    case Evento::Maior: return exact::PoissonUpper(y, K);
    case Evento::Ate: return exact::PoissonCdf(y, K);
  }
  return 0;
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
  // For K = 100 the bound is 100 + 40·10 = 500; the same expression plus 100 sets the loop's
  // backstop in PoissonTable.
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
  // Truncated to int: K = 100 gives 100 + 400 + 100 = 600 as the last y the loop may reach.
  const auto last = static_cast<std::int32_t>(backstop);
  const auto cdf = [&](std::int32_t y) { return exact::PoissonCdf(y, K); };
  const std::int32_t y0 = FirstPrinted(last, cdf);
  for (std::int32_t y = y0;; ++y) {
    const double F = cdf(y);
    const double p = exact::PoissonPdf(y, K);
    if (p >= kTiny) t += FormatInt(y, 7) + " " + FormatFix(p, 18) + " " + FormatFix(F, 18) + kCrLf;
    // Unlike the binomial table, the stop test here does not depend on whether the line was
    // printed.
    if (F >= 1 || y >= last) break;
  }
  t += Rule();
  t += kTableNote;
  t += kCrLf;
  return t;
}

double NormalUpper(double mean, double variance, double xc) {
  // Standardized first: mean 10, variance 4 and xc = 14 give z = 2 and an upper tail of about
  // 0.0228.
  return exact::NormalUpper((xc - mean) / std::sqrt(variance));
}

double NormalQuantile(double mean, double variance, double p) {
  // The inverse of the standardization: p = 0.025 with mean 10 and variance 4 gives 1.96 · 2 + 10
  // ≈ 13.92.
  return exact::NormalUpperQuantile(p) * std::sqrt(variance) + mean;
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

// A NaN (a noncentrality beyond the library's reach) stays for the caller to refuse.
TAnswer TUpper(double v, double delta, double tc) {
  // Up to kHugeDf the t answers, noncentral when delta is nonzero; above it the standard normal
  // does, delta is dropped and centralOnly tells the caller so.
  if (v <= kHugeDf) return {exact::TUpper(tc, v, delta), false};
  return {exact::NormalUpper(tc), true};
}

TAnswer TQuantile(double v, double delta, double p) {
  if (v <= kHugeDf) return {exact::TUpperQuantile(p, v, delta), false};
  return {exact::NormalUpperQuantile(p), true};
}

std::string TBlock(double v, double tc, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade (GL = v ):  " + FormatFix(v, 14) + kCrLf;
  t += "P( T >= " + FormatFix(tc, 14) + ") = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

// The exact:: function takes the point first, so the arguments are reordered here.
double ChiUpper(double v, double lambda, double x2c) { return exact::ChiUpper(x2c, v, lambda); }

double ChiQuantile(double v, double p) { return exact::ChiUpperQuantile(p, v); }

std::string ChiBlock(double v, const std::optional<std::string>& lambdaText, double x2c, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade (GL = v ):  " + FormatFix(v, 14) + kCrLf;
  // The noncentrality line appears only when the caller passes its text.
  if (lambdaText) t += "Parâmetro de não centralidade = " + *lambdaText + kCrLf;
  t += "P (X2 >= " + FormatFix(x2c, 14) + ") = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

double FUpper(std::int32_t v1, std::int32_t v2, double fc) { return exact::FUpper(fc, v1, v2); }

double FQuantile(std::int32_t v1, std::int32_t v2, double p) { return exact::FUpperQuantile(p, v1, v2); }

std::string FBlock(std::int32_t v1, std::int32_t v2, double fc, double p) {
  std::string t = Rule();
  t += "Graus de Liberdade numerador   (v1):  " + FormatInt(v1, 9) + kCrLf;
  t += "Graus de Liberdade denominador (v2):  " + FormatInt(v2, 9) + kCrLf;
  t += "P ( F >= " + FormatFix(fc, 14) + " ) = " + FormatFix(p, 14) + kCrLf;
  t += Rule();
  return t;
}

}  // namespace tolmex::calculators
