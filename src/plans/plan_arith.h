#pragma once
// Integer arithmetic of the lattice constructions, in 64 bits.
#include <cstdint>

namespace tolmex::plans {

// True when no i from 2 to n div 2 divides n (so 1, 2 and 3 count as prime).
bool EhPrimo(std::int64_t n);

// n = p^e with p prime: a prime n gives p = n, e = 1. Otherwise p is the smallest divisor of
// n from 2 on and e the number of times it divides n; false when another prime divides n.
bool PotenciaDePrimo(std::int64_t n, std::int64_t& p, int& e);

// a^n mod m by repeated multiplication; a mod m when n <= 1.
std::int64_t PotenciaMod(std::int64_t a, std::int64_t n, std::int64_t m);

// The smallest i from 2 to p - 1 with i^(n-1) mod p = 1 and i^j mod p != 1 for j = 1 to n - 2;
// 1 when there is none (so 1 for p = 2).
std::int64_t RaizPrimitiva(std::int64_t p, std::int64_t n);

}  // namespace tolmex::plans
