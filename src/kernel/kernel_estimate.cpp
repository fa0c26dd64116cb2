#include "kernel/kernel_estimate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolmex::kernel {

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
  long double sum = 0;  // wide, so that the reference's own rounding stays far below 1e-15
  for (double v : sorted) sum += KernelValue(kernel, (x - v) / h);
  return static_cast<double>(sum / (static_cast<long double>(sorted.size()) * h));
}

namespace {

// The sample is cut into boxes: runs of sorted values spanning at most kBoxWidth bandwidths,
// each with its centre. A box's contribution to a grid point comes from a few sums over its
// values (its moments), so each grid point costs the boxes within its reach, not the rows.
constexpr double kBoxWidth = 0.5;  // bandwidths; |s| <= 1/4 inside a box
struct Box {
  std::size_t begin, end;  // indices into the sorted sample
  double centre;
};

std::vector<Box> MakeBoxes(std::span<const double> xs, double h) {
  std::vector<Box> boxes;
  std::size_t i = 0;
  while (i < xs.size()) {
    const double start = xs[i];
    std::size_t j = i + 1;
    while (j < xs.size() && (xs[j] - start) / h <= kBoxWidth) ++j;
    boxes.push_back({i, j, start + (xs[j - 1] - start) / 2});
    i = j;
  }
  return boxes;
}

// Below this many kernel evaluations per value the windows are summed value by value.
constexpr double kPlainVisitsPerValue = 16;

// Values [first, last) with |(x - v)/h| <= reach, by the same test the kernels make.
std::pair<std::size_t, std::size_t> Window(std::span<const double> xs, double h, double x,
                                           double reach) {
  const auto lo =
      std::partition_point(xs.begin(), xs.end(), [&](double v) { return (x - v) / h > reach; });
  const auto hi =
      std::partition_point(lo, xs.end(), [&](double v) { return (x - v) / h >= -reach; });
  return {static_cast<std::size_t>(lo - xs.begin()), static_cast<std::size_t>(hi - xs.begin())};
}

long double DirectSum(std::span<const double> xs, int kernel, double h, double x,
                      std::pair<std::size_t, std::size_t> w) {
  long double sum = 0;
  for (std::size_t i = w.first; i < w.second; ++i) sum += KernelValue(kernel, (x - xs[i]) / h);
  return sum;
}

// Gaussian. exp(-(t-s)^2/2) = exp(-t^2/2) * sum_k t^k * [s^k exp(-s^2/2) / k!], with t the
// grid point and s a value, both from the box's centre in bandwidths. With |s| <= 1/4 the
// series stops at k = 16 below 1e-17 of the box's count for every t. Values farther than
// kGaussianCut bandwidths weigh less than 1e-16 of the peak: a box is left out only when all
// its values are that far.
constexpr double kGaussianCut = 8.6;
// Beyond this many bandwidths exp(-u^2/2) underflows to 0.
constexpr double kGaussianReach = 39.0;
constexpr int kGaussianTerms = 17;
// Boxes this small are summed value by value: cheaper than their moments, no storage, and
// each value's weight exact even where the kernel is nearly 0.
constexpr std::size_t kDirectBox = kGaussianTerms;

void GaussianSums(std::span<const double> xs, double h, std::span<const double> grid,
                  std::span<double> f) {
  const std::vector<Box> boxes = MakeBoxes(xs, h);
  // Moments of the large boxes, kGaussianTerms per box, in box order.
  std::vector<std::size_t> first(boxes.size(), 0);
  std::vector<double> moments;
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    const Box& box = boxes[b];
    if (box.end - box.begin <= kDirectBox) continue;
    first[b] = moments.size();
    moments.resize(moments.size() + kGaussianTerms, 0.0);
    long double m[kGaussianTerms] = {};  // wide sums: a box may hold a million values
    for (std::size_t i = box.begin; i < box.end; ++i) {
      const double s = (xs[i] - box.centre) / h;
      double term = std::exp(-(s * s) / 2);
      for (int k = 0; k < kGaussianTerms; ++k) {
        m[k] += term;
        term *= s / (k + 1);
      }
    }
    std::copy(m, m + kGaussianTerms, moments.begin() + static_cast<std::ptrdiff_t>(first[b]));
  }
  const double peak = 1 / std::sqrt(2 * std::numbers::pi);
  for (std::size_t p = 0; p < grid.size(); ++p) {
    const double x = grid[p];
    // Boxes with a value within the cut: the last value not too far left, the first not too
    // far right.
    const auto from = std::partition_point(boxes.begin(), boxes.end(), [&](const Box& b) {
      return (x - xs[b.end - 1]) / h > kGaussianCut;
    });
    const auto to = std::partition_point(
        from, boxes.end(), [&](const Box& b) { return (x - xs[b.begin]) / h >= -kGaussianCut; });
    long double sum = 0;
    for (auto it = from; it != to; ++it) {
      const Box& box = *it;
      if (box.end - box.begin <= kDirectBox) {
        for (std::size_t i = box.begin; i < box.end; ++i) {
          const double u = (x - xs[i]) / h;
          sum += std::exp(-(u * u) / 2);
        }
        continue;
      }
      const double t = (x - box.centre) / h;
      const double* m = moments.data() + first[static_cast<std::size_t>(it - boxes.begin())];
      double series = m[kGaussianTerms - 1];
      for (int k = kGaussianTerms - 2; k >= 0; --k) series = series * t + m[k];
      sum += std::exp(-(t * t) / 2) * series;
    }
    if (from == to) {
      // No value within the cut: the density is the far tail, printed in full digits when
      // below 1e-35; it comes from the values within exp's range, one by one.
      f[p] = static_cast<double>(DirectSum(xs, 5, h, x, Window(xs, h, x, kGaussianReach)));
      continue;
    }
    f[p] = peak * static_cast<double>(sum);
  }
}

