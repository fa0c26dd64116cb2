// SWASR94 against R's shapiro.test on normal-like, skewed, uniform and tied samples, its
// properties for every n, its fault codes and its notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "normality/shapiro_wilk.h"
#include "scripted_prompter.h"

namespace tolmex::normality {
namespace {

// Picks how each point of the generated sequence is turned into a sample value.
enum class Kind { irwin, skew, unif, ties };

// The samples, also written in R (the generator is exact in both): Weyl sequences of three
// irrational steps, summed (near normal), cubed (skewed), alone (uniform) or floored (ties).
std::vector<double> Sample(int n, Kind kind) {
  std::vector<double> x;
  // The count starts at 1 so the first value is not the all-zero point.
  for (int i = 1; i <= n; ++i) {
    // Keeps only the fractional part, so each u lies in [0, 1).
    auto frac = [](double v) { return v - std::floor(v); };
    const double u1 = frac(i * 0.6180339887498949);
    const double u2 = frac(i * 0.4142135623730951);
    const double u3 = frac(i * 0.7320508075688772);
    switch (kind) {
      case Kind::irwin: x.push_back(u1 + u2 + u3); break;
      case Kind::skew: x.push_back(u1 * u1 * u1); break;
      case Kind::unif: x.push_back(u1); break;
      // Ten times a sum in [0, 3) is floored to an integer from 0 to 29, so larger samples repeat
      // values.
      case Kind::ties: x.push_back(std::floor(10 * (u1 + u2 + u3))); break;
    }
  }
  return x;
}

struct Full {
  double w, pw;
  int ifault;
  std::vector<double> a;
};

// The sample is sorted first because SWASR94 needs ascending data (fault 7 otherwise). With n1 = n
// nothing is censored, n2 = n / 2, and init false makes the call compute the coefficients. A null
// prompter shows no notice.
Full RunFull(std::vector<double> x) {
  std::sort(x.begin(), x.end());
  const int n = static_cast<int>(x.size());
  // The coefficient vector gets n / 2 + 1 slots, for example 3 for n = 5.
  Full r{0, 0, 0, std::vector<double>(static_cast<std::size_t>(n / 2 + 1))};
  bool init = false;
  SWASR94(init, n, n, n / 2, r.w, r.pw, r.ifault, kSwFull, x, r.a, nullptr);
  return r;
}

struct RCase {
  int n;
  Kind kind;
  double w, p;  // shapiro.test(x)$statistic, $p.value
};

// Rscript: for each n and kind, sprintf("%.17g", shapiro.test(gen(n, kind))[c(1, 2)]).
const RCase kR[] = {
    {3, Kind::irwin, 1, 0.99999999999999334},
    {3, Kind::skew, 0.97644364923910321, 0.70571009087011427},
    {3, Kind::unif, 0.98176274578121048, 0.74129186976549255},
    {3, Kind::ties, 0.98684210526315774, 0.78044081487900996},
    {4, Kind::irwin, 0.99366049014225366, 0.97539329053475343},
    {4, Kind::skew, 0.89886315463753053, 0.42543416362281944},
    {4, Kind::unif, 0.99996822733661495, 0.99991728432558713},
    {4, Kind::ties, 0.99994347917337389, 0.99985586568110341},
    {5, Kind::irwin, 0.9889311877733592, 0.97581692965747335},
    {5, Kind::skew, 0.82828080898975842, 0.13504200149264634},
    {5, Kind::unif, 0.98020714679618437, 0.93572397008347163},
    {5, Kind::ties, 0.98964526650463802, 0.97843691882679051},
    {6, Kind::irwin, 0.97429842689678292, 0.91996326995669342},
    {6, Kind::skew, 0.90443232687874475, 0.4007914244545373},
    {6, Kind::unif, 0.96262267944791424, 0.83970819393560459},
    {6, Kind::ties, 0.97263300743080106, 0.90963189236809427},
    {7, Kind::irwin, 0.98056018324164351, 0.96221269085210115},
    {7, Kind::skew, 0.85750600424101275, 0.14377902307760232},
    {7, Kind::unif, 0.9778306471503867, 0.94836176410149298},
    {7, Kind::ties, 0.98387550726340389, 0.97618004646372913},
    {9, Kind::irwin, 0.95862741397562612, 0.78384840835642544},
    {9, Kind::skew, 0.85754133410009403, 0.090148497585268786},
    {9, Kind::unif, 0.97933901567717141, 0.9607869678703439},
    {9, Kind::ties, 0.97299640832312229, 0.91907067512960128},
    {11, Kind::irwin, 0.94928116961095887, 0.63478080962635752},
    {11, Kind::skew, 0.87036934093374441, 0.0783735426786724},
    {11, Kind::unif, 0.95523345994153719, 0.71117398656377584},
    {11, Kind::ties, 0.96265559163152714, 0.80432736599654664},
    {12, Kind::irwin, 0.942565263690745, 0.53200265779429934},
    {12, Kind::skew, 0.8508404923565156, 0.037601349114038903},
    {12, Kind::unif, 0.96802391837616797, 0.8890389753393606},
    {12, Kind::ties, 0.94377887552405226, 0.54851777163188542},
    {13, Kind::irwin, 0.9514306617808912, 0.62011908272392502},
    {13, Kind::skew, 0.82656243840725807, 0.014347691352584405},
    {13, Kind::unif, 0.96248907350915092, 0.79158010665178136},
    {13, Kind::ties, 0.95137616665304059, 0.61928245492371858},
    {20, Kind::irwin, 0.97292783842040098, 0.81510465773330543},
    {20, Kind::skew, 0.83360727672667245, 0.002866679273497607},
    {20, Kind::unif, 0.96044976415783923, 0.5528734921952082},
    {20, Kind::ties, 0.97121113836803263, 0.78022638608252615},
    {37, Kind::irwin, 0.98078444051972613, 0.75842651444564113},
    {37, Kind::skew, 0.8323629550041769, 6.2614243234480931e-05},
    {37, Kind::unif, 0.95433983796833355, 0.13316096557078624},
    {37, Kind::ties, 0.97588713239179259, 0.58929824406031206},
    {50, Kind::irwin, 0.97585213828322015, 0.39308069352724362},
    {50, Kind::skew, 0.82805868316861153, 4.1448426271672944e-06},
    {50, Kind::unif, 0.95264280943833579, 0.04384839495108088},
    {50, Kind::ties, 0.9705463870890243, 0.24356419663782319},
    {100, Kind::irwin, 0.98386314929800545, 0.26222343435419915},
    {100, Kind::skew, 0.8274988304255434, 1.9020697570522844e-09},
    {100, Kind::unif, 0.95395569927377077, 0.0015259283594978197},
    {100, Kind::ties, 0.97856258672388785, 0.10265010289631396},
    {333, Kind::irwin, 0.98181278367294567, 0.00032009624406084057},
    {333, Kind::skew, 0.82487591196831245, 1.0045746226096861e-18},
    {333, Kind::unif, 0.95442469139304631, 1.1946632755949039e-08},
    {333, Kind::ties, 0.97866691424078689, 7.5215521665508524e-05},
    {1000, Kind::irwin, 0.99168450101652494, 2.0314811197860951e-05},
    {1000, Kind::skew, 0.82403300765633491, 9.9264095942599819e-32},
    {1000, Kind::unif, 0.95476878489209038, 5.2896583179213152e-17},
    {1000, Kind::ties, 0.98820959013614329, 3.372783570913087e-07},
    {2500, Kind::irwin, 0.99677369042060293, 3.7368190644244462e-05},
    {2500, Kind::skew, 0.8240466898507085, 3.7082679961990088e-46},
    {2500, Kind::unif, 0.95486154915116206, 3.8351021117066941e-27},
    {2500, Kind::ties, 0.99314993252350048, 1.9152334606884437e-09},
    {4999, Kind::irwin, 0.99682755231662934, 8.2994659883895011e-09},
    {4999, Kind::skew, 0.82415458143162401, 3.536183817438371e-59},
    {4999, Kind::unif, 0.95491820153930185, 9.5637030563230264e-37},
    {4999, Kind::ties, 0.99319393570885839, 1.028828430268974e-14},
    {5000, Kind::irwin, 0.99681968721679992, 7.9684413619350365e-09},
    {5000, Kind::skew, 0.8240938036679778, 3.4524981674133733e-59},
    {5000, Kind::unif, 0.95489891716938724, 9.3634584236173364e-37},
    {5000, Kind::ties, 0.9931870473846186, 1.0037872742657078e-14},
};

// W must match R to 1e-12 for every case. The p check then takes one of three branches: the loose
// n = 3 bound, the floor, or a relative match that is tightened above 1e-9.
TEST(SWASR94, AgreesWithR) {
  for (const RCase& c : kR) {
    SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", kind " << static_cast<int>(c.kind));
    const Full r = RunFull(Sample(c.n, c.kind));
    ASSERT_EQ(r.ifault, 0);
    // Beyond matching R, W must stay within (0, 1] in every case.
    EXPECT_NEAR(r.w, c.w, 1e-12);
    EXPECT_GT(r.w, 0.0);
    EXPECT_LE(r.w, 1.0);
    if (c.n == 3) {
      // 6/pi and pi/3 are used with 7 digits.
      EXPECT_NEAR(r.pw, c.p, 2e-5);
    } else if (r.pw == kSwSmall) {
      // Small samples far in the tail: the algorithm floors p (R's floor is lower).
      EXPECT_LE(c.n, 11);
      EXPECT_LT(c.p, 1e-5);
    } else {
      // Below 1e-9 the normal tail of the numerical library (Hart 5666) itself is off by up
      // to 9e-9 relative (z = 6.5 to 9 against erfc); above, 1e-9.
      EXPECT_NEAR(r.pw / c.p, 1.0, c.p >= 1e-9 ? 1e-9 : 1e-8);
    }
  }
}

// Runs every n from 3 to 5000. The half-vector's squares, doubled, must sum to 1, which is the
// full vector's norm with mirrored signs. The coefficients must also fall strictly and stay
// positive up to the last.
TEST(SWASR94, CoefficientsAreNormalisedAndDecreasing) {
  for (int n = 3; n <= 5000; ++n) {
    std::vector<double> a(static_cast<std::size_t>(n / 2));
    bool init = false;
    double w = 0, pw = 0;
    int ifault = -1;
    // Coefficient mode gets an empty sample and a vector sized exactly n / 2, so it computes from
    // n alone and sets init.
    SWASR94(init, n, n, n / 2, w, pw, ifault, kSwCoefficients, {}, a, nullptr);
    ASSERT_EQ(ifault, 0);
    ASSERT_TRUE(init);
    double s = 0;
    for (double v : a) s += v * v;
    // n = 3 uses a(1) = 0.707106781, which leaves 5.3e-10.
    ASSERT_NEAR(2 * s, 1.0, n == 3 ? 6e-10 : 1e-12) << "n = " << n;
    // Strictly decreasing from a[0], the largest coefficient, down to the smallest.
    for (std::size_t i = 1; i < a.size(); ++i) ASSERT_GT(a[i - 1], a[i]) << "n = " << n;
    ASSERT_GT(a.back(), 0.0) << "n = " << n;
  }
}

// Significance mode gets only n and a W taken from a full run. It must leave W and init unchanged
// and return the same p to 1e-10.
TEST(SWASR94, SignificanceModeMatchesFullTest) {
  for (int n : {3, 4, 8, 11, 12, 40, 900}) {
    const Full f = RunFull(Sample(n, Kind::irwin));
    bool init = false;
    double w = f.w, pw = -1;
    int ifault = -1;
    // Both the sample and the coefficient vector are empty, since this mode reads neither.
    SWASR94(init, n, n, n / 2, w, pw, ifault, kSwSignificance, {}, {}, nullptr);
    EXPECT_EQ(ifault, 0);
    EXPECT_FALSE(init);
    EXPECT_EQ(w, f.w);
    EXPECT_NEAR(pw / f.pw, 1.0, 1e-10) << "n = " << n;  // w1 taken as 1 - W
  }
}

TEST(SWASR94, SmallSampleFloorAndExactBoundaries) {
  struct Case {
    int n;
    double w;
    double pw;  // expected, exactly
  };
  // n <= 11: ln(1 - W) >= -2.273 + 0.459 n gives the floor 1e-19 (only n = 4 can reach it,
  // below W = 0.3541); W = 1 gives 1.
  const Case cases[] = {{4, 0.30, kSwSmall}, {4, 0.354, kSwSmall}, {7, 1.0, 1.0},
                        {12, 1.0, 1.0},      {5000, 1.0, 1.0}};
  for (const Case& c : cases) {
    bool init = false;
    double w = c.w, pw = 0;
    int ifault = -1;
    // Only n and W reach the call, so the expected p depends on nothing else.
    SWASR94(init, c.n, c.n, c.n / 2, w, pw, ifault, kSwSignificance, {}, {}, nullptr);
    EXPECT_EQ(ifault, 0);
    EXPECT_EQ(pw, c.pw) << "n = " << c.n << ", W = " << c.w;
  }
  // Just below the cut-off the log branch runs: tiny, but not the floor.
  bool init = false;
  // The cut-off W here is about 0.354029, and adding 1e-6 makes 1 - W slightly smaller. That puts
  // ln(1 - W) just below the line, so the log branch runs instead of the floor.
  double w = 1.0 - std::exp(-2.273 + 0.459 * 4) + 1e-6, pw = 0;
  int ifault = 0;
  SWASR94(init, 4, 4, 2, w, pw, ifault, kSwSignificance, {}, {}, nullptr);
  EXPECT_NE(pw, kSwSmall);
  // A value below 1e-19 that is still not kSwSmall shows that the floor does not bound the log
  // branch from below.
  EXPECT_LT(pw, 1e-19);
}

TEST(SWASR94, FaultsLeaveOneInModesOneAndTwo) {
  struct Case {
    const char* what;
    int mode, n, n1, n2;
    std::vector<double> x;
    int ifault;
  };
  // Squares from 0 to 361 form a sample that is ascending and distinct, so those cases fail only
  // on their counts.
  const std::vector<double> sorted20 = [] {
    std::vector<double> v;
    for (int i = 0; i < 20; ++i) v.push_back(i * i);
    return v;
  }();
  // Each case breaks one rule. n1 = 2 is below 3. n2 = 4 is below 10 / 2. n1 = 11 is above n = 10.
  // n1 = 3 of 20 leaves 85% censored. Five equal values have no spread. 4 then 3 breaks the order.
  const Case cases[] = {
      {"n1 < 3", kSwFull, 2, 2, 1, {1, 2}, 1},
      {"n1 < 3, coefficients", kSwCoefficients, 2, 2, 1, {}, 1},
      {"n2 below n div 2", kSwFull, 10, 10, 4, sorted20, 3},
      {"n2 below n div 2, coefficients", kSwCoefficients, 10, 10, 4, {}, 3},
      {"n1 above n", kSwFull, 10, 11, 5, sorted20, 4},
      {"over 80% censored", kSwFull, 20, 3, 10, sorted20, 5},
      {"all equal", kSwFull, 5, 5, 2, {3, 3, 3, 3, 3}, 6},
      {"not sorted", kSwFull, 5, 5, 2, {1, 2, 4, 3, 5}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool init = false;
    // W and p start at 0.5, so seeing 1.0 afterwards proves the fault path wrote both.
    double w = 0.5, pw = 0.5;
    int ifault = 0;
    // The coefficient vector gets n slots, more than any mode needs, so buffer size plays no part
    // in which fault is reported.
    std::vector<double> a(static_cast<std::size_t>(c.n));
    SWASR94(init, c.n, c.n1, c.n2, w, pw, ifault, c.mode, c.x, a, nullptr);
    EXPECT_EQ(ifault, c.ifault);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(pw, 1.0);
  }
  // Mode 3 keeps the typed W.
  bool init = false;
  double w = 0.9, pw = 0.5;
  int ifault = 0;
  // In significance mode the typed W survives the fault, but p is still set to 1.
  SWASR94(init, 2, 2, 1, w, pw, ifault, kSwSignificance, {}, {}, nullptr);
  EXPECT_EQ(ifault, 1);
  EXPECT_EQ(w, 0.9);
  EXPECT_EQ(pw, 1.0);
}

// n = 5001 is just past the size that triggers the notice. Each mode must show it once through the
// given prompter and still finish with fault 0 and usable results.
TEST(SWASR94, LargeSampleNoticeOncePerCallAndWorkGoesOn) {
  const std::vector<double> x = [] {
    auto v = Sample(5001, Kind::irwin);
    std::sort(v.begin(), v.end());
    return v;
  }();
  for (int mode : {1, 2, 3}) {
    testing::ScriptedPrompter prompter;
    prompter.ExpectMessage(kSwLargeNMessage);
    bool init = false;
    // In significance mode W = 0.99 is the typed statistic; the other modes compute W themselves.
    double w = 0.99, pw = 0;
    int ifault = -1;
    // 2501 slots, that is n / 2 + 1 for n = 5001.
    std::vector<double> a(2501);
    SWASR94(init, 5001, 5001, 2500, w, pw, ifault, mode, x, a, &prompter);
    prompter.VerifyDone();
    EXPECT_EQ(ifault, 0) << "mode " << mode;
    if (mode != kSwSignificance) {
      EXPECT_GT(a[0], 0.0) << "mode " << mode;
    }
    if (mode != kSwCoefficients) {
      EXPECT_LT(pw, 1.0) << "mode " << mode;
    }
  }
  // Faulty call: the notice comes before the fault stops the work.
  testing::ScriptedPrompter prompter;
  prompter.ExpectMessage(kSwLargeNMessage);
  bool init = false;
  double w = 0, pw = 0;
  int ifault = 0;
  std::vector<double> a(2501);
  // n1 = 5002 exceeds n, which gives fault 4. The prompter still expects the notice, so the notice
  // is shown before the count check stops the work.
  SWASR94(init, 5001, 5002, 2500, w, pw, ifault, kSwFull, x, a, &prompter);
  prompter.VerifyDone();
  EXPECT_EQ(ifault, 4);
}

TEST(SWASR94, ReusesCoefficientsWhenInitIsSet) {
  std::vector<double> x = Sample(30, Kind::skew);
  std::sort(x.begin(), x.end());
  // With init true, this all-zero vector is taken as the coefficients and must not be recomputed.
  // a[0] staying 0 shows that, and a W different from a fresh run shows the stale values were
  // used.
  std::vector<double> a(15, 0.0);
  bool init = true;  // stale zeros are taken as they are
  double w = 0, pw = 0;
  int ifault = 0;
  SWASR94(init, 30, 30, 15, w, pw, ifault, kSwFull, x, a, nullptr);
  EXPECT_EQ(a[0], 0.0);
  const Full fresh = RunFull(Sample(30, Kind::skew));
  EXPECT_NE(w, fresh.w);
}

}  // namespace
}  // namespace tolmex::normality
