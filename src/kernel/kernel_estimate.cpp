#include "kernel/kernel_estimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolmex::kernel {

namespace {
// Beyond this many bandwidths exp(−u²/2) underflows to exactly 0 (u²/2 > 760).
constexpr double kGaussianReach = 39.0;

double Reach(int kernel) {
  if (kernel >= 1 && kernel <= 4) return 1.0;
  if (kernel == 5) return kGaussianReach;
  return 0.0;
}
}  // namespace

double KernelValue(int kernel, double u) {
  const double a = std::fabs(u);
  switch (kernel) {
    case 1:
      return a <= 1 ? 0.5 : 0.0;
    case 2:
      return a <= 1 ? 1 - a : 0.0;
    case 3:
      return a <= 1 ? 3 * (1 - u * u) / 4 : 0.0;
    case 4: {
      if (a > 1) return 0.0;
      const double t = 1 - u * u;
      return 15 * (t * t) / 16;
    }
    case 5:
      return 1 / std::sqrt(2 * std::numbers::pi) * std::exp(-(u * u) / 2);
    default:
      return 0.0;
  }
}

double Quartile(std::span<const double> sorted, double q) {
  const std::size_t n = sorted.size();
  if (n == 0) return 0.0;
  const double qn = q * static_cast<double>(n);
  const double jf = std::floor(qn);
  const std::size_t j = static_cast<std::size_t>(jf);
  if (qn - jf > 0 || j == 0) return sorted[std::min(j, n - 1)];
  return (sorted[j - 1] + sorted[std::min(j, n - 1)]) / 2;
}

double SpreadN(std::span<const double> sorted) {
  const std::size_t n = sorted.size();
  if (n == 0) return 0.0;
  double sum = 0;
  for (double v : sorted) sum += v;
  const double mean = sum / static_cast<double>(n);
  double ss = 0;
  for (double v : sorted) ss += (v - mean) * (v - mean);
  const double s2 = ss / static_cast<double>(n);
  return s2 > 0 ? std::sqrt(s2) : 0.0;
}

double Bandwidth(int rule, std::span<const double> sorted, double typedH) {
  const double n = static_cast<double>(sorted.size());
  switch (rule) {
    case 1:
      return std::pow(24 * std::sqrt(std::numbers::pi) / n, 1.0 / 3.0);
    case 2:
      return 1.06 * SpreadN(sorted) * std::pow(n, -0.2);
    case 3:
      return 2.7772 * SpreadN(sorted) * std::pow(n, -0.2);
    case 4:
      return 0.79 * (Quartile(sorted, 0.75) - Quartile(sorted, 0.25)) * std::pow(n, -0.2);
    case 5:
      return typedH;
    default:
      return 0.5;
  }
}

double DensityAtPlain(std::span<const double> sorted, int kernel, double h, double x) {
  double sum = 0;
  for (double v : sorted) sum += KernelValue(kernel, (x - v) / h);
  return sum / (static_cast<double>(sorted.size()) * h);
}

Estimate EstimateDensity(std::span<const double> sorted, int kernel, double h, int c) {
  Estimate e;
  e.h = h;
  const std::size_t n = sorted.size();
  if (n == 0 || c <= 0) return e;
  e.x.resize(static_cast<std::size_t>(c));
  e.f.assign(static_cast<std::size_t>(c), 0.0);
  const double a = sorted.front() - 2 * h;
  const double b = sorted.back() + 2 * h;
  const double nh = static_cast<double>(n) * h;
  // A window a little wider than the kernel's reach: the |u| test inside KernelValue
  // decides, so values at the edge are treated exactly as in the plain sum.
  const double reach = Reach(kernel) * h * (1 + 1e-9);
  for (int p = 0; p < c; ++p) {
    const double xp = a + p * (b - a) / c;
    e.x[static_cast<std::size_t>(p)] = xp;
    if (reach <= 0) continue;
    const auto lo = std::lower_bound(sorted.begin(), sorted.end(), xp - reach);
    const auto hi = std::upper_bound(lo, sorted.end(), xp + reach);
    double sum = 0;
    for (auto it = lo; it != hi; ++it) sum += KernelValue(kernel, (xp - *it) / h);
    e.f[static_cast<std::size_t>(p)] = sum / nh;
  }
  return e;
}

}  // namespace tolmex::kernel
