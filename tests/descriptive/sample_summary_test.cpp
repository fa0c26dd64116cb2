// The sample summary, the sort and the percentiles against R (tests/descriptive/data/*.R).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "descriptive/estat_amostra.h"
#include "descriptive/matrizes.h"

namespace tolmex::descriptive {
namespace {

// This is the same helper as in the frequency tests: the values go in column 0 and that column is
// sorted.
Matrizes Sorted(const std::vector<double>& v) {
  Matrizes m(static_cast<int>(v.size()), 2);
  for (std::size_t i = 0; i < v.size(); ++i) m(static_cast<int>(i), 0) = v[i];
  Ordena_Matriz(m, 0);
  return m;
}

// Applies f to k = 1..n. The parameter is a plain function pointer, so only lambdas without
// captures fit.
std::vector<double> Seq(int n, double (*f)(int)) {
  std::vector<double> v;
  for (int k = 1; k <= n; ++k) v.push_back(f(k));
  return v;
}

TEST(OrdenaMatriz, SortsOnlyTheChosenColumn) {
  // The sizes include the empty and one-row matrices, and the -100.5 offset makes the values mixed
  // in sign and non-integer.
  for (int n : {0, 1, 2, 3, 7, 64, 1001}) {
    for (int col : {0, 1, 2}) {
      Matrizes m(n, 3);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j) {
          m(i, j) = ((i * 7919 + j * 31) % 211) - 100.5;
        }
      // This copy gives the expected sorted column and the reference for the untouched columns.
      const Matrizes before = m;
      Ordena_Matriz(m, col);
      std::vector<double> want;
      for (int i = 0; i < n; ++i) want.push_back(before(i, col));
      std::sort(want.begin(), want.end());
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(m(i, col), want[static_cast<std::size_t>(i)]) << n << " " << col << " " << i;
        for (int j = 0; j < 3; ++j) {
          // Rows do not move as a whole: the columns not chosen keep their original order.
          if (j != col) {
            EXPECT_EQ(m(i, j), before(i, j));
          }
        }
      }
    }
  }
}

TEST(OrdenaMatriz, ColumnOutsideTheMatrixChangesNothing) {
  Matrizes m(3, 2);
  m(0, 0) = 3, m(1, 0) = 1, m(2, 0) = 2;
  // -1, the column count 2 and 99 all lie outside the two columns, so the first column stays 3, 1,
  // 2.
  for (int col : {-1, 2, 99}) {
    Ordena_Matriz(m, col);
    EXPECT_EQ(m(0, 0), 3);
    EXPECT_EQ(m(1, 0), 1);
  }
}

// From summary_oracle.R: mean, var, sd, unbiased sd, se, cv, m3, m4, b1, b2, g1, g2,
// harmonic and geometric means (NaN: not defined for the sample).
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// v holds R's fourteen values in the order of the comment above, and NaN marks the two means that
// are undefined for the sample.
struct RCase {
  const char* name;
  int n;
  double v[14];
};
const RCase kR[] = {
    {"feijao_prod", 20, {2604.1500000000001, 74348.55526315789, 272.66931485438158, 276.27910371201085, 60.970712339269035, 10.470568702047945, 3884606.778157874, 11616105058.82498, 0.19659680714729402, 2.2120343078691382, 0.21290984979008265, -0.65489644170004535, 2577.238862355985, 2590.6517943730605}},
    {"milho_altura", 24, {2.2633333333333332, 0.014901449275362313, 0.122071492476181, 0.12340517228486476, 0.024917739058886609, 5.393438548284875, 0.00027207729468599459, 0.00046352917874396111, 0.15278870162149, 2.1782286496106433, 0.16316916773853779, -0.72406607461878802, 2.2570549733133811, 2.2601883797528615}},
    {"mixed37", 37, {13.692397433404629, 852.38279292084565, 29.195595436997781, 29.399022012371038, 4.7997263236193453, 213.22486130712807, -220.55162002456802, 1281981.4116362303, -0.0089847883846781527, 1.8134751271290928, -0.0093689715649678176, -1.1824924588969761, kNone, kNone}},
    {"four", 4, {2.9375, 25.598958333333332, 5.0595413164963219, 5.4916356661591923, 2.5297706582481609, 172.23970439136417, 81.826171875, 975.94118245442712, 0.72950481356534147, 1.9857190136698235, 1.2635394014612329, 1.392892602523677, kNone, kNone}},
    {"big_mean", 10000, {100000001.73236817, 1.0000314582151897, 1.0000157289838945, 1.0000407321865692, 0.010000157289838945, 1.0000157116599406e-06, -0.00024185284487402214, 1.7999991083487501, -0.00024185352591314267, 1.8000658707609607, -0.00024188981089669434, -1.1999340722797935, 100000001.73236816, 100000001.73236804}},
};

