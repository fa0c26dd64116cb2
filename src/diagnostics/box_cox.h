#pragma once
// The Box-Cox transformation (Box and Cox, 1964) for a linear model: the lambda of maximum
// profile likelihood, its 95 % interval, and which of the program's transformations it points
// to.
#include <functional>
#include <span>
#include <string>

namespace tolmex::diagnostics {

enum class SugestaoBoxCox {
  Nenhuma,      // lambda = 1 lies in the interval
  Raiz,         // lambda = 0.5, the nearest of the program's transformations in the interval
  Log,          // lambda = 0
  ForaDoPrograma,  // none of 1, 0.5, 0 lies in the interval
};

struct BoxCoxResult {
  bool ok = false;
  std::string why;  // when not ok
  double lambda = 1;
  double lower = 0, upper = 0;  // the 95 % interval, clipped to the search range
  bool lowerOpen = false, upperOpen = false;  // the interval goes past the search range
  SugestaoBoxCox sugestao = SugestaoBoxCox::Nenhuma;
  int evaluations = 0;  // passes over the rows
};

inline constexpr double kBoxCoxMin = -3.0, kBoxCoxMax = 3.0;

// Residual sum of squares, under the model, of a response given row by row.
using ResidualSS = std::function<double(std::span<const double> z)>;

// y: the response (all values must be positive). The log-likelihood, up to a constant, is
// -n/2 log RSS(z) with z = (y^lambda - 1) / (lambda gm^(lambda - 1)), gm the geometric mean of
// y (R's MASS::boxcox); it is maximised over [-3, 3] by Brent's method after a coarse scan,
// and the interval's ends, where it falls 1.92 (half the 95 % chi-square quantile with one
// degree of freedom) below the maximum, are found by Brent's root finder.
BoxCoxResult BoxCox(std::span<const double> y, const ResidualSS& rss);

}  // namespace tolmex::diagnostics
