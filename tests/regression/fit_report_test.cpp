// The fit and its report against an independent least-squares fit (R's lm, anova, drop1,
// hatvalues, predict, rstandard, vcov), and the report's layout rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "regression/model_data.h"
#include "regression/model_form.h"
#include "regression/regression_run.h"
#include "regression_test_support.h"
#include "scripted_prompter.h"
#include "shell/format.h"
#include "shell/report.h"

namespace tolmex::regression {
namespace {

using testdata::Col;
using testdata::Lines;
using testdata::MakeTable;
using testdata::Numbers;

// Runs the fit of `terms` for the responses (1-based columns) and returns the report.
std::string Regressao(const data::DataTable& table, const std::vector<std::string>& terms, std::vector<int> responses,
                const OpcoesRelatorio& op, testing::ScriptedPrompter* prompter = nullptr, bool* ok = nullptr) {
  // Builds the regression state from the term list, with one flag per table column marking the
  // responses; the 1-based response numbers become indexes here.
  RegressionState st;
  st.LB_modelo = terms;
  st.nterm = static_cast<int>(terms.size());
  st.LB_V_A_Selected.assign(static_cast<std::size_t>(table.FieldCount()), false);
  for (int r : responses) st.LB_V_A_Selected[static_cast<std::size_t>(r) - 1] = true;
  shell::Report report;
  // Used when no prompter is given, so a case that expects no messages needs no setup.
  testing::ScriptedPrompter quiet;
  // ok receives whether the whole run finished; the returned text is whatever was written before
  // any stop.
  const bool done = AjustaRegressao(st, table, op, report, prompter ? *prompter : quiet);
  if (ok) *ok = done;
  return report.Text();
}

// Turns on all seven report options.
OpcoesRelatorio All() { return {true, true, true, true, true, true, true}; }

// The lines after the first line equal to `title`, up to the next rule line after the
// header; `count` lines.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& start, int skip, int count) {
  // Returns count lines, starting skip lines past the first line equal to start; it returns fewer
  // at the end of the text, and an empty list plus a test failure when start is missing.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == start) {
      std::vector<std::string> out;
      for (int k = 0; k < count && i + skip + k < lines.size(); ++k) out.push_back(lines[i + skip + k]);
      return out;
    }
  ADD_FAILURE() << "no line " << start;
  return {};
}

// Twelve observations of x, z and y, shared with the reference fit below.
const std::vector<double> kX = {1.2, 2.5, 3.1, 4.8, 5.0, 6.3, 7.7, 8.1, 9.4, 10.6, 11.2, 12.9};
const std::vector<double> kZ = {3.0, 1.5, 4.2, 2.2, 5.1, 3.3, 0.8, 2.9, 4.4, 1.1, 3.6, 2.5};
const std::vector<double> kY = {10.1, 14.3, 19.8, 22.5, 30.2, 31.9, 33.0, 40.4, 48.8, 45.1, 55.3, 60.2};

