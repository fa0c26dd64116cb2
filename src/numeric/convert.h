#pragma once
// The numerical library's own checked conversions from double to int (it uses nothing else
// of the project). A plain cast of a NaN, an infinity or an out-of-range double is undefined
// behaviour.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tolmex::numeric {

// Rounded to the nearest integer, halves to the even neighbour; nullopt when NaN, infinite
// or out of the int32 range.
inline std::optional<std::int32_t> TryRoundToInt(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const double r = std::nearbyint(x);  // default mode: to nearest, ties even
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Truncated toward zero; NaN gives 0, values beyond the range clamp to INT32_MIN / INT32_MAX.
inline std::int32_t TruncToInt(double x) {
  if (std::isnan(x)) return 0;
  const double t = std::trunc(x);
  if (t < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  if (t >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(t);
}

}  // namespace tolmex::numeric
