// Frequency distribution: number of classes, counting against R's findInterval
// (data/classes_oracle.R), the mode, degenerate samples, the report block and chart series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numeric>

#include "descriptive/frequency.h"

namespace tolmex::descriptive {
namespace {

// Copies the values into column 0 of an n-by-2 matrix and sorts that column, since the functions
// under test read the sample through SortedSample of an ordered matrix.
Matrizes Sorted(const std::vector<double>& v) {
  Matrizes m(static_cast<int>(v.size()), 2);
  for (std::size_t i = 0; i < v.size(); ++i) m(static_cast<int>(i), 0) = v[i];
  Ordena_Matriz(m, 0);
  return m;
}

// Builds fixed pseudo-random samples from products taken modulo a constant, and an unknown name
// gives an empty vector. mixed37 spans about -40 to 62.8, ties60 holds only the integers 0 to 6
// (the floor of at most 1008/150), and wide250 is right-skewed, running from 1 up to about e^6.72.
std::vector<double> Sample(const std::string& name) {
  std::vector<double> v;
  if (name == "mixed37")
    for (int k = 1; k <= 37; ++k) v.push_back(((k * 7919) % 10007) / 97.3 - 40);
  if (name == "ties60")
    for (int k = 1; k <= 60; ++k) v.push_back(std::floor(((k * 7919) % 1009) / 150.0));
  if (name == "wide250")
    for (int k = 1; k <= 250; ++k) v.push_back(std::exp(((k * 7919) % 1009) / 150.0));
  return v;
}

TEST(NumeroDeClasses, Rules) {
  struct Case {
    int n;
    double range, s;
    RegraClasses regra;
    double typed;
    int k;
  };
  // Each row is n, range, s, rule, typed k and the expected k. MEMP gives 7 for n = 50 and 10 for
  // n = 101, but 15 for n = 1000, where sqrt(n) is about 31.6. Typed k rounds half to even (2.5 to
  // 2, 1.5 to 2, 3.5 to 4), and a zero range gives one class even with 7 typed.
  const Case cases[] = {
      {50, 1, 1, RegraClasses::MEMP, 0, 7},     {100, 1, 1, RegraClasses::MEMP, 0, 10},
      {101, 1, 1, RegraClasses::MEMP, 0, 10},   {1000, 1, 1, RegraClasses::MEMP, 0, 15},
      {2, 1, 1, RegraClasses::MEMP, 0, 1},      // sqrt(2) rounds to 1
      {10, 0, 0, RegraClasses::Scott, 0, 1},    // all values equal: one class
      {10, 0, 0, RegraClasses::K_manual, 7, 1},
      {8, 3.49, 1, RegraClasses::Scott, 0, 3},  // 8^(1/3) = 2 (just below), +1
      {5, 1, 1, RegraClasses::K_manual, 2.5, 2}, {5, 1, 1, RegraClasses::K_manual, 1.5, 2},
      {5, 1, 1, RegraClasses::K_manual, 1.4, 1}, {5, 1, 1, RegraClasses::K_manual, 3.5, 4},
      {5, 1e308, 1e-300, RegraClasses::Scott, 0, 1},  // no usable k: one class
  };
  // The message prints n, the rule as its integer and the typed k, so that a failing row can be
  // found.
  for (const Case& c : cases)
    EXPECT_EQ(NumeroDeClasses(c.n, c.range, c.s, c.regra, c.typed), c.k)
        << c.n << " " << static_cast<int>(c.regra) << " " << c.typed;
}

TEST(DistribuicaoFrequencias, CountsEqualFindInterval) {
  struct Case {
    const char* sample;
    int k;
    std::vector<double> counts;
  };
  // From classes_oracle.R: per sample, the counts for k by MEMP, by Scott, and k = 4.
  const Case cases[] = {
      {"mixed37", 6, {4, 6, 8, 8, 6, 5}},
      {"mixed37", 4, {6, 12, 13, 6}},
      {"ties60", 8, {9, 8, 9, 0, 9, 9, 9, 7}},
      {"ties60", 4, {9, 17, 18, 16}},
      {"wide250", 12, {135, 41, 19, 12, 10, 7, 6, 6, 4, 4, 4, 2}},
      {"wide250", 9, {147, 41, 18, 14, 8, 8, 6, 5, 3}},
      {"wide250", 4, {184, 40, 19, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " k=" + std::to_string(c.k));
    const Matrizes m = Sorted(Sample(c.sample));
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    // K_manual with the oracle's k fixes the class count, so only the counts are compared. ties60
    // with k = 8 shows that an empty class stays in the table.
    const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, c.k);
    // This is asserted rather than expected, so the loop below never indexes tab up to c.k when
    // the table has another size.
    ASSERT_EQ(t.k, c.k);
    for (int i = 0; i < c.k; ++i) EXPECT_EQ(t.tab[static_cast<std::size_t>(i)].fo, c.counts[static_cast<std::size_t>(i)]) << i;
  }
  // The rules pick R's k for these samples.
  struct Rule {
    const char* sample;
    RegraClasses regra;
    int k;
  };
  for (const Rule& r : {Rule{"mixed37", RegraClasses::MEMP, 6}, Rule{"mixed37", RegraClasses::Scott, 4},
                        Rule{"ties60", RegraClasses::MEMP, 8}, Rule{"ties60", RegraClasses::Scott, 4},
                        Rule{"wide250", RegraClasses::MEMP, 12}, Rule{"wide250", RegraClasses::Scott, 9}}) {
    const Matrizes m = Sorted(Sample(r.sample));
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    // Typed k is 0 here, so the rule alone picks the count.
    EXPECT_EQ(DistribuicaoFrequencias(SortedSample(m), e, r.regra, 0).k, r.k) << r.sample;
  }
}

TEST(DistribuicaoFrequencias, FrequenciesSumToNUnderEveryRule) {
  // Besides the named samples, the list holds a single value, constant samples with zeros and
  // negatives, values near 1e300 differing only in the last digits, a range of 2e300, and values
  // near 1e-300.
  const std::vector<std::vector<double>> samples = {
      Sample("mixed37"), Sample("ties60"), Sample("wide250"), {5},
      {3, 3, 3}, {0, 0, 0, 0}, {-2, -2}, {1e300, 1e300 * (1 + 1e-15), 1e300 * (1 + 3e-15)},
      {-1e300, 1e300, 0}, {1e-300, 2e-300, 3e-300}};
  for (const auto& v : samples) {
    const Matrizes m = Sorted(v);
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    for (RegraClasses regra : {RegraClasses::MEMP, RegraClasses::Scott, RegraClasses::K_manual}) {
      // The typed values matter only for K_manual, where 1.4 rounds to a single class.
      for (double typed : {2.0, 7.0, 1.4}) {
        const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, regra, typed);
        double sum = 0, fr = 0;
        for (const Classe& c : t.tab) {
          sum += c.fo;
          fr += c.fr;
        }
        // Whatever the rule, every value lands in exactly one class: the counts add up to n, the
        // relative frequencies to 1, and the modal index stays in [0, k).
        EXPECT_EQ(sum, static_cast<double>(v.size())) << v.front() << " rule " << static_cast<int>(regra);
        EXPECT_NEAR(fr, 1.0, 1e-12);
        EXPECT_GE(t.modal, 0);
        EXPECT_LT(t.modal, t.k);
      }
    }
  }
}

// The expected width is a tenth of |x| (0.8 for 8, 0.5 for -5) and 1 when x is 0. The single class
// is centred on x, so Li = x - width/2 and the mode is x.
TEST(DistribuicaoFrequencias, AllEqualValuesGetOneClassAroundThem) {
  struct Case {
    double x, width;
  };
  for (const Case c : {Case{8, 0.8}, Case{0, 1}, Case{-5, 0.5}}) {
    const Matrizes m = Sorted({c.x, c.x, c.x});
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::Scott, 0);
    ASSERT_EQ(t.k, 1);
    EXPECT_DOUBLE_EQ(t.tab[0].c, c.width);
    EXPECT_DOUBLE_EQ(t.tab[0].Li, c.x - c.width / 2);
    EXPECT_EQ(t.tab[0].fo, 3);
    EXPECT_DOUBLE_EQ(t.moda, c.x);
  }
}