// R 4.2: fit <- lm(y ~ x + I(x^2) + I(x^3) + I(x*z) + I(1/x)) on kX, kZ, kY.
struct RFit {
  // Coefficient, standard error, t and p for the intercept and the five terms, in model order.
  std::vector<double> coef = {5.37428087499749818, 3.19041757081286947, 0.00898831922101653,
                              0.00111778953305910, 0.29708088128137583, -0.19716860622523008};
  std::vector<double> se = {8.7478126661780067, 2.9231550528205017, 0.3553114540173521,
                            0.0140906890049165, 0.0304899863404085, 7.3958876756773320};
  std::vector<double> t = {0.6143571061799574, 1.0914294702686027, 0.0252970151099536,
                           0.0793282381485454, 9.7435557354662823, -0.0266592212958633};
  std::vector<double> p = {0.561536568492104982, 0.316960923171748843, 0.980638415716345913,
                           0.939351164622632129, 0.000067155404743871, 0.979596104294605308};
  // anova(fit)
  std::vector<double> ss1 = {2.73685472681571e+03, 2.73073250282245e-01, 6.03307814462835e-01,
                             9.17684132477483e+01, 6.86998957613695e-04};
  std::vector<double> p1 = {2.95745830533315e-09, 6.14160317260235e-01, 4.59590035415723e-01,
                            6.71566728223229e-05, 9.79596104294605e-01};
  // drop1(fit, test = "F")
  std::vector<double> ss2 = {1.15146969147040e+00, 6.18585476254374e-04, 6.08298543251795e-03,
                             9.17690226005369e+01, 6.86998957612595e-04};
  std::vector<double> p2 = {3.16960923171752e-01, 9.80638415716170e-01, 9.39351164622604e-01,
                            6.71554047438708e-05, 9.79596104294622e-01};
  // R^2, adjusted R^2 and the model F statistic.
  double r2 = 0.997954434496232, r2a = 0.996249796576426, F = 585.434843904892;
  // Lower and upper 95% limits for each predicted value, for the twelve observations in order.
  std::vector<double> lwr = {7.72302126566072, 12.61120983182286, 17.67824242579750, 22.81509710654924,
                             27.76684462374059, 30.99619647848368, 31.17434125995029, 38.24878088266095,
                             47.62778242029343, 43.16767224080175, 54.20167887354587, 57.68245514010160};
  std::vector<double> upr = {12.5226600957851, 16.3070964100374, 20.6990444907876, 25.4150868597694,
                             30.6870136815588, 33.5141491176176, 34.4019254239762, 40.4602473332849,
                             51.0784613690877, 46.7909320704504, 57.3294472018764, 62.3006133963602};
  std::vector<double> rstandard = {-0.331306119030155, -0.252820572534422, 0.798894863482064, -1.952318160239392,
                                   1.245302637463301,  -0.423936275191499, 0.290565796158463, 1.197343444500071,
                                   -0.807280825619291, 0.186579116640556,  -0.623164762059027, 0.755600788712613};
  // b * sd(x) / sd(y)
  std::vector<double> std = {0.73670766765937434, 0.02974175368410796, 0.04731031586442570, 0.24885475318155265,
                             -0.00263404499157465};
  // vcov(fit) / sigma^2, column by column
  std::vector<double> inv = {
      7.91658336579279e+01,  -2.60184320299935e+01, 3.06053985351119e+00,  -1.16552405451905e-01,
      3.66414006867681e-03,  -6.55783234606787e+01, -2.60184320299935e+01, 8.83980216895968e+00,
      -1.06327739832379e+00, 4.11867939316028e-02,  -5.33819199485314e-03, 2.09802765149892e+01,
      3.06053985351119e+00,  -1.06327739832379e+00, 1.30604234211184e-01,  -5.14284527739693e-03,
      4.00176326076409e-04,  -2.42670942483968e+00, -1.16552405451905e-01, 4.11867939316028e-02,
      -5.14284527739693e-03, 2.05401353345086e-04,  -1.58329410349496e-05, 9.13454971818718e-02,
      3.66414006867681e-03,  -5.33819199485314e-03, 4.00176326076409e-04,  -1.58329410349496e-05,
      9.61730304212727e-04,  -8.52870598099614e-04, -6.55783234606787e+01, 2.09802765149892e+01,
      -2.42670942483968e+00, 9.13454971818718e-02,  -8.52870598099614e-04, 5.65873628336127e+01};
};

// Relative closeness, with an absolute floor for values near 0.
void Near(double got, double want, double rel, const std::string& what) {
  // The tolerance is rel times |want|, but never below rel. E.g. with rel 1e-8, a coefficient of
  // 0.009 may be off by 1e-8, and a sum of squares near 2737 by about 2.7e-5.
  EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want))) << what;
}

