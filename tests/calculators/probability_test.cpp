// The calculators' numbers against Boost.Math over grids, and the complete distributions:
// which lines are printed and where they stop.
#include "calculators/probability.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "shell/number_locale.h"

namespace tolmex::calculators {
namespace {

namespace bm = boost::math;

// Tails got as 1 - F are compared in absolute terms; quantiles relative to their size.
void Near(double got, double want, double tol, const std::string& what) {
  EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want))) << what;
}

TEST(ProbabilityGrid, Binomial) {
  for (int n : {1, 5, 20, 137, 1000}) {
    for (double P : {0.01, 0.3, 0.5, 0.93}) {
      bm::binomial_distribution<> d(n, P);
      for (int y : {0, 1, n / 3, n / 2, n - 1, n}) {
        const std::string at = "n=" + std::to_string(n) + " P=" + std::to_string(P) + " y=" + std::to_string(y);
        Near(BinomialEvent(n, y, P, Evento::Igual), bm::pdf(d, y), 1e-12, "P(Y = y) " + at);
        Near(BinomialEvent(n, y, P, Evento::Ate), bm::cdf(d, y), 1e-12, "P(Y <= y) " + at);
        Near(BinomialEvent(n, y, P, Evento::Maior), bm::cdf(bm::complement(d, y)), 1e-12, "P(Y > y) " + at);
        EXPECT_GE(BinomialEvent(n, y, P, Evento::Igual), 0) << at;
      }
    }
  }
}

TEST(ProbabilityGrid, Poisson) {
  for (double K : {0.1, 1.0, 7.5, 100.0, 5000.0}) {
    bm::poisson_distribution<> d(K);
    for (double f : {0.0, 0.5, 1.0, 1.3, 2.0}) {
      const int y = static_cast<int>(std::floor(K * f));
      const std::string at = "K=" + std::to_string(K) + " y=" + std::to_string(y);
      // Beyond y = 5000 the incomplete gamma is its normal approximation.
      const double tol = y < 5000 ? 1e-12 : 1e-4;
      Near(PoissonEvent(K, y, Evento::Igual), bm::pdf(d, y), tol, "P(Y = y) " + at);
      Near(PoissonEvent(K, y, Evento::Ate), bm::cdf(d, y), tol, "P(Y <= y) " + at);
      Near(PoissonEvent(K, y, Evento::Maior), bm::cdf(bm::complement(d, y)), tol, "P(Y > y) " + at);
    }
  }
  EXPECT_NEAR(PoissonEvent(3, 0, Evento::Igual), std::exp(-3.0), 1e-15);
}

TEST(ProbabilityGrid, Normal) {
  for (double mean : {0.0, -3.0, 250.0}) {
    for (double var : {1.0, 0.04, 900.0}) {
      bm::normal_distribution<> d(mean, std::sqrt(var));
      for (double z : {-4.0, -1.0, 0.0, 0.7, 2.5, 6.0}) {
        const double xc = mean + z * std::sqrt(var);
        Near(NormalUpper(mean, var, xc), bm::cdf(bm::complement(d, xc)), 1e-14, "upper z=" + std::to_string(z));
      }
      for (double p : {1e-10, 0.001, 0.025, 0.5, 0.9, 0.999999}) {
        // A small upper tail keeps all its digits (it is not inverted through 1 - p).
        const double tol = 1e-14 * (std::fabs(mean) + 10 * std::sqrt(var));
        Near(NormalQuantile(mean, var, p), bm::quantile(bm::complement(d, p)), tol,
             "quantile p=" + std::to_string(p));
      }
    }
  }
}

