#pragma once
// The four hypothesis tests from summary statistics: the numbers and the report text.
#include <cstdint>
#include <string>

namespace tolmex::inference {

// "Não existe evidências para rejeitar Ho ..." when the test does not reject, else
// "Rejeita-se Ho ..." (two spaces before "de").
std::string Decision(bool reject, double alpha);

struct MeanTest {
  double tc = 0, P = 0;
};
MeanTest TestMean(double mean, std::int32_t n, double variance, double m0);
std::string MeanTestReport(double mean, std::int32_t n, double alpha, double variance, double m0);

struct ProportionTest {
  double phat = 0, zc = 0, P = 0;
};
ProportionTest TestProportion(std::int32_t y, std::int32_t n, double p0);
std::string ProportionTestReport(std::int32_t y, std::int32_t n, double alpha, double p0);

struct VarianceTest {
  double X2c = 0, lower = 0, upper = 0;
  bool reject = false;  // outside the open interval (lower, upper)
};
VarianceTest TestVariance(double variance, std::int32_t n, double alpha, double V0);
std::string VarianceTestReport(double variance, std::int32_t n, double alpha, double V0);

// Two samples: the variance-ratio test, the pooled t test and the test for unequal
// variances.
struct TwoSamples {
  double mean1 = 0, mean2 = 0, var1 = 0, var2 = 0;
  std::int32_t n1 = 0, n2 = 0;
};
struct VarianceRatio {
  double Fc = 0, P = 0;
  std::int32_t V1 = 0, V2 = 0;
  bool equal = false;  // P >= 0.025
};
VarianceRatio TestVarianceRatio(const TwoSamples& s);
// The sample table and the variance-ratio lines that both the interval and the test print.
std::string SampleTable(const TwoSamples& s);
std::string VarianceRatioLines(const VarianceRatio& r);

struct DifferenceTest {
  VarianceRatio ratio;
  double pooled = 0, tc = 0, P = 0;
  std::int32_t nu = 0;
  double nuWelch = 0;        // at least 1
  std::int32_t nuUsed = 0;   // nuWelch rounded, halves to even
  double tcWelch = 0, PWelch = 0;
};
DifferenceTest TestDifference(const TwoSamples& s, double d0);
std::string DifferenceTestReport(const TwoSamples& s, double alpha, double d0);

}  // namespace tolmex::inference