TEST(DistribuicaoFrequencias, ModeAndTies) {
  struct Case {
    std::vector<double> x;
    int k;
    int modal;
    double moda;
  };
  // The mode is Li + c*d1/(d1+d2). The first case gives 0.5 + 1*2/3 and the third gives 0.5 +
  // 1*1/1 = 1.5.
  const Case cases[] = {
      // classes of width 1 centred on 0..4: counts 1 3 2 1 1 -> modal 1, d1 = 2, d2 = 1
      {{0, 1, 1, 1, 2, 2, 3, 4}, 5, 1, 0.5 + 2.0 / 3.0},
      // counts 2 1 2: tie keeps the first class (the first: its midpoint)
      {{0, 0, 1, 2, 2}, 3, 0, 0},
      // counts 1 2 2 1: modal 1, d1 = 1, d2 = 0
      {{0, 1, 1, 2, 2, 3}, 4, 1, 1.5},
      // equal neighbours: d1 + d2 = 0 cannot happen with a strict maximum; last class
      {{0, 1, 2, 2}, 3, 2, 2},
      // k = 1 with range > 0: one class 2.1 * range wide centred on the minimum, mode its
      // midpoint
      {{1, 3}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    const Matrizes m = Sorted(c.x);
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, c.k);
    EXPECT_EQ(t.modal, c.modal) << c.x.size();
    EXPECT_NEAR(t.moda, c.moda, 1e-12) << c.x.size();
  }
  // Typed 1.4 rounds to one class, so this repeats the k = 1 case: a range of 2 gives a width of
  // 2.1*2 = 4.2 and Li = 1 - 2.1, centring the class on the minimum 1.
  const Matrizes m = Sorted({1, 3});
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
  const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, 1.4);
  EXPECT_DOUBLE_EQ(t.tab[0].c, 4.2);
  EXPECT_DOUBLE_EQ(t.tab[0].Li, 1 - 2.1);
}

