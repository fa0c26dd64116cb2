// The least-squares engine against R (lm, anova, car::Anova with contr.sum, emmeans); the
// numbers come from scripts/crosscheck/minimos_quadrados.R.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "linear/linear_model.h"

namespace tolmex::linear {
namespace {

// Cell statistics of rows given as level codes per factor and a response.
CellStats Cells(const std::vector<std::vector<std::int32_t>>& codes, const std::vector<double>& y) {
  // Groups rows by their tuple of level codes, one code per factor, and reduces each group to its
  // count, mean and sum of squared deviations.
  const int F = static_cast<int>(codes.size());
  // The map is keyed by the whole code vector, so rows sharing a combination accumulate in one
  // Welford, and cells reach AddCell in lexicographic order of their codes.
  std::map<std::vector<std::int32_t>, Welford> cells;
  for (std::size_t r = 0; r < y.size(); ++r) {
    std::vector<std::int32_t> key;
    for (const auto& c : codes) key.push_back(c[r]);
    cells[key].Add(y[r]);
  }
  CellStats out(F);
  for (const auto& [key, w] : cells) out.AddCell(key, w.n, w.mean, w.m2);
  return out;
}

// Level count as the largest code plus one, which is right only for dense 0-based codes such as
// those from Recode.
std::int32_t Levels(const std::vector<std::int32_t>& c) { return *std::max_element(c.begin(), c.end()) + 1; }

LeastSquaresFit FitOf(const std::vector<std::vector<std::int32_t>>& codes, const std::vector<double>& y,
                      std::vector<Term> terms) {
  Model m;
  for (const auto& f : codes) m.levels.push_back(Levels(f));
  m.terms = std::move(terms);
  return LeastSquaresFit::Compute(m, Cells(codes, y));
}

// A plain crossed term: the listed factors with nothing nesting them.
Term Cross(std::vector<int> f) { return Term{std::move(f), {}}; }
// A term whose outer factors are nested within the second list, as in B(A) written Nest({1}, {0}).
Term Nest(std::vector<int> outer, std::vector<int> nesting) { return Term{std::move(outer), std::move(nesting)}; }

// Relative tolerance for values above one and absolute below: want 824.78 with rel 1e-9 allows
// about 8.2e-7, while want 0 allows 1e-9.
void ExpectRel(double got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
}

struct Case {
  const char* name;
  std::vector<std::vector<std::int32_t>> codes;
  std::vector<double> y;
  std::vector<Term> terms;
  std::vector<double> ss1, ss2, ss3;  // empty: not checked
  double residual;
  int residualDf;
  // Expected degrees of freedom per term, in the same order as terms.
  std::vector<int> df;
};

// Maps arbitrary integer labels to the 0-based rank of each distinct value, e.g. cylinders {6, 4,
// 8} become {1, 0, 2}, giving the dense codes Levels and the model expect.
std::vector<std::int32_t> Recode(const std::vector<int>& v) {
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::int32_t> out;
  for (int x : v) out.push_back(static_cast<std::int32_t>(std::lower_bound(sorted.begin(), sorted.end(), x) - sorted.begin()));
  return out;
}

// Columns of R's mtcars (cylinders, transmission, miles per gallon) and, below, R's npk blocks, N,
// P, K and yield.
const std::vector<int> kCyl{6,6,4,6,8,6,8,4,4,6,6,8,8,8,8,8,8,4,4,4,4,8,8,8,8,4,4,4,8,6,8,4};
const std::vector<int> kAm{1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,1,1,1,1,1,1,1};
const std::vector<double> kMpg{21,21,22.8,21.4,18.7,18.1,14.3,24.4,22.8,19.2,17.8,16.4,17.3,15.2,10.4,10.4,
                               14.7,32.4,30.4,33.9,21.5,15.5,15.2,13.3,19.2,27.3,26,30.4,15.8,19.7,15,21.4};
const std::vector<int> kBlock{0,0,0,0,1,1,1,1,2,2,2,2,3,3,3,3,4,4,4,4,5,5,5,5};
const std::vector<int> kN{0,1,0,1,1,1,0,0,0,1,1,0,1,1,0,0,1,0,1,0,1,1,0,0};
const std::vector<int> kP{1,1,0,0,0,1,0,1,1,1,0,0,0,1,0,1,1,0,0,1,0,1,1,0};
const std::vector<int> kK{1,0,0,1,0,1,1,0,0,1,0,1,0,1,1,0,0,0,1,1,1,0,1,0};
const std::vector<double> kYield{49.5,62.8,46.8,57,59.8,58.5,55.5,56,62.8,55.8,69.5,55,
                                 62,48.8,45.5,44.2,52,51.5,49.8,48.8,57.2,59,53.2,56};

// RCBD, 4 blocks x 5 treatments, treatment 3 of block 2 lost.
struct Rcbd {
  std::vector<int> bloco, trat;
  std::vector<double> y;
};
// Keeps the row order block by block and treatment by treatment, dropping one plot, so 19 of the
// 20 observations remain.
Rcbd LostPlot() {
  const double all[20] = {12.1, 14.3, 11.8, 15.2, 13.0, 12.8, 15.1, 12.0, 16.0, 13.9,
                          11.5, 13.6, 10.9, 14.8, 12.2, 13.3, 15.9, 12.7, 16.4, 14.1};
  Rcbd d;
  for (int b = 0; b < 4; ++b)
    for (int t = 0; t < 5; ++t) {
      if (b == 1 && t == 2) continue;
      d.bloco.push_back(b);
      d.trat.push_back(t);
      d.y.push_back(all[b * 5 + t]);
    }
  return d;
}

// 3 x 3 triple lattice: rep, bloco within rep, trat.
struct Lattice {
  std::vector<int> rep, bloco, trat;
  std::vector<double> y;
};
// Row i goes to replicate i / 9 and block (i % 9) / 3 within it, with treatments shifted to
// 0-based; e.g. i = 13 is replicate 1, block 1, treatment 4.
Lattice TripleLattice() {
  Lattice d;
  const int trat[27] = {1,2,3, 4,5,6, 7,8,9,  1,4,7, 2,5,8, 3,6,9,  1,5,9, 2,6,7, 3,4,8};
  const double y[27] = {10.2, 11.5, 9.8, 12.1, 13.4, 11.0, 9.1, 10.7, 12.6,
                        10.9, 12.8, 9.6, 11.1, 13.0, 10.2, 9.5, 11.9, 12.0,
                        11.4, 13.9, 13.1, 12.0, 11.8, 10.1, 10.3, 12.2, 11.3};
  for (int i = 0; i < 27; ++i) {
    d.rep.push_back(i / 9);
    d.bloco.push_back((i % 9) / 3);
    d.trat.push_back(trat[i] - 1);
    d.y.push_back(y[i]);
  }
  return d;
}

// 3 x 3 factorial in duplicate with cell A3 x B2 empty.
struct EmptyCell {
  std::vector<int> a, b;
  std::vector<double> y{4.1, 4.5, 5.2, 5.9, 6.1, 6.4, 5.0, 5.6, 6.9, 7.3, 7.0, 7.7, 6.2, 6.0, 8.1, 8.8};
};
// Two rows for each of the 8 non-empty cells, giving 16 codes that line up with the 16 responses
// in y.
EmptyCell EmptyCellData() {
  EmptyCell d;
  for (int ai = 0; ai < 3; ++ai)
    for (int bi = 0; bi < 3; ++bi)
      for (int r = 0; r < 2; ++r)
        if (!(ai == 2 && bi == 1)) d.a.push_back(ai), d.b.push_back(bi);
  return d;
}

std::vector<Case> Cases() {
  std::vector<Case> cs;
  cs.push_back({"mtcars cyl am cyl*am", {Recode(kCyl), Recode(kAm)}, kMpg,
                {Cross({0}), Cross({1}), Cross({0, 1})},
                {824.784590097403, 36.7669194925444, 25.4365112433863},
                {456.400921280231, 36.7669194925444, 25.4365112433863},
                {410.463892195767, 29.8673504273503, 25.4365112433863},
                239.059166666667, 26, {2, 1, 2}});
  cs.push_back({"mtcars cyl*am alone", {Recode(kCyl), Recode(kAm)}, kMpg, {Cross({0, 1})},
                {177.638634972877}, {}, {}, 948.408552527123, 29, {2}});
  // N*P*K is confounded with blocks, so after the blocks it has no degrees of freedom and a zero
  // sum of squares.
  cs.push_back({"npk", {Recode(kBlock), Recode(kN), Recode(kP), Recode(kK)}, kYield,
                {Cross({0}), Cross({1}), Cross({2}), Cross({3}), Cross({1, 2}), Cross({1, 3}),
                 Cross({2, 3}), Cross({1, 2, 3})},
                {343.295, 189.281666666666, 8.40166666666666, 95.2016666666666, 21.2816666666667,
                 33.135, 0.48166666666667, 0},
                {343.295, 189.281666666667, 8.40166666666664, 95.2016666666665, 21.2816666666667,
                 33.135, 0.481666666666683, 0},
                {343.295, 189.281666666667, 8.40166666666664, 95.2016666666665, 21.2816666666667,
                 33.135, 0.481666666666683, 0},
                185.286666666667, 12, {5, 1, 1, 1, 1, 1, 1, 0}});
  const Rcbd rc = LostPlot();
  cs.push_back({"RCBD lost plot", {Recode(rc.bloco), Recode(rc.trat)}, rc.y, {Cross({0}), Cross({1})},
                {12.1982105263158, 34.4731666666667}, {10.0821666666667, 34.4731666666667},
                {10.0821666666667, 34.4731666666667}, 0.272833333333335, 11, {3, 4}});
  cs.push_back({"proportional 2x2", {Recode({1, 1, 1, 1, 1, 1, 2, 2, 2}), Recode({1, 1, 2, 2, 2, 2, 1, 2, 2})},
                {5.1, 4.7, 6.3, 6.8, 5.9, 6.1, 7.4, 8.8, 8.1}, {Cross({0}), Cross({1}), Cross({0, 1})},
                {10.4272222222222, 3.20888888888889, 0.0469444444444449},
                {10.4272222222222, 3.20888888888889, 0.0469444444444449},
                {9.71361111111112, 2.61361111111111, 0.0469444444444449}, 0.772499999999999, 5, {1, 1, 1}});
  // B nested in A with unequal subsamples: the nested term has 3 degrees of freedom across the two
  // A levels.
  cs.push_back({"B(A) unequal subsamples", {Recode({1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}), Recode({1, 1, 1, 2, 2, 1, 1, 2, 3, 3, 3})},
                {3.2, 3.9, 3.5, 4.8, 5.1, 6.0, 6.6, 5.2, 7.7, 7.1, 7.9}, {Cross({0}), Nest({1}, {0})},
                {19.1522727272727, 7.21666666666667}, {19.1522727272727, 7.21666666666667},
                {10.8449625468165, 7.21666666666667}, 0.818333333333333, 6, {1, 3}});
  const Lattice lat = TripleLattice();
  cs.push_back({"triple lattice intra-block", {Recode(lat.rep), Recode(lat.bloco), Recode(lat.trat)}, lat.y,
                {Cross({0}), Nest({1}, {0}), Cross({2})}, {2.18, 9.54, 30.0322222222222},
                {2.18, 1.07888888888889, 30.0322222222222}, {2.18, 1.07888888888889, 30.0322222222222},
                1.09444444444444, 10, {2, 6, 8}});
  const EmptyCell ec = EmptyCellData();
  // Type III is left unchecked for the empty-cell design, and the interaction has 3 degrees of
  // freedom instead of 4 because one cell is missing.
  cs.push_back({"A*B with an empty cell", {Recode(ec.a), Recode(ec.b)}, ec.y, {Cross({0}), Cross({1}), Cross({0, 1})},
                {9.51083333333334, 14.1758333333333, 0.253333333333333},
                {10.2425, 14.1758333333333, 0.253333333333333}, {}, 1.14, 8, {2, 2, 3}});
  return cs;
}

TEST(LeastSquares, SumsOfSquaresOfEachTypeAgreeWithR) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const LeastSquaresFit fit = FitOf(c.codes, c.y, c.terms);
    ASSERT_EQ(fit.Terms().size(), c.terms.size());
    for (std::size_t i = 0; i < c.terms.size(); ++i) {
      const TermFit& t = fit.Terms()[i];
      EXPECT_EQ(t.df, c.df[i]) << "term " << i;
      // Each requested type is compared to R within a relative 1e-9; an empty expected list skips
      // that type.
      if (!c.ss1.empty()) ExpectRel(t.ss[kTypeI], c.ss1[i], 1e-9, "type I term " + std::to_string(i));
      if (!c.ss2.empty()) ExpectRel(t.ss[kTypeII], c.ss2[i], 1e-9, "type II term " + std::to_string(i));
      if (!c.ss3.empty()) ExpectRel(t.ss[kTypeIII], c.ss3[i], 1e-9, "type III term " + std::to_string(i));
    }
    ExpectRel(fit.ResidualSS(), c.residual, 1e-9, "residual");
    EXPECT_EQ(fit.ResidualDf(), c.residualDf);
    // Type I adds up to the total.
    double sum = fit.ResidualSS();
    for (const TermFit& t : fit.Terms()) sum += t.ss[kTypeI];
    ExpectRel(sum, fit.TotalSS(), 1e-10, "type I + residual = total");
  }
}

