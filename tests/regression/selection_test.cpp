// Model selection: the same removals and entries as drop1/add1 F-test loops in R, and the
// layout of the selection report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "regression/model_form.h"
#include "regression/regression_run.h"
#include "regression_test_support.h"
#include "scripted_prompter.h"
#include "shell/report.h"

namespace tolmex::regression {
namespace {

using testdata::Col;
using testdata::Lines;
using testdata::MakeTable;

// Builds a RegressionState holding the given terms, marks each response column as selected, runs
// SelecionaModelo with a prompter that expects nothing, and returns the report text; when out is
// given it receives the state the selection left behind, so a test can read the final nterm.
std::string Select(const data::DataTable& table, const std::vector<std::string>& terms, std::vector<int> responses,
                   Metodo m, std::string alfaP, std::string alfaE, RegressionState* out = nullptr) {
  RegressionState st;
  st.LB_modelo = terms;
  st.nterm = static_cast<int>(terms.size());
  st.LB_V_A_Selected.assign(static_cast<std::size_t>(table.FieldCount()), false);
  // Responses are 1-based column numbers, so subtract one to index; several responses can be
  // marked, and each gets its own run.
  for (int r : responses) st.LB_V_A_Selected[static_cast<std::size_t>(r) - 1] = true;
  shell::Report report;
  testing::ScriptedPrompter quiet;
  // The method and the two levels are passed as text such as "0.05". In the cases below the first
  // level governs removals and the second governs entries.
  EXPECT_TRUE(SelecionaModelo(st, table, {m, alfaP, alfaE}, report, quiet));
  if (out) *out = st;
  return report.Text();
}

// The decisions of a selection report: "+ term", "- term", "none".
std::vector<std::string> Decisions(const std::string& text) {
  // Only lines starting with "Variável " or "Nenhuma outra" count. The name lies between that
  // prefix and " deve ", and an "entrar" after it marks an entry; for example "Variável x4 deve
  // sair do modelo a" gives "- x4".
  std::vector<std::string> out;
  for (const std::string& l : Lines(text)) {
    if (l.rfind("Variável ", 0) != 0 && l.rfind("Nenhuma outra", 0) != 0) continue;
    if (l.rfind("Nenhuma outra", 0) == 0) {
      out.push_back("none");
      continue;
    }
    const std::size_t e = l.find(" deve ");
    if (e == std::string::npos) continue;  // "Variável analisada", table headers
    // The length comes from the same literal that rfind matched, so it counts the same bytes as
    // the report's prefix however the accented letter is encoded.
    const std::size_t b = std::string("Variável ").size();
    const std::string name = l.substr(b, e - b);
    out.push_back((l.find("entrar", e) != std::string::npos ? "+ " : "- ") + name);
  }
  return out;
}

// Thirty rows, with y built from x1, x2, their product and x3 plus a sine disturbance; x4 and x1^2
// are not in y's formula. The response y is column 5.
data::DataTable SixTerms() {
  std::vector<double> x1, x2, x3, x4, y;
  for (int i = 1; i <= 30; ++i) {
    x1.push_back(i % 7 + 0.1 * i);
    x2.push_back(((i * 3) % 11) / 2.0);
    x3.push_back(std::sin(i));
    x4.push_back(std::cos(1.3 * i));
    const double a = x1.back(), b = x2.back();
    y.push_back(2 + 1.5 * a + 0.8 * b + 0.15 * a * b + 0.4 * x3.back() + 1.2 * std::sin(2.7 * i));
  }
  return MakeTable({Col("x1", x1), Col("x2", x2), Col("x3", x3), Col("x4", x4), Col("y", y)});
}
// Six candidate terms; x1^2 and x1*x2 are computed from the columns rather than read from them.
const std::vector<std::string> kSix = {"x1", "x2", "x3", "x1^2", "x1*x2", "x4"};

// The inputs of one selection run and the ordered decisions it must produce.
struct SelectionCase {
  Metodo metodo;
  std::string alfaP, alfaE;
  std::vector<std::string> decisions;  // from R's drop1/add1(test = "F") loops
};

TEST(ModelSelection, SameDecisionsAsPartialFTestLoops) {
  const auto table = SixTerms();
  const std::vector<SelectionCase> cases = {
      {Metodo::Backward, "0.05", "0.05", {"- x4", "- x1^2", "- x3", "- x1*x2"}},
      {Metodo::Backward, "0.20", "0.05", {"- x4", "- x1^2"}},
      {Metodo::Forward, "0.05", "0.05", {"+ x1*x2", "+ x1^2", "+ x2", "+ x1", "none"}},
      {Metodo::Forward, "0.05", "0.5", {"+ x1*x2", "+ x1^2", "+ x2", "+ x1", "+ x3", "none"}},
      {Metodo::Stepwise, "0.15", "0.15", {"+ x1*x2", "+ x1^2", "+ x2", "+ x1", "- x1^2", "- x1*x2", "none"}},
      {Metodo::Stepwise, "0.05", "0.5",
       {"+ x1*x2", "+ x1^2", "+ x2", "+ x1", "- x1^2", "- x1*x2", "+ x3", "- x3", "none"}},
  };
  // The method is printed as its integer value, with the levels, so a failing case can be told
  // apart.
  for (const auto& c : cases)
    EXPECT_EQ(Decisions(Select(table, kSix, {5}, c.metodo, c.alfaP, c.alfaE)), c.decisions)
        << static_cast<int>(c.metodo) << " " << c.alfaP << " " << c.alfaE;
}

TEST(ModelSelection, BackwardReportsEveryModelAndItsRemovals) {
  const auto table = SixTerms();
  // Backward at a 0.20 removal level takes exactly two steps: x4 leaves, then x1^2.
  const std::string text = Select(table, kSix, {5}, Metodo::Backward, "0.20", "0.05");
  const auto lines = Lines(text);
  EXPECT_EQ(lines[0], "Backward selection procedure - Passo 0");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], std::string(80, '-'));
  EXPECT_EQ(lines[3], "Variável analisada: y");
  // Passo 1 and 2, each followed by the reduced model's report.
  const auto first = std::find(lines.begin(), lines.end(), "Passo 1");
  ASSERT_NE(first, lines.end());
  // The removal message is split over two lines, and the level is printed exactly as the text that
  // was passed in.
  EXPECT_EQ(*(first + 1), "Variável x4 deve sair do modelo a");
  EXPECT_EQ(*(first + 2), "0.20 de probabilidade");
  EXPECT_EQ(*(first + 3), std::string(80, '-'));
  EXPECT_EQ(*(first + 4), "");
  // The line at first + 5 is not checked.
  EXPECT_EQ(*(first + 6), "Variável analisada: y");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Passo 2"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Passo 3"), lines.end());
  // Three models reported: the full one and two reduced ones; only the partial block.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Variável analisada: y"), 3);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Análise de variância parcial (Tipo II)"), 3);
  // Selection reports carry the partial (Type II) block but never the sequential (Type I) one.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Análise de variância seqüencial (Tipo I)"), 0);
  // The text ends with the last report's R and three blanks.
  EXPECT_EQ(text.substr(text.size() - 88), std::string(80, '-') + "\r\n\r\n\r\n\r\n");
}