// The full report for y on x, x^2, x^3, x*z and 1/x is read back block by block, and each number
// is compared with R's within the precision the report prints.
TEST(RegressionReport, AgreesWithAnIndependentLeastSquaresFit) {
  const auto table = MakeTable({Col("x", kX), Col("z", kZ), Col("y", kY)});
  const std::vector<std::string> terms = {"x", "x^2", "x^3", "x*z", "1/x"};
  const std::string text = Regressao(table, terms, {3}, All());
  const auto lines = Lines(text);
  const RFit r;

  // Parameter estimates: b 11 decimals, EP 9, t 9, Pr 4 (ProbT good to about 1e-4).
  const auto est = Block(lines, "                     Estimativas dos parâmetros", 5, 6);
  ASSERT_EQ(est.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const auto v = Numbers(est[i], 13);  // after "b      (  i) "
    ASSERT_EQ(v.size(), 5u) << est[i];
    // Each estimate row gives 1 df, then b, EP, t and Pr.
    EXPECT_EQ(v[0], 1) << "df";
    Near(v[1], r.coef[i], 1e-8, "b" + std::to_string(i));
    Near(v[2], r.se[i], 1e-8, "EP" + std::to_string(i));
    Near(v[3], r.t[i], 1e-8, "t" + std::to_string(i));
    // Pr is compared absolutely, because the p-values print with four decimals and a relative
    // bound near 0 would be too tight.
    EXPECT_NEAR(v[4], r.p[i], 1.5e-4) << "Pr" + std::to_string(i);
  }
  // Sequential and partial sums of squares; Pr with ProbF's accuracy.
  for (int type = 1; type <= 2; ++type) {
    // Five rows, one per term; the second number in each is the sum of squares and the fifth its
    // Pr.
    const auto blk = Block(lines,
                           type == 1 ? "Análise de variância seqüencial (Tipo I)" : "Análise de variância parcial (Tipo II)",
                           7, 5);
    ASSERT_EQ(blk.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
      const auto v = Numbers(blk[i], 22);
      ASSERT_EQ(v.size(), 5u) << blk[i];
      const double ss = type == 1 ? r.ss1[i] : r.ss2[i];
      Near(v[1], ss, 1e-8, "SS" + std::to_string(type));
      EXPECT_NEAR(v[4], type == 1 ? r.p1[i] : r.p2[i], 1.5e-4) << blk[i];
    }
  }
  // Summary lines.
  for (const auto& l : lines) {
    // R^2 and adjusted R^2 share one line, as two numbers.
    if (l.rfind("R^2          ", 0) == 0) {
      const auto v = Numbers(l);
      ASSERT_EQ(v.size(), 2u);
      Near(v[0], r.r2, 1e-8, "R2");
      Near(v[1], r.r2a, 1e-8, "R2 ajustado");
    }
    // On the model line the fourth number is F, after df, SS and mean square.
    if (l.rfind("Modelo ", 0) == 0) Near(Numbers(l)[3], r.F, 1e-6, "F");
  }
  // Predicted values: 95% limits and studentized residuals.
  const auto pred = Block(lines, "Obs        o valor predito       o valor predito   dos resíduos  estudentizados", 2, 12);
  ASSERT_EQ(pred.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    const auto v = Numbers(pred[i]);
    ASSERT_EQ(v.size(), 5u) << pred[i];
    EXPECT_EQ(v[0], static_cast<double>(i + 1));
    // apinvte is good to about 1e-4 relative at small df.
    Near(v[1], r.lwr[i], 1e-4, "LI");
    Near(v[2], r.upr[i], 1e-4, "LS");
    Near(v[4], r.rstandard[i], 1e-5, "estudentizado");
  }
  // Standardized coefficients.
  const auto sb = Block(lines, "                     Estimativas dos parâmetros padronizados", 5, 5);
  ASSERT_EQ(sb.size(), 5u);
  // One row per term; the second number in each row is compared.
  for (std::size_t i = 0; i < 5; ++i) Near(Numbers(sb[i], 13)[1], r.std[i], 1e-9, "padronizado");
}

// Compares the fit's matrix M and coefficients b, straight from AjustaModelo, with R's; M is
// checked only on and above the diagonal.
TEST(RegressionFit, InverseAndCoefficientsFromTheSweep) {
  const auto table = MakeTable({Col("x", kX), Col("z", kZ), Col("y", kY)});
  const Termos t = PreparaTermos({"x", "x^2", "x^3", "x*z", "1/x"}, table);
  int excluded = 0;
  const auto rows = UsableRows(table, UsedColumns(t, 3), excluded);
  const Colunas cols(table, UsedColumns(t, 3));
  const Ajuste fit = AjustaModelo(MontaXX(t, cols, 3, rows));
  const RFit r;
  // p counts the five terms, not the intercept; n counts the twelve usable rows.
  EXPECT_EQ(fit.p, 5);
  EXPECT_EQ(fit.n, 12);
  for (int i = 1; i <= 6; ++i) {
    Near(fit.b(i - 1), r.coef[static_cast<std::size_t>(i) - 1], 1e-9, "b");
    // R's matrix is stored column by column, so element (i, j) sits at (j - 1) * 6 + (i - 1); e.g.
    // (1, 2) is index 6, which by symmetry equals index 1.
    for (int j = i; j <= 6; ++j)
      EXPECT_NEAR(fit.M(i, j), r.inv[static_cast<std::size_t>((j - 1) * 6 + (i - 1))],
                  1e-7 * std::max(1.0, std::fabs(r.inv[static_cast<std::size_t>((j - 1) * 6 + (i - 1))])))
          << i << "," << j;
  }
}