// Placing N*P*K first lets it keep its single degree of freedom, so blocks lose one of their five
// structural degrees of freedom. The block term still has four, so it is not reported aliased, and
// exactly one column overall is aliased.
TEST(LeastSquares, AliasingIsResolvedInModelOrder) {
  // npk: N*P*K is confounded with the blocks; written first it takes their place instead.
  const LeastSquaresFit fit = FitOf({Recode(kBlock), Recode(kN), Recode(kP), Recode(kK)}, kYield, {Cross({1, 2, 3}), Cross({0})});
  EXPECT_EQ(fit.Terms()[0].df, 1);
  EXPECT_EQ(fit.Terms()[1].df, 4);
  EXPECT_EQ(fit.Terms()[1].structuralDf, 5);
  EXPECT_FALSE(fit.Terms()[1].Aliased());
  EXPECT_EQ(fit.AliasedColumns().size(), 1u);
}

TEST(LeastSquares, AdjustedMeansAndTheirCovarianceAgreeWithEmmeans) {
  const LeastSquaresFit fit = FitOf({Recode(kCyl), Recode(kAm)}, kMpg, {Cross({0}), Cross({1}), Cross({0, 1})});
  // Residual mean square; Cov holds the unscaled covariance, so scaling by it and taking the root
  // gives a standard error.
  const double qme = fit.ResidualSS() / fit.ResidualDf();
  const AdjustedMeans cyl = fit.AdjustedMeansOf(0);
  const double mean[3] = {25.4875, 19.8458333333333, 15.225};
  const double se[3] = {1.02642389242673, 1.15796232067849, 1.15796232067849};
  ASSERT_EQ(cyl.combos.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ExpectRel(cyl.est.value[i], mean[i], 1e-9, "cyl mean");
    ExpectRel(std::sqrt(cyl.est.Cov(i, i) * qme), se[i], 1e-9, "cyl SE");
  }
  // Eleven cars have four cylinders, the first recoded level.
  EXPECT_DOUBLE_EQ(cyl.n[0], 11);
  // SE of the differences, pairs 4-6, 4-8, 6-8.
  const double pse[3] = {1.54739223956163, 1.54739223956163, 1.63760601862054};
  const int pi[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(pi[k][0]), j = static_cast<std::size_t>(pi[k][1]);
    // The standard error of a difference uses Var(a) + Var(b) - 2 Cov(a, b), so the off-diagonal
    // covariance is checked too, not only the variances.
    ExpectRel(std::sqrt((cyl.est.Cov(i, i) + cyl.est.Cov(j, j) - 2 * cyl.est.Cov(i, j)) * qme), pse[k], 1e-9,
              "pair SE");
  }
  const AdjustedMeans am = fit.AdjustedMeansOf(1);
  ExpectRel(am.est.value[0], 19.025, 1e-9, "am 0");
  ExpectRel(am.est.value[1], 21.3472222222222, 1e-9, "am 1");
  ExpectRel(std::sqrt(am.est.Cov(1, 1) * qme), 0.989470997522551, 1e-9, "am SE");
}

