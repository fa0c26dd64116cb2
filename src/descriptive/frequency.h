#pragma once
// Frequency distribution of a sorted sample: the number of classes by one of three rules,
// classes of equal width, one-pass counting with the modal class, the grouped mode, the
// report block, and the series the frequency chart draws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "descriptive/estat_amostra.h"

namespace tolmex::descriptive {

// The rule for the number of classes ("Método empírico", Scott's, typed by the person).
enum class RegraClasses { MEMP, Scott, K_manual };

// Typed numbers of classes above this are refused like values of 1 or less.
inline constexpr double kMaxClassesDigitadas = 10000;

struct Classe {
  double c = 0;   // width
  double Li = 0;  // lower limit (included)
  double Ls = 0;  // upper limit (excluded)
  double Xb = 0;  // midpoint
  double fo = 0;  // observed frequency
  double fr = 0;  // relative frequency
  double fp = 0;  // percentage
};

struct tipo_Dist_Freq {
  std::vector<Classe> tab;
  std::int32_t k = 0;
  std::int32_t modal = 0;  // index of the modal class
  double moda = 0;
};

// The number of classes of a sample of n values with this range and standard deviation s.
// `typed` is the typed number of classes (K_manual only).
std::int32_t NumeroDeClasses(std::int32_t n, double range, double s, RegraClasses regra,
                             double typed);

// Builds, counts and finds the mode of the classes of the sorted sample.
tipo_Dist_Freq DistribuicaoFrequencias(const SortedSample& x, const Estat_Amostra& e,
                                       RegraClasses regra, double typed);

// The block "Distribuição de freqüências"; numbers with d decimals.
std::string FrequencyBlock(const tipo_Dist_Freq& t, RegraClasses regra, int d);

// A point of a chart series with its label.
struct ChartPoint {
  double x = 0, y = 0;
  std::string label;
};

// The k + 2 points of the histogram and of the polygon: percentages per class, with a
// zero point half a width beyond each end. Labels x:6:0 above 100, else x:8:2.
std::vector<ChartPoint> HistogramPoints(const tipo_Dist_Freq& t);
// The 204 points of the normal curve scaled to percent of values per class width.
std::vector<ChartPoint> NormalCurvePoints(const tipo_Dist_Freq& t, double media, double s,
                                          std::int32_t n);

// Point label of the charts: x:6:0 above 100, else x:w:2.
std::string ChartLabel(double x, int w);

}  // namespace tolmex::descriptive
