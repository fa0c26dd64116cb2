// Completely randomized and block plans: size, systematic order, randomization and the
// field book.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <string>

#include "data/data_table.h"
#include "plan_test_support.h"
#include "plans/factorial_plan.h"

namespace tolmex::plans {
namespace {

using testing::IdentityRandom;
using testing::SeededRandom;

// PlanRows returns nr times the product of the levels, or -1 past a limit. The limit lies between
// 1 000 000 (allowed) and 1 001 000 (1000 * 1001, refused), far below the int64 range. Products
// that would overflow int64, such as INT32_MAX cubed, also give -1, and nr = 0 gives 0, not -1.
TEST(FactorialPlan, PlanRowsWithoutOverflow) {
  struct Case {
    std::int64_t nr;
    std::vector<std::int32_t> levels;
    std::int64_t want;
  };
  for (const Case& c : std::vector<Case>{{2, {3}, 6},
                                         {4, {4, 4, 4, 4, 4, 4, 4}, 65536},
                                         {1, {1000000}, 1000000},
                                         {2, {1000000}, -1},
                                         {1, {1000, 1001}, -1},
                                         {INT32_MAX, {2, 2}, -1},
                                         {2, {INT32_MAX, INT32_MAX, INT32_MAX}, -1},
                                         {0, {3}, 0}})
    EXPECT_EQ(PlanRows(c.nr, c.levels), c.want);
}

// The replicate is the slowest digit and the last factor the fastest. With nr = 2 and levels {2,
// 3}, factor[1] cycles 1..3 on each row, factor[0] changes every 3 rows and the replicate every 6.
// All levels start at 1.
TEST(FactorialPlan, SystematicPlanRunsLikeAnOdometer) {
  const SystematicPlan p = GeraPlanoSistematico(2, {2, 3});
  EXPECT_EQ(p.replicate, (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}));
  ASSERT_EQ(p.factor.size(), 2u);
  EXPECT_EQ(p.factor[0], (std::vector<std::int32_t>{1, 1, 1, 2, 2, 2, 1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(p.factor[1], (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
}

TEST(FactorialPlan, AGeneratorOfZerosLeavesTheSystematicOrder) {
  IdentityRandom zero;
  for (bool dbc : {false, true})
    for (int nfp : {1, 2}) {
      // The order holds indices of rows in the systematic plan. A generator that always yields
      // zero must leave it as 0..35 (3 * 2 * 3 * 2 rows) for both layouts and both numbers of plot
      // factors.
      const auto order = OrdemCasualizada(dbc, 3, {2, 3, 2}, nfp, zero);
      std::vector<std::int32_t> iota(36);
      std::iota(iota.begin(), iota.end(), 0);
      EXPECT_EQ(order, iota) << dbc << nfp;
    }
}

// The plan's rows after randomization: (replicate, factor levels...).
std::vector<std::vector<std::int32_t>> Randomized(bool dbc, std::int32_t nr,
                                                  const std::vector<std::int32_t>& levels, int nfp,
                                                  PlanRandom& rnd) {
  // order[i] is the systematic row placed at position i, so each output row copies that row's
  // replicate and then its factors in order.
  const SystematicPlan p = GeraPlanoSistematico(nr, levels);
  const auto order = OrdemCasualizada(dbc, nr, levels, nfp, rnd);
  std::vector<std::vector<std::int32_t>> rows;
  for (std::int32_t src : order) {
    std::vector<std::int32_t> row{p.replicate[static_cast<std::size_t>(src)]};
    for (const auto& f : p.factor) row.push_back(f[static_cast<std::size_t>(src)]);
    rows.push_back(row);
  }
  return rows;
}

// In the DIC layout the 12 rows must hold each of the 4 combinations exactly 3 times. mixed
// becomes true once, in any of the 200 seeds, a row's replicate exceeds the next row's, which
// shows that randomization crosses replicate boundaries.
TEST(FactorialPlan, DicHoldsEveryCombinationNrTimesAndMixesReplicates) {
  bool mixed = false;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SeededRandom rnd(seed);
    const auto rows = Randomized(false, 3, {2, 2}, 2, rnd);
    ASSERT_EQ(rows.size(), 12u);
    std::map<std::pair<int, int>, int> count;
    for (const auto& r : rows) ++count[{r[1], r[2]}];
    EXPECT_EQ(count.size(), 4u);
    for (const auto& [combo, n] : count) EXPECT_EQ(n, 3);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
      if (rows[i][0] > rows[i + 1][0]) mixed = true;
  }
  EXPECT_TRUE(mixed) << "the replicates never left their systematic order";
}

TEST(FactorialPlan, DbcBlocksArePermutationsOfTheCombinations) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SeededRandom rnd(seed);
    const auto rows = Randomized(true, 4, {3, 2}, 2, rnd);
    for (int b = 0; b < 4; ++b) {
      std::set<std::pair<int, int>> combos;
      for (int i = 0; i < 6; ++i) {
        const auto& r = rows[static_cast<std::size_t>(b * 6 + i)];
        // In the DBC layout, block b stays at positions b*6 to b*6+5. Only the rows inside it
        // move, and the set check requires all 6 combinations in each block.
        EXPECT_EQ(r[0], b + 1);
        combos.insert({r[1], r[2]});
      }
      EXPECT_EQ(combos.size(), 6u) << "block " << b + 1 << " seed " << seed;
    }
  }
}

TEST(FactorialPlan, SplitPlotsKeepWholePlotsTogether) {
  // Plot factors {2, 2}, subplot factor {3}: whole plots of 3 consecutive rows.
  for (bool dbc : {false, true})
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
      SeededRandom rnd(seed);
      const auto rows = Randomized(dbc, 2, {2, 2, 3}, 2, rnd);
      ASSERT_EQ(rows.size(), 24u);
      std::map<std::vector<int>, int> combos;
      // Whole plot w is rows 3w to 3w+2. They must share replicate and both plot factors and show
      // three distinct subplot levels.
      for (int w = 0; w < 8; ++w) {
        std::set<int> sub;
        for (int m = 0; m < 3; ++m) {
          const auto& r = rows[static_cast<std::size_t>(w * 3 + m)];
          const auto& first = rows[static_cast<std::size_t>(w * 3)];
          EXPECT_EQ(r[0], first[0]) << "a whole plot spans two replicates";
          EXPECT_EQ(r[1], first[1]);
          EXPECT_EQ(r[2], first[2]);
          sub.insert(r[3]);
          ++combos[{r[1], r[2], r[3]}];
        }
        EXPECT_EQ(sub.size(), 3u);
        // In blocks, each of the 2 replicates holds 4 whole plots (2 * 2 plot combinations), so
        // whole plot w must lie in block w/4 + 1.
        if (dbc) {
          EXPECT_EQ(rows[static_cast<std::size_t>(w * 3)][0], w / 4 + 1);
        }
      }
      EXPECT_EQ(combos.size(), 12u);
      for (const auto& [c, n] : combos) EXPECT_EQ(n, 2);
    }
}

TEST(FactorialPlan, ShufflesGiveEveryOrderTheSameChance) {
  // 60,000 shuffles of three items; each of the 6 orders expected 10,000 times. The
  // chi-square statistic (5 degrees of freedom) stays below 20.52 (P = 0.001).
  struct Case {
    const char* what;
    bool dbc;
    std::int32_t nr;
    std::vector<std::int32_t> levels;
    int nfp;
    // The three items whose order is counted: positions of the order vector and the unit.
    std::function<std::array<int, 3>(const std::vector<std::int32_t>&)> items;
  };
  // The unit at positions a, b, c: row / div (whole plots of `div` rows), then mod `mod`.
  const auto rowsAt = [](int a, int b, int c, int div = 1, int mod = 1 << 30) {
    return [=](const std::vector<std::int32_t>& o) {
      auto u = [&](int q) { return o[static_cast<std::size_t>(q)] / div % mod; };
      return std::array<int, 3>{u(a), u(b), u(c)};
    };
  };
  // In "DIC whole plots", 3 replicates of a 1-level plot factor give 3 whole plots of 2 rows, and
  // positions 0, 2 and 4 read the first row of each. In "subplots", levels {2, 3} with one plot
  // factor give whole plots of 3 rows, and positions 0 to 2 read the subplot order inside the
  // first.
  const std::vector<Case> cases = {
      {"DIC rows", false, 1, {3}, 1, rowsAt(0, 1, 2)},
      {"DBC rows", true, 1, {3}, 1, rowsAt(0, 1, 2)},
      {"DIC whole plots", false, 3, {1, 2}, 1, rowsAt(0, 2, 4, 2)},
      {"DBC whole plots", true, 1, {3, 2}, 1, rowsAt(0, 2, 4, 2)},
      {"subplots", true, 1, {2, 3}, 1, rowsAt(0, 1, 2, 1, 3)},
  };
  for (const Case& c : cases) {
    // Every case restarts from the same seed, so the cases are reproducible and independent of
    // their order.
    SeededRandom rnd(20261212);
    std::map<std::array<int, 3>, int> count;
    const int n = 60000;
    for (int i = 0; i < n; ++i)
      ++count[c.items(OrdemCasualizada(c.dbc, c.nr, c.levels, c.nfp, rnd))];
    EXPECT_EQ(count.size(), 6u) << c.what;
    double chi2 = 0;
    // The sum runs over observed orders only. It is complete because the line above has already
    // required all 6 orders to appear.
    for (const auto& [order, obs] : count) chi2 += (obs - n / 6.0) * (obs - n / 6.0) / (n / 6.0);
    EXPECT_LT(chi2, 20.52) << c.what;
  }
}

// A plan table as the plans write it, from the systematic plan.
data::DataTable PlanTable(bool dbc, std::int32_t nr, const std::vector<std::string>& names,
                          const std::vector<std::int32_t>& levels, int np) {
  // The columns are the plot number, the block or replicate, and then one column per factor. The
  // plot number starts at np and rises by one per systematic row.
  data::DataTable t;
  t.AddField({"Parcelas", data::FieldType::ftFloat, 0});
  t.AddField({dbc ? "Blocos" : "Repetições", data::FieldType::ftFloat, 0});
  for (const auto& n : names) t.AddField({n, data::FieldType::ftFloat, 0});
  t.Open();
  const SystematicPlan p = GeraPlanoSistematico(nr, levels);
  for (std::size_t i = 0; i < p.replicate.size(); ++i) {
    const int r = t.AppendRow();
    t.SetFloat(r, 0, np + static_cast<double>(i));
    t.SetFloat(r, 1, p.replicate[i]);
    for (std::size_t f = 0; f < p.factor.size(); ++f) t.SetFloat(r, static_cast<int>(f) + 2, p.factor[f][i]);
  }
  return t;
}

// Splits on CR LF. Text whose last line lacks CR LF fails the test and that tail is dropped. Empty
// text gives no lines, and consecutive CR LF pairs give empty strings.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Two blocks of one 3-level factor, with plots numbered from 101. Each row is the plot number in 8
// columns, the block in 6 and the factor in 6, followed by 8 empty variable cells and an 80-dash
// rule.
TEST(FactorialPlan, FieldBookOfABlockPlan) {
  const data::DataTable t = PlanTable(true, 2, {"DOSE"}, {3}, 101);
  const std::string rule(80, '-');
  const std::string cells = "|      |      |      |      |      |      |      |      |";
  std::vector<std::string> want = {
      "", "", "", "Arquivo: /tmp/dose.fdt", "", "", "",
      "Plantio em __/__/____  Colheita em __/__/____", "", "", "",
      "Codificação usada para os fatores da parcela ou da subparcela será:", "DOSE: 1", "", "",
      "",
      "             Fatores                  Variáveis",
      "Parcela Bloco     1   1      2      3      4      5      6      7      8   ", rule};
  const char* rows[] = {"    101     1     1 ", "    102     1     2 ", "    103     1     3 ",
                        "    104     2     1 ", "    105     2     2 ", "    106     2     3 "};
  for (const char* r : rows) {
    want.push_back(std::string(r) + cells);
    want.push_back(rule);
  }
  EXPECT_EQ(Lines(TextoRelatorioPlano(t, true, 1, "/tmp/dose.fdt")), want);
}

// 60 rows of one 15-level factor in 4 replicates. The heading appears at the start, again after
// row 15 and again after row 45, but not after row 60, so pages after the first hold 30 rows.
TEST(FactorialPlan, FieldBookHeadingComesBackAfterRows15And45NotAfterTheLast) {
  const data::DataTable t = PlanTable(false, 4, {"A"}, {15}, 1);  // 60 rows
  const auto lines = Lines(TextoRelatorioPlano(t, false, 1, "x.fdt"));
  const std::string h1 = "             Fatores                  Variáveis";
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == h1) at.push_back(i);
  ASSERT_EQ(at.size(), 3u);
  // Before a repeated heading: the row, its rule and two empty lines.
  for (std::size_t k = 1; k < 3; ++k) {
    // Counting back from a repeated heading gives two empty lines, then the rule at -3, then the
    // row at -4.
    EXPECT_EQ(lines[at[k] - 1], "");
    EXPECT_EQ(lines[at[k] - 2], "");
    EXPECT_EQ(lines[at[k] - 4].substr(0, 8), k == 1 ? "     15 " : "     45 ");
  }
  // Without blocks, the second heading line names the replicate column "Rep." instead of "Bloco".
  EXPECT_EQ(lines[at[0] + 1].substr(0, 13), "Parcela  Rep.");
  EXPECT_EQ(lines.back(), std::string(80, '-'));
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 8), "     60 ");
}