TEST(LeastSquares, LostPlotIsEstimatedAsYates) {
  const Rcbd rc = LostPlot();
  const LeastSquaresFit fit = FitOf({Recode(rc.bloco), Recode(rc.trat)}, rc.y, {Cross({0}), Cross({1})});
  // Block 1, treatment 2 in 0-based codes is the dropped plot, whose prediction must match the
  // classical missing-plot value.
  const std::int32_t lost[2] = {1, 2};
  const auto p = fit.Predict(lost);
  ASSERT_TRUE(p.estimable);
  ExpectRel(p.value, 12.3833333333333, 1e-9, "Yates's value");
  const AdjustedMeans trat = fit.AdjustedMeansOf(1);
  const double qme = fit.ResidualSS() / fit.ResidualDf();
  const double mean[5] = {12.425, 14.725, 11.9458333333333, 15.6, 13.3};
  for (std::size_t i = 0; i < 5; ++i) ExpectRel(trat.est.value[i], mean[i], 1e-9, "trat mean");
  // The treatment with the lost plot has its own larger standard error for its mean and for its
  // differences.
  ExpectRel(std::sqrt(trat.est.Cov(2, 2) * qme), 0.0937251650607062, 1e-9, "SE of the mean with the lost plot");
  ExpectRel(std::sqrt((trat.est.Cov(0, 0) + trat.est.Cov(2, 2) - 2 * trat.est.Cov(0, 2)) * qme), 0.122413905016604,
            1e-9, "SE of a difference with the lost plot");
}

