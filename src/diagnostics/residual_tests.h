#pragma once
// The tests on the residuals of a fit, on plain inputs: normality (Shapiro-Wilk), equality of
// variances between groups (Bartlett; Levene on absolute deviations from the group medians,
// i.e. Brown-Forsythe), externally studentized residuals, and Tukey's one-degree-of-freedom
// test for non-additivity.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolmex::diagnostics {

// A test that may not be computable: `why` says why when `ok` is false.
struct Normalidade {
  bool ok = false;
  std::string why;
  double W = 1, P = 1;
  int n = 0;
};
// Royston's AS R94 (the program's Shapiro-Wilk routine) on the residuals, any n >= 3.
Normalidade ShapiroWilkResiduos(std::span<const double> residuals);

struct Bartlett {
  bool ok = false;
  std::string why;
  double K2 = 0, P = 1;
  int df = 0;
};
struct Levene {
  bool ok = false;
  std::string why;
  double F = 0, P = 1;
  int df1 = 0, df2 = 0;
};
// group[i]: 0-based group of residual i, groups in 0 .. groups - 1; groupNames name them in
// the messages. A group with fewer than 2 residuals skips both tests.
Bartlett BartlettTest(std::span<const double> residuals, std::span<const std::int32_t> group, int groups,
                      const std::vector<std::string>& groupNames);
Levene BrownForsythe(std::span<const double> residuals, std::span<const std::int32_t> group, int groups,
                     const std::vector<std::string>& groupNames);

// Externally studentized residuals (R's rstudent): e / (s_(i) sqrt(1 - h)), with s_(i)^2 the
// residual mean square of the fit without row i. NaN where 1 - h is 0 or there is no degree
// of freedom left (dfResidual < 2).
std::vector<double> EstudentizadosExternamente(std::span<const double> residuals, std::span<const double> leverage,
                                               int dfResidual);

struct NaoAditividade {
  bool ok = false;  // q = fitted^2 adds one degree of freedom to the model
  double SS = 0, F = 0, P = 1;
  int df2 = 0;
};
// Tukey's test from the cells: the residual sum of squares `rss` with `dfResidual` degrees of
// freedom, and per cell its rows `n`, the sum of its residuals `residualSum`, q = fitted^2 and
// the least-squares fit of q on the model `qFitted`.
NaoAditividade TukeyNaoAditividade(std::span<const double> n, std::span<const double> residualSum,
                                   std::span<const double> q, std::span<const double> qFitted, double rss,
                                   int dfResidual);

}  // namespace tolmex::diagnostics
