#pragma once
// Tests of means on non-orthogonal data: the adjusted means of a line (least squares, each
// with its standard error and n) compared pair by pair with the standard error of each
// difference, sqrt(v_ii + v_jj - 2 v_ij) from their covariance (lost plots and incomplete
// blocks make the means correlated). Tukey (Tukey-Kramer), Bonferroni t and LSD t decide
// every pair; the groups come from those decisions by Piepho's insert-absorb and sweep, so
// two levels share a label exactly when the test does not separate them. SNK, Waller-Duncan
// and Scott-Knott run on the adjusted means with the effective r, 2 QME / (mean over pairs
// of the variance of a difference), which is the harmonic r on one-way data.
#include <functional>
#include <string>
#include <vector>

#include "anova/procedures.h"

namespace tolmex::anova {

// Groups of k means in ascending order (positions 0 .. k - 1) from pairwise decisions
// (Piepho 2004): differ(i, j), i < j, says the test separates means i and j. Each group is
// an ascending list of positions; the groups are ordered by their smallest position (then
// the next ones), which numbers them a1, a2, ... Every mean is in at least one group, and
// two means share a group exactly when differ is false for them.
std::vector<std::vector<int>> PiephoGroups(int k, const std::function<bool(int, int)>& differ);

// The adjusted means of one model line, in level order.
struct AdjustedLevel {
  std::string label;
  double mean = 0, n = 0;
  bool estimable = false;
  std::vector<std::int32_t> levels;  // codes of the line's factors
};
struct AdjustedSet {
  std::vector<int> factors;  // indices into the design's factors
  std::vector<AdjustedLevel> levels;
  std::vector<double> cov;   // covariance divided by QME, row-major
  double Var(std::size_t i, std::size_t j) const { return cov[i * levels.size() + j]; }
};
AdjustedSet AdjustedMeansOfLine(const AnovaState& st, int fv);

// 2 / (mean over pairs of estimable means of v_ii + v_jj - 2 v_ij); 0 without a pair.
double EffectiveR(const AdjustedSet& set, const std::vector<std::size_t>& members);

// Option slot `slot` of main effect fv on the least-squares path (codes 1 to 5 and 8; the
// other codes print why they are not run).
void TestesMediasAjustadas(AnovaContext& ctx, int fv, int slot);

// The splitting of slot `slot` of interaction or nested line fv on the least-squares path:
// one row per combination of the other factors, the Wald F of the differences among the
// split factor's adjusted means there (R: emmeans::joint_tests(by = ...)), then the slot's
// test of means on those adjusted means.
void DesdobramentoAjustado(AnovaContext& ctx, int v, int fv, int slot);

}  // namespace tolmex::anova
