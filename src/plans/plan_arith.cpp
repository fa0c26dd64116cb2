#include "plans/plan_arith.h"

namespace tolmex::plans {

namespace {
std::int64_t MulMod(std::int64_t a, std::int64_t b, std::int64_t m) {
  return static_cast<std::int64_t>((static_cast<__int128>(a) * b) % m);
}
}  // namespace

bool EhPrimo(std::int64_t n) {
  // A divisor up to n div 2 exists exactly when one up to sqrt(n) does.
  for (std::int64_t i = 2; i <= n / 2 && i <= n / i; ++i)
    if (n % i == 0) return false;
  return true;
}

bool PotenciaDePrimo(std::int64_t n, std::int64_t& p, int& e) {
  if (EhPrimo(n)) {
    p = n;
    e = 1;
    return true;
  }
  p = 2;
  while (n % p != 0) ++p;
  e = 0;
  while (n % p == 0) {
    n /= p;
    ++e;
  }
  return n == 1;
}

std::int64_t PotenciaMod(std::int64_t a, std::int64_t n, std::int64_t m) {
  if (m == 0) return 0;
  std::int64_t r = a % m;
  if (r < 0) r += m;
  const std::int64_t base = r;
  for (std::int64_t i = 2; i <= n; ++i) r = MulMod(r, base, m);
  return r;
}

std::int64_t RaizPrimitiva(std::int64_t p, std::int64_t n) {
  for (std::int64_t i = 2; i <= p - 1; ++i) {
    if (PotenciaMod(i, n - 1, p) != 1) continue;
    // i^j for j = 1 .. n-2, by successive products (the same values PotenciaMod gives).
    bool root = true;
    std::int64_t pw = 1;
    for (std::int64_t j = 1; j <= n - 2; ++j) {
      pw = MulMod(pw, i % p, p);
      if (pw == 1) {
        root = false;
        break;
      }
    }
    if (root) return i;
  }
  return 1;
}

}  // namespace tolmex::plans
