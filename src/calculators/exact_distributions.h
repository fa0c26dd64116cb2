#pragma once
// The distributions of the probability calculators, to the last digit a double holds
// (Boost.Math behind a light header). Upper tails are computed as such, never as 1 − F.
// A value the library cannot reach (an argument out of its domain, a series that does not
// converge) is NaN, for the caller to refuse.
#include <cstdint>

namespace tolmex::calculators::exact {

// Y binomial(n, P): P(Y = y), P(Y <= y), P(Y > y).
double BinomialPdf(std::int64_t y, std::int64_t n, double P);
double BinomialCdf(std::int64_t y, std::int64_t n, double P);
double BinomialUpper(std::int64_t y, std::int64_t n, double P);

// Y Poisson with mean K.
double PoissonPdf(std::int64_t y, double K);
double PoissonCdf(std::int64_t y, double K);
double PoissonUpper(std::int64_t y, double K);

// Standard normal: P(Z > z) and the z with P(Z > z) = p.
double NormalUpper(double z);
double NormalUpperQuantile(double p);

// t with v degrees of freedom and noncentrality delta (central when delta is 0).
double TUpper(double t, double v, double delta);
double TUpperQuantile(double p, double v, double delta);

// Chi-square with v degrees of freedom and noncentrality lambda (central when 0).
double ChiUpper(double x, double v, double lambda);
double ChiUpperQuantile(double p, double v);

// F with v1 and v2 degrees of freedom.
double FUpper(double f, double v1, double v2);
double FUpperQuantile(double p, double v1, double v2);

}  // namespace tolmex::calculators::exact