// y = 1 + 2x leaves SQE = 0. The report prints a mean square of 1e-29 in its place, so F = 40 /
// 1e-29 and Pr is 0.0000.
TEST(RegressionReport, ExactFitPrintsTheGuardedValues) {
  // y = 1 + 2x: no error at all.
  const auto table = MakeTable({Col("x", {1, 2, 3, 4, 5}), Col("y", {3, 5, 7, 9, 11})});
  const auto lines = Lines(Regressao(table, {"x"}, {2}, {}));
  const std::string sqe = shell::FormatSci(0, 18), qme = shell::FormatSci(1e-29, 17);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Modelo                  1 " + shell::FormatFixed(40, 18, 9) + " " + shell::FormatFixed(40, 17, 8) +
                          " " + shell::FormatSci(40 / 1e-29, 10) + " 0.0000 "),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Erro                    3 " + sqe + " " + qme + " "), lines.end());
  // Corrected total: y runs 3 to 11 with mean 7, deviations -4, -2, 0, 2, 4 and squares summing to
  // 40, on 4 df.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Total corrigido         4 " + shell::FormatFixed(40, 18, 9) + " "), lines.end());
  // Uncorrected total: 9 + 25 + 49 + 81 + 121 = 285.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Total não corrigido  285"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "R^2                  1.00000000    R^2 ajustado         1.00000000"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Média                7.00000000    Raiz do QME  " +
                                                      shell::FormatFixed(std::sqrt(1e-29), 18, 8)),
            lines.end());
}

// Giving x twice plus the constant 5 makes X'X singular; only the first x is fitted.
TEST(RegressionReport, ATermWrittenTwiceIsSingular) {
  const auto table = MakeTable({Col("x", kX), Col("y", kY)});
  const auto lines = Lines(Regressao(table, {"x", "x", "5"}, {2}, {true, true, false, false, false, false, false}));
  const auto est = Block(lines, "                     Estimativas dos parâmetros", 5, 4);
  ASSERT_EQ(est.size(), 4u);
  // The first copy carries the effect; the copy and the constant have df 0, EP 1e-19, t 0.
  EXPECT_EQ(Numbers(est[1], 13)[0], 1);
  for (int i : {2, 3}) {
    // Characters 13 to 15 hold the df, here 0.
    EXPECT_EQ(est[static_cast<std::size_t>(i)].substr(13, 3), " 0 ") << est[static_cast<std::size_t>(i)];
    EXPECT_NE(est[static_cast<std::size_t>(i)].find(shell::FormatSci(1e-19, 15) + " " + shell::FormatSci(0, 18)),
              std::string::npos)
        << est[static_cast<std::size_t>(i)];
  }
  // p counts one term; a type I sum of exactly 0 prints in the scientific form.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Modelo                  1 ", 0) == 0; }),
            lines.end());
  const auto t1 = Block(lines, "Análise de variância seqüencial (Tipo I)", 7, 3);
  // The second term's sequential row starts with df 0 and a sum of exactly 0 in scientific form.
  EXPECT_EQ(t1[1].substr(0, 44), "b              (  2)    0 " + shell::FormatSci(0, 18)) << t1[1];
}