// Level A3 averages over the empty A3 x B2 cell, so its mean is not estimable while A1 and A2 are.
// Among the nine AB means exactly that cell is missing, and a prediction there fails while a
// neighbouring filled cell succeeds.
TEST(LeastSquares, MeansOverAnEmptyCellAreNotEstimable) {
  const EmptyCell ec = EmptyCellData();
  const LeastSquaresFit fit = FitOf({Recode(ec.a), Recode(ec.b)}, ec.y, {Cross({0}), Cross({1}), Cross({0, 1})});
  const AdjustedMeans A = fit.AdjustedMeansOf(0);
  EXPECT_TRUE(A.est.estimable[0]);
  EXPECT_TRUE(A.est.estimable[1]);
  EXPECT_FALSE(A.est.estimable[2]);
  const AdjustedMeans AB = fit.AdjustedMeansOf(2);
  ASSERT_EQ(AB.combos.size(), 9u);
  int missing = 0;
  for (std::size_t i = 0; i < 9; ++i) missing += AB.est.estimable[i] ? 0 : 1;
  EXPECT_EQ(missing, 1);
  EXPECT_FALSE(fit.Predict(std::vector<std::int32_t>{2, 1}).estimable);
  EXPECT_TRUE(fit.Predict(std::vector<std::int32_t>{2, 2}).estimable);
}

