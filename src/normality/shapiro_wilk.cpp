/*
 * Implements SWASR94, the Shapiro-Wilk W test in three modes: the coefficients a(i) into the
 * caller's span, the significance of a given W, and the full test on an ascending sample.
 * Coefficients builds a(i) from normal scores corrected by polynomials in 1/sqrt n. Significance
 * maps ln(1 - W) to a normal deviate through polynomials in n or ln n. The caller owns the
 * coefficient span and the init flag. In full mode the coefficients are computed only while init
 * is false, so init must be reset whenever n changes.
 */
#include "normality/shapiro_wilk.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numeric/distributions.h"
#include "shell/prompter.h"

namespace tolmex::normality {

namespace {

template <std::size_t N>
double Poly(const double (&c)[N], double x) {
  // Horner's rule with c[0] as the constant term. Example: c = {1, 2, 3} and x = 2 give 3, then
  // 3·2 + 2 = 8, then 8·2 + 1 = 17.
  double r = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) r = r * x + c[k];
  return r;
}

// Zero maps to -1; both callers pass i - j only when i != j.
double Sign(int v) { return v > 0 ? 1.0 : -1.0; }

// Coefficients a(1)..a(n div 2) into a (the first n2 of them from the normal scores).
void Coefficients(int n, int n2, std::span<double> a) {
  auto A = [&](int i) -> double& { return a[static_cast<std::size_t>(i - 1)]; };
  const int nn2 = n / 2;
  const double an = n;
  if (n == 3) {
    A(1) = kSwSqrth;
    return;
  }
  const double an25 = an + kSwQtr;
  double summ2 = 0.0;
  for (int i = 1; i <= n2; ++i) {
    A(i) = numeric::QuantilNormal((i - kSwTh) / an25);
    summ2 += A(i) * A(i);
  }
  summ2 *= 2.0;
  const double ssumm2 = std::sqrt(summ2);
  const double rsn = 1.0 / std::sqrt(an);
  const double a1 = Poly(kSwC1, rsn) - A(1) / ssumm2;
  int i1;
  double fac;
  if (n > 5) {
    i1 = 3;
    const double a2 = -A(2) / ssumm2 + Poly(kSwC2, rsn);
    // fac needs the original scores A(1) and A(2), so a1 and a2 are stored only after it is
    // computed.
    fac = std::sqrt((summ2 - 2.0 * A(1) * A(1) - 2.0 * A(2) * A(2)) /
                    (1.0 - 2.0 * a1 * a1 - 2.0 * a2 * a2));
    A(2) = a2;
  } else {
    i1 = 2;
    fac = std::sqrt((summ2 - 2.0 * A(1) * A(1)) / (1.0 - 2.0 * a1 * a1));
  }
  A(1) = a1;
  for (int i = i1; i <= nn2; ++i) A(i) = -A(i) / fac;
}

// Significance of W for n >= 3; w1 = 1 - W.
double Significance(int n, double w, double w1) {
  const double an = n;
  if (n == 3) return kSwPi6 * (std::asin(std::sqrt(w)) - kSwStqr);
  // W = 1: the sample lies on its normal scores; ln(0) is left out.
  if (w1 <= 0.0) return 1.0;
  double y = std::log(w1);
  const double xx = std::log(an);
  double m, s;
  if (n <= 11) {
    const double gamma = Poly(kSwG, an);
    if (y >= gamma) return kSwSmall;
    y = -std::log(gamma - y);
    m = Poly(kSwC3, an);
    s = std::exp(Poly(kSwC4, an));
  } else {
    m = Poly(kSwC5, xx);
    s = std::exp(Poly(kSwC6, xx));
  }
  // 1 - Phi(z) taken as Phi(-z): the same value, without cancellation for tiny p.
  return numeric::ProbNormal(-(y - m) / s);
}

}  // namespace

void SWASR94(bool& init, int n, int n1, int n2, double& w, double& pw, int& ifault, int mode,
             std::span<const double> x, std::span<double> a, shell::Prompter* prompter) {
  ifault = 0;
  pw = 1.0;
  if (mode != kSwSignificance) w = 1.0;
  const double an = n;
  const int nn2 = n / 2;
  // Later checks overwrite earlier ones, so n1 > n reports 4 even when 1 or 3 also hold. The
  // large-n notice is shown before this return, even when a fault is set.
  if (n2 < nn2) ifault = 3;
  if (n1 < 3) ifault = 1;
  if (n1 > n) ifault = 4;
  if (n > 5000 && prompter) prompter->Information(kSwLargeNMessage);
  if (ifault != 0) return;

  if (mode != kSwSignificance && a.size() < static_cast<std::size_t>(nn2))
    throw std::invalid_argument("SWASR94: room for n div 2 coefficients is needed");

  if (mode == kSwCoefficients) {
    Coefficients(n, n2, a);
    init = true;
    return;
  }
  if (mode == kSwSignificance) {
    pw = Significance(n, w, 1.0 - w);
    return;
  }

  // Full test.
  if (x.size() < static_cast<std::size_t>(n1))
    throw std::invalid_argument("SWASR94: the sample has fewer than n1 values");
  if (!init) {
    Coefficients(n, n2, a);
    init = true;
  }
  auto X = [&](int i) { return x[static_cast<std::size_t>(i - 1)]; };
  auto A = [&](int i) { return a[static_cast<std::size_t>(i - 1)]; };
  const int ncens = n - n1;
  if (ncens / an > 0.8) {
    ifault = 5;
    return;
  }
  const double range = X(n1) - X(1);
  if (range < kSwSmall) {
    ifault = 6;
    return;
  }
  double xx = X(1) / range;
  double sx = xx;
  double sa = -A(1);
  // j runs as n + 1 - i, so A(min(i, j)) is the coefficient of the mirrored pair, subtracted in
  // the lower half and added in the upper; the middle of an odd n (i == j) adds nothing. Dividing
  // by range leaves W unchanged, since W is a squared correlation.
  for (int i = 2, j = n - 1; i <= n1; ++i, --j) {
    const double xi = X(i) / range;
    // A drop of more than kSwSmall flags an unsorted sample. The loop still runs to the end, and
    // the fault is returned after it.
    if (xx - xi > kSwSmall) ifault = 7;
    sx += xi;
    if (i != j) sa += Sign(i - j) * A(std::min(i, j));
    xx = xi;
  }
  if (ifault != 0) return;

  sa /= n1;
  sx /= n1;
  double ssa = 0.0, ssx = 0.0, sax = 0.0;
  for (int i = 1, j = n; i <= n1; ++i, --j) {
    const double asa = i != j ? Sign(i - j) * A(std::min(i, j)) - sa : -sa;
    const double xsx = X(i) / range - sx;
    ssa += asa * asa;
    ssx += xsx * xsx;
    sax += asa * xsx;
  }
  const double ssassx = std::sqrt(ssa * ssx);
  // The product equals 1 - sax²/(ssa·ssx), one minus the squared correlation of the centred
  // coefficients and the scaled values.
  double w1 = (ssassx - sax) * (ssassx + sax) / (ssa * ssx);
  // Rounding can leave w1 a hair below 0; W stays within (0, 1].
  if (w1 < 0.0) w1 = 0.0;
  w = 1.0 - w1;
  if (w < 0.0) w = -w;
  pw = Significance(n, w, w1);
}

}  // namespace tolmex::normality