// Any unmatched name falls through to big_mean: 10000 values of 1e8 plus offsets from 0 up to
// about 3.46 (10006/2888.6).
std::vector<double> RSample(const std::string& name) {
  if (name == "feijao_prod")
    return {2580, 2760, 2512, 2354, 2944, 2581, 3125, 2638, 2475, 2513,
            3035, 2859, 2655, 2489, 2888, 2711, 2283, 2324, 2199, 2158};
  if (name == "milho_altura")
    return {2.4,  2.36, 2.38, 2.29, 2.26, 2.07, 2.19, 2.09, 2.3,  2.26, 2.28, 2.16,
            2.26, 2.31, 2.39, 2.12, 2.15, 2.12, 2.12, 2.16, 2.32, 2.41, 2.53, 2.39};
  if (name == "mixed37") return Seq(37, [](int k) { return ((k * 7919) % 10007) / 97.3 - 40; });
  if (name == "four") return {3, -1.5, 10, 0.25};
  return Seq(10000, [](int k) { return 1e8 + ((static_cast<long>(k) * 7919) % 10007) / 2888.6; });
}

TEST(EstatAmostra, AgreesWithR) {
  for (const RCase& c : kR) {
    SCOPED_TRACE(c.name);
    const Matrizes m = Sorted(RSample(c.name));
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    ASSERT_EQ(e.n, c.n);
    // This list must follow the order of RCase::v, and names does the same for the messages.
    const double got[14] = {e.media, e.variancia, e.dp, e.dp_nv, e.ep, e.cv, e.m3, e.m4,
                            e.b1, e.b2, e.g1, e.g2, e.media_h, e.media_g};
    const char* names[14] = {"media", "variancia", "dp", "dp_nv", "ep", "cv", "m3", "m4",
                             "b1", "b2", "g1", "g2", "media_h", "media_g"};
    // The central moments of the mean-1e8 sample: every digit above the spread is lost in
    // the data themselves, so the higher moments are checked on absolute scale.
    for (int i = 0; i < 14; ++i) {
      // mixed37 and four contain negatives, so a NaN reference is matched by positivos being false
      // instead of by a value.
      if (std::isnan(c.v[i])) {
        EXPECT_FALSE(e.positivos) << names[i];
        continue;
      }
      const double tol = std::string(c.name) == "big_mean" && i >= 6 ? 1e-5 : 1e-9;
      // Through max(1, |v|), the tolerance is relative for magnitudes above 1 and absolute below.
      EXPECT_NEAR(got[i], c.v[i], tol * std::max(1.0, std::fabs(c.v[i]))) << names[i];
    }
  }
}

TEST(EstatAmostra, UpdatingFormulasKeepTheVarianceOfALargeMean) {
  // Mean 1e8, sd 1: the textbook sum of squares minus the squared sum gives nonsense here.
  const Matrizes m = Sorted(RSample("big_mean"));
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
  EXPECT_NEAR(e.variancia, 1.0000314582151897, 1e-8 * 1.0000314582151897);
  // This is the one-pass formula built from soma and soma_quad. Its error above 1e-3 shows that
  // the reported variance is not computed this way.
  const double textbook = (e.soma_quad - e.soma * e.soma / e.n) / (e.n - 1);
  EXPECT_GT(std::fabs(textbook - e.variancia), 1e-3);
}

