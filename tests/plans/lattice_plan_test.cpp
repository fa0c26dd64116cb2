// Lattice constructions: the systematic replicates, the notices, the orthogonality check and
// the randomization.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>

#include "plan_test_support.h"
#include "plans/lattice_plan.h"

namespace tolmex::plans {
namespace {

using testing::BlocksOf;
using testing::IdentityRandom;
using testing::MaxConcurrence;
using testing::SeededRandom;

// "(1 2 3) (4 5 6) (7 8 9)" for the blocks of replicate r.
std::string Replicate(const LatticePlan& plan, int r) {
  // BlocksOf lists the blocks of replicate 1 first. Replicate r (from 1) therefore uses entries
  // (r-1)*s to r*s-1; with s = 3, replicate 2 reads blocks 3, 4 and 5.
  std::ostringstream os;
  const auto blocks = BlocksOf(plan);
  for (int b = 0; b < plan.s; ++b) {
    if (b) os << ' ';
    os << '(';
    const auto& blk = blocks[static_cast<std::size_t>((r - 1) * plan.s + b)];
    for (std::size_t i = 0; i < blk.size(); ++i) os << (i ? " " : "") << blk[i];
    os << ')';
  }
  return os.str();
}

// k is the block size, s the number of blocks per replicate and nr the number of replicates.
// Replicate 1 lists treatments in row order, replicate 2 by column, and the later ones follow
// shifted diagonals.
TEST(LatticePlan, SystematicReplicates) {
  struct Case {
    int k, s, nr, r;
    std::string blocks;  // whole replicate, or its first block when it starts with "1:"
  };
  const std::vector<Case> cases = {
      {3, 3, 4, 1, "(1 2 3) (4 5 6) (7 8 9)"},
      {3, 3, 4, 2, "(1 4 7) (2 5 8) (3 6 9)"},
      {3, 3, 4, 3, "(1 6 8) (2 4 9) (3 5 7)"},
      {3, 3, 4, 4, "(1 5 9) (2 6 7) (3 4 8)"},
      {3, 3, 5, 5, "(1 6 8) (2 4 9) (3 5 7)"},  // replicate 5 repeats replicate 3
      {4, 4, 5, 3, "(1 6 11 16) (2 5 12 15) (3 8 9 14) (4 7 10 13)"},
      {4, 4, 5, 4, "(1 7 12 14) (2 8 11 13) (3 5 10 16) (4 6 9 15)"},
      {4, 4, 5, 5, "(1 8 10 15) (2 7 9 16) (3 6 12 13) (4 5 11 14)"},
      {8, 8, 4, 3, "1:(1 10 19 28 37 46 55 64)"},
      {8, 8, 4, 4, "1:(1 11 21 31 33 43 53 63)"},
      {2, 3, 3, 1, "(1 4) (2 5) (3 6)"},
      {2, 3, 3, 2, "(1 5) (2 6) (3 4)"},
      {2, 3, 3, 3, "(1 6) (2 4) (3 5)"},
  };
  for (const Case& c : cases) {
    const LatticePlan plan = ConstroiLatice(c.k, c.s, c.nr);
    ASSERT_EQ(plan.treatment.size(), static_cast<std::size_t>(c.k * c.s * c.nr));
    std::string got = Replicate(plan, c.r);
    std::string want = c.blocks;
    // For the 8 x 8 cases only the first block is compared: the "1:" prefix is dropped and got is
    // cut after its first ')'.
    if (want.rfind("1:", 0) == 0) {
      want = want.substr(2);
      got = got.substr(0, got.find(')') + 1);
    }
    EXPECT_EQ(got, want) << "k=" << c.k << " s=" << c.s << " nr=" << c.nr << " replicate " << c.r;
  }
}

// For k from 2 to 14 and s in {k, k+1, 2k+1}, with nr = k + 3, each replicate of k*s rows must
// hold treatments 1..k*s exactly once. Entry 0 of seen stays unused.
TEST(LatticePlan, EveryReplicateHoldsEveryTreatmentOnceWithReplicateAndBlockColumns) {
  for (int k = 2; k <= 14; ++k)
    for (int s : {k, k + 1, 2 * k + 1}) {
      const int nr = k + 3;
      const LatticePlan plan = ConstroiLatice(k, s, nr);
      ASSERT_EQ(plan.treatment.size(), static_cast<std::size_t>(k * s * nr)) << k << "x" << s;
      for (int r = 0; r < nr; ++r) {
        std::vector<int> seen(static_cast<std::size_t>(k * s) + 1, 0);
        for (int q = 0; q < k * s; ++q) {
          const std::size_t row = static_cast<std::size_t>(r * k * s + q);
          ++seen[static_cast<std::size_t>(plan.treatment[row])];
          EXPECT_EQ(plan.Replicate(static_cast<std::int64_t>(row)), r + 1);
          // Block numbers restart in each replicate, from 1 to s, at q/k + 1 for the q-th row of
          // the replicate.
          EXPECT_EQ(plan.Block(static_cast<std::int64_t>(row)), q / k + 1);
        }
        EXPECT_TRUE(std::all_of(seen.begin() + 1, seen.end(), [](int n) { return n == 1; }))
            << "k=" << k << " s=" << s << " replicate " << r + 1;
      }
    }
}

TEST(LatticePlan, PrimeAndFourAreBalancedOverKPlusOneReplicates) {
  for (int k : {2, 3, 4, 5, 7, 11, 13}) {
    const LatticePlan plan = ConstroiLatice(k, k, k + 1);
    const auto blocks = BlocksOf(plan);
    std::map<std::pair<int, int>, int> meet;
    for (const auto& b : blocks)
      for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t j = i + 1; j < b.size(); ++j) ++meet[std::minmax(b[i], b[j])];
    // With k + 1 replicates, every one of the k²(k²-1)/2 treatment pairs must meet exactly once.
    // For k = 3 that is 36 pairs, the same as 12 blocks of 3 pairs each.
    EXPECT_EQ(meet.size(), static_cast<std::size_t>(k * k * (k * k - 1) / 2)) << k;
    for (const auto& [pair, n] : meet) EXPECT_EQ(n, 1) << "k=" << k;
    EXPECT_TRUE(plan.notices.empty()) << k;
  }
}

TEST(LatticePlan, PairsMeetTwiceAgreesWithAPairByPairCount) {
  // Both strategies of the check: few replicates (block pairs) and many (treatment marks).
  for (int k = 2; k <= 10; ++k)
    for (int s : {k, k + 1, k + 3})
      for (int nr = 2; nr <= 2 * k + 5; ++nr) {
        const LatticePlan plan = ConstroiLatice(k, s, nr);
        EXPECT_EQ(PairsMeetTwice(plan), MaxConcurrence(BlocksOf(plan)) > 1)
            << "k=" << k << " s=" << s << " nr=" << nr;
      }
}

// The notices follow the built plan: how many replicates come before a pair of treatments
// meets twice, and whether a replicate repeats the blocks of an earlier one.
TEST(LatticePlan, Notices) {
  using N = LatticeNotice;
  // optimal is the number of leading replicates in which no pair meets twice. repeats is the
  // replicate that copies the blocks of replicate repeated, with both 0 when none does.
  struct Case {
    int k, s, nr;
    std::vector<N> want;
    int optimal, repeats, repeated;
  };
  const std::vector<Case> cases = {
      {3, 3, 4, {}, 4, 0, 0},
      {4, 4, 5, {}, 5, 0, 0},
      {6, 6, 3, {}, 3, 0, 0},
      {9, 9, 4, {}, 4, 0, 0},
      {2, 3, 3, {}, 3, 0, 0},
      {3, 3, 5, {N::PrimePower, N::Repeated}, 4, 5, 3},  // replicate 5 repeats replicate 3
      {8, 8, 4, {N::PrimePower}, 3, 0, 0},  // replicate 4 meets replicate 2 twice
      {12, 12, 4, {N::PrimePower}, 3, 0, 0},
      {10, 10, 4, {N::PrimePower, N::TenByTen}, 3, 0, 0},
      {3, 4, 3, {N::PrimePower}, 2, 0, 0},  // rectangular: pairs met twice
      // Five blocks of 3: the first 5 replicates differ and meet each pair once at most;
      // the 6th repeats the 1st.
      {3, 5, 5, {}, 5, 0, 0},
      {3, 5, 6, {N::PrimePower, N::Repeated}, 5, 6, 1},
  };
  for (const Case& c : cases) {
    const LatticePlan plan = ConstroiLatice(c.k, c.s, c.nr);
    const std::string what = "k=" + std::to_string(c.k) + " s=" + std::to_string(c.s) +
                             " nr=" + std::to_string(c.nr);
    EXPECT_EQ(plan.notices, c.want) << what;
    EXPECT_EQ(plan.optimal, c.optimal) << what;
    EXPECT_EQ(plan.repeats, c.repeats) << what;
    EXPECT_EQ(plan.repeated, c.repeated) << what;
    const bool twice = MaxConcurrence(BlocksOf(plan)) > 1;
    // A pair meets twice in the whole plan exactly when optimal is below nr.
    EXPECT_EQ(twice, c.optimal < c.nr) << what;
  }
  // The numbers in the texts come from the plan: 5 and 6 from optimal and optimal + 1, and 6 and 1
  // from repeats and repeated of the 3 x 5 plan with 6 replicates.
  const LatticePlan r6 = ConstroiLatice(3, 5, 6);
  EXPECT_EQ(NoticeText(N::PrimePower, r6),
            "Aviso: nas 5 primeiras repetições cada par de tratamentos fica junto em um bloco no "
            "máximo uma vez; a partir da repetição 6 há pares que se encontram de novo. Assim, o "
            "plano experimental é ótimo com as 5 primeiras repetições e sub-ótimo se forem "
            "consideradas as demais repetições!");
  EXPECT_EQ(NoticeText(N::Repeated, r6),
            "Aviso: arranjos básicos originais estão sendo repetidos: a repetição 6 tem os mesmos "
            "blocos da repetição 1.");
  // 6 x 6: the composite and 6x6 notices when replicate 4 meets a pair twice.
  for (int nr : {4, 5, 7}) {
    const LatticePlan plan = ConstroiLatice(6, 6, nr);
    ASSERT_GE(plan.notices.size(), 2u) << nr;
    EXPECT_EQ(plan.notices[0], N::Composite) << nr;
    EXPECT_EQ(plan.notices[1], N::SixBySix) << nr;
    EXPECT_EQ(plan.optimal, 3) << nr;
  }
}

// One paragraph each (the box wraps it), without the typo of the old wording.
TEST(LatticePlan, NoticesAreParagraphsThatWrap) {
  // One 8 x 8 plan supplies the text of every notice kind, including kinds that plan does not
  // raise. Each text must be one line beginning "Aviso: ".
  const LatticePlan plan = ConstroiLatice(8, 8, 4);
  for (LatticeNotice n : {LatticeNotice::PrimePower, LatticeNotice::Composite, LatticeNotice::SixBySix,
                          LatticeNotice::TenByTen, LatticeNotice::Repeated}) {
    const std::string t = NoticeText(n, plan);
    EXPECT_EQ(t.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(t.find("consideras"), std::string::npos);
    EXPECT_EQ(t.rfind("Aviso: ", 0), 0u);
  }
  // The PrimePower wording depends on the plan: for 8 x 8 it opens differently from the 3 x 5 text
  // checked above.
  EXPECT_EQ(NoticeText(LatticeNotice::PrimePower, plan).rfind("Aviso: Devido as ", 0), 0u);
}

// A block size larger than the number of blocks gives an empty plan rather than rows.
TEST(LatticePlan, KAboveSBuildsNoRows) {
  EXPECT_TRUE(GeraLatice(4, 3, 2).treatment.empty());
}

TEST(LatticePlan, RandomizationIsAPermutationOfLabelsPlotsAndBlocks) {
  IdentityRandom fixed;
  const auto id = PermutacaoTratamentos(9, fixed);
  EXPECT_EQ(id, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // With the fixed generator, 3 plots per block, 4 blocks and 2 replicates give the identity order
  // 0..23.
  const auto order = OrdemLatice(3, 4, 2, fixed);
  std::vector<std::int32_t> iota(order.size());
  std::iota(iota.begin(), iota.end(), 0);
  EXPECT_EQ(order, iota);

  bool plotsMoved = false, blocksMoved = false;
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    SeededRandom rnd(seed);
    auto pi = PermutacaoTratamentos(25, rnd);
    std::sort(pi.begin(), pi.end());
    std::vector<std::int32_t> want(25);
    std::iota(want.begin(), want.end(), 1);
    EXPECT_EQ(pi, want);
    const int k = 3, s = 4, nr = 3;
    const auto ord = OrdemLatice(k, s, nr, rnd);
    ASSERT_EQ(ord.size(), static_cast<std::size_t>(k * s * nr));
    // Each position's block keeps whole blocks of the same replicate together.
    for (int g = 0; g < s * nr; ++g) {
      // Positions g*k to g*k+k-1 form output block g. Its first entry divided by k names the
      // source block, which must lie in replicate g/s and supply all k plots of the group.
      const int srcBlock = ord[static_cast<std::size_t>(g * k)] / k;
      EXPECT_EQ(srcBlock / s, g / s) << "a block left its replicate";
      if (srcBlock != g) blocksMoved = true;
      for (int p = 0; p < k; ++p) {
        if (ord[static_cast<std::size_t>(g * k + p)] != srcBlock * k + p) plotsMoved = true;
        EXPECT_EQ(ord[static_cast<std::size_t>(g * k + p)] / k, srcBlock) << "a plot left its block";
      }
    }
    // Sorting must give 0..35 exactly, so no row is lost or repeated.
    auto sorted = ord;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> all(ord.size());
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
  }
  EXPECT_TRUE(plotsMoved);
  EXPECT_TRUE(blocksMoved);
}

}  // namespace
}  // namespace tolmex::plans
