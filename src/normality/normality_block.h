#pragma once
// The normality block of the descriptive analysis: the Shapiro-Wilk W test and the
// Kolmogorov-Smirnov test against the normal distribution with the sample's own mean and
// variance.
#include <span>
#include <string>

namespace tolmex::normality {

// The Kolmogorov tail Q(lambda) = 2 sum_{j>=1} (-1)^(j-1) exp(-2 j^2 lambda^2). Terms are
// added until one is, in magnitude, at most 1e-4 times the previous one or at most 1e-8
// times the running sum; that last term is included in the result. After 1000 terms
// without either, the result is 1 (lambda = 0 gives 1).
double KolmogorovTail(double lambda);

struct KolmogorovSmirnovResult {
  double D = 0;       // sup |F_n - G|
  double lambda = 0;  // (sqrt n + 0.12 + 0.11 / sqrt n) D
  double pD = 1;      // KolmogorovTail(lambda)
};

// D of the sorted sample against the normal with mean `media` and variance `variancia`. A
// zero variance (all values equal) is replaced by 1.
KolmogorovSmirnovResult KolmogorovSmirnov(std::span<const double> sorted, double media,
                                          double variancia);

struct ShapiroWilkResult {
  bool ran = false;  // 4 <= n <= 5000
  double w = 1, pw = 1;
  int ifault = 0;
};

// SWASR94 in mode 1 on the sorted sample (coefficients computed afresh), when
// 4 <= n <= 5000; no notice is shown.
ShapiroWilkResult ShapiroWilkOfSample(std::span<const double> sorted);

// The block, lines ending in CR LF: rule, title, the Shapiro-Wilk line (empty unless
// 4 <= n <= 5000), the Kolmogorov-Smirnov line (empty unless n >= 2), the caution note.
// D is the number of decimals of the run.
std::string NormalityBlock(std::span<const double> sorted, double media, double variancia,
                           int D);

}  // namespace tolmex::normality
