#pragma once
// The Shapiro-Wilk W test by Royston's algorithm AS R94 (Applied Statistics 44(4), 1995),
// with the published polynomial coefficients.
#include <span>

namespace tolmex::shell {
class Prompter;
}

namespace tolmex::normality {

// Constants of AS R94 (polynomials are c[0] + c[1] t + c[2] t^2 + ...).
inline constexpr double kSwC1[6] = {0.0, 0.221157, -0.147981, -2.07119, 4.434685, -2.706056};
inline constexpr double kSwC2[6] = {0.0, 0.042981, -0.293762, -1.752461, 5.682633, -3.582633};
inline constexpr double kSwC3[4] = {0.544, -0.39978, 0.025054, -0.0006714};
inline constexpr double kSwC4[4] = {1.3822, -0.77857, 0.062767, -0.0020322};
inline constexpr double kSwC5[4] = {-1.5861, -0.31082, -0.083751, 0.0038915};
inline constexpr double kSwC6[3] = {-0.4803, -0.082676, 0.0030302};
inline constexpr double kSwG[2] = {-2.273, 0.459};
inline constexpr double kSwSmall = 1e-19;
inline constexpr double kSwTh = 0.375;
inline constexpr double kSwQtr = 0.25;
inline constexpr double kSwSqrth = 0.707106781;
inline constexpr double kSwPi6 = 1.909859;
inline constexpr double kSwStqr = 1.047198;

// Shown once per call when n > 5000; the work goes on.
inline constexpr const char* kSwLargeNMessage = "O procedimento não é recomendado para n>5000";

// Modes of SWASR94.
enum SwMode : int {
  kSwFull = 1,          // coefficients (when init is false), W and its significance
  kSwCoefficients = 2,  // coefficients only
  kSwSignificance = 3,  // significance of the given w only
};

// Fault codes: 1 fewer than three observations, 3 n2 below n div 2, 4 n1 above n, 5 more
// than 80 % censored, 6 range below 1e-19 (all values equal), 7 sample not sorted.
//
// x: the sample sorted ascending, x[i - 1] = X(i), at least n1 values (modes 1).
// a: the coefficients, a[i - 1] = a(i), room for n div 2 values (modes 1 and 2); mode 1
//    reads them when init is true and computes them otherwise.
// w: output in modes 1 and 2 (1 after a fault), input in mode 3.
// pw: P(W' < w), 1 after a fault.
// prompter: receives the n > 5000 notice (none when null).
void SWASR94(bool& init, int n, int n1, int n2, double& w, double& pw, int& ifault, int mode,
             std::span<const double> x, std::span<double> a, shell::Prompter* prompter);

}  // namespace tolmex::normality
