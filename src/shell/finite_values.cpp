#include "shell/finite_values.h"

#include <cmath>

namespace tolmex::shell {

std::string NonFiniteMessage(const std::string& variable, std::int64_t row) {
  return "A variável " + variable + " contém valores não finitos (linha " + std::to_string(row) + ")";
}

bool FiniteSums::Add(double x) {
  if (!std::isfinite(x)) return false;
  const double a = 2.0 * std::fabs(x);
  double term = 1.0;
  for (int k = 0; k < power_; ++k) term *= a;
  sum_ += term;
  return std::isfinite(sum_);
}

std::optional<std::size_t> FirstUnusableValue(const double* values, std::size_t n, int power) {
  FiniteSums sums(power);
  for (std::size_t i = 0; i < n; ++i)
    if (!sums.Add(values[i])) return i;
  return std::nullopt;
}

}  // namespace tolmex::shell