TEST(ModelSelection, BackwardWithEveryTermSignificantReportsTheFullModelOnly) {
  const auto table = SixTerms();
  // x1 and x2 both stay at 0.05, so only the Passo 0 report appears and no decision is written.
  const std::string text = Select(table, {"x1", "x2"}, {5}, Metodo::Backward, "0.05", "0.05");
  const auto lines = Lines(text);
  EXPECT_EQ(lines[0], "Backward selection procedure - Passo 0");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Variável analisada: y"), 1);
  EXPECT_TRUE(Decisions(text).empty());
}

TEST(ModelSelection, ForwardWithNoEntryWritesOnlyTheMessage) {
  const auto table = SixTerms();
  // x4 alone does not enter at 0.01. The output is the exact header followed by the message, with
  // no model report, and the entry level appears in parentheses after a trailing blank.
  EXPECT_EQ(Select(table, {"x4"}, {5}, Metodo::Forward, "0.05", "0.01"),
            "Forward selection procedure - Passo 0\r\n\r\nPasso 0\r\n"
            "Nenhuma outra variável alcançou o nível de significância \r\n(0.01) para entrar no modelo!\r\n");
}

TEST(ModelSelection, ForwardWhereEveryTermEntersHasNoClosingMessage) {
  const auto table = SixTerms();
  // Both candidates enter, and with none left over no "Nenhuma outra" line is written.
  const std::string text = Select(table, {"x1", "x2"}, {5}, Metodo::Forward, "0.05", "0.05");
  const auto lines = Lines(text);
  EXPECT_EQ(Decisions(text), (std::vector<std::string>{"+ x1", "+ x2"}));
  const auto p0 = std::find(lines.begin(), lines.end(), "Passo 0");
  ASSERT_NE(p0, lines.end());
  // The entry message keeps a trailing blank on each of its two lines.
  EXPECT_EQ(*(p0 + 1), "Variável x1 deve entrar no modelo a ");
  EXPECT_EQ(*(p0 + 2), "0.05 de significância! ");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Passo 1"), lines.end());
  // One model report after each of the two entries.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Variável analisada: y"), 2);
}

TEST(ModelSelection, TiesGoToTheLaterTerm) {
  // u and v enter the sums symmetrically, with small integers: exactly equal F.
  const auto table = MakeTable({Col("u", {1, 0, -1, 0, 2, 0, -2, 0}), Col("v", {0, 1, 0, -1, 0, 2, 0, -2}),
                                Col("y", {3, 3, 1, 1, 6, 6, 2, 2})});
  // With an entry level of 0.99 both enter, and because their F values tie, v comes first.
  EXPECT_EQ(Decisions(Select(table, {"u", "v"}, {3}, Metodo::Forward, "0.05", "0.99")),
            (std::vector<std::string>{"+ v", "+ u"}));
  // With a removal level of 0.001 both leave, again v first.
  EXPECT_EQ(Decisions(Select(table, {"u", "v"}, {3}, Metodo::Backward, "0.001", "0.05")),
            (std::vector<std::string>{"- v", "- u"}));
}