TEST(FactorialPlan, FieldBookVariableCellsFollowTheNumberOfFactors) {
  struct Case {
    int factors, cells;
  };
  // The number of variable cells falls as factors are added: 8 for 1 factor, 7 for 2, 6 for 3, 5
  // for 5, and 4 for 6 or 7.
  for (const Case& c : std::vector<Case>{{1, 8}, {2, 7}, {3, 6}, {5, 5}, {6, 4}, {7, 4}}) {
    std::vector<std::string> names;
    std::vector<std::int32_t> levels;
    for (int i = 0; i < c.factors; ++i) {
      names.push_back("F" + std::to_string(i + 1));
      levels.push_back(2);
    }
    const data::DataTable t = PlanTable(true, 1, names, levels, 1);
    const auto lines = Lines(TextoRelatorioPlano(t, true, c.factors, "x"));
    const auto h2 = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("Parcela ", 0) == 0; });
    ASSERT_NE(h2, lines.end());
    const std::string last = "   " + std::to_string(c.cells) + "   ";
    EXPECT_EQ(h2->substr(h2->size() - last.size()), last) << c.factors;
    // The heading is 8 + 5 + 6 per factor + 7 per cell characters wide. For 2 factors and 7 cells
    // that is 8 + 5 + 12 + 49 = 74.
    EXPECT_EQ(h2->size(), 8u + 5u + 6u * static_cast<std::size_t>(c.factors) + 7u * c.cells);
    const std::string& row = *(h2 + 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), '|'), c.cells + 1) << c.factors;
    // The data row, two lines below the heading, is one column wider in its block field and ends
    // with one more '|'. For 1 factor and 8 cells that is 8 + 6 + 6 + 56 + 1 = 77.
    EXPECT_EQ(row.size(), 8u + 6u + 6u * static_cast<std::size_t>(c.factors) + 7u * c.cells + 1u);
  }
}

}  // namespace
}  // namespace tolmex::plans