// Treatment means adjusted for replicates and blocks within them; in this balanced lattice every
// mean has the same standard error.
TEST(LeastSquares, LatticeTreatmentMeansAreAdjustedForBlocks) {
  const Lattice lat = TripleLattice();
  const LeastSquaresFit fit = FitOf({Recode(lat.rep), Recode(lat.bloco), Recode(lat.trat)}, lat.y, {Cross({0}), Nest({1}, {0}), Cross({2})});
  const AdjustedMeans t = fit.AdjustedMeansOf(2);
  const double mean[9] = {10.6111111111111, 11.6888888888889, 9.95, 12.2888888888889, 13.55,
                          11.6111111111111, 9.4, 10.9111111111111, 12.4888888888889};
  const double qme = fit.ResidualSS() / fit.ResidualDf();
  for (std::size_t i = 0; i < 9; ++i) {
    ExpectRel(t.est.value[i], mean[i], 1e-9, "lattice mean");
    ExpectRel(std::sqrt(t.est.Cov(i, i) * qme), 0.220549258236436, 1e-9, "lattice SE");
  }
}

// Two 30-level factors with their interaction need, even at full rank, 1 + 29 + 29 + 841 = 900
// parameters, above the 800 allowed here, so Compute must throw instead of fitting.
TEST(LeastSquares, ModelsAboveTheParameterLimitAreRefused) {
  Model m;
  m.levels = {30, 30};
  m.terms = {Cross({0}), Cross({1}), Cross({0, 1})};
  CellStats cells(2);
  for (std::int32_t a = 0; a < 30; ++a)
    for (std::int32_t b = 0; b < 30; ++b) cells.AddCell(std::vector<std::int32_t>{a, b}, 2, a + b, 1);
  FitOptions o;
  o.maxParameters = 800;
  EXPECT_THROW(LeastSquaresFit::Compute(m, cells, o), ModelTooLarge);
}

}  // namespace
}  // namespace tolmex::linear