// The bounded kernels are polynomials in u on |u| <= 1 (the triangular one on each side of
// u = 0), so a run of values sums as c_0(t)·Σ1 + c_1(t)·Σs + ... + c_4(t)·Σs^4 with the
// sums taken within a box. Running sums inside each box give any run in constant time.
constexpr int kMaxDegree = 4;
int Degree(int kernel) {
  switch (kernel) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    default:
      return 4;
  }
}

// Coefficients c_k(t) of sum_i K(t - s_i) = sum_k c_k(t) * sum_i s_i^k, for the values
// with u = t - s >= 0 (`right` false) or u < 0 (`right` true; only the triangular differs).
void Coefficients(int kernel, double t, bool right, double c[kMaxDegree + 1]) {
  std::fill(c, c + kMaxDegree + 1, 0.0);
  switch (kernel) {
    case 1:
      c[0] = 0.5;
      break;
    case 2:
      c[0] = right ? 1 + t : 1 - t;
      c[1] = right ? -1 : 1;
      break;
    case 3:
      c[0] = 0.75 * (1 - t * t);
      c[1] = 1.5 * t;
      c[2] = -0.75;
      break;
    case 4: {
      // (1 - (t - s)^2)^2 = (A + B s - s^2)^2 with A = 1 - t^2, B = 2t.
      const double A = 1 - t * t, B = 2 * t, w = 15.0 / 16.0;
      c[0] = w * A * A;
      c[1] = w * 2 * A * B;
      c[2] = w * (B * B - 2 * A);
      c[3] = w * -2 * B;
      c[4] = w;
      break;
    }
    default:
      break;
  }
}

