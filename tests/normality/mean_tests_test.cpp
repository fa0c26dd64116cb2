// The tests on the mean against R: t.test, binom.test, wilcox.test (normal approximations,
// exact = FALSE) and Iman's t approximations written out in R; the Kolmogorov-Smirnov D
// against ks.test and its tail series evaluated in R.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "normality/mean_tests.h"
#include "normality/normality_block.h"

namespace tolmex::normality {
namespace {

// Marks a value that R did not give. ExpectClose returns before comparing whenever the expected
// value is NaN, so S6's t statistic and its p, where the spread is 0, are never checked.
constexpr double kNa = std::numeric_limits<double>::quiet_NaN();     // R gave no value
// Marks Iman's t as undefined. AgreeWithR requires tcOk and tOk to be false exactly on the rows
// holding this value, and compares tcc, ptcc, tcs and ptcs only on the other rows.
constexpr double kUndef = std::numeric_limits<double>::infinity();  // R(u) <= 0

// One sample for the tests on the mean: the observations, and the hypothesised mean m0 that every
// difference is taken from.
struct Sample {
  std::vector<double> x;
  double m0;
};

// The immediately invoked lambda builds the map once, on the first call, and keeps it in a
// function-local static; later calls return the same reference. kR names its samples by these
// keys, and at() throws for a key that is not here.
const std::map<std::string, Sample>& Samples() {
  static const std::map<std::string, Sample> s = [] {
    std::map<std::string, Sample> m;
    m["S1"] = {{12, 9, 15, 14, 7, 10, 16, 13, 9.5, 13, 15, 12}, 10};
    m["S2"] = {{1, -1, 2, 2, 3}, 0};  // ranks 1.5, 1.5, 3.5, 3.5, 5
    std::vector<double> s3;
    for (int i = 1; i <= 40; ++i) {
      // u is the fractional part of i times a fixed constant, so it lies in [0, 1). Squaring it,
      // scaling by 100, rounding to an integer and dividing by 4 gives values on a 0.25 grid from
      // 0 to 25, where equal values, and so tied differences, can occur.
      const double u = i * 0.6180339887498949 - std::floor(i * 0.6180339887498949);
      s3.push_back(std::nearbyint(u * u * 100) / 4);
    }
    m["S3"] = {s3, 10};
    // S4: all four values lie below m0, so T+ is 0, and R's corrected Iman t is undefined for H1 m
    // > m0 (kUndef in that row).
    m["S4"] = {{1, 2, 3, 4}, 10};
    m["S5"] = {{3, 4}, 5};
    // S6: no spread, so R gives no t (kNa), while all three differences equal 2 and form one tie
    // group.
    m["S6"] = {{7, 7, 7}, 5};
    // S7: the two 5s equal m0 and drop out, leaving ne = 6. The absolute differences 0.5, 0.5,
    // 1.5, 1.5, 2, 3 get ranks 1.5, 1.5, 3.5, 3.5, 5, 6, and the positive ones give T+ = 1.5 + 3.5
    // + 5 = 10, as in kR.
    m["S7"] = {{5.5, 4.5, 5, 6.5, 3.5, 5, 7, 2}, 5};
    // The ranks are 1.5, 1.5, 3.5, 3.5, and T+ = 1.5 + 3.5 = 5 equals ne(ne + 1)/4 = 5. This is
    // the two-sided case where AgreeWithR skips the corrected Z.
    m["S8"] = {{1, -1, 2, -2}, 0};  // T+ = Mt+
    return m;
  }();
  return s;
}

// One row per sample and alternative. The t and quantile fields are checked on every row; the
// sign-test p and the Wilcoxon fields are checked only when there are at least two differences.
struct RCase {
  const char* sample;
  Alternativa alt;
  double t, pt;            // t.test(x, mu = m0, alternative)
  double q975, q95;        // qt(0.975, n - 1), qt(0.95, n - 1)
  double pSign;            // binom.test(n+, ne, 0.5, alternative)
  double tPlus;            // wilcox.test's V
  double pzc, pz;          // wilcox.test(exact = FALSE, correct = TRUE / FALSE)
  double tcc, ptcc, tcs, ptcs;  // Iman's t with and without the correction
};

// Rscript: the samples above, for each alternative.
const RCase kR[] = {
    {"S1", Alternativa::Bilateral, 2.6628380198019181, 0.02207454711252068, 2.2009851600916388, 1.7958848187040435, 0.22656249999999992, 57, 0.036115343497895157, 0.032337458667295128, 2.5779076208360108, 0.02751489289677821, 2.6712049747899975, 0.023444005298502997},
    {"S1", Alternativa::unimaior, 2.6628380198019181, 0.01103727355626034, 2.2009851600916388, 1.7958848187040435, 0.11328124999999996, 57, 0.018057671748947578, 0.016168729333647564, 2.5779076208360108, 0.013757446448389105, 2.6712049747899975, 0.011722002649251499},
    {"S1", Alternativa::unimenor, 2.6628380198019181, 0.98896272644373973, 2.2009851600916388, 1.7958848187040435, 0.96728515625, 57, 0.98554831684190247, 0.98383127066635245, 2.726855078431456, 0.98934593872820886, 2.6712049747899975, 0.9882779973507485},
    {"S2", Alternativa::Bilateral, 2.0641873861685598, 0.10793882229227654, 2.7764451051977934, 2.131846786326649, 0.37499999999999994, 13.5, 0.13441657417036029, 0.10247043485974944, 1.8023102251418892, 0.14584583059019451, 2.1380899352993952, 0.099300683213726773},
    {"S2", Alternativa::unimaior, 2.0641873861685598, 0.05396941114613827, 2.7764451051977934, 2.131846786326649, 0.18749999999999997, 13.5, 0.067208287085180146, 0.051235217429874719, 1.8023102251418892, 0.072922915295097257, 2.1380899352993952, 0.049650341606863387},
    {"S2", Alternativa::unimenor, 2.0641873861685598, 0.94603058885386171, 2.7764451051977934, 2.131846786326649, 0.96875, 13.5, 0.96155939754564734, 0.94876478257012531, 2.3162640965743444, 0.95926501022508726, 2.1380899352993952, 0.95034965839313656},
    {"S3", Alternativa::Bilateral, -1.6036511253221584, 0.11686005217944115, 2.0226909200367604, 1.684875121711225, 0.10812902140605747, 274.5, 0.10846787510287118, 0.10694091879290792, 1.6394844582198178, 0.10936640606922295, 1.647120388214649, 0.10777952684353401},
    {"S3", Alternativa::unimaior, -1.6036511253221584, 0.94156997391027941, 2.0226909200367604, 1.684875121711225, 0.97337404295103613, 274.5, 0.94728447745223965, 0.94652954060354599, -1.6547634015829835, 0.94689489697008389, -1.647120388214649, 0.94611023657823301},
    {"S3", Alternativa::unimenor, -1.6036511253221584, 0.058430026089720574, 2.0226909200367604, 1.684875121711225, 0.054064510703028736, 274.5, 0.054233937551435588, 0.053470459396453958, -1.6399899969236764, 0.054630377923355539, -1.647120388214649, 0.053889763421767004},
    {"S4", Alternativa::Bilateral, -11.61895003862225, 0.0013693312368810761, 3.1824463052837078, 2.3533634348018246, 0.125, 0, 0.10034824646229079, 0.067889154861829004, 2.4961508830135313, 0.088004892382755953, 3.872983346207417, 0.030466291662170977},
    {"S4", Alternativa::unimaior, -11.61895003862225, 0.99931533438155951, 3.1824463052837078, 2.3533634348018246, 1, 0, 0.97769514098753019, 0.9660554225690855, kUndef, kUndef, -3.872983346207417, 0.98476685416891452},
    {"S4", Alternativa::unimenor, -11.61895003862225, 0.00068466561844053803, 3.1824463052837078, 2.3533634348018246, 0.0625, 0, 0.050174123231145396, 0.033944577430914502, -3.4856850115866753, 0.019945480399426466, -3.872983346207417, 0.015233145831085489},
    {"S5", Alternativa::Bilateral, -3, 0.20483276469913345, 12.706204736174694, 6.3137515146750376, 0.5, 0, 0.37109336952269756, 0.17971249487899985, 0.81649658092772615, 0.56409421684897509, 3, 0.20483276469913345},
    {"S5", Alternativa::unimaior, -3, 0.89758361765043326, 12.706204736174694, 6.3137515146750376, 1, 0, 0.96318086493984867, 0.91014375256050006, kUndef, kUndef, -3, 0.89758361765043326},
    {"S5", Alternativa::unimenor, -3, 0.10241638234956672, 12.706204736174694, 6.3137515146750376, 0.25, 0, 0.18554668476134878, 0.089856247439499923, -2, 0.14758361765043321, -3, 0.10241638234956672},
    {"S6", Alternativa::Bilateral, kNa, kNa, 4.3026527297494619, 2.9199855803537238, 0.25000000000000006, 6, 0.14891467317876567, 0.083264516663550392, 2.1320071635561044, 0.1666666666666666, kUndef, 0},
    {"S6", Alternativa::unimaior, kNa, kNa, 4.3026527297494619, 2.9199855803537238, 0.12500000000000003, 6, 0.074457336589382833, 0.041632258331775196, 2.1320071635561044, 0.083333333333333301, kUndef, 0},
    {"S6", Alternativa::unimenor, kNa, kNa, 4.3026527297494619, 2.9199855803537238, 1, 6, 0.97834592859460401, 0.9583677416682248, kUndef, 1, kUndef, 1},
    {"S7", Alternativa::Bilateral, -0.22124883943435492, 0.83121409771030796, 2.3646242515927844, 1.8945786050900062, 1, 10, 1, 0.91605107228189642, 0, 1, 0.096314266066177448, 0.92701228352224052},
    {"S7", Alternativa::unimaior, -0.22124883943435492, 0.58439295114484602, 2.3646242515927844, 1.8945786050900062, 0.65625, 10, 0.58348555314023931, 0.54197446385905179, -0.19316685232156394, 0.57278506708439703, -0.096314266066177448, 0.53649385823887974},
    {"S7", Alternativa::unimenor, -0.22124883943435492, 0.41560704885515398, 2.3646242515927844, 1.8945786050900062, 0.65625, 10, 0.5, 0.45802553614094821, 0, 0.5, -0.096314266066177448, 0.46350614176112026},
    {"S8", Alternativa::Bilateral, 0, 1, 3.1824463052837078, 2.3533634348018246, 1, 5, 1, 1, -0.16151457061744964, 0.88195274887279396, 0, 1},
    {"S8", Alternativa::unimaior, 0, 0.5, 3.1824463052837078, 2.3533634348018246, 0.6875, 5, 0.57365815783267871, 0.5, -0.16151457061744964, 0.55902362556360297, 0, 0.5},
    {"S8", Alternativa::unimenor, 0, 0.5, 3.1824463052837078, 2.3533634348018246, 0.6875, 5, 0.57365815783267871, 0.5, 0.16081688022566923, 0.55877157118883181, 0, 0.5},
};

// Only a NaN expectation is skipped; an infinite one would be compared. For that reason AgreeWithR
// tests the kUndef fields through tcOk and tOk instead.
void ExpectClose(double got, double want, double tol, const char* what) {
  if (std::isnan(want)) return;
  EXPECT_NEAR(got, want, tol) << what;
}

// Divides the plain sum by the size; an empty vector would give 0/0, which is NaN.
double Mean(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / x.size();
}

// Sample standard deviation with divisor n - 1, as in R's sd. S6 gives exactly 0, and a one-value
// vector would divide by zero.
double Sd(const std::vector<double>& x) {
  const double m = Mean(x);
  double s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return std::sqrt(s / (x.size() - 1));
}

// For each kR row, checks the t test, then the sign test, then the Wilcoxon test on the same
// sample, all against R's values.
TEST(MeanTests, AgreeWithR) {
  for (const RCase& c : kR) {
    const Sample& s = Samples().at(c.sample);
    SCOPED_TRACE(::testing::Message() << c.sample << " alternative " << static_cast<int>(c.alt));
    const int n = static_cast<int>(s.x.size());
    // The last argument is the significance level, so tHalf and tFull are checked against qt at 1
    // - 0.05/2 and at 1 - 0.05.
    const TTestResult t = StudentT(n, Mean(s.x), Sd(s.x), s.m0, c.alt, 0.05);
    // A relative bound plus 1e-14, so S8, where tc is 0, still gets a nonzero tolerance.
    ExpectClose(t.tc, c.t, 1e-12 * std::fabs(c.t) + 1e-14, "tc");
    // The t distribution function of the numerical library (incomplete beta) is itself 3.3e-15
    // from R's pt at S3's tc (n = 40); the rest is exact to 1e-15.
    ExpectClose(t.p, c.pt, 4e-15, "p of t");
    EXPECT_EQ(t.gl, n - 1);
    // The quantiles need only agree to a relative 1e-9.
    EXPECT_NEAR(t.tHalf, c.q975, 1e-9 * c.q975);
    EXPECT_NEAR(t.tFull, c.q95, 1e-9 * c.q95);

    // n_dif counts the values that differ from m0 and n_maior those above it. Values within a
    // small tolerance of m0 count as equal, as ZerosAndTiesWithinTheTolerance shows.
    const SignCounts k = CountSigns(s.x, s.m0);
    if (k.n_dif >= 2) { EXPECT_NEAR(SignTestP(k.n_maior, k.n_dif, c.alt), c.pSign, 1e-13); }

    const WilcoxonResult w = Wilcoxon(s.x, s.m0, c.alt);
    // Both counts drop the values equal to m0, so Wilcoxon's effective size must equal the sign
    // test's number of differences.
    EXPECT_EQ(w.ne, k.n_dif);
    // With fewer than two differences, none of the Wilcoxon results are compared.
    if (w.ne < 2) continue;
    EXPECT_EQ(w.tPlus, c.tPlus);
    // The ranks 1..ne sum to ne(ne + 1)/2, ties or not, since tied values share the mean of their
    // ranks. For S7: 10 + 11 = 21 = 6·7/2.
    EXPECT_EQ(w.tPlus + w.tMinus, w.ne * (w.ne + 1) / 2.0);
    // R leaves the correction out when T+ = Mt+ exactly (two-sided): expected to differ there.
    if (!(c.alt == Alternativa::Bilateral && w.tPlus == w.mt)) ExpectClose(w.pzc, c.pzc, 1e-14, "Zc");
    ExpectClose(w.pz, c.pz, 1e-14, "Z");
    // Each flag must be false exactly where R's row holds kUndef. Examples are S4 and S5 for H1 m
    // > m0, and S6 for Iman's t without the correction.
    EXPECT_EQ(w.tcOk, !std::isinf(c.tcc));
    EXPECT_EQ(w.tOk, !std::isinf(c.tcs));
    if (w.tcOk) {
      ExpectClose(w.tcc, c.tcc, 1e-13, "tc corrected");
      ExpectClose(w.ptcc, c.ptcc, 1e-13, "p of tc corrected");
    }
    if (w.tOk) {
      ExpectClose(w.tcs, c.tcs, 1e-13, "tc");
      ExpectClose(w.ptcs, c.ptcs, 1e-13, "p of tc");
    }
  }
}

TEST(MeanTests, WilcoxonRanksOfTheWorkedExample) {
  // Differences 1, -1, 2, 2, 3: ranks 1.5, 1.5, 3.5, 3.5, 5.
  const WilcoxonResult w = Wilcoxon(std::vector<double>{1, -1, 2, 2, 3}, 0, Alternativa::Bilateral);
  // All five differences are nonzero, so ne keeps every value.
  EXPECT_EQ(w.ne, 5);
  EXPECT_EQ(w.tPlus, 13.5);
  EXPECT_EQ(w.tMinus, 1.5);
  // Each tie group of size t adds t³ - t, so the two pairs give 6 + 6 = 12.
  EXPECT_EQ(w.ties, 12);
  // The mean of T+ under H0: ne(ne + 1)/4 = 5·6/4 = 7.5.
  EXPECT_EQ(w.mt, 7.5);
  // st matches ne(ne + 1)(2ne + 1)/24 = 5·6·11/24 = 13.75. vt matches that value less ties/48 =
  // 12/48, which gives 13.5.
  EXPECT_EQ(w.st, 13.75);
  EXPECT_EQ(w.vt, 13.5);
}

TEST(MeanTests, ZerosAndTiesWithinTheTolerance) {
  // 10 + 5e-11 is no difference; 12 and 12 + 5e-11 are tied (ranks 1 and 2); 8 - 1e-9 is
  // 1e-9 further out and is not (rank 3); 7 has rank 4.
  const std::vector<double> x{10 + 5e-11, 12, 12 + 5e-11, 8 - 1e-9, 7};
  // 10 + 5e-11 counts as equal to 10 and drops out. Four differences remain, and two of them, 12
  // and 12 + 5e-11, are above m0.
  const SignCounts k = CountSigns(x, 10);
  EXPECT_EQ(k.n_maior, 2);
  EXPECT_EQ(k.n_dif, 4);
  // The alternative does not enter the counts or the ranks checked below.
  const WilcoxonResult w = Wilcoxon(x, 10, Alternativa::unimaior);
  EXPECT_EQ(w.ne, 4);
  EXPECT_EQ(w.ties, 6);           // one pair
  EXPECT_EQ(w.tPlus, 1.5 + 1.5);
  EXPECT_EQ(w.tMinus, 3 + 4);
}

TEST(MeanTests, TTestWithoutSpread) {
  struct Case {
    double media, m0;
    Alternativa alt;
    double tc, p;
  };
  const Case cases[] = {
      // The mean equals m0: no evidence against H0.
      {5, 5, Alternativa::Bilateral, 0, 1},
      {5, 5, Alternativa::unimaior, 0, 0.5},
      {5, 5, Alternativa::unimenor, 0, 0.5},
      // Every value below m0: H1 m < m0 is as strong as it gets, m > m0 gets nothing.
      {3, 5, Alternativa::unimenor, -1e9, 0},
      {3, 5, Alternativa::unimaior, -1e9, 1},
      {3, 5, Alternativa::Bilateral, -1e9, 0},
      {7, 5, Alternativa::unimaior, 1e9, 0},
  };
  for (const Case& c : cases) {
    // Sample size 4 with standard deviation 0, so tc cannot come from dividing by the spread. The
    // rows expect it to be exactly 0 or ±1e9, following the sign of mean - m0.
    const TTestResult r = StudentT(4, c.media, 0, c.m0, c.alt, 0.05);
    // EXPECT_EQ: tc must be exactly 0 or ±1e9, not merely close to it.
    EXPECT_EQ(r.tc, c.tc);
    EXPECT_NEAR(r.p, c.p, 1e-15) << c.media << " " << c.m0 << " " << static_cast<int>(c.alt);
  }
}

TEST(MeanTests, SignTestBounds) {
  // No positive difference and H1: m > m0 gives 1; two-sided never above 1.
  EXPECT_EQ(SignTestP(0, 6, Alternativa::unimaior), 1.0);
  // Three of six sits at the centre, and the two-sided p must come out exactly 1, not above it.
  EXPECT_EQ(SignTestP(3, 6, Alternativa::Bilateral), 1.0);
  // Six of six above m0 and H1 m < m0: P(X ≤ 6) under Binomial(6, 0.5) is 1.
  EXPECT_EQ(SignTestP(6, 6, Alternativa::unimenor), 1.0);
  // No positive difference in six, two-sided: twice the tail of 1/64, that is 2/64.
  EXPECT_NEAR(SignTestP(0, 6, Alternativa::Bilateral), 2.0 / 64, 1e-16);
}

TEST(MeanTests, TabulatedQuantilesAtAlphaZero) {
  // The sentinel of the t quantile for p = 1.
  const TTestResult r = StudentT(11, 1, 1, 0, Alternativa::Bilateral, 0.0);
  EXPECT_EQ(r.tHalf, 1e161);
  EXPECT_EQ(r.tFull, 1e161);
}

// irwin sums three fractions in [0, 1). skew cubes one fraction. ties floors ten times the sum,
// giving integers 0 to 29 that repeat in the larger samples. tiny is the irwin value scaled by
// 1e-7.
enum class Kind { irwin, skew, ties, tiny };

// Fills each sample from the fractional parts of i times three fixed constants, then sorts it.
std::vector<double> Weyl(int n, Kind kind) {
  std::vector<double> x;
  for (int i = 1; i <= n; ++i) {
    auto frac = [](double v) { return v - std::floor(v); };
    const double u1 = frac(i * 0.6180339887498949), u2 = frac(i * 0.4142135623730951),
                 u3 = frac(i * 0.7320508075688772);
    switch (kind) {
      case Kind::irwin: x.push_back(u1 + u2 + u3); break;
      case Kind::skew: x.push_back(u1 * u1 * u1); break;
      case Kind::ties: x.push_back(std::floor(10 * (u1 + u2 + u3))); break;
      case Kind::tiny: x.push_back(1e-7 * (u1 + u2 + u3)); break;
    }
  }
  // The sample reaches KolmogorovSmirnov in ascending order.
  std::sort(x.begin(), x.end());
  return x;
}

struct KsCase {
  int n;
  Kind kind;
  double D, pD;  // ks.test(x, "pnorm", mean(x), sd(x))$statistic; the tail series in R
};

// D is taken after fitting the mean and sd from the data, so scaling does not change it, and tiny
// repeats irwin's D and p up to rounding. With n = 2 the two standardised values are always ±1/√2,
// so every kind shares one D.
const KsCase kKs[] = {
    {2, Kind::irwin, 0.26024993890652359, 0.99460426108057687},
    {2, Kind::skew, 0.26024993890652326, 0.99460426108057698},
    {2, Kind::ties, 0.26024993890652326, 0.99460426108057698},
    {2, Kind::tiny, 0.26024993890652348, 0.99460426108057709},
    {3, Kind::irwin, 0.17467807940187635, 0.99987723626312963},
    {3, Kind::skew, 0.23700057890948351, 0.98611775102916666},
    {3, Kind::ties, 0.21935376189330275, 0.9944922931951854},
    {3, Kind::tiny, 0.1746780794018763, 0.99987723626312985},
    {5, Kind::irwin, 0.13527266415787381, 0.99993307851859614},
    {5, Kind::skew, 0.23760147785735514, 0.89963148426106343},
    {5, Kind::ties, 0.15171892954210087, 0.99934909415319684},
    {5, Kind::tiny, 0.13527266415787381, 0.99993307851859614},
    {10, Kind::irwin, 0.13387248003354452, 0.98917184283528115},
    {10, Kind::skew, 0.20457727363187175, 0.7465081428522935},
    {10, Kind::ties, 0.14078767510846524, 0.98124825836967078},
    {10, Kind::tiny, 0.13387248003354446, 0.98917184283528126},
    {50, Kind::irwin, 0.078347362024209999, 0.90738803607081386},
    {50, Kind::skew, 0.18849238989316827, 0.049919884791081282},
    {50, Kind::ties, 0.090589697857345983, 0.78759197052032903},
    {50, Kind::tiny, 0.078347362024209888, 0.90738803607081486},
    {400, Kind::irwin, 0.048997288713275994, 0.28520449162699829},
    {400, Kind::skew, 0.18912329374571274, 5.2196147401284857e-13},
    {400, Kind::ties, 0.067380616513370822, 0.050554007762586076},
    {400, Kind::tiny, 0.048997288713275994, 0.28520449162699829},
    {3000, Kind::irwin, 0.024517085608895938, 0.053424695554617277},
    {3000, Kind::skew, 0.18895715131014656, 7.0416246147002028e-94},
    {3000, Kind::ties, 0.047678448812441987, 2.2443547489540931e-06},
    {3000, Kind::tiny, 0.024517085608896021, 0.053424695554615924},
};

TEST(KolmogorovSmirnov, AgreesWithR) {
  for (const KsCase& c : kKs) {
    SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", kind " << static_cast<int>(c.kind));
    const std::vector<double> x = Weyl(c.n, c.kind);
    const double s = Sd(x);
    // The third argument is the variance, so the standard deviation is squared here.
    const KolmogorovSmirnovResult r = KolmogorovSmirnov(x, Mean(x), s * s);
    // The normal distribution function of the numerical library against R's pnorm.
    EXPECT_NEAR(r.D, c.D, 1e-13);
    // pD gets a wider tolerance than D.
    EXPECT_NEAR(r.pD, c.pD, 1e-11);
  }
}

TEST(KolmogorovSmirnov, TailSeriesStoppingRules) {
  // lambda = 1.3: the second term is below 1e-4 of the first and ends the sum, included.
  const double two = 2 * std::exp(-2 * 1.69) - 2 * std::exp(-8 * 1.69);
  // λ² = 1.69, and the sum is 2e^(-2·1.69) - 2e^(-8·1.69). The second term over the first is
  // exp(-6·1.69) ≈ 4e-5, which is below 1e-4.
  EXPECT_NEAR(KolmogorovTail(1.3), two, 1e-16);
  EXPECT_NE(KolmogorovTail(1.3), 2 * std::exp(-2 * 1.69));
  // lambda = 0: the terms never shrink; after 1000 terms the result is 1.
  EXPECT_EQ(KolmogorovTail(0), 1.0);
  // Far out the first term is 0 and ends the sum.
  EXPECT_EQ(KolmogorovTail(40), 0.0);
  // Small lambda: many terms, a value close to 1.
  EXPECT_NEAR(KolmogorovTail(0.3), 0.99999, 1e-5);
}

// Every value sits at the mean, so the fitted normal distribution function is 0.5 at 4 for any
// positive variance. The empirical one jumps from 0 to 1 there, so D = 0.5, and variances 0 and
// 1e-30 must give the same D.
TEST(KolmogorovSmirnov, EqualValuesUseVarianceOne) {
  const std::vector<double> x{4, 4, 4, 4};
  for (const double v : {0.0, 1e-30}) {  // 1e-30: a variance left by rounding
    const KolmogorovSmirnovResult r = KolmogorovSmirnov(x, 4, v);
    EXPECT_EQ(r.D, 0.5);
  }
}

}  // namespace
}  // namespace tolmex::normality
