#pragma once
// Estat_Amostra: the summary of the sample under descriptive analysis, computed in one pass
// over the sorted values with updating formulas, and the report blocks of the basic
// statistics and of the percentiles. The frequency distribution and the tests on the sample
// read the summary.
#include <cstdint>
#include <optional>
#include <string>

#include "descriptive/matrizes.h"

namespace tolmex::descriptive {

struct Estat_Amostra {
  std::int32_t n = 0;
  double min = 0, max = 0, range = 0;
  double soma = 0, soma_quad = 0;
  double media = 0;
  double variancia = 0, dp = 0, dp_nv = 0, ep = 0, cv = 0;
  double m3 = 0, m4 = 0;  // central sums of powers 3 and 4 divided by n - 1
  double b1 = 0, b2 = 0, g1 = 0, g2 = 0;
  double media_h = 0, media_g = 0;  // only when positivos
  bool positivos = false;
  // Counted only when a hypothesised mean m0 is given (the sign and Wilcoxon tests):
  // values with x - m0 > 1e-10, and with |x - m0| > 1e-10.
  std::int32_t n_maior = 0, n_dif = 0;
};

// The values of a sample as the analyses see them: column `col` of a Matrizes whose rows
// 0..nl-1 hold them, sorted ascending. x(k) is the k-th value, k from 1.
class SortedSample {
 public:
  SortedSample(const Matrizes& m, int col = 0)
      : base_(m.mat.data() + col), stride_(static_cast<std::size_t>(m.nc)), n_(m.nl) {}
  SortedSample(const double* values, std::int32_t n) : base_(values), stride_(1), n_(n) {}
  std::int32_t n() const { return n_; }
  double x(std::int64_t k) const { return base_[static_cast<std::size_t>(k - 1) * stride_]; }

 private:
  const double* base_;
  std::size_t stride_;
  std::int32_t n_;
};

// Fills the summary of the sorted sample (n >= 1). With m0, also n_maior and n_dif. For
// n = 1 only n, min, max, range, positivos, the sums, the means and the counts are set.
Estat_Amostra Analisa_Estatisticas(const SortedSample& x, std::optional<double> m0 = std::nullopt);

// The basic statistics block, and for n > 1 the block of the shape of the distribution;
// numbers with d decimals.
std::string BasicStatisticsBlock(const Estat_Amostra& e, int d);

// Percentile estimation methods 1..5 and the steps 5 %, 2.5 % and 1 % (m = 20, 40, 100).
enum class PassoPercentil { Cinco = 20, DoisEMeio = 40, Um = 100 };

// The percentile p (0 < p < 1) of the sorted sample by method 1..5.
double Percentil(const SortedSample& x, double p, int metodo);

// The percentiles block: method `metodo`, every step of `passo`; numbers with d decimals.
std::string PercentilesBlock(const SortedSample& x, int metodo, PassoPercentil passo, int d);

// Lines shared by the report blocks.
std::string Rule();        // 80 hyphens
std::string Underline();   // 80 underscores
inline constexpr const char* kCrLf = "\r\n";

}  // namespace tolmex::descriptive
