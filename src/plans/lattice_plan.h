#pragma once
// Lattice plans: resolvable incomplete-block plans of v = k*s treatments in s blocks of k
// plots per replicate. Square lattices (k = s) take replicate 1 from the rows and replicate 2
// from the columns of the k x k arrangement of the treatments, and every further replicate
// from a Latin square over GF(k) (k prime), GF(4) (k = 4) or cyclic arithmetic; rectangular
// lattices (k < s) shift the columns of the s x k arrangement. Plain values in and out.
#include <cstdint>
#include <string>
#include <vector>

#include "plans/plan_random.h"

namespace tolmex::data {
class DataTable;
}

namespace tolmex::plans {

// PrimePower: some pair of treatments shares two blocks (the plan is optimal with its first
// `optimal` replicates only); Repeated: a replicate has the blocks of an earlier one.
enum class LatticeNotice { PrimePower, Composite, SixBySix, TenByTen, Repeated };

struct LatticePlan;
// The notice's text, one paragraph (the message box wraps it), with the numbers of `plan`.
std::string NoticeText(LatticeNotice notice, const LatticePlan& plan);

// The systematic plan, rows ordered by replicate, block, plot position: the treatment of each
// row (replicate and block follow from the position: row = ((r-1)*s + b-1)*k + position-1).
struct LatticePlan {
  std::int32_t k = 0, s = 0, nr = 0;
  std::vector<std::int32_t> treatment;
  // Notices raised while building, in order.
  std::vector<LatticeNotice> notices;
  // Replicates from the first in which no pair of treatments shares two blocks.
  std::int32_t optimal = 0;
  // The first replicate with the blocks of an earlier one (0 when none), and that earlier one.
  std::int32_t repeats = 0, repeated = 0;
  std::int32_t Replicate(std::int64_t row) const { return static_cast<std::int32_t>(row / (std::int64_t(k) * s)) + 1; }
  std::int32_t Block(std::int64_t row) const { return static_cast<std::int32_t>((row / k) % s) + 1; }
};

// k = s and (k < 8 or k prime), or k < s. k > s builds no rows.
LatticePlan GeraLatice(std::int32_t k, std::int32_t s, std::int32_t nr);
// k = s >= 8, not prime: L_r(i, j) = (j - 1 - (i - 1)(r - 2)) mod k.
LatticePlan GeraLaticeCiclico(std::int32_t k, std::int32_t nr);
// The construction the lattice dialog chooses for (k, s), with the notices its built plan
// calls for: those raised while building (k = 6), the prime-power notice when a pair of
// treatments shares more than one block (with the replicates before that happens), the 10x10
// notice (cyclic k = 10 whose pairs meet twice), and the repeated-arrangement notice when a
// replicate has the blocks of an earlier one.
LatticePlan ConstroiLatice(std::int32_t k, std::int32_t s, std::int32_t nr);

// True when some pair of treatments shares two or more blocks of the plan.
bool PairsMeetTwice(const LatticePlan& plan);
// The number of replicates, from the first, in which no pair shares two blocks.
std::int32_t OptimalReplicates(const LatticePlan& plan);

// A random permutation of 1..v: v pairs (uniform key, label) sorted by key; entry t-1 is the
// label of the t-th pair. Equal keys keep their order.
std::vector<std::int32_t> PermutacaoTratamentos(std::int32_t v, PlanRandom& random);

// The random order of the rows after the label permutation: the plots within every block,
// then the blocks within every replicate (Fisher-Yates). Entry q is the row at position q.
std::vector<std::int32_t> OrdemLatice(std::int32_t k, std::int32_t s, std::int32_t nr,
                                      PlanRandom& random);

// The field book of a lattice table ("Parcelas", "Repetições", "Blocos", "Tratamentos").
std::string TextoRelatorioLatice(const data::DataTable& table, const std::string& fileName);

}  // namespace tolmex::plans
