#pragma once
// The arithmetic and the report text of the probability calculators: which distribution
// function answers which question, and the lines each "Calcular" appends.
#include <cstdint>
#include <optional>
#include <string>

namespace tolmex::calculators {

// The events of the binomial and Poisson calculators.
enum class Evento { Igual, Maior, Ate };  // P(Y = y), P(Y > y), P(Y <= y)

// A rule of 80 "-" followed by CR LF.
std::string Rule();

// ---- binomial
// The probability of the event for Y binomial(n, P).
double BinomialEvent(std::int32_t n, std::int32_t y, double P, Evento e);
std::string BinomialBlock(std::int32_t n, double P, std::int32_t y, Evento e, double result);
// The table y = 0 ... n: header, the lines with P(Y = y) >= 1e-18 up to the first whose
// P(Y <= y) reaches 1, closing lines.
std::string BinomialTable(std::int32_t n, double P);

// ---- Poisson
double PoissonEvent(double K, std::int32_t y, Evento e);
std::string PoissonBlock(double K, std::int32_t y, Evento e, double result);
// The largest mean whose table fits the 32-bit range of y: K + 40 sqrt(K) <= 2^31 - 1.
bool PoissonTableFits(double K);
std::string PoissonTable(double K);

// ---- normal: P(X > xc) and the quantile
double NormalUpper(double mean, double variance, double xc);
double NormalQuantile(double mean, double variance, double p);
std::string NormalBlock(double mean, double variance, double xc, double p);

// ---- t, noncentral with delta; beyond 1e15 degrees of freedom the normal answers and
// delta is ignored (centralOnly).
struct TAnswer {
  double value = 0;
  bool centralOnly = false;
};
TAnswer TUpper(double v, double delta, double tc);
TAnswer TQuantile(double v, double delta, double p);
std::string TBlock(double v, double tc, double p);

// ---- chi-square: noncentral upper tail; central quantile. NaN where the noncentral series
// cannot be evaluated.
double ChiUpper(double v, double lambda, double x2c);
double ChiQuantile(double v, double p);
// `lambdaText`: the noncentrality as typed, printed with the probability option only.
std::string ChiBlock(double v, const std::optional<std::string>& lambdaText, double x2c, double p);

// ---- F: upper tail and quantile.
double FUpper(std::int32_t v1, std::int32_t v2, double fc);
double FQuantile(std::int32_t v1, std::int32_t v2, double p);
std::string FBlock(std::int32_t v1, std::int32_t v2, double fc, double p);

}  // namespace tolmex::calculators