// X'X header lines hold at most five labels, b(0) plus one per term. 10 labels take lines of 5 and
// 5 followed by an empty line, 11 labels take 5, 5 and 1, and 5 labels take a single line; the
// first matrix row follows.
TEST(RegressionReport, MatrixBlocksBreakAfterEveryFifthLabel) {
  std::vector<double> x(30), y(30);
  for (int i = 0; i < 30; ++i) {
    x[static_cast<std::size_t>(i)] = 0.1 * (i + 1);
    y[static_cast<std::size_t>(i)] = std::sin(i) + i;
  }
  const auto table = MakeTable({Col("x", x), Col("y", y)});
  struct Case {
    int terms;
    std::vector<int> headerLines;  // labels per header line
  };
  for (const Case& c : {Case{9, {5, 5, 0}}, Case{10, {5, 5, 1}}, Case{4, {5}}, Case{2, {3}}, Case{3, {4}}}) {
    std::vector<std::string> terms;
    // The term names vary the power with i, e.g. i = 1 gives x^2*1, so no two are the same.
    for (int i = 1; i <= c.terms; ++i) terms.push_back("x^" + std::to_string(i % 6 + 1) + "*" + std::to_string(i));
    // Only the fourth option, the X'X matrix, is on.
    const auto lines = Lines(Regressao(table, terms, {2}, {false, false, false, true, false, false, false}));
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "  Matriz X'X  ") ++at;
    ASSERT_LT(at + 3, lines.size());
    // The labels start three lines after the title.
    at += 3;
    for (int labels : c.headerLines) {
      int count = 0;
      for (std::size_t p = lines[at].find(" b       ("); p != std::string::npos; p = lines[at].find(" b       (", p + 1)) ++count;
      EXPECT_EQ(count, labels) << c.terms << ": " << lines[at];
      ++at;
    }
    EXPECT_EQ(lines[at].substr(0, 3), "b 0") << c.terms;
  }
}

// Eleven powers of x give a 12 x 12 matrix. The headers hold 5, 5 and 2 labels, and each row
// prints over three lines of up to five 15-character elements, each line followed by a blank line.
TEST(RegressionReport, ElevenTermsTakeThreeLinesPerRow) {
  std::vector<double> x(40), y(40);
  for (int i = 0; i < 40; ++i) {
    x[static_cast<std::size_t>(i)] = 1 + 0.05 * i;
    y[static_cast<std::size_t>(i)] = std::cos(i);
  }
  const auto table = MakeTable({Col("x", x), Col("y", y)});
  std::vector<std::string> terms;
  for (int i = 1; i <= 11; ++i) terms.push_back("x^" + std::to_string(i));
  const auto lines = Lines(Regressao(table, terms, {2}, {false, false, false, true, false, false, false}));
  std::size_t at = std::find(lines.begin(), lines.end(), "  Matriz X'X  ") - lines.begin() + 3;
  EXPECT_EQ(lines[at], "    b       (  0)  b       (  1)  b       (  2)  b       (  3)  b       (  4)");
  EXPECT_EQ(lines[at + 1], "    b       (  5)  b       (  6)  b       (  7)  b       (  8)  b       (  9)");
  EXPECT_EQ(lines[at + 2], "    b       ( 10)  b       ( 11) ");
  // Row b 0: five elements, blank, five, blank, two, blank.
  EXPECT_EQ(lines[at + 3].substr(0, 3), "b 0");
  // 3 characters for the row label plus 5 elements of 15 characters each.
  EXPECT_EQ(lines[at + 3].size(), 3u + 5 * 15);
  EXPECT_EQ(lines[at + 4], "");
  EXPECT_EQ(lines[at + 5].size(), 3u + 5 * 15);
  EXPECT_EQ(lines[at + 6], "");
  EXPECT_EQ(lines[at + 7].size(), 3u + 2 * 15);
  EXPECT_EQ(lines[at + 8], "");
  EXPECT_EQ(lines[at + 9].substr(0, 3), "b 1");
  // The first element is n = 40.
  EXPECT_EQ(lines[at + 3].substr(3, 15), shell::FormatFixed(40, 14, 5) + " ");
}

// Two responses give the same text as two one-response runs, z then y, each opening with a rule
// and the name of the analysed variable.
TEST(RegressionReport, TwoResponsesGiveTwoCompleteReports) {
  const auto table = MakeTable({Col("x", kX), Col("z", kZ), Col("y", kY)});
  const std::string both = Regressao(table, {"x"}, {2, 3}, {});
  const std::string z = Regressao(table, {"x"}, {2}, {});
  const std::string y = Regressao(table, {"x"}, {3}, {});
  EXPECT_EQ(both, z + y);
  // 82 covers the 80-dash rule and its CRLF.
  EXPECT_EQ(z.substr(0, 82 + 22), std::string(80, '-') + "\r\nVariável analisada: z");
}

