// The analysis of variance on non-orthogonal data: when it switches to least squares, the
// table and the tests of means it prints (numbers from scripts/crosscheck/minimos_quadrados.R).
#include "anova/least_squares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "anova/anova_run.h"
#include "anova/means/adjusted_tests.h"
#include "anova/model_language.h"
#include "anova_test_support.h"
#include "scripted_prompter.h"
#include "shell/report.h"

namespace tolmex::anova {
namespace {

using testdata::Col;
using testdata::MakeTable;

// Cell counts of a design given by rows of level codes.
linear::CellStats Counts(const std::vector<std::vector<std::int32_t>>& rows) {
  // Counts the rows for each combination of level codes; std::map orders the keys, so cells are
  // added in lexicographic order, each with its count and zeros for the other two values. Rows
  // {0}, {0}, {1} give cell {0} with 2 and cell {1} with 1. The factor count is the width of the
  // first row, so rows must not be empty.
  std::map<std::vector<std::int32_t>, double> n;
  for (const auto& r : rows) n[r] += 1;
  linear::CellStats out(static_cast<int>(rows.front().size()));
  for (const auto& [k, c] : n) out.AddCell(k, c, 0.0, 0.0);
  return out;
}

linear::Model ModelOf(const std::vector<std::vector<std::int32_t>>& rows, std::vector<linear::Term> terms) {
  linear::Model m;
  // Levels per factor are the largest code plus one, so codes count from 0: codes 0 to 3 give 4
  // levels.
  m.levels.assign(rows.front().size(), 0);
  for (const auto& r : rows)
    for (std::size_t f = 0; f < r.size(); ++f) m.levels[f] = std::max(m.levels[f], r[f] + 1);
  m.terms = std::move(terms);
  return m;
}

// A term from its factor positions and the positions it is nested in: T({1}, {0}) is factor 1
// within factor 0.
linear::Term T(std::vector<int> outer, std::vector<int> nesting = {}) { return {std::move(outer), std::move(nesting)}; }

struct SwitchCase {
  const char* name;
  std::vector<std::vector<std::int32_t>> rows;
  std::vector<linear::Term> terms;
  // Passed as the last argument of DesignIsNonOrthogonal; the proportional-case test shows that
  // {0} there stands for tests of means on the first term.
  std::vector<int> withOptions;
  // The expected answer of DesignIsNonOrthogonal.
  bool switches;
};

std::vector<SwitchCase> SwitchCases() {
  std::vector<SwitchCase> cs;
  {  // 4 x 4 Latin square: rows, columns, treatments
    // Treatment (i + j) % 4 appears once in each row and each column: i = 1, j = 3 gives 0.
    SwitchCase c{"Latin square", {}, {T({0}), T({1}), T({2})}, {2}, false};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) c.rows.push_back({i, j, (i + j) % 4});
    cs.push_back(c);
  }
  {  // B(A): 2 B levels under A1, 4 under A2, 2 observations each
    SwitchCase c{"B(A) with unequal numbers of B per A", {}, {T({0}), T({1}, {0})}, {0}, false};
    // insert adds each row twice: 4 rows under the first level of A and 8 under the second.
    for (int b = 0; b < 2; ++b) c.rows.insert(c.rows.end(), 2, {0, b});
    for (int b = 0; b < 4; ++b) c.rows.insert(c.rows.end(), 2, {1, b});
    cs.push_back(c);
  }
  cs.push_back({"one-way with unequal n", {{0}, {0}, {1}, {1}, {1}, {1}, {2}}, {T({0})}, {0}, false});
  // Cells hold 2, 4 / 1, 2 observations, which are proportional, yet the design is expected to
  // switch here; the next test shows how the third argument and tests of means change that.
  cs.push_back({"proportional 2x2 (2, 4 / 1, 2)",
                {{0, 0}, {0, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {1, 1}, {1, 1}},
                {T({0}), T({1}), T({0, 1})}, {}, true});
  cs.push_back({"B(A) with unequal subsamples",
                {{0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 2}},
                {T({0}), T({1}, {0})}, {}, true});
  {
    SwitchCase c{"RCBD with a lost plot", {}, {T({0}), T({1})}, {}, true};
    // Every block holds every treatment except block 1, treatment 2: 19 rows.
    for (int b = 0; b < 4; ++b)
      for (int t = 0; t < 5; ++t)
        if (!(b == 1 && t == 2)) c.rows.push_back({b, t});
    cs.push_back(c);
  }
  {
    const int N[24] = {0,1,0,1,1,1,0,0,0,1,1,0,1,1,0,0,1,0,1,0,1,1,0,0};
    const int P[24] = {1,1,0,0,0,1,0,1,1,1,0,0,0,1,0,1,1,0,0,1,0,1,1,0};
    const int K[24] = {1,0,0,1,0,1,1,0,0,1,0,1,0,1,1,0,0,0,1,1,1,0,1,0};
    SwitchCase c{"npk with N*P*K", {}, {T({0}), T({1}), T({2}), T({3}), T({1, 2}), T({1, 3}), T({2, 3}), T({1, 2, 3})},
                 {}, true};
    // Six blocks of four rows (i / 4) sit in position 0 and the three columns in positions 1 to 3;
    // the terms cross those three up to the three-way term.
    for (int i = 0; i < 24; ++i) c.rows.push_back({i / 4, N[i], P[i], K[i]});
    cs.push_back(c);
    SwitchCase without = c;
    without.name = "npk without N*P*K (orthogonal)";
    // Dropping the last term, the three-way one, is expected to make the same rows orthogonal.
    without.terms.pop_back();
    without.switches = false;
    cs.push_back(without);
  }
  {
    const int cyl[32] = {1,1,0,1,2,1,2,0,0,1,1,2,2,2,2,2,2,0,0,0,0,2,2,2,2,0,0,0,2,1,2,0};
    const int am[32] = {1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,1,1,1,1,1,1,1};
    SwitchCase c{"mtcars cyl x am", {}, {T({0}), T({1}), T({0, 1})}, {}, true};
    // Two code columns over 32 rows, crossed with their interaction.
    for (int i = 0; i < 32; ++i) c.rows.push_back({cyl[i], am[i]});
    cs.push_back(c);
  }
  return cs;
}

TEST(LeastSquaresSwitch, DecidedByTheDesign) {
  for (const SwitchCase& c : SwitchCases()) {
    SCOPED_TRACE(c.name);
    // Every case is judged with 3 as the third argument.
    EXPECT_EQ(DesignIsNonOrthogonal(ModelOf(c.rows, c.terms), Counts(c.rows), 3, c.withOptions), c.switches);
  }
}

TEST(LeastSquaresSwitch, TypeIKeepsProportionalDataOnSubtotalsUnlessMeansAreTested) {
  // Index 3 is the proportional 2x2 case, so reordering SwitchCases changes what this test checks.
  const SwitchCase c = SwitchCases()[3];
  const linear::Model m = ModelOf(c.rows, c.terms);
  // With 1 as the third argument, which the test name ties to type I, the proportional case does
  // not switch unless the first term's means are tested.
  EXPECT_FALSE(DesignIsNonOrthogonal(m, Counts(c.rows), 1, {}));
  EXPECT_TRUE(DesignIsNonOrthogonal(m, Counts(c.rows), 1, {0}));  // raw means of A are not adjusted means
}

// The groups are exactly the pairwise decisions, whatever they are: runs of sorted means or not.
TEST(PiephoGroups, TwoMeansShareALabelExactlyWhenNotSeparated) {
  // Builds groups from a matrix of pairwise decisions in which only entries with i < j are set. It
  // checks that every mean has a label and that two means share a group exactly when they are not
  // separated, then returns the groups for further checks.
  auto check = [](int k, const std::vector<std::vector<char>>& differ) {
    const auto groups = PiephoGroups(k, [&](int i, int j) { return differ[i][j] != 0; });
    std::vector<int> labels(k, 0);
    for (const auto& g : groups)
      for (int m : g) ++labels[m];
    for (int i = 0; i < k; ++i) EXPECT_GT(labels[i], 0) << "mean " << i << " without a label";
    for (int i = 0; i < k; ++i)
      for (int j = i + 1; j < k; ++j) {
        bool share = false;
        for (const auto& g : groups)
          share = share || (std::count(g.begin(), g.end(), i) && std::count(g.begin(), g.end(), j));
        EXPECT_EQ(share, !differ[i][j]) << "means " << i << " and " << j;
      }
    return groups;
  };
  // Not a run: 0 and 2 are not separated while 1 and 2 are.
  std::vector<std::vector<char>> d(4, std::vector<char>(4, 0));
  // Only the pairs 1-2 and 0-3 are separated, so the groups cannot be runs of neighbouring means.
  d[1][2] = 1;
  d[0][3] = 1;
  check(4, d);
  // Random decisions.
  std::mt19937 gen(7);
  // The fixed seed makes the 300 trials the same on every run; k cycles from 2 to 9, and each pair
  // is separated with a probability of about one in three.
  for (int trial = 0; trial < 300; ++trial) {
    const int k = 2 + trial % 8;
    std::vector<std::vector<char>> r(k, std::vector<char>(k, 0));
    for (int i = 0; i < k; ++i)
      for (int j = i + 1; j < k; ++j) r[i][j] = static_cast<char>(gen() % 3 == 0);
    check(k, r);
  }
  // Groups are numbered by their smallest position.
  std::vector<std::vector<char>> s(3, std::vector<char>(3, 0));
  // Only 0 and 2 are separated: 1 joins both groups, giving {0, 1} and {1, 2}, ordered by their
  // smallest member.
  s[0][2] = 1;
  EXPECT_EQ(check(3, s), (std::vector<std::vector<int>>{{0, 1}, {1, 2}}));
}

// State, report and prompter of one run kept together.
struct Run {
  AnovaState st;
  shell::Report report;
  testing::ScriptedPrompter prompter;
};

// The state a finished model window would leave: every column offered, one named response, and one
// error stratum plus one per erro= line. ASSERT is allowed here because the function returns void.
void Prepare(AnovaState& st, const data::DataTable& table, const std::vector<std::string>& model,
             const std::string& response) {
  st.LB_Anova = model;
  st.nfv = static_cast<int>(model.size());
  st.num_erros = 1 + static_cast<int>(std::count_if(model.begin(), model.end(), [](const std::string& l) {
                   return l.find("erro=") != std::string::npos;
                 }));
  st.press_fim = true;
  for (int c = 0; c < table.FieldCount(); ++c) st.ListBox_Variaveis.push_back(table.FieldName(c));
  st.responses = {response};
  st.nva = 1;
  ASSERT_TRUE(st.aq_tab1.CopyFrom(table));
}

// Twenty plots stored block by block at row index b * 5 + t.
data::DataTable LostPlotTable() {
  std::vector<double> bloco, trat, y;
  const double all[20] = {12.1, 14.3, 11.8, 15.2, 13.0, 12.8, 15.1, 12.0, 16.0, 13.9,
                          11.5, 13.6, 10.9, 14.8, 12.2, 13.3, 15.9, 12.7, 16.4, 14.1};
  for (int b = 0; b < 4; ++b)
    for (int t = 0; t < 5; ++t) {
      bloco.push_back(b + 1);
      trat.push_back(t + 1);
      y.push_back(all[b * 5 + t]);
    }
  data::DataTable table = MakeTable({Col("Bloco", bloco), Col("Trat", trat), Col("y", y)});
  // Row 7 is b = 1, t = 2 (block 2, treatment 3 counting from 1); column 2 is y, so that plot has
  // no response.
  table.SetNull(7, 2);  // Trat 3 in Bloco 2
  return table;
}

// The lost-plot table, model Bloco, Trat, with one option on Trat (regression: X, X^2).
std::string LostPlotRun(AnovaState& st, std::uint8_t code) {
  const data::DataTable table = LostPlotTable();
  Prepare(st, table, {"Bloco", "Trat", "Fim"}, "y");
  st.Op_FV[2][0] = 1;
  st.Op_FV[2][1] = code;
  st.Op_Alpha[2][1] = 0.05;
  st.Op_Reg[2][1] = {2, 1, 2};
  shell::Report report;
  testing::ScriptedPrompter prompter;
  // DefaultProcedures makes the real tests of means run, and no message box may appear.
  AnovaContext ctx{st, table, report, prompter, nullptr, nullptr, DefaultProcedures()};
  RunAnova(ctx);
  prompter.VerifyDone();
  return report.Text();
}

TEST(LeastSquaresAnova, LostPlotTableEstimateAndTukeyKramer) {
  AnovaState st;
  const std::string text = LostPlotRun(st, kTukey);
  // R: car::Anova(type = 3): Bloco 10.0821666666667, Trat 34.4731666666667, residual 0.272833333333335 (11).
  EXPECT_NEAR(st.Tabela_ANAVA[1].sq, 10.0821666666667, 1e-9);
  EXPECT_NEAR(st.Tabela_ANAVA[2].sq, 34.4731666666667, 1e-9);
  // Residual GL is 19 plots - 1 - 3 for blocks - 4 for treatments = 11.
  EXPECT_EQ(st.Tabela_ANAVA[3].gl, 11);
  EXPECT_NEAR(st.Tabela_ANAVA[3].sq, 0.272833333333335, 1e-9);
  EXPECT_NE(text.find("Dados não ortogonais: somas de quadrados do tipo III, por mínimos quadrados.\r\n"), std::string::npos);
  // Yates's estimate of the lost plot.
  EXPECT_NE(text.find("Parcelas perdidas: valores estimados\r\n"), std::string::npos);
  // Plot 8, counting from 1, is row 7: block 2, treatment 3, the value set to null.
  EXPECT_NE(text.find("8        2          3                   12.383333\r\n"), std::string::npos) << text;
  // Adjusted means (emmeans) with their SE; R's Tukey p-values: every pair differs except
  // 1-3 (p = 0.0164 < 0.05: differs too) -> five groups.
  EXPECT_NE(text.find("3                                     11.945833     0.093725      3  a1 "), std::string::npos) << text;
  EXPECT_NE(text.find("4                                     15.600000     0.078745      4              a5 "),
            std::string::npos);
}

TEST(LeastSquaresAnova, ErrorLinesOnNonOrthogonalDataAreRefused) {
  const data::DataTable table = LostPlotTable();
  AnovaState st;
  // The same table with an erro= line is refused before any table is printed.
  Prepare(st, table, {"Bloco", "Trat", "erro=Bloco*Trat", "Fim"}, "y");
  shell::Report report;
  testing::ScriptedPrompter prompter;
  prompter.ExpectMessage(
      "Dados não ortogonais em modelo com erro= (parcelas perdidas ou blocos incompletos): esta análise ainda não "
      "está disponível.");
  AnovaContext ctx{st, table, report, prompter};
  RunAnova(ctx);
  prompter.VerifyDone();
  EXPECT_TRUE(st.dados_recusados);
  EXPECT_EQ(report.Text().find("TABELA DE ANÁLISE DE VARIÂNCIA"), std::string::npos);
}

TEST(LeastSquaresAnova, DisconnectedDesignIsRefused) {
  // Blocks 1-2 hold treatments a, b; blocks 3-4 hold c, d.
  const data::DataTable table = MakeTable({Col("Bloco", {1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 4.0, 4.0, 4.0}),
                                           Col("Trat", {"a", "b", "a", "b", "c", "d", "c", "d", "d"}),
                                           Col("y", {1.0, 2.0, 1.5, 2.5, 3.0, 4.0, 3.2, 4.1, 4.3})});
  // No observation links blocks 1-2 (treatments a, b) to blocks 3-4 (c, d), so treatments cannot
  // be compared across the two groups.
  AnovaState st;
  Prepare(st, table, {"Bloco", "Trat", "Fim"}, "y");
  shell::Report report;
  testing::ScriptedPrompter prompter;
  prompter.ExpectMessage(
      "Delineamento desconexo: os níveis de Bloco e de Trat formam grupos separados, sem observações em comum; a "
      "análise não pode ser feita.");
  AnovaContext ctx{st, table, report, prompter};
  RunAnova(ctx);
  prompter.VerifyDone();
  EXPECT_TRUE(st.dados_recusados);
}

// mtcars, cyl*am split by am: each row is the Wald F of the cyl adjusted means within am
// (R: emmeans::joint_tests(m, by = "am"); SS = Wald statistic), then Tukey-Kramer inside.
TEST(LeastSquaresAnova, SplittingIsTheWaldTestOfAdjustedMeans) {
  const int cyl[32] = {6,6,4,6,8,6,8,4,4,6,6,8,8,8,8,8,8,4,4,4,4,8,8,8,8,4,4,4,8,6,8,4};
  const int am[32] = {1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,1,1,0,0,0,0,0,1,1,1,1,1,1,1};
  const double mpg[32] = {21,21,22.8,21.4,18.7,18.1,14.3,24.4,22.8,19.2,17.8,16.4,17.3,15.2,10.4,10.4,
                          14.7,32.4,30.4,33.9,21.5,15.5,15.2,13.3,19.2,27.3,26,30.4,15.8,19.7,15,21.4};
  std::vector<double> c, a, y;
  // The comma operator lets one statement fill all three columns for row i.
  for (int i = 0; i < 32; ++i) c.push_back(cyl[i]), a.push_back(am[i]), y.push_back(mpg[i]);
  const data::DataTable table = MakeTable({Col("cyl", c), Col("am", a), Col("mpg", y)});
  AnovaState st;
  Prepare(st, table, {"cyl", "am", "cyl*am", "Fim"}, "mpg");
  st.Op_FV[3][0] = 1;
  st.Op_FV[3][1] = kTukey;
  st.Op_FVC[3][1] = 1;  // split cyl
  st.Op_Alpha[3][1] = 0.05;
  shell::Report report;
  testing::ScriptedPrompter prompter;
  AnovaContext ctx{st, table, report, prompter, nullptr, nullptr, DefaultProcedures()};
  RunAnova(ctx);
  prompter.VerifyDone();
  const std::string& text = report.Text();
  // SS 167.709868421053 (F 9.12003634863204) and 314.127564102564 (F 17.0822076821986).
  EXPECT_NE(text.find("cyl              /1    2         167.709868         83.854934      9.120 0.0010\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("cyl              /2    2         314.127564        157.063782     17.082 0.0000\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("cod. am \r\n1  = 0 \r\n2  = 1 \r\n"), std::string::npos);
  // am = 0: only 4 - 8 differs (R's Tukey p: 0.2513, 0.0013, 0.0695).
  EXPECT_NE(text.find("8                                     15.050000     0.875337     12  a1    \r\n"
                      "6                                     19.125000     1.516129      4  a1 a2 \r\n"
                      "4                                     22.900000     1.750674      3     a2 \r\n"),
            std::string::npos);
}

// Regression on the adjusted means by generalised least squares: with blocks (an additive
// model) it equals R's anova(lm(y ~ Bloco + Trat + I(Trat^2) + factor(Trat))): 2.75625,
// 4.53019607843139 and lack of fit 27.1867205882353, adding up to Trat's type III SS.
TEST(LeastSquaresAnova, RegressionOnAdjustedMeansAddsUpToTheTypeIII) {
  AnovaState st;
  // The same lost-plot run with regression on Trat instead of Tukey; rows b1, b2 and Desvio must
  // carry the three sums named above.
  const std::string text = LostPlotRun(st, kRegressao);
  EXPECT_NE(text.find("b1                    1           2.756250"), std::string::npos) << text;
  EXPECT_NE(text.find("b2                    1           4.530196"), std::string::npos);
  EXPECT_NE(text.find("Desvio                2          27.186721"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::anova
