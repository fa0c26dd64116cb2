/*
 * Builds the normality section of the descriptive report from a sorted sample. ShapiroWilkOfSample
 * runs the full Shapiro-Wilk test when 4 <= n <= 5000. KolmogorovSmirnov measures the largest gap
 * between the empirical distribution and the normal with the given mean and variance, and
 * KolmogorovTail turns that gap into a p-value. NormalityBlock prints both lines, left empty when
 * the sample falls outside a test's range, followed by a fixed caution note.
 */
#include "normality/normality_block.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "normality/shapiro_wilk.h"
#include "numeric/distributions.h"
#include "shell/format.h"

namespace tolmex::normality {

namespace {
const std::string kRule(80, '-');
constexpr const char* kCrLf = "\r\n";
}  // namespace

double KolmogorovTail(double lambda) {
  // Example: lambda = 1 gives terms 0.2707 and -0.00067. The third term, 3.0e-8, is below 1e-4 of
  // the previous one, so the sum 0.2700 is returned with that term included.
  const double a2 = -2.0 * lambda * lambda;
  double fac = 2.0, sum = 0.0, previous = 0.0;
  for (int j = 1; j <= 1000; ++j) {
    const double term = fac * std::exp(a2 * j * j);
    sum += term;
    // The term that meets a stopping rule is part of the result.
    if (std::fabs(term) <= 1e-4 * previous || std::fabs(term) <= 1e-8 * sum) return sum;
    fac = -fac;
    previous = std::fabs(term);
  }
  return 1.0;
}

KolmogorovSmirnovResult KolmogorovSmirnov(std::span<const double> x, double media,
                                          double variancia) {
  KolmogorovSmirnovResult r;
  const std::size_t n = x.size();
  if (n == 0) return r;
  // Only a zero variance (all values equal; rounding in the variance is not trusted there) is
  // replaced: a sample of small scale keeps its own.
  const bool equal = x.front() == x.back();
  const double v = variancia > 0.0 && !equal ? variancia : 1.0;
  const double sd = std::sqrt(v);
  double d = 0.0;
  for (std::size_t i = 1; i <= n; ++i) {
    const double g = numeric::ProbNormal((x[i - 1] - media) / sd);
    // The empirical distribution steps from (i-1)/n to i/n at the i-th value, so both sides of the
    // step are compared with G.
    d = std::max({d, std::fabs(static_cast<double>(i - 1) / n - g),
                  std::fabs(static_cast<double>(i) / n - g)});
  }
  const double rn = std::sqrt(static_cast<double>(n));
  r.D = d;
  // Example: n = 4 gives sqrt n = 2 and a factor of 2 + 0.12 + 0.055 = 2.175.
  r.lambda = (rn + 0.12 + 0.11 / rn) * d;
  r.pD = KolmogorovTail(r.lambda);
  return r;
}

ShapiroWilkResult ShapiroWilkOfSample(std::span<const double> x) {
  ShapiroWilkResult r;
  const int n = static_cast<int>(x.size());
  // Outside this range ran stays false, and W and Pr<W keep 1.
  if (n < 4 || n > 5000) return r;
  std::vector<double> a(static_cast<std::size_t>(n / 2));
  bool init = false;
  // With init false and a fresh vector, SWASR94 computes the coefficients itself.
  SWASR94(init, n, n, n / 2, r.w, r.pw, r.ifault, kSwFull, x, a, nullptr);
  r.ran = true;
  return r;
}

std::string NormalityBlock(std::span<const double> x, double media, double variancia, int D) {
  using shell::FormatFixed;
  std::string t;
  auto line = [&t](const std::string& s) {
    t += s;
    t += kCrLf;
  };
  line(kRule);
  line("");
  line("      Teste de normalidade ");
  line("");
  line(kRule);
  line("");
  const ShapiroWilkResult sw = ShapiroWilkOfSample(x);
  line(sw.ran ? std::string("Shapiro-Wilk:       ") + " " + "W = " + FormatFixed(sw.w, 21, D) +
                    " " + "pr<W = " + FormatFixed(sw.pw, 21, D)
              : std::string());
  // A single value prints an empty line in place of the Kolmogorov-Smirnov line, so the block
  // keeps the same number of lines.
  if (x.size() >= 2) {
    const KolmogorovSmirnovResult ks = KolmogorovSmirnov(x, media, variancia);
    line(std::string("Kolmogorov-Smirnov: ") + " " + "D = " + FormatFixed(ks.D, 21, D) + " " +
         "pr<D = " + FormatFixed(ks.pD, 21, D));
  } else {
    line("");
  }
  line("Obs. O teste de Kolmogorov-Smirnov deve ser visto com reserva para pequenos");
  line("tamanhos de amostras - uma vez que a média e a variancia foram ");
  line("estimados dos dados!");
  line(kRule);
  line("");
  return t;
}

}  // namespace tolmex::normality