TEST(ProbabilityGrid, NoncentralT) {
  for (double v : {1.0, 2.5, 7.0, 30.0, 1000.0}) {
    for (double delta : {0.0, 1.0, -2.0, 4.0}) {
      bm::non_central_t_distribution<> d(v, delta);
      for (double tc : {-3.0, 0.0, 1.0, 2.5, 6.0}) {
        const std::string at = "v=" + std::to_string(v) + " d=" + std::to_string(delta) + " tc=" + std::to_string(tc);
        const TAnswer a = TUpper(v, delta, tc);
        EXPECT_FALSE(a.centralOnly);
        Near(a.value, bm::cdf(bm::complement(d, tc)), 1e-9, "upper " + at);
      }
      for (double p : {0.001, 0.05, 0.5, 0.9}) {
        const std::string at = "v=" + std::to_string(v) + " d=" + std::to_string(delta) + " p=" + std::to_string(p);
        Near(TQuantile(v, delta, p).value, bm::quantile(bm::complement(d, p)), 1e-7, "quantile " + at);
      }
    }
  }
  // Up to 1e15 degrees of freedom the t answers with all its digits (R's pt, upper tail).
  Near(TUpper(1e12, 0, 2.0).value, 0.022750131948314187, 1e-15, "v = 1e12");
  Near(TUpper(1e12, -2, 2.0).value, 3.16712418337221e-05, 1e-15, "v = 1e12, delta = -2");
  Near(TUpper(1e7, 0, 0.7).value, 0.24196366036509431, 1e-15, "v = 1e7");
  Near(TQuantile(1e12, 0, 0.025).value, 1.9599639845424262, 1e-9, "quantile v = 1e12");
  // Far in the upper tail of a noncentral t the series ends just above 1: 0, not -7e-14.
  for (double v : {30.0, 1000.0, 1e6}) EXPECT_GE(TUpper(v, 10, 50).value, 0.0) << v;
  // Beyond 1e15 degrees of freedom the normal answers and delta is ignored.
  const TAnswer big = TUpper(2e15, 3, 1.0);
  EXPECT_TRUE(big.centralOnly);
  Near(big.value, bm::cdf(bm::complement(bm::normal_distribution<>(), 1.0)), 1e-14, "v = 2e15");
  EXPECT_FALSE(TUpper(1e15, 0, 1.0).centralOnly);
}

TEST(ProbabilityGrid, ChiSquare) {
  for (double v : {1.0, 3.0, 10.5, 80.0}) {
    for (double lambda : {0.0, 0.5, 6.0}) {
      for (double x : {0.2, 1.0, 5.0, 20.0, 120.0}) {
        const std::string at = "v=" + std::to_string(v) + " l=" + std::to_string(lambda) + " x=" + std::to_string(x);
        const double want = lambda == 0 ? bm::cdf(bm::complement(bm::chi_squared_distribution<>(v), x))
                                        : bm::cdf(bm::complement(bm::non_central_chi_squared_distribution<>(v, lambda), x));
        const double got = ChiUpper(v, lambda, x);
        Near(got, want, 1e-9, "upper " + at);
        EXPECT_GE(got, 0) << at;
      }
    }
    for (double p : {0.001, 0.05, 0.5, 0.95}) {
      Near(ChiQuantile(v, p), bm::quantile(bm::complement(bm::chi_squared_distribution<>(v), p)), 1e-13,
           "quantile v=" + std::to_string(v) + " p=" + std::to_string(p));
    }
  }
  // Large degrees of freedom keep every digit too (no normal-type approximation).
  Near(ChiQuantile(200000, 0.05), bm::quantile(bm::complement(bm::chi_squared_distribution<>(200000), 0.05)),
       1e-13, "v = 200000");
}

TEST(ProbabilityGrid, F) {
  for (int v1 : {1, 2, 5, 12, 30000}) {
    for (int v2 : {1, 3, 10, 60, 40000}) {
      bm::fisher_f_distribution<> d(v1, v2);
      for (double fc : {0.3, 1.0, 2.5, 8.0}) {
        const std::string at = "v1=" + std::to_string(v1) + " v2=" + std::to_string(v2) + " fc=" + std::to_string(fc);
        const double got = FUpper(v1, v2, fc);
        Near(got, bm::cdf(bm::complement(d, fc)), 1e-14, "upper " + at);
        EXPECT_GE(got, 0) << at;
      }
      for (double p : {0.005, 0.05, 0.25, 0.5}) {
        const double want = bm::quantile(bm::complement(d, p));
        EXPECT_NEAR(FQuantile(v1, v2, p), want, 1e-13 * want)
            << "quantile v1=" << v1 << " v2=" << v2 << " p=" << p;
      }
    }
  }
}

// Splits a table into its number lines: y, P(Y = y), P(Y <= y).
struct Line {
  long y;
  double p, F;
};
std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> out;
  std::istringstream in(text);
  std::string s;
  while (std::getline(in, s)) {
    std::istringstream ls(s);
    Line l{};
    std::string rest;
    if (ls >> l.y >> l.p >> l.F && !(ls >> rest)) out.push_back(l);
  }
  return out;
}

