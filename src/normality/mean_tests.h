#pragma once
// Tests of H0 on the centre of the population against m0: Student's t test, the exact sign
// test and the Wilcoxon signed-rank test with its normal and t approximations (Iman, 1974),
// and their report blocks.
#include <span>
#include <string>

namespace tolmex::normality {

// The alternative hypothesis H1.
enum class Alternativa { Bilateral, unimaior, unimenor };

// Differences within this distance of m0 count neither as positive nor as negative, and
// absolute differences within it of each other are tied.
inline constexpr double kZeroDifference = 1e-10;

struct SignCounts {
  int n_maior = 0;  // x - m0 > 1e-10 (n+)
  int n_dif = 0;    // |x - m0| > 1e-10 (ne)
};
SignCounts CountSigns(std::span<const double> x, double m0);

struct TTestResult {
  double tc = 0;
  int gl = 0;
  double p = 1;
  double tHalf = 0;  // upper alpha/2 quantile
  double tFull = 0;  // upper alpha quantile
};
// n >= 2. With s = 0: tc = 0 when the mean equals m0, else 1e9 with the sign of
// media - m0.
TTestResult StudentT(int n, double media, double dp, double m0, Alternativa alt, double alpha);

// n_dif >= 2.
double SignTestP(int n_maior, int n_dif, Alternativa alt);

struct WilcoxonResult {
  int ne = 0;
  double tPlus = 0, tMinus = 0;
  double mt = 0;    // Mt+
  double st = 0;    // St+
  double vt = 0;    // Vt+
  double ties = 0;  // sum (f^3 - f)
  // Normal approximation with and without the continuity correction.
  double zc = 0, pzc = 1, z = 0, pz = 1;
  // t approximation with and without the correction; ok false when R(u) <= 0.
  bool tcOk = false, tOk = false;
  double tcc = 0, ptcc = 1, tcs = 0, ptcs = 1;
};
// The differences x - m0 beyond 1e-10, ranked by absolute value with average ranks for
// ties (within 1e-10). Values in any order.
WilcoxonResult Wilcoxon(std::span<const double> x, double m0, Alternativa alt);

// The report blocks, lines ending in CR LF. D is the number of decimals of the run; a sample
// too small for a test gives only the heading lines.
std::string TTestBlock(int n, double media, double dp, double m0, Alternativa alt, double alpha,
                       int D);
std::string SignTestBlock(int n_maior, int n_dif, double m0, Alternativa alt, int D);
std::string WilcoxonBlock(std::span<const double> x, double m0, Alternativa alt, int D);

}  // namespace tolmex::normality
