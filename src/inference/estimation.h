#pragma once
// Confidence intervals from summary statistics and from the columns of a table: the numbers
// and the report blocks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "inference/hypothesis_tests.h"

namespace tolmex::inference {

struct Interval {
  double li = 0, ls = 0;
};

// The chi-square quantiles of n - 1 degrees of freedom at 1 - alpha/2 (u) and alpha/2 (l);
// Wilson-Hilferty when `wilsonHilferty`.
struct ChiPair {
  double u = 0, l = 0;
};
ChiPair ChiQuantiles(std::int32_t n, double alpha, bool wilsonHilferty);

Interval MeanInterval(double mean, std::int32_t n, double alpha, double variance);
Interval VarianceInterval(double variance, std::int32_t n, const ChiPair& chi);
Interval SdInterval(double sd, std::int32_t n, const ChiPair& chi);
// A root that is not positive leaves that limit unbounded (+Inf, or -Inf for a negative cv);
// the limits come in increasing order.
Interval CvInterval(double cv, std::int32_t n, const ChiPair& chi);

// Labels of the interval blocks.
inline constexpr const char* kLabelMedia = "Média amostral:              ";
inline constexpr const char* kLabelVariancia = "Variância amostral:          ";
inline constexpr const char* kLabelDesvio = "Desvio padrão amostral:      ";
inline constexpr const char* kLabelCv = "Coeficiente de variação(CV)(0, 1):";
inline constexpr const char* kLabelAssimetria = "Coeficiente de assimetria - Normal=0:";
inline constexpr const char* kLabelCurtose = "Coeficiente de curtose- normal=3:";

std::string IntervalBlock(const char* label, double estimate, std::int32_t n, double alpha,
                          const Interval& i);

// The eight intervals of a proportion, in the order printed.
inline constexpr std::array<const char*, 8> kProportionMethods = {
    "Intervalo exato",
    "Aproximação normal",
    "Aproximação normal com convergência ArcSen",
    "Aproximação de Poisson",
    "Aproximação de Blyth (1986)",
    "Aproximação Hall (1982)",
    "Aproximação Molenaar (1973)",
    "Aproximação Pratt (1968)"};
std::array<Interval, 8> ProportionIntervals(std::int32_t y, std::int32_t n, double alpha);
std::string ProportionReport(std::int32_t y, std::int32_t n, double alpha);

// The t quantile for the unequal-variance interval: QuantilTReal, except that a non-integer
// df below 2.5 inverts the t distribution of that real df (to 1e-10), where the closed forms
// for 1 and 2 degrees of freedom would be far off.
double WelchTQuantile(double df, double p);

struct DifferenceInterval {
  VarianceRatio ratio;
  double pooled = 0;
  std::int32_t nu = 0;
  Interval equal;
  double nuWelch = 0;
  Interval unequal;
};
DifferenceInterval EstimateDifference(const TwoSamples& s, double alpha);
std::string DifferenceReport(const TwoSamples& s, double alpha);

// The statistics of one column for the main-parameter path: a running mean and sum of
// squares, then the third and fourth central moments.
struct ColumnStats {
  std::int32_t N = 0;
  double mean = 0, ss = 0, v = 0, c3 = 0, c4 = 0, s2 = 0, s = 0, cv = 0, g = 0, b = 0;
};
ColumnStats ComputeColumnStats(const std::vector<double>& x);
// "    Estimação dos principais parâmetros ", an underline, six interval blocks, an underline.
std::string MainParametersReport(const ColumnStats& st, double alpha);

// Mean and sample variance by the running (updating) formulas; variance 0 below two values.
struct MeanVar {
  std::int32_t n = 0;
  double mean = 0, var = 0;
};
MeanVar RunningMeanVar(const std::vector<double>& x);

}  // namespace tolmex::inference