std::string R() { return std::string(80, '-') + "\r\n"; }
const char* kNote =
    "Obs Se alguns valores de Y forem omitidos é porque P(Y=y)<=1e-19 ou P(Y<=y)>=1-1e-19)\r\n";

TEST(Tables, BinomialLinesAndStop) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  const std::string t = BinomialTable(3, 0.5);
  const std::string head = R() + "Tamanho da amostra (n) :                       3\r\n" +
                           "Probabilidade de sucesso (p):  0.50000000\r\n" + R() +
                           "      y             P(Y = y)          P(Y <= y)\r\n" + R();
  ASSERT_EQ(t.substr(0, head.size()), head);
  EXPECT_EQ(t.substr(t.size() - R().size() - std::string(kNote).size()), R() + kNote);
  EXPECT_NE(t.find("      0 0.1250000000000000000 0.1250000000000000000\r\n"), std::string::npos);

  for (int n : {3, 40, 700, 100000}) {
    for (double P : {0.5, 0.02, 0.999}) {
      SCOPED_TRACE("n=" + std::to_string(n) + " P=" + std::to_string(P));
      const auto lines = Lines(BinomialTable(n, P));
      ASSERT_FALSE(lines.empty());
      bm::binomial_distribution<> d(n, P);
      double worst = 0, smallest = 1;
      for (const Line& l : lines) {
        smallest = std::min(smallest, l.p);
        worst = std::max({worst, std::fabs(l.p - bm::pdf(d, static_cast<double>(l.y))),
                          std::fabs(l.F - bm::cdf(d, static_cast<double>(l.y)))});
      }
      EXPECT_GE(smallest, 1e-18);
      EXPECT_LT(worst, n <= 1000 ? 1e-12 : 1e-9);
      // Every y whose probability is at least 1e-18 up to the stop is printed, once, in order.
      for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].y, lines[i - 1].y);
      // The stop: the first line whose P(Y <= y) is 1 as a double. Lines just before it may
      // print 1 too, their value rounded to 15 digits; none before that.
      EXPECT_EQ(lines.back().F, 1.0);
      EXPECT_EQ(bm::cdf(d, static_cast<double>(lines.back().y)), 1.0);
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_LT(bm::cdf(d, static_cast<double>(lines[i].y)), 1.0);
        if (lines[i].F == 1.0) { EXPECT_GT(bm::cdf(d, static_cast<double>(lines[i].y)), 1 - 5e-15); }
      }
      const long first = lines.front().y;
      // F = 1 - I holds absolute accuracy only (about 1e-16): the lines before the first
      // printed one are below that.
      if (first > 0) { EXPECT_LT(bm::pdf(d, static_cast<double>(first - 1)), 1e-15); }
    }
  }
}

TEST(Tables, PoissonLinesAndStop) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  const std::string t = PoissonTable(2);
  const std::string head = R() + "Média (k) da Poisson:  2.000000000000000000\r\n" + R() +
                           "      y            P(Y = y)          P(Y <= y)\r\n" + R();
  ASSERT_EQ(t.substr(0, head.size()), head);
  EXPECT_EQ(t.substr(t.size() - R().size() - std::string(kNote).size()), R() + kNote);
  for (double K : {0.01, 2.0, 350.5, 100000.0}) {
    SCOPED_TRACE("K=" + std::to_string(K));
    const auto lines = Lines(PoissonTable(K));
    ASSERT_FALSE(lines.empty());
    bm::poisson_distribution<> d(K);
    double worst = 0, smallest = 1;
    for (const Line& l : lines) {
      smallest = std::min(smallest, l.p);
      worst = std::max({worst, std::fabs(l.p - bm::pdf(d, static_cast<double>(l.y))),
                        std::fabs(l.F - bm::cdf(d, static_cast<double>(l.y)))});
    }
    EXPECT_GE(smallest, 1e-18);
    // Beyond y = 5000 the incomplete gamma is its normal approximation.
    EXPECT_LT(worst, K < 4000 ? 1e-12 : 1e-4);
    EXPECT_EQ(lines.back().F, 1.0);
    EXPECT_LT(static_cast<double>(lines.back().y), K + 40 * std::sqrt(K) + 100);
  }
  EXPECT_TRUE(PoissonTableFits(2145000000.0));   // + 40 sqrt(K) = 2146852...  < 2^31 - 1
  EXPECT_FALSE(PoissonTableFits(2147000000.0));  // + 40 sqrt(K) = 2148853... > 2^31 - 1
}

}  // namespace
}  // namespace tolmex::calculators