TEST(RegressionReport, PredictedTablesFollowEachOther) {
  const auto table = MakeTable({Col("x", {1, 2, 3, 4, 5, 6}), Col("y", {2.1, 3.9, 6.2, 7.8, 10.1, 12.2})});
  // Only the sixth option, predicted values, is on.
  const auto lines = Lines(Regressao(table, {"x"}, {2}, {false, false, false, false, false, true, false}));
  const std::string rule(80, '-');
  auto at = std::find(lines.begin(), lines.end(), "Obs    Valor observado   Valor predito     valor predito         Resíduos");
  ASSERT_NE(at, lines.end());
  // Layout: header, rule, blank line, six observations, rule, two blank lines, then the second
  // table's two header lines, a rule, six rows and a closing rule.
  EXPECT_EQ(*(at + 1), rule);
  EXPECT_EQ(*(at + 2), "");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Numbers(*(at + 2 + k))[0], k);
  EXPECT_EQ(*(at + 9), rule);
  EXPECT_EQ(*(at + 10), "");
  EXPECT_EQ(*(at + 11), "");
  EXPECT_EQ(*(at + 12), "              LI 95% para          LS 95% para     Erro  padrão        Resíduos");
  EXPECT_EQ(*(at + 14), rule);
  EXPECT_EQ(*(at + 21), rule);
}

// Row 3 has no x and row 4 no y, so 2 rows drop out with one warning. Column w is empty
// throughout, but no term uses it, so it removes nothing.
TEST(RegressionRun, EmptyCellsLeaveRowsOutWithOneWarning) {
  const double e = testdata::kVazio;
  const auto table = MakeTable({Col("x", {1, 2, e, 4, 5, 6, 7}), Col("w", {e, e, e, e, e, e, e}),
                                Col("y", {1.5, 2.1, 3.3, e, 5.2, 5.8, 7.4})});
  testing::ScriptedPrompter p;
  p.ExpectMessage("2 linhas com células vazias foram excluídas", shell::BoxKind::Warning);
  const auto lines = Lines(Regressao(table, {"x"}, {3}, {false, false, false, false, false, true, false}, &p));
  p.VerifyDone();
  // n = 5; "Obs" keeps the table's row numbers.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("Total corrigido         4 ", 0) == 0; }),
            lines.end());
  // Obs numbers come from the table, so the gap left by rows 3 and 4 shows.
  std::vector<double> obs;
  auto at = std::find(lines.begin(), lines.end(), "Obs    Valor observado   Valor predito     valor predito         Resíduos");
  for (auto it = at + 3; it != lines.end() && *it != std::string(80, '-'); ++it) obs.push_back(Numbers(*it)[0]);
  EXPECT_EQ(obs, (std::vector<double>{1, 2, 5, 6, 7}));
}

struct StopCase {
  const char* name;
  std::vector<std::string> terms;
  int response;
  std::vector<std::string> messages;
};

