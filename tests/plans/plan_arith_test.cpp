// Arithmetic of the lattice constructions.
#include <gtest/gtest.h>

#include "plans/plan_arith.h"

namespace tolmex::plans {
namespace {

// The {1, true} row shows that EhPrimo reports 1 as prime. The cases run past 32 bits. The last
// input is built as a product of two factors, so it must come out composite.
TEST(PlanArith, EhPrimoCountsOneTwoThreeAsPrime) {
  struct Case {
    // Signed 64-bit, so inputs above INT32_MAX can be tested.
    std::int64_t n;
    bool prime;
  };
  for (const Case& c : std::initializer_list<Case>{{1, true},     {2, true},    {3, true},
                                                   {4, false},    {6, false},   {9, false},
                                                   {11, true},    {25, false},  {31, true},
                                                   {49, false},   {97, true},   {1000, false},
                                                   {997, true},   {999983, true},
                                                   {1000000007, true},
                                                   {999999999989LL, true},
                                                   {999983LL * 999979LL, false}})
    EXPECT_EQ(EhPrimo(c.n), c.prime) << c.n;
}

// PotenciaDePrimo tells whether n is e-th power of a prime p. The false rows still expect p and e
// to be filled in. For example, 12 = 2^2 * 3 leaves p=2, e=2, and 45 = 3^2 * 5 leaves p=3, e=2. So
// the outputs hold the smallest prime factor and its exponent even when the answer is no.
TEST(PlanArith, PotenciaDePrimo) {
  struct Case {
    std::int64_t n;
    bool power;
    std::int64_t p;
    int e;
  };
  for (const Case& c : std::initializer_list<Case>{{7, true, 7, 1},
                                                   {4, true, 2, 2},
                                                   {8, true, 2, 3},
                                                   {9, true, 3, 2},
                                                   {27, true, 3, 3},
                                                   {1024, true, 2, 10},
                                                   {6, false, 2, 1},
                                                   {12, false, 2, 2},
                                                   {10, false, 2, 1},
                                                   {45, false, 3, 2}}) {
    // Starting from -1, a call that left p or e untouched would fail the two checks below.
    std::int64_t p = -1;
    int e = -1;
    EXPECT_EQ(PotenciaDePrimo(c.n, p, e), c.power) << c.n;
    EXPECT_EQ(p, c.p) << c.n;
    EXPECT_EQ(e, c.e) << c.n;
  }
}

// The modulus above 2^60 makes a product of two residues far larger than int64, so PotenciaMod
// must reduce without overflowing. The n=0 row expects 7 mod 5 = 2, where Python's pow would give
// 1.
TEST(PlanArith, PotenciaModIn64Bits) {
  struct Case {
    // Each case is a base, an exponent, a modulus and the expected residue.
    std::int64_t a, n, m, want;
  };
  // Expected values from Python's pow(a, n, m).
  for (const Case& c : std::initializer_list<Case>{{2, 10, 1000, 24},
                                                   {7, 0, 5, 2},  // n <= 1: a mod m
                                                   {7, 1, 5, 2},
                                                   {3, 4, 5, 1},
                                                   {2, 62, 1000000007, 145586002},
                                                   {3, 1000, 2305843009213693951LL,
                                                    1236409068333599307LL},
                                                   {123456789, 987654, 998244353, 985191834}})
    EXPECT_EQ(PotenciaMod(c.a, c.n, c.m), c.want) << c.a << "^" << c.n << " mod " << c.m;
}

// RaizPrimitiva gets p as both arguments and must return the smallest generator of the nonzero
// residues mod p. For 7, the powers of 2 cycle through 2, 4, 1, which is only three residues. The
// powers of 3 run 3, 2, 6, 4, 5, 1, covering all six, so 3 is expected.
TEST(PlanArith, RaizPrimitivaIsTheSmallestPrimitiveRoot) {
  // Smallest primitive roots of primes (published tables); 2 has none below it.
  struct Case {
    std::int64_t p, g;
  };
  // p=2 expects 1, the only nonzero residue.
  for (const Case& c : std::initializer_list<Case>{{2, 1}, {3, 2}, {5, 2}, {7, 3}, {11, 2},
                                                   {13, 2}, {23, 5}, {31, 3}, {41, 6}, {71, 7},
                                                   {191, 19}, {409, 21}, {997, 7}})
    EXPECT_EQ(RaizPrimitiva(c.p, c.p), c.g) << c.p;
}

}  // namespace
}  // namespace tolmex::plans