TEST(ModelSelection, BackwardRemovesASingularFirstTerm) {
  const auto table = SixTerms();
  // The constant 5 duplicates the intercept, and backward removes it as its first decision.
  const auto d = Decisions(Select(table, {"5", "x1", "x2"}, {5}, Metodo::Backward, "0.05", "0.05"));
  ASSERT_FALSE(d.empty());
  EXPECT_EQ(d[0], "- 5");
}

TEST(ModelSelection, ALevelEqualToTheProbabilityStaysInBackwardAndLeavesInStepwise) {
  // Three rows and two terms: no error degrees of freedom, every probability is 1e-4. One
  // term alone fits almost exactly (probability 1e-8), so it stays until the second enters.
  const auto table = MakeTable({Col("x", {1, 2, 4}), Col("y", {2, 4, 8.0000001})});
  // In backward selection a probability equal to the level is kept, so nothing is removed.
  EXPECT_TRUE(Decisions(Select(table, {"x", "x^2"}, {2}, Metodo::Backward, "0.0001", "0.05")).empty());
  const auto d = Decisions(Select(table, {"x", "x^2"}, {2}, Metodo::Stepwise, "0.0001", "0.9999"));
  ASSERT_GE(d.size(), 3u);
  // In stepwise selection the same equality makes a term leave, so the third decision is a
  // removal.
  EXPECT_EQ(d[2].substr(0, 2), "- ");
}

TEST(ModelSelection, EachResponseGetsItsOwnRun) {
  auto table = SixTerms();
  // The first response stops at once (both terms significant); the second still runs.
  const std::string both = Select(table, {"x1", "x2", "x4"}, {1, 5}, Metodo::Backward, "0.05", "0.05");
  const std::string a = Select(table, {"x1", "x2", "x4"}, {1}, Metodo::Backward, "0.05", "0.05");
  const std::string b = Select(table, {"x1", "x2", "x4"}, {5}, Metodo::Backward, "0.05", "0.05");
  // Selecting for several responses gives the separate runs concatenated in response order, with
  // no text in between.
  EXPECT_EQ(both, a + b);
  EXPECT_FALSE(Decisions(b).empty());
}

TEST(ModelSelection, StepwiseEmptyingTheModelReportsTheInterceptFit) {
  // x enters at 0.99 and leaves at 0.999: the model is empty.
  const auto table = MakeTable({Col("x", {1, 2, 3, 4, 5, 6}), Col("y", {1, 3, 2, 4, 3, 2})});
  RegressionState st;
  const std::string text = Select(table, {"x"}, {2}, Metodo::Stepwise, "0.001", "0.99", &st);
  EXPECT_EQ(Decisions(text), (std::vector<std::string>{"+ x", "- x"}));
  const auto lines = Lines(text);
  // Searches from the end to find the last model report, the one written after x leaves.
  const auto last = std::find(lines.rbegin(), lines.rend(), "Variável analisada: y");
  ASSERT_NE(last, lines.rend());
  // The intercept-only model: no term lines, p = 0.
  EXPECT_EQ(*(last - 3), std::string(80, '-'));
  EXPECT_EQ(*(last - 4), "");
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Modelo                  0 ", 0) == 0; }),
            lines.end());
  // The state handed back through out records that the model ended with no terms.
  EXPECT_EQ(st.nterm, 0);
}

TEST(ModelSelection, RowsWithEmptyCellsInAnyTermAreLeftOutOfEveryStep) {
  auto table = SixTerms();
  table.SetNull(3, 3);  // x4, row 4
  RegressionState st;
  st.LB_modelo = kSix;
  st.nterm = 6;
  // Only column 5 (y) is the response.
  st.LB_V_A_Selected = {false, false, false, false, true};
  shell::Report report;
  testing::ScriptedPrompter p;
  // The excluded-row warning is expected exactly once, for the whole selection.
  p.ExpectMessage("1 linhas com células vazias foram excluídas", shell::BoxKind::Warning);
  ASSERT_TRUE(SelecionaModelo(st, table, {Metodo::Backward, "0.05", "0.05"}, report, p));
  p.VerifyDone();
  // Every step's total has n - 1 = 28 degrees of freedom, also after x4 left.
  const auto lines = Lines(report.Text());
  int totals = 0;
  for (const auto& l : lines)
    if (l.rfind("Total corrigido", 0) == 0) {
      // 30 rows minus the one excluded leave 29, so the corrected total has 28 degrees of freedom
      // at every step.
      EXPECT_EQ(l.substr(0, 25), "Total corrigido        28");
      ++totals;
    }
  // Five reports: the full model and one after each of four removals, all on the same 29 rows.
  EXPECT_EQ(totals, 5);
}

}  // namespace
}  // namespace tolmex::regression
