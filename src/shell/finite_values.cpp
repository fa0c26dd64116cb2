/*
 * Builds the messages for values a computation cannot use and finds the first such value:
 * FiniteSums adds (2|x|)^power per value and fails once a value is not finite or the running sum
 * overflows.
 */
#include "shell/finite_values.h"

#include <cmath>
#include <limits>

namespace tolmex::shell {

std::string UnusableValueText(double x) {
  return std::isfinite(x) ? "contém valores grandes demais: a soma passa do limite"
                          : "contém valores não finitos";
}

std::string NonFiniteMessage(const std::string& variable, std::int64_t row) {
  return UnusableValueMessage(variable, row, std::numeric_limits<double>::quiet_NaN());
}

std::string TooLargeMessage(const std::string& variable, std::int64_t row) {
  return UnusableValueMessage(variable, row, 0.0);
}

std::string UnusableValueMessage(const std::string& variable, std::int64_t row, double x) {
  return "A variável " + variable + " " + UnusableValueText(x) + " (linha " + std::to_string(row) + ")";
}

bool FiniteSums::Add(double x) {
  if (!std::isfinite(x)) return false;
  // The doubled value fails the check before the real sum would: with power 2, x = 1e154 gives
  // 4e308, which overflows though x² alone does not.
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
