#pragma once
// Kernel density estimate of one sample on a grid of points: the five kernels, the four
// bandwidth rules and the grid from two bandwidths left of the smallest value to two
// bandwidths right of the largest.
#include <span>
#include <vector>

namespace tolmex::kernel {

// Kernel codes: 1 uniform, 2 triangular, 3 Epanechnikov, 4 quartic, 5 Gaussian; any other
// code gives K = 0.
double KernelValue(int kernel, double u);

// Rule codes: 1..4 the rules h1..h4, 5 the typed bandwidth; any other code gives 0.5.
double Bandwidth(int rule, std::span<const double> sorted, double typedH);

// Quartile of a sorted sample: with j the integer part of q*n and g its fraction, x(j+1)
// when g > 0, else the mean of x(j) and x(j+1) (1-based order statistics).
double Quartile(std::span<const double> sorted, double q);

// Standard deviation with divisor n, from the deviations about the mean (the textbook
// Σx² − (Σx)²/n cancels for data with a large mean).
double SpreadN(std::span<const double> sorted);

struct Estimate {
  double h = 0;
  std::vector<double> x;  // grid points
  std::vector<double> f;  // density at each point
};

// The estimate at c points (c >= 1) for bandwidth h > 0 over a sorted sample (n >= 1):
// x_p = a + p(b − a)/c, a = x(1) − 2h, b = x(n) + 2h; f = Σ K((x_p − x(i))/h) / (n h).
// The cost is about n + c whatever the data: the values are grouped in boxes of half a
// bandwidth whose sums give their contribution at once. The bounded kernels take exactly
// the values with |u| <= 1; the Gaussian leaves out only values farther than 8.6
// bandwidths (weight below 1e-16 of the peak). Results agree with the plain sum to about
// 1e-15 of the largest density. When few values lie within reach of each point, each
// point's window is summed value by value instead (Automatic picks the cheaper way).
enum class Summation { Automatic, Windows, Boxes };
Estimate EstimateDensity(std::span<const double> sorted, int kernel, double h, int c,
                         Summation how = Summation::Automatic);

// The same sums over every value of the sample, accumulated in long double (the reference
// for the boxed sums).
double DensityAtPlain(std::span<const double> sorted, int kernel, double h, double x);

}  // namespace tolmex::kernel
