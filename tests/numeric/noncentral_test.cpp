// Incomplete beta, binomial, gamma quantiles and the noncentral t and chi-square, against
// their reference values and Boost.Math.
#include "numeric/noncentral.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "cases.h"
#include "numeric/distributions.h"

namespace tolmex::numeric {
namespace {

namespace bm = boost::math;
using testing::ExpectCases;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Args(double a, double b, double c) {
  return std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c);
}

// Each case passes its name, the value under test, the expected value and an absolute tolerance to
// ExpectCases. The error outputs start at -1, so a later check for 0 or 2 shows that the call
// wrote them.
TEST(Noncentral, ReferenceValues) {
  std::int32_t e1 = -1, e2 = -1, e3 = -1, e4 = -1, e5 = -1;
  // ProbTNC at t = 0 must equal ProbNormal(-delta) exactly, since P(T <= 0) = P(Z <= -delta). With
  // delta = 0 it must match the central Student t to 1e-14. ProbBinomial gives exactly 1 for k >=
  // n and exactly 0 for k < 0. QuantilTNC at p = 0 and p = 1 returns the end values -9e-161 and
  // 1e161. ProbQuiNC with lambda = 0 must reproduce GamaIncompleta(x/2, v/2) bit for bit.
  ExpectCases({
      {"QuantilQuiGama(5, 0.95)", QuantilQuiGama(5, 0.95, e1), 11.070498, 5e-7},
      {"QuantilQuiGama(1, 0.95)", QuantilQuiGama(1, 0.95, e2), 3.841459, 5e-7},
      {"QuantilQuiGama(5, 0.95) vs QuantilQui", QuantilQuiGama(5, 0.95, e1), QuantilQui(5, 0.95),
       5e-7},
      {"QuantilQuiGama(1, 0.95) vs QuantilQui", QuantilQuiGama(1, 0.95, e2), QuantilQui(1, 0.95),
       1e-5},
      {"ProbTNC(2, 10, 1)", ProbTNC(2, 10, 1), 0.80761156, 5e-9},
      {"ProbTNC(4, 8, 3)", ProbTNC(4, 8, 3), 0.73084872, 5e-9},
      {"ProbTNC(-1, 5, 0.5)", ProbTNC(-1, 5, 0.5), 0.08244409, 5e-9},
      {"ProbTNC(0, 7, 1.3)", ProbTNC(0, 7, 1.3), ProbNormal(-1.3), 0},
      {"ProbTNC(1.7, 9, 0)", ProbTNC(1.7, 9, 0),
       bm::cdf(bm::students_t_distribution<>(9), 1.7), 1e-14},
      {"ProbTNC(-1.7, 9, 0)", ProbTNC(-1.7, 9, 0),
       bm::cdf(bm::students_t_distribution<>(9), -1.7), 1e-14},
      {"ProbBinomial(7, 7, 0.3)", ProbBinomial(7, 7, 0.3, e3), 1, 0},
      {"ProbBinomial(9, 7, 0.3)", ProbBinomial(9, 7, 0.3, e3), 1, 0},
      {"ProbBinomial(-1, 7, 0.3)", ProbBinomial(-1, 7, 0.3, e3), 0, 0},
      {"QuantilTNC(0, 5, 1)", QuantilTNC(0, 5, 1, e4), -9e-161, 0},
      {"QuantilTNC(1, 5, 1)", QuantilTNC(1, 5, 1, e5), 1e161, 0},
      {"ProbQuiNC(3.2, 4, 0)", ProbQuiNC(3.2, 4, 0), GamaIncompleta(1.6, 2, e3), 0},
  });
  // e3 is shared by the binomial and GamaIncompleta calls and is not checked. Only the two
  // chi-square quantiles and the two QuantilTNC end points have their codes read.
  EXPECT_EQ(e1, 0);
  EXPECT_EQ(e2, 0);
  // QuantilTNC marks both p = 0 and p = 1 with code 2 while still returning the end values listed
  // above.
  EXPECT_EQ(e4, 2);
  EXPECT_EQ(e5, 2);
}

// One error variable is reused, so each EXPECT_EQ on it reads the code left by the call just
// before it. Invalid input gives code 1 in most functions, while QuantilQuiGama reports negative
// codes: -1 for v = 0 and -2 for p = 1 or p < 0.
TEST(Noncentral, ErrorCodes) {
  std::int32_t error = 0;
  EXPECT_EQ(ProbBinomial(3, 10, 0, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ProbBinomial(3, 10, 1, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ProbBinomial(3, 0, 0.5, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(BetaIncompleta(1.2, 2, 3, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(BetaIncompleta(0, 2, 3, error), 0);
  EXPECT_EQ(error, 0);
  // The code is not read after x = 1; the value must be exactly 1.
  EXPECT_EQ(BetaIncompleta(1, 2, 3, error), 1);
  EXPECT_EQ(QuantilGama(0.5, 0, 1, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(QuantilGama(0.5, 2, -1, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(QuantilGama(1e-20, 2, 1, error), 0);  // no search below |p| = 1e-19
  EXPECT_EQ(error, 0);
  EXPECT_EQ(QuantilQuiGama(0, 0.5, error), 0);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(QuantilQuiGama(3, 1, error), 0);
  EXPECT_EQ(error, -2);
  EXPECT_EQ(QuantilQuiGama(3, -0.1, error), 0);
  EXPECT_EQ(error, -2);
  EXPECT_EQ(QuantilQuiGama(3, 0, error), 0);
  EXPECT_EQ(error, 0);
  // With p inside (0, 1), v = 0 yields code 1. The next call shows that a bad p is reported first
  // even when v is also bad.
  EXPECT_EQ(QuantilTNC(0.5, 0, 1, error), 0);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(QuantilTNC(1.5, 0, 1, error), 1e161);  // the p test wins
  EXPECT_EQ(error, 2);
  // ProbTNC and ProbQuiNC take no error argument. Bad degrees of freedom, a negative x or a
  // negative lambda show only as a returned 0.
  EXPECT_EQ(ProbTNC(1, 0, 1), 0);
  EXPECT_EQ(ProbQuiNC(1, 0, 1), 0);
  EXPECT_EQ(ProbQuiNC(-1, 3, 1), 0);
  EXPECT_EQ(ProbQuiNC(1, 3, -1), 0);
  // P(X <= 0) = 0, also where the series would form 0 * log(0).
  EXPECT_EQ(ProbQuiNC(0, 1, 2), 0);
  EXPECT_EQ(ProbQuiNC(0, 2, 0.5), 0);
}

// The argument order differs from Boost: BetaIncompleta(x, a, b) is compared with ibeta(a, b, x).
// The x grid runs from 0.001 in steps of 0.0237, giving 43 points below 1, with a fixed absolute
// tolerance of 1e-13.
TEST(NoncentralExact, BetaIncompletaAndBinomial) {
  std::int32_t error = 0;
  for (double a : {0.5, 1.0, 2.5, 10.0, 80.0}) {
    for (double b : {0.5, 1.0, 3.0, 30.0, 200.0}) {
      for (double x = 0.001; x < 1; x += 0.0237) {
        EXPECT_NEAR(BetaIncompleta(x, a, b, error), bm::ibeta(a, b, x), 1e-13) << Args(x, a, b);
      }
    }
  }
  for (double n : {1.0, 5.0, 20.0, 300.0}) {
    for (double p : {0.01, 0.3, 0.5, 0.92}) {
      const bm::binomial_distribution<> dist(n, p);
      // The step ceil(n/25) is 1 for n = 1, 5 and 20, and 12 for n = 300 (k = 0, 12, ..., 288).
      // This keeps each loop to at most 25 values of k. k = n is left to the exact-1 case in
      // ReferenceValues.
      for (double k = 0; k < n; k += std::ceil(n / 25)) {
        EXPECT_NEAR(ProbBinomial(k, n, p, error), bm::cdf(dist, k), 1e-12) << Args(k, n, p);
      }
    }
  }
}

// The regula falsi stops on 5e-19 only when p is met exactly; it is otherwise as accurate
// as ProbGama after its 99 steps.
TEST(NoncentralExact, QuantilGamaAndQuantilQuiGama) {
  // error starts at -1 so that each EXPECT_EQ(error, 0) proves the call wrote it.
  std::int32_t error = -1;
  for (double shape : {0.5, 1.0, 2.5, 10.0, 60.0}) {
    for (double scale : {0.5, 1.0, 3.0}) {
      const bm::gamma_distribution<> dist(shape, scale);
      for (double p : {0.001, 0.05, 0.3, 0.5, 0.8, 0.95, 0.999}) {
        const double exact = bm::quantile(dist, p);
        // The test is relative, as a ratio to Boost's quantile, which is positive for every p
        // used, so small and large quantiles are held to the same 1e-9.
        EXPECT_NEAR(QuantilGama(p, shape, scale, error) / exact, 1, 1e-9) << Args(p, shape, scale);
        EXPECT_EQ(error, 0);
      }
    }
  }
  for (double v : {1.0, 2.0, 5.0, 7.5, 30.0, 100.0}) {
    const bm::chi_squared_distribution<> dist(v);
    for (double p : {0.01, 0.5, 0.95, 0.999}) {
      // Only the relative value is checked here; the error code of QuantilQuiGama is not read.
      EXPECT_NEAR(QuantilQuiGama(v, p, error) / bm::quantile(dist, p), 1, 1e-9) << v << " " << p;
    }
  }
}

TEST(NoncentralExact, ProbTNC) {
  for (double v : {1.0, 3.0, 8.0, 30.5, 200.0}) {
    for (double delta : {-3.0, -0.5, 0.7, 2.0, 6.0, 15.0}) {
      const bm::non_central_t_distribution<> dist(v, delta);
      // t runs from -10 in steps of 0.7 across both tails, including negative noncentralities, all
      // with an absolute tolerance of 1e-11.
      for (double t = -10; t <= 25; t += 0.7) {
        EXPECT_NEAR(ProbTNC(t, v, delta), bm::cdf(dist, t), 1e-11) << Args(t, v, delta);
      }
    }
  }
}

// With many degrees of freedom v/(v + t²) is close to 1 and the log-gammas of v/2 are huge:
// the upper tail must still keep its digits. Reference: R's pt (upper tail).
TEST(NoncentralExact, ProbTNCManyDegreesOfFreedom) {
  struct Row {
    double t, v, delta, upper;
  };
  // Each row holds t, v, delta and the upper tail 1 - CDF. For delta = 0 the tolerance is
  // relative: the row (4, 1e5, 0, 3.1694e-05) allows about 1e-9 * 3.17e-5 + 1e-15, roughly
  // 3.2e-14. The rows with delta != 0 all get 2e-11 absolute.
  const Row rows[] = {
      {-2.5, 100000, 0, 0.99378954040372047},
      {0.7, 100000, 0, 0.24196446642366104},
      {2, 100000, 0, 0.022751481728753232},
      {4, 100000, 0, 3.1693998778597665e-05},
      {-2.5, 100000, 1.5, 0.99996831955382015},
      {0.7, 100000, 1.5, 0.78814482448312528},
      {2, 100000, 1.5, 0.30854105935133669},
      {4, 100000, 1.5, 0.0062115935630279173},
      {-2.5, 100000, -2, 0.69145751042383408},
      {0.7, 100000, -2, 0.0034670265151333091},
      {2, 100000, -2, 3.1677272748220631e-05},
      {4, 100000, -2, 9.8855434949030041e-10},
      {-2.5, 1e+08, 0, 0.99379033387997273},
      {0.7, 1e+08, 0, 0.24196365303727507},
      {2, 1e+08, 0, 0.022750133297953369},
      {4, 1e+08, 0, 3.1671264584264067e-05},
      {-2.5, 1e+08, 1.5, 0.99996832874896602},
      {0.7, 1e+08, 1.5, 0.78814460163966582},
      {2, 1e+08, 1.5, 0.3085375422466401},
      {4, 1e+08, 1.5, 0.0062096672538893352},
      {-2.5, 1e+08, -2, 0.69146245632309444},
      {0.7, 1e+08, -2, 0.0034669738557445433},
      {2, 1e+08, -2, 3.1671247855480527e-05},
      {4, 1e+08, -2, 9.8658916400945422e-10},
      {-2.5, 1e+12, 0, 0.99379033467414446},
      {0.7, 1e+12, 0, 0.24196365222315469},
      {2, 1e+12, 0, 0.022750131948314187},
      {4, 1e+12, 0, 3.1671241835395001e-05},
      {-2.5, 1e+12, 1.5, 0.99996832875816599},
      {0.7, 1e+12, 1.5, 0.78814460141662557},
      {2, 1e+12, 1.5, 0.30853753872633893},
      {4, 1e+12, 1.5, 0.0062096653259689416},
      {-2.5, 1e+12, -2, 0.69146246127351807},
      {0.7, 1e+12, -2, 0.0034669738030459326},
      {2, 1e+12, -2, 3.167124183372209e-05},
      {4, 1e+12, -2, 9.8658764518959244e-10},
  };
  for (const Row& r : rows) {
    // central: relative accuracy; noncentral: the series' absolute accuracy
    EXPECT_NEAR(1 - ProbTNC(r.t, r.v, r.delta), r.upper,
                r.delta == 0 ? 1e-9 * r.upper + 1e-15 : 2e-11)
        << Args(r.t, r.v, r.delta);
  }
  // The incomplete beta behind them, with one parameter huge.
  std::int32_t error = 0;
  // x = 3/b puts the point near the mass of the distribution: 3e-5 for b = 1e5 and 3e-7 for b =
  // 1e7. The second call swaps a and b and uses 1 - x, so the huge parameter is tested in both
  // positions.
  for (double b : {1e5, 1e7}) {
    const double x = 3 / b;
    EXPECT_NEAR(BetaIncompleta(x, 0.5, b, error), bm::ibeta(0.5, b, x), 1e-11) << b;
    EXPECT_NEAR(BetaIncompleta(1 - x, b, 0.5, error), bm::ibeta(b, 0.5, 1 - x), 1e-11) << b;
  }
}

TEST(NoncentralExact, QuantilTNC) {
  std::int32_t error = -1;
  for (double v : {3.0, 10.0, 40.0}) {
    for (double delta : {-1.0, 0.5, 3.0}) {
      const bm::non_central_t_distribution<> dist(v, delta);
      for (double p : {0.01, 0.1, 0.5, 0.9, 0.99, 0.99995}) {
        const double exact = bm::quantile(dist, p);
        // The tolerance is 1e-8 absolute up to |exact| = 1 and 1e-8 relative beyond it. An exact
        // quantile of 50 allows 5e-7, and p = 0.99995 reaches far into the upper tail.
        EXPECT_NEAR(QuantilTNC(p, v, delta, error), exact, 1e-8 * std::fmax(1, std::fabs(exact)))
            << Args(p, v, delta);
        EXPECT_EQ(error, 0);
      }
    }
  }
}

TEST(NoncentralExact, ProbQuiNC) {
  std::int32_t error = 0;
  for (double v : {1.0, 2.0, 5.0, 17.5, 100.0}) {
    for (double lambda : {0.0, 0.3, 2.0, 11.0, 80.0}) {
      const bm::non_central_chi_squared_distribution<> dist(v, lambda);
      // x grows geometrically by 1.15 from 0.05 up to 3(v + lambda) + 30. For v = 1 and lambda = 0
      // it stops just below 33, and for v = 100 and lambda = 80 below 570.
      for (double x = 0.05; x < 3 * (v + lambda) + 30; x *= 1.15) {
        EXPECT_NEAR(ProbQuiNC(x, v, lambda), bm::cdf(dist, x), 1e-12) << Args(x, v, lambda);
      }
    }
    // With lambda = 0 the noncentral chi-square must be exactly the central one, written as the
    // regularized gamma at x/2 with shape v/2.
    EXPECT_EQ(ProbQuiNC(3.3, v, 0), GamaIncompleta(3.3 / 2, v / 2, error));
  }
}

// --- Bounded loops -------------------------------------------------------------------------

// Far from the centre of the Poisson weights both series stop after 10 000 terms each way,
// which still covers several standard deviations.
TEST(NoncentralBounds, SeriesStopAfter10000Terms) {
  // With lambda = 2e6 the Poisson weights have mean lambda/2 = 1e6 and standard deviation 1000, so
  // 10 000 terms each way span about ten standard deviations. The x values sit around the mean v +
  // lambda.
  const bm::non_central_chi_squared_distribution<> chi(4, 2e6);
  for (double x : {1.995e6, 2e6, 2.005e6}) {
    EXPECT_NEAR(ProbQuiNC(x, 4, 2e6), bm::cdf(chi, x), 1e-8) << x;
  }
  const bm::non_central_t_distribution<> t(20, 300);
  EXPECT_NEAR(ProbTNC(300, 20, 300), bm::cdf(t, 300), 1e-9);
  // A NaN argument must come back as NaN rather than keeping the loop running.
  EXPECT_TRUE(std::isnan(BetaFC(2, 3, kNaN)));
}

// A bracket that can never close: QuantilGama gives up at x = 1e6 (10 million steps of 0.1)
// and QuantilTNC after 10 000 passes, both with error 3.
TEST(NoncentralBounds, BracketsAreBounded) {
  std::int32_t error = -1;
  const double far = QuantilGama(0.5, 1e9, 1, error);
  EXPECT_EQ(error, 3);
  EXPECT_NEAR(far, 1e6, 1);
  error = -1;
  // The returned value may be NaN; the next line requires code 3 in either case.
  EXPECT_TRUE(std::isnan(QuantilGama(kNaN, 2, 1, error)) || error == 3);
  EXPECT_EQ(error, 3);
  error = -1;
  // A NaN p must reach the bounded search and end with code 3, not with the range code 2. The
  // returned value is not checked.
  QuantilTNC(kNaN, 5, 1, error);
  EXPECT_EQ(error, 3);
}

}  // namespace
}  // namespace tolmex::numeric