// Right-aligns x in a field w wide with d decimals (printf's %*.*f), matching the report's numeric
// columns.
std::string F(double x, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, x);
  return b;
}

TEST(FrequencyBlock, Layout) {
  const Matrizes m = Sorted({0, 1, 1, 2});
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
  const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, 3);
  // rule is the 80-dash border and hy the 88-dash table rule, and every line ends with CRLF.
  const std::string rule(80, '-'), hy(88, '-'), nl = "\r\n";
  std::string want = rule + nl + nl + "      Distribuição de freqüências       " + nl + nl + rule + nl + nl +
                     "Número de classes:             " + F(3, 30, 0) + nl + "Determinação empírica " + nl +
                     "Moda =                         " + F(1, 30, 3) + nl +
                     "Obs. Em distribuições multimodais apenas uma moda é calculada!" + nl +
                     "amplitude de classe  (c)  =    " + F(1, 30, 3) + nl + hy + nl +
                     "        Classes (i)                          Ponto médio X(i)       FO(i)         Fr(i)" + nl + hy + nl;
  // For {0, 1, 1, 2} with k = 3 the width is 1, so the classes start at -0.5, 0.5 and 1.5, hold 1,
  // 2 and 1 values, and Fr is FO/4.
  const double li[3] = {-0.5, 0.5, 1.5}, fo[3] = {1, 2, 1};
  for (int i = 0; i < 3; ++i)
    want += "[" + F(li[i], 18, 3) + "; " + F(li[i] + 1, 18, 3) + ")" + F(li[i] + 0.5, 20, 3) + F(fo[i], 13, 0) +
            F(fo[i] / 4, 15, 3) + nl;
  want += hy + nl + nl;
  EXPECT_EQ(FrequencyBlock(t, RegraClasses::K_manual, 3), want);
}

TEST(ChartSeries, HistogramAndNormalCurve) {
  const Matrizes m = Sorted({0, 1, 1, 2, 250});
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
  const tipo_Dist_Freq t = DistribuicaoFrequencias(SortedSample(m), e, RegraClasses::K_manual, 3);
  // The series has the k bars plus one zero-height point half a class before the first class and
  // one half a class after the last.
  const auto pts = HistogramPoints(t);
  ASSERT_EQ(pts.size(), 5u);  // k + 2
  EXPECT_DOUBLE_EQ(pts.front().x, t.tab[0].Li - t.tab[0].c / 2);
  EXPECT_EQ(pts.front().y, 0);
  // Four of the five values (0, 1, 1, 2) fall in the first class, giving 4/5 = 80 percent.
  EXPECT_DOUBLE_EQ(pts[1].y, 80);  // percent of values
  EXPECT_DOUBLE_EQ(pts.back().x, t.tab[2].Ls + t.tab[2].c / 2);
  EXPECT_EQ(pts[1].label, F(pts[1].x, 8, 2));
  // Labels up to 100 keep two decimals in 8 columns, while the third bar's label prints as 250 in
  // 6 columns with none.
  EXPECT_EQ(pts[3].label, F(250, 6, 0));  // above 100: no decimals

  const auto curve = NormalCurvePoints(t, e.media, e.dp, e.n);
  // Each y is the normal density times 100 times the class width, which is the percent a class of
  // that width would hold, so the curve shares the histogram's scale.
  ASSERT_EQ(curve.size(), 204u);
  EXPECT_DOUBLE_EQ(curve[0].x, t.tab[0].Li - 0.2 * t.tab[0].c);
  // The step splits the span from the first Li to the last Ls into 192 parts.
  const double step = (t.tab[2].Ls - t.tab[0].Li) / 192;
  EXPECT_DOUBLE_EQ(curve[203].x, t.tab[0].Li + 203 * step);
  const double z = (curve[10].x - e.media) / e.dp;
  EXPECT_NEAR(curve[10].y, 100 * t.tab[0].c * std::exp(-z * z / 2) / (std::sqrt(2 * M_PI) * e.dp), 1e-12);
  // s taken as 1 for one value
  const Matrizes one = Sorted({3});
  const Estat_Amostra e1 = Analisa_Estatisticas(SortedSample(one));
  const tipo_Dist_Freq t1 = DistribuicaoFrequencias(SortedSample(one), e1, RegraClasses::MEMP, 0);
  const auto c1 = NormalCurvePoints(t1, e1.media, e1.dp, e1.n);
  // A single value has no spread, yet the curve must still come out finite and positive.
  EXPECT_TRUE(std::isfinite(c1[100].y));
  EXPECT_GT(c1[100].y, 0);
}

}  // namespace
}  // namespace tolmex::descriptive