void PolynomialSums(std::span<const double> xs, int kernel, double h, std::span<const double> grid,
                    std::span<double> f) {
  const std::vector<Box> boxes = MakeBoxes(xs, h);
  const int d = Degree(kernel);
  const std::size_t n = xs.size();
  // run[k-1][i]: sum of s^k over the box's values up to and including value i, in long
  // double: a short run is the difference of two long runs of a crowded box.
  std::vector<std::vector<long double>> run(static_cast<std::size_t>(d),
                                            std::vector<long double>(n));
  for (const Box& box : boxes) {
    if (box.end - box.begin <= kDirectBox) continue;
    long double acc[kMaxDegree] = {0, 0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
      const double s = (xs[i] - box.centre) / h;
      double pw = 1;
      for (int k = 0; k < d; ++k) {
        pw *= s;
        acc[k] += pw;
        run[static_cast<std::size_t>(k)][i] = acc[k];
      }
    }
  }
  auto boxOf = [&](std::size_t i) {
    return std::partition_point(boxes.begin(), boxes.end(),
                                [&](const Box& b) { return b.end <= i; });
  };
  // Sum of K over the values [i0, i1), all on one side of the grid point.
  auto piece = [&](double x, std::size_t i0, std::size_t i1, bool right) {
    long double sum = 0;
    if (i0 >= i1) return sum;
    double c[kMaxDegree + 1];
    for (auto it = boxOf(i0); it != boxes.end() && it->begin < i1; ++it) {
      const std::size_t a = std::max(i0, it->begin), b = std::min(i1, it->end);
      if (it->end - it->begin <= kDirectBox) {
        for (std::size_t i = a; i < b; ++i) sum += KernelValue(kernel, (x - xs[i]) / h);
        continue;
      }
      Coefficients(kernel, (x - it->centre) / h, right, c);
      double part = c[0] * static_cast<double>(b - a);
      for (int k = 1; k <= d; ++k) {
        const auto& r = run[static_cast<std::size_t>(k - 1)];
        part += c[k] * static_cast<double>(r[b - 1] - (a > it->begin ? r[a - 1] : 0.0L));
      }
      sum += part;
    }
    return sum;
  };
  for (std::size_t p = 0; p < grid.size(); ++p) {
    const double x = grid[p];
    // The same |u| <= 1 test as the kernel itself, value by value (monotone in the value).
    auto begin =
        std::partition_point(xs.begin(), xs.end(), [&](double v) { return (x - v) / h > 1; });
    auto mid = std::partition_point(begin, xs.end(), [&](double v) { return (x - v) / h >= 0; });
    auto end = std::partition_point(mid, xs.end(), [&](double v) { return (x - v) / h >= -1; });
    const auto i0 = static_cast<std::size_t>(begin - xs.begin());
    const auto im = static_cast<std::size_t>(mid - xs.begin());
    const auto i1 = static_cast<std::size_t>(end - xs.begin());
    f[p] = static_cast<double>(piece(x, i0, im, false) + piece(x, im, i1, true));
  }
}

}  // namespace

Estimate EstimateDensity(std::span<const double> sorted, int kernel, double h, int c,
                         Summation how) {
  Estimate e;
  e.h = h;
  const std::size_t n = sorted.size();
  if (n == 0 || c <= 0) return e;
  e.x.resize(static_cast<std::size_t>(c));
  e.f.assign(static_cast<std::size_t>(c), 0.0);
  const double a = sorted.front() - 2 * h;
  const double b = sorted.back() + 2 * h;
  for (int p = 0; p < c; ++p) e.x[static_cast<std::size_t>(p)] = a + p * (b - a) / c;
  if (kernel < 1 || kernel > 5) return e;
  // Few values within reach of each point (a coarse grid, a narrow h): the plain sums over
  // each point's window cost less than setting up the boxes.
  const double reach = kernel == 5 ? kGaussianCut : 1.0;
  if (how == Summation::Automatic) {
    double visits = 0;
    for (double x : e.x) {
      const auto w = Window(sorted, h, x, reach);
      visits += static_cast<double>(w.second - w.first);
    }
    how = visits <= kPlainVisitsPerValue * static_cast<double>(n) ? Summation::Windows
                                                                  : Summation::Boxes;
  }
  if (how == Summation::Windows) {
    for (std::size_t p = 0; p < e.x.size(); ++p) {
      const double x = e.x[p];
      const auto w = Window(sorted, h, x, reach);
      const bool tail = kernel == 5 && w.first == w.second;  // as in GaussianSums
      e.f[p] = static_cast<double>(
          DirectSum(sorted, kernel, h, x, tail ? Window(sorted, h, x, kGaussianReach) : w));
    }
  } else if (kernel == 5) {
    GaussianSums(sorted, h, e.x, e.f);
  } else {
    PolynomialSums(sorted, kernel, h, e.x, e.f);
  }
  const double nh = static_cast<double>(n) * h;
  for (double& v : e.f) v /= nh;
  return e;
}

}  // namespace tolmex::kernel
