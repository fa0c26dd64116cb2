// The calculators' values against R's distribution functions on a grid (the table is
// written by scripts/crosscheck/calculators_grid.R): 1e-12 relative for the binomial,
// Poisson, normal, t, chi-square and F, tails and quantiles alike. Two allowances:
// - a binomial with n of 1e8 or more and P not a power of two: the value itself moves by
//   about |y − nP|·1e-16 relative when P moves by one unit in its last place (1e-11 here),
//   so R and this program agree to 1e-10;
// - the noncentral t and chi-square: R computes their upper tails as 1 − F, good to about
//   1e-12 absolute, and inverts them to about 1e-11 in p, so tails agree within 1e-9 relative
//   or 1e-12 absolute, quantiles within 1e-8 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calculators/probability.h"
#include "shell/number_locale.h"

namespace tolmex::calculators {
namespace {

struct Ref {
  const char* kind;
  double a, b, c, x, want;
};
const Ref kRefs[] = {
#include "r_reference.inc"
};

struct Allowance {
  double rel, abs;
};
Allowance Tolerance(const Ref& r) {
  const std::string kind = r.kind;
  if (kind == "nt_up" || kind == "nchi_up") return {1e-9, 1e-12};
  if (kind == "nt_q") return {1e-8, 0};
  if (kind.rfind("binom", 0) == 0 && r.a >= 1e8 && r.b != 0.5) return {1e-10, 0};
  return {1e-12, 0};
}

double Value(const Ref& r) {
  const std::string k = r.kind;
  const auto i32 = [](double v) { return static_cast<std::int32_t>(v); };
  if (k == "binom_eq") return BinomialEvent(i32(r.a), i32(r.x), r.b, Evento::Igual);
  if (k == "binom_le") return BinomialEvent(i32(r.a), i32(r.x), r.b, Evento::Ate);
  if (k == "binom_gt") return BinomialEvent(i32(r.a), i32(r.x), r.b, Evento::Maior);
  if (k == "pois_eq") return PoissonEvent(r.a, i32(r.x), Evento::Igual);
  if (k == "pois_le") return PoissonEvent(r.a, i32(r.x), Evento::Ate);
  if (k == "pois_gt") return PoissonEvent(r.a, i32(r.x), Evento::Maior);
  if (k == "norm_up") return NormalUpper(r.a, r.b, r.x);
  if (k == "norm_q") return NormalQuantile(r.a, r.b, r.x);
  if (k == "t_up" || k == "nt_up") return TUpper(r.a, r.b, r.x).value;
  if (k == "t_q" || k == "nt_q") return TQuantile(r.a, r.b, r.x).value;
  if (k == "chi_up" || k == "nchi_up") return ChiUpper(r.a, r.b, r.x);
  if (k == "chi_q") return ChiQuantile(r.a, r.x);
  if (k == "f_up") return FUpper(i32(r.a), i32(r.b), r.x);
  if (k == "f_q") return FQuantile(i32(r.a), i32(r.b), r.x);
  ADD_FAILURE() << "unknown kind " << k;
  return NAN;
}

TEST(AgainstR, EveryCalculatorOnTheGrid) {
  double worst = 0;
  std::string worstAt;
  for (const Ref& r : kRefs) {
    const double got = Value(r);
    const Allowance tol = Tolerance(r);
    const double diff = std::fabs(got - r.want);
    const double rel = diff / std::max(std::fabs(r.want), 1e-300);
    const std::string at = std::string(r.kind) + " (" + std::to_string(r.a) + ", " + std::to_string(r.b) +
                           ") at " + std::to_string(r.x);
    if (tol.rel == 1e-12 && rel > worst) worst = rel, worstAt = at;
    EXPECT_TRUE(rel <= tol.rel || diff <= tol.abs) << at << ": got " << got << ", R " << r.want;
  }
  RecordProperty("worst_central_relative_error", std::to_string(worst) + " " + worstAt);
}

// The reproductions of the report that found the faults.
TEST(AgainstR, ReportedCases) {
  EXPECT_NEAR(FUpper(3, 12, 3), 0.0727654768130305, 1e-16);
  EXPECT_NEAR(FQuantile(3, 12, 0.05), 3.4902948194976, 1e-12);
  EXPECT_NEAR(BinomialEvent(1000000000, 500000000, 0.5, Evento::Igual) / 2.5231325213893771e-05, 1, 1e-12);
  EXPECT_NEAR(BinomialEvent(2000, 815, 0.5, Evento::Igual) / 2.0381397023257001e-17, 1, 1e-12);
  // The table of n = 2000: the tail lines carry R's dbinom and pbinom, none is missing.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  const std::string t = BinomialTable(2000, 0.5);
  EXPECT_NE(t.find("\r\n    815 0.0000000000000000204 "), std::string::npos);
  EXPECT_NE(t.find("\r\n    816 0.0000000000000000296 "), std::string::npos);
  EXPECT_NE(t.find("\r\n    817 0.0000000000000000429 "), std::string::npos);
  EXPECT_NE(t.find("\r\n    823 0.0000000000000003805 0.0000000000000012491\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::calculators
