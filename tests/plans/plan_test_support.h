#pragma once
// Helpers shared by the plan tests: generators and a brute-force concurrence count.
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "plans/lattice_plan.h"
#include "plans/plan_random.h"
#include "shell/random.h"

namespace tolmex::plans::testing {

// Leaves every order unchanged: integers 0, reals a constant.
class IdentityRandom : public PlanRandom {
 public:
  std::int32_t Next(std::int32_t) override { return 0; }
  double NextDouble() override { return 0.5; }
  void Randomize() override { ++randomized; }
  int randomized = 0;
};

// The program's generator with a fixed seed.
class SeededRandom : public PlanRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : r_(seed) {}
  std::int32_t Next(std::int32_t m) override { return r_.Next(m); }
  double NextDouble() override { return r_.NextDouble(); }
  void Randomize() override {}

 private:
  shell::Random r_;
};

// Largest number of blocks any pair of treatments shares, counted pair by pair.
inline int MaxConcurrence(const std::vector<std::vector<int>>& blocks) {
  std::map<std::pair<int, int>, int> count;
  int most = 0;
  for (const auto& b : blocks)
    for (std::size_t i = 0; i < b.size(); ++i)
      for (std::size_t j = i + 1; j < b.size(); ++j) {
        const auto key = std::minmax(b[i], b[j]);
        most = std::max(most, ++count[{key.first, key.second}]);
      }
  return most;
}

// Blocks of a systematic lattice plan, in table order.
inline std::vector<std::vector<int>> BlocksOf(const LatticePlan& plan) {
  std::vector<std::vector<int>> blocks;
  for (std::size_t row = 0; row < plan.treatment.size(); ++row) {
    if (row % static_cast<std::size_t>(plan.k) == 0) blocks.emplace_back();
    blocks.back().push_back(plan.treatment[row]);
  }
  return blocks;
}

}  // namespace tolmex::plans::testing