// Each bad term or column stops the run with only its warning, no report text and a false result.
TEST(RegressionRun, BadTermsAndDataStopWithAMessage) {
  // x: 2, 0, 3, 4; z: -8 in row 3; t: text.
  const auto table = MakeTable({Col("x", {2, 0, 3, 4}), Col("z", {1, 2, -8, 3}), Col("t", {"a", "b", "c", "d"}),
                                Col("y", {1, 2, 3, 5}), Col("vazia", {testdata::kVazio, testdata::kVazio, testdata::kVazio, testdata::kVazio})});
  // Row numbers are 1-based: the zero divisor is in row 2 and the -8 in row 3, and vazia is empty
  // in all four rows, so no row is left to fit.
  const std::vector<StopCase> cases = {
      {"divisor zero", {"x", "1/x"}, 4, {"Erro no termo 1/x, linha 2: divisão por zero"}},
      {"negative root", {"z^(1/3)"}, 4, {"Erro no termo z^(1/3), linha 3: potência fracionária de número negativo"}},
      {"untranslated", {"x", "dose2"}, 4, {"Erro no termo dose2, linha 1: nome sem coluna correspondente"}},
      {"text term", {"t"}, 4, {"Erro no termo t, linha 1: coluna de texto"}},
      {"text response", {"x"}, 3, {"Erro na resposta t, linha 1: coluna de texto"}},
      {"syntax", {"x", "x^^2"}, 4, {"Erro de sintaxe no termo: x^^2"}},
      {"1E-3", {"1E-3*x"}, 4, {"Erro de sintaxe no termo: 1E-3*x"}},
      {"no usable rows", {"x"}, 5, {"4 linhas com células vazias foram excluídas", kGlInsuficientes}},
  };
  for (const auto& c : cases) {
    testing::ScriptedPrompter p;
    for (const auto& m : c.messages) p.ExpectMessage(m, shell::BoxKind::Warning);
    bool ok = true;
    const std::string text = Regressao(table, c.terms, {c.response}, {}, &p, &ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(text, "") << c.name;
    p.VerifyDone();
  }
}

// The report for y is already written when t, the second response, stops the run, and it is kept
// unchanged.
TEST(RegressionRun, AStopKeepsTheReportsAlreadyWritten) {
  const auto table = MakeTable({Col("x", {1, 2, 3, 4}), Col("y", {1, 2, 3, 5}), Col("t", {"a", "b", "c", "d"})});
  testing::ScriptedPrompter p;
  p.ExpectMessage({"Erro na resposta t, linha 1: coluna de texto"}, shell::BoxKind::Warning);
  bool ok = true;
  const std::string text = Regressao(table, {"x"}, {2, 3}, {}, &p, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, Regressao(table, {"x"}, {2}, {}));
}

// Thirty points near 1e6; the slope must still match R to 1e-10.
TEST(RegressionFit, DataNearAMillionFitAsR) {
  // x = 1e6 + 0.37 i: the raw sums of squares cancel to 1 part in 1e10 when the intercept is
  // swept; the sums about the means keep every digit R's QR gives.
  std::vector<double> x, y;
  for (int i = 0; i < 30; ++i) {
    x.push_back(1e6 + i * 0.37);
    y.push_back(100002 + 0.4 * (x.back() - 1e6) + std::sin(i));
  }
  const auto table = MakeTable({Col("x", x), Col("y", y)});
  const Termos t = PreparaTermos({"x"}, table);
  int excluded = 0;
  const auto used = UsedColumns(t, 2);
  const Colunas cols(table, used);
  const Ajuste fit = AjustaModelo(MontaXX(t, cols, 2, UsableRows(table, used, excluded)));
  // R: lm(y ~ x): coefficients, residual sum of squares, R^2.
  EXPECT_NEAR(fit.b(1), 0.38932543811636444, 1e-10);
  EXPECT_NEAR(fit.b(0), -289323.33857794059, 1e-4);
  EXPECT_NEAR(fit.SQE(), 14.472165551358735, 1e-8);
  // SQ_Res[1] minus SQE, divided by SQ_Res[1], is compared with R's R^2.
  EXPECT_NEAR((fit.SQ_Res[1] - fit.SQE()) / fit.SQ_Res[1], 0.763174417053195, 1e-11);
}

TEST(RegressionFit, YearsNearTwoThousandFitAsCentredOnes) {
  // Decimal years near 2000 and their squares: sweeping the intercept out of the raw cross
  // products (sums near 1.6e14 minus sums near 1.6e14) would leave a few digits; the sums
  // about the means keep them, and the fit agrees with R's QR decomposition.
  std::vector<double> year, centred, y;
  for (int i = 0; i < 36; ++i) {
    year.push_back(2000 + i / 12.0);
    centred.push_back(i / 12.0);
    y.push_back(10 + 0.05 * i + 0.002 * i * i + 0.1 * std::sin(i));
  }
  const auto table = MakeTable({Col("ano", year), Col("t", centred), Col("y", y)});
  auto fitOf = [&](const std::vector<std::string>& terms) {
    const Termos t = PreparaTermos(terms, table);
    int excluded = 0;
    const auto used = UsedColumns(t, 3);
    const Colunas cols(table, used);
    return AjustaModelo(MontaXX(t, cols, 3, UsableRows(table, used, excluded)));
  };
  // R: coef(lm(y ~ ano + I(ano^2)))[3], the same as the centred model's.
  const double rSquare = 0.300178845775236;
  const Ajuste raw = fitOf({"ano", "ano^2"});
  // p counts ano and ano^2, not the intercept.
  EXPECT_EQ(raw.p, 2);
  // ano and ano^2 are collinear to 1 part in 1e9 after centring: what is left is their own
  // conditioning, not the sums'.
  EXPECT_NEAR(raw.b(2), rSquare, 1e-7 * rSquare);
  const Ajuste fc = fitOf({"t", "t^2"});
  EXPECT_EQ(fc.p, 2);
  // Shifting ano by 2000 changes only the intercept and the linear coefficient, so the square's
  // coefficient stays the same. The centred fit meets it to 1e-9 absolute, the raw fit to 1e-7
  // relative.
  EXPECT_NEAR(fc.b(2), rSquare, 1e-9);
}

}  // namespace
}  // namespace tolmex::regression