TEST(EstatAmostra, CountsAroundTheHypothesisedMean) {
  // With the hypothesised mean 2, the values above it are 3 and 5, and the values differing from
  // it are 1, 3 and 5, so 2 + 1e-12 counts as equal to 2. Without the mean, both counts stay 0.
  const Matrizes m = Sorted({1, 2, 2, 3, 5, 2 + 1e-12});
  const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m), 2.0);
  EXPECT_EQ(e.n_maior, 2);
  EXPECT_EQ(e.n_dif, 3);
  const Estat_Amostra none = Analisa_Estatisticas(SortedSample(m));
  EXPECT_EQ(none.n_maior, 0);
  EXPECT_EQ(none.n_dif, 0);
}

TEST(EstatAmostra, DegenerateSamples) {
  struct Case {
    std::vector<double> x;
    bool positivos;
    double variancia, cv;
  };
  // A zero or negative value clears positivos. {-1, 1} has mean 0, so its variance is (1 + 1)/(2 -
  // 1) = 2 while cv is 0.
  const Case cases[] = {
      {{7}, true, 0, 0},
      {{5, 5, 5}, true, 0, 0},
      {{0, 0}, false, 0, 0},
      {{-3, -3, -3, -3}, false, 0, 0},
      {{-1, 1}, false, 2, 0},  // mean 0: cv 0
  };
  for (const Case& c : cases) {
    const Matrizes m = Sorted(c.x);
    const Estat_Amostra e = Analisa_Estatisticas(SortedSample(m));
    EXPECT_EQ(e.positivos, c.positivos);
    EXPECT_EQ(e.variancia, c.variancia);
    EXPECT_EQ(e.cv, c.cv);
    // With no spread, the shape coefficients are 0 rather than 0/0.
    if (c.variancia == 0) {
      EXPECT_EQ(e.b1, 0);
      EXPECT_EQ(e.b2, 0);
    }
    // dp_nv must not be NaN, even for the single value.
    EXPECT_FALSE(std::isnan(e.dp_nv));
  }
}

// Percentiles: methods 1..5 are R's quantile types 4, 3, 1, 6, 2 for every p < 1.
TEST(Percentil, AgreesWithRTypes) {
  // The reference file is found through TOLMEX_SOURCE_DIR, which must be set. Each of its lines
  // holds kind, n, m, method, then the m - 1 expected percentiles.
  const char* dir = std::getenv("TOLMEX_SOURCE_DIR");
  ASSERT_NE(dir, nullptr);
  std::ifstream in(std::string(dir) + "/tests/descriptive/data/percentiles_r.txt");
  ASSERT_TRUE(in) << "percentiles_r.txt";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    int n, m, meth;
    s >> kind >> n >> m >> meth;
    std::vector<double> x;
    for (int k = 1; k <= n; ++k) {
      // Kind d uses distinct multiples of 1/8, and any other kind uses the floor of the value
      // divided by 150, giving ties among 0..6.
      const double v = ((k * 7919) % 1009) / 8.0;
      x.push_back(kind == "d" ? v : std::floor(((k * 7919) % 1009) / 150.0));
    }
    const Matrizes mat = Sorted(x);
    for (int i = 1; i < m; ++i) {
      double want;
      ASSERT_TRUE(s >> want);
      // These are the percentiles i/m for i = 1..m - 1.
      const double p = (1.0 / m) * i;
      EXPECT_NEAR(Percentil(SortedSample(mat), p, meth), want, 1e-12 * std::max(1.0, std::fabs(want)))
          << kind << " n=" << n << " m=" << m << " method " << meth << " i=" << i;
    }
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(Percentil, LastRowIsNearTheLargestValue) {
  const Matrizes m = Sorted({4, 1, 3, 2, 10});
  const SortedSample x(m);
  // Methods 2 to 5 return the largest value for p just below 1.
  for (int meth : {2, 3, 4, 5}) EXPECT_EQ(Percentil(x, 0.9999999, meth), 10) << meth;
  // Method 1 interpolates at n*p = 4.9999995, between the fourth value 4 and the fifth value 10,
  // with weight g = 0.9999995.
  const double g = 1 - 5 * 0.0000001;
  EXPECT_NEAR(Percentil(x, 0.9999999, 1), (1 - g) * 4 + g * 10, 1e-12);
}

}  // namespace
}  // namespace tolmex::descriptive
