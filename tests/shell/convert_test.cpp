/*
 * Checks the shell's conversions from double to 32-bit integer. The Try forms give no value for
 * NaN, infinities and anything outside the int32 range, while the plain forms clamp the value and
 * send NaN to 0. Truncation drops the fraction toward zero, and rounding sends halves to the even
 * neighbour. The numeric library's own copies must match on the same inputs.
 */
#include "shell/convert.h"
#include "numeric/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tolmex::shell;

TEST(Convert, RejectsValuesWithoutAnInteger) {
  const double inf = std::numeric_limits<double>::infinity();
  // 2147483648.0 and -2147483649.0 are each one past an end of int32, so the range check must be
  // exact at both ends.
  for (double x : {std::nan(""), inf, -inf, 2147483648.0, -2147483649.0, 1e300}) {
    EXPECT_FALSE(TryTruncToInt(x).has_value()) << x;
    EXPECT_FALSE(TryRoundToInt(x).has_value()) << x;
  }
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(inf), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<std::int32_t>::min());
  // 9.3e18 is above the int64 maximum of about 9.22e18, so the 64-bit form refuses it too.
  EXPECT_FALSE(TryTruncToInt64(9.3e18).has_value());
}

TEST(Convert, TruncatesAndRoundsHalvesToEven) {
  struct Case { double x; int trunc, round; };
  // -0.7 truncates to 0 but rounds to -1, and 2147483647.4 rounds down and stays in range, so
  // neither form overflows at the upper end.
  for (auto c : {Case{2.5, 2, 2}, Case{3.5, 3, 4}, Case{-2.5, -2, -2}, Case{-0.7, 0, -1},
                 Case{2147483647.4, 2147483647, 2147483647}, Case{-2147483648.0, -2147483648, -2147483648},
                 Case{0.5, 0, 0}, Case{1.5, 1, 2}}) {
    EXPECT_EQ(TryTruncToInt(c.x).value(), c.trunc) << c.x;
    EXPECT_EQ(TryRoundToInt(c.x).value(), c.round) << c.x;
  }
}

// The numerical library keeps its own copies of the two conversions it needs (it includes
// nothing else of the project); they must give the same answers.
TEST(Convert, NumericLibraryCopiesAgree) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {0.0, 2.5, 3.5, -2.5, -0.7, 0.5, 1.5, 2147483647.4, 2147483647.6, -2147483648.0,
                   -2147483648.6, 2147483648.0, -2147483649.0, 1e300, -1e300, inf, -inf,
                   std::nan("")}) {
    EXPECT_EQ(tolmex::numeric::TryRoundToInt(x), TryRoundToInt(x)) << x;
    EXPECT_EQ(tolmex::numeric::TruncToInt(x), TruncToInt(x)) << x;
  }
}
