/*
 * Finds the Box-Cox lambda from the log geometric-mean-centred response and an RSS callback. A
 * seven-point scan over the search range first picks the best bracket, and Brent's minimiser
 * refines lambda inside it. Each end of the interval is then found by Brent's root finder, started
 * between lambda and the nearest scanned point whose likelihood falls under the cut. Every
 * likelihood evaluation reuses one buffer `z` and can set the shared `failed` flag, so the flag is
 * checked after the scan and again after every search.
 */
#include "diagnostics/box_cox.h"

#include <cmath>
#include <limits>
#include <vector>

namespace tolmex::diagnostics {

namespace {

// Half the 0.95 quantile of chi-square with one degree of freedom.
constexpr double kHalfChi2 = 1.920729410347062;
constexpr double kTol = 1e-5;  // in lambda: R's grid has steps of 1e-3

// Brent's minimiser of f on [a, b] (Brent 1973, "localmin").
template <typename F>
double BrentMin(F f, double a, double b, double tol) {
  // (3 - sqrt 5) / 2, about 0.382: the golden-section fraction of the bracket.
  const double c = 0.5 * (3.0 - std::sqrt(5.0));
  double v = a + c * (b - a), w = v, x = v, e = 0, d = 0;
  double fx = f(x), fv = fx, fw = fx;
  for (int it = 0; it < 200; ++it) {
    const double m = 0.5 * (a + b);
    const double tol1 = 1e-10 * std::fabs(x) + tol / 3, tol2 = 2 * tol1;
    // Stops once the bracket around x, measured from its midpoint, is within 2 tol1.
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      // Parabola through x, w and v; its vertex is x + p / q.
      double r = (x - w) * (fx - fv), q = (x - v) * (fx - fw), p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      else q = -q;
      r = e;
      e = d;
      // The parabolic step is taken only if it is under half the step before last and lands
      // strictly inside (a, b); otherwise a golden step follows.
      if (std::fabs(p) < std::fabs(0.5 * q * r) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        // Keeps the trial point at least tol2 from either end of the bracket.
        if (u - a < tol2 || b - u < tol2) d = x < m ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = (x < m ? b : a) - x;
      d = c * e;
    }
    // A step is never shorter than tol1, so f is not evaluated twice at almost the same point.
    const double u = x + (std::fabs(d) >= tol1 ? d : (d > 0 ? tol1 : -tol1));
    const double fu = f(u);
    // The bracket shrinks to the side that still holds the best point; v and w keep the two
    // next-best points for the next parabola.
    if (fu <= fx) {
      (u < x ? b : a) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  return x;
}

// Brent's root finder ("zeroin") on [a, b] with f(a) and f(b) of opposite signs.
template <typename F>
double BrentRoot(F f, double a, double b, double fa, double fb, double tol) {
  double c = a, fc = fa, d = b - a, e = d;
  for (int it = 0; it < 200; ++it) {
    // Restores the rule that b and c bracket the root (f of opposite signs).
    if ((fb > 0) == (fc > 0)) c = a, fc = fa, d = e = b - a;
    // Swaps so that b is the point with the smallest |f|, the current estimate.
    if (std::fabs(fc) < std::fabs(fb)) a = b, b = c, c = a, fa = fb, fb = fc, fc = fa;
    const double tol1 = 2e-16 * std::fabs(b) + 0.5 * tol, m = 0.5 * (c - b);
    if (std::fabs(m) <= tol1 || fb == 0) break;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double p, q, s = fb / fa;
      // With only two distinct points a secant step, otherwise inverse quadratic interpolation
      // through a, b and c.
      if (a == c) {
        p = 2 * m * s, q = 1 - s;
      } else {
        const double qq = fa / fc, r = fb / fc;
        p = s * (2 * m * qq * (qq - r) - (b - a) * (r - 1));
        q = (qq - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) q = -q;
      else p = -p;
      // Interpolation is kept only if it moves less than 3/4 of the way to c and shrinks faster
      // than the step before last; otherwise bisection.
      if (2 * p < std::min(3 * m * q - std::fabs(tol1 * q), std::fabs(e * q))) {
        e = d, d = p / q;
      } else {
        d = m, e = m;
      }
    } else {
      d = m, e = m;
    }
    a = b, fa = fb;
    b += std::fabs(d) > tol1 ? d : (m > 0 ? tol1 : -tol1);
    fb = f(b);
  }
  return b;
}

}  // namespace

BoxCoxResult BoxCox(std::span<const double> y, const ResidualSS& rss) {
  BoxCoxResult r;
  const std::size_t n = y.size();
  // Fewer than three rows leave the result not ok, with the reason in `why`.
  if (n < 3) {
    r.why = "há menos de 3 observações";
    return r;
  }
  // `!(v > 0)` also rejects NaN.
  for (double v : y)
    if (!(v > 0)) {
      r.why = "a resposta tem valores nulos ou negativos";
      return r;
    }
  // Logarithms centred on their mean: y^lambda / gm^lambda = exp(lambda c).
  std::vector<double> c(n);
  double m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = std::log(y[i]);
    // Running mean, so a large n does not accumulate a huge sum.
    m += (c[i] - m) / static_cast<double>(i + 1);
  }
  for (double& v : c) v -= m;
  const double gm = std::exp(m);
  std::vector<double> z(n);
  bool failed = false;
  // The log-likelihood up to a constant (the intercept of the model absorbs the -1 of the
  // transformation, so expm1 keeps digits near lambda = 0).
  auto loglik = [&](double lambda) {
    ++r.evaluations;
    if (lambda == 0) {
      // The lambda = 0 limit: gm log(y / gm), which differs from gm log y by a constant.
      for (std::size_t i = 0; i < n; ++i) z[i] = gm * c[i];
    } else {
      // gm / lambda times expm1(lambda c) equals (y^lambda - gm^lambda) / (lambda gm^(lambda -
      // 1)).
      const double k = gm / lambda;
      for (std::size_t i = 0; i < n; ++i) z[i] = k * std::expm1(lambda * c[i]);
    }
    const double s = rss(z);
    // A zero, negative or non-finite RSS makes the likelihood -infinity and marks the run as
    // failed.
    if (!(s > 0) || !std::isfinite(s)) {
      failed = true;
      return -std::numeric_limits<double>::infinity();
    }
    return -0.5 * static_cast<double>(n) * std::log(s);
  };
  // Coarse scan, then Brent around the best point.
  constexpr int kScan = 7;
  double grid[kScan], ll[kScan];
  int best = 0;
  for (int i = 0; i < kScan; ++i) {
    // The grid is -3, -2, ..., 3, a step of (3 - (-3)) / 6 = 1.
    grid[i] = kBoxCoxMin + i * (kBoxCoxMax - kBoxCoxMin) / (kScan - 1);
    ll[i] = loglik(grid[i]);
    if (ll[i] > ll[best]) best = i;
  }
  if (failed) {
    r.why = "o modelo reproduz exatamente os dados";
    return r;
  }
  // The neighbours of the best point, clamped at the ends: best = 0 gives the bracket [-3, -2].
  const double a = grid[best > 0 ? best - 1 : 0], b = grid[best < kScan - 1 ? best + 1 : kScan - 1];
  r.lambda = BrentMin([&](double l) { return -loglik(l); }, a, b, kTol);
  // The ends of the search range are candidates too (Brent stays inside the bracket).
  double llmax = loglik(r.lambda);
  // The scanned best can still win, for example at an end of the range, which Brent never
  // evaluates.
  if (ll[best] > llmax) r.lambda = grid[best], llmax = ll[best];
  const double cut = llmax - kHalfChi2;
  auto g = [&](double l) { return loglik(l) - cut; };
  // Lower end: the last scanned point below lambda whose likelihood is under the cut.
  {
    int i = -1;
    // Ascending, so i ends as the nearest point below lambda under the cut; g is negative there
    // and +1.92 at lambda.
    for (int k = 0; k < kScan && grid[k] < r.lambda; ++k)
      if (ll[k] < cut) i = k;
    if (i < 0) {
      r.lower = kBoxCoxMin;
      r.lowerOpen = true;
    } else {
      r.lower = BrentRoot(g, grid[i], r.lambda, ll[i] - cut, llmax - cut, kTol);
    }
  }
  {
    int i = -1;
    // Descending, so i ends as the nearest point above lambda under the cut.
    for (int k = kScan - 1; k >= 0 && grid[k] > r.lambda; --k)
      if (ll[k] < cut) i = k;
    if (i < 0) {
      r.upper = kBoxCoxMax;
      r.upperOpen = true;
    } else {
      r.upper = BrentRoot(g, r.lambda, grid[i], llmax - cut, ll[i] - cut, kTol);
    }
  }
  // `failed` can also be set by evaluations made during the searches.
  if (failed) {
    r.why = "o modelo reproduz exatamente os dados";
    return r;
  }
  auto inside = [&](double l) { return l >= r.lower && l <= r.upper; };
  if (inside(1.0)) {
    r.sugestao = SugestaoBoxCox::Nenhuma;
  } else {
    const bool raiz = inside(0.5), log = inside(0.0);
    // When both lie inside, the one nearer lambda wins, and a tie goes to the root: lambda = 0.2
    // gives |0.2 - 0.5| = 0.3 > 0.2, so Log.
    if (raiz && log)
      r.sugestao = std::fabs(r.lambda - 0.5) <= std::fabs(r.lambda) ? SugestaoBoxCox::Raiz : SugestaoBoxCox::Log;
    else if (raiz)
      r.sugestao = SugestaoBoxCox::Raiz;
    else if (log)
      r.sugestao = SugestaoBoxCox::Log;
    else
      r.sugestao = SugestaoBoxCox::ForaDoPrograma;
  }
  r.ok = true;
  return r;
}

}  // namespace tolmex::diagnostics
