/*
 * Every function builds one Boost.Math distribution from its parameters and evaluates a pdf, a cdf
 * or a quantile inside Guard, taking upper tails through bm::complement, so any std::exception the
 * library throws comes back as NaN instead of leaving the calculator. The functions keep no state
 * and can be called in any order. Integer counts are converted to double because every
 * distribution here is instantiated on double.
 */
#include "calculators/exact_distributions.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <exception>
#include <limits>

namespace tolmex::calculators::exact {

namespace bm = boost::math;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs one evaluation; the library's errors (domain, overflow, no convergence) become NaN.
template <typename F>
double Guard(F&& f) {
  // Under Boost's default error policy, domain, overflow and evaluation errors are thrown as
  // exceptions derived from std::exception, which is how this catch reaches them.
  try {
    return f();
  } catch (const std::exception&) {
    return kNaN;
  }
}

}  // namespace

double BinomialPdf(std::int64_t y, std::int64_t n, double P) {
  // For example y = 2, n = 4, P = 0.5 gives C(4,2)/16 = 0.375.
  return Guard([&] { return bm::pdf(bm::binomial_distribution<double>(static_cast<double>(n), P), static_cast<double>(y)); });
}
double BinomialCdf(std::int64_t y, std::int64_t n, double P) {
  return Guard([&] { return bm::cdf(bm::binomial_distribution<double>(static_cast<double>(n), P), static_cast<double>(y)); });
}
double BinomialUpper(std::int64_t y, std::int64_t n, double P) {
  return Guard([&] {
    // The complement of the cdf at y counts only values strictly greater than y: y = 3, n = 4, P =
    // 0.5 leaves just P(Y = 4) = 1/16.
    return bm::cdf(bm::complement(bm::binomial_distribution<double>(static_cast<double>(n), P), static_cast<double>(y)));
  });
}

double PoissonPdf(std::int64_t y, double K) {
  return Guard([&] { return bm::pdf(bm::poisson_distribution<double>(K), static_cast<double>(y)); });
}
double PoissonCdf(std::int64_t y, double K) {
  return Guard([&] { return bm::cdf(bm::poisson_distribution<double>(K), static_cast<double>(y)); });
}
double PoissonUpper(std::int64_t y, double K) {
  return Guard([&] { return bm::cdf(bm::complement(bm::poisson_distribution<double>(K), static_cast<double>(y))); });
}

double NormalUpper(double z) {
  return Guard([&] { return bm::cdf(bm::complement(bm::normal_distribution<double>(), z)); });
}
double NormalUpperQuantile(double p) {
  // The complement quantile is the z whose upper tail is p: p = 0.025 gives about 1.96.
  return Guard([&] { return bm::quantile(bm::complement(bm::normal_distribution<double>(), p)); });
}

double TUpper(double t, double v, double delta) {
  return Guard([&] {
    // Only an exact zero selects the central t; any other delta, however small, goes through the
    // noncentral distribution.
    if (delta == 0) return bm::cdf(bm::complement(bm::students_t_distribution<double>(v), t));
    return bm::cdf(bm::complement(bm::non_central_t_distribution<double>(v, delta), t));
  });
}
double TUpperQuantile(double p, double v, double delta) {
  return Guard([&] {
    if (delta == 0) return bm::quantile(bm::complement(bm::students_t_distribution<double>(v), p));
    return bm::quantile(bm::complement(bm::non_central_t_distribution<double>(v, delta), p));
  });
}

double ChiUpper(double x, double v, double lambda) {
  return Guard([&] {
    if (lambda == 0) return bm::cdf(bm::complement(bm::chi_squared_distribution<double>(v), x));
    return bm::cdf(bm::complement(bm::non_central_chi_squared_distribution<double>(v, lambda), x));
  });
}
// No noncentrality is taken here, so the quantile is always the central one.
double ChiUpperQuantile(double p, double v) {
  return Guard([&] { return bm::quantile(bm::complement(bm::chi_squared_distribution<double>(v), p)); });
}

double FUpper(double f, double v1, double v2) {
  return Guard([&] { return bm::cdf(bm::complement(bm::fisher_f_distribution<double>(v1, v2), f)); });
}
double FUpperQuantile(double p, double v1, double v2) {
  return Guard([&] { return bm::quantile(bm::complement(bm::fisher_f_distribution<double>(v1, v2), p)); });
}

}  // namespace tolmex::calculators::exact
