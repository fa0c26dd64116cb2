#pragma once
// The pseudo-random numbers the plans draw. Production code passes the program's generator
// (ShellPlanRandom); tests pass a generator that returns 0 to see the systematic plans.
#include <cstdint>
#include <optional>

#include "shell/random.h"

namespace tolmex::plans {

class PlanRandom {
 public:
  virtual ~PlanRandom() = default;
  // Uniform integer in 0 .. m-1 (0 when m <= 0).
  virtual std::int32_t Next(std::int32_t m) = 0;
  // Uniform real in [0, 1).
  virtual double NextDouble() = 0;
  // Seeds from the clock (the lattice window does so each time it becomes active).
  virtual void Randomize() = 0;
  // The seed that repeats the draws to come, when the generator knows one.
  virtual std::optional<std::uint64_t> UnusedSeed() const { return std::nullopt; }
};

class ShellPlanRandom : public PlanRandom {
 public:
  explicit ShellPlanRandom(shell::Random& r) : r_(r) {}
  std::int32_t Next(std::int32_t m) override { return r_.Next(m); }
  double NextDouble() override { return r_.NextDouble(); }
  void Randomize() override { r_.Randomize(); }
  std::optional<std::uint64_t> UnusedSeed() const override { return r_.UnusedSeed(); }

 private:
  shell::Random& r_;
};

// Fisher-Yates over positions first .. first+count-1 of `items`: position i is swapped with
// i + Random(count - i), so every order has the same chance (a generator that always returns 0
// leaves the order unchanged).
template <typename T>
void ShuffleRange(T* items, std::int64_t count, PlanRandom& random) {
  for (std::int64_t i = 0; i + 1 < count; ++i) {
    const std::int64_t j = i + random.Next(static_cast<std::int32_t>(count - i));
    if (j != i) {
      T tmp = items[i];
      items[i] = items[j];
      items[j] = tmp;
    }
  }
}

}  // namespace tolmex::plans
