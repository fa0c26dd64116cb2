// The fit does not depend on the units of the data: columns far from zero, data near 1e-170,
// terms that the earlier ones explain to rounding, exact fits. References from R's lm
// (scripts/crosscheck/regression_scale.R).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "regression/model_data.h"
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
using testdata::Numbers;

RegressionState State(const data::DataTable& table, const std::vector<std::string>& terms, int response) {
  RegressionState st;
  st.LB_modelo = terms;
  st.nterm = static_cast<int>(terms.size());
  st.LB_V_A_Selected.assign(static_cast<std::size_t>(table.FieldCount()), false);
  st.LB_V_A_Selected[static_cast<std::size_t>(response) - 1] = true;
  return st;
}

std::string Regressao(const data::DataTable& table, const std::vector<std::string>& terms, int response,
                      const OpcoesRelatorio& op = {}) {
  RegressionState st = State(table, terms, response);
  shell::Report report;
  testing::ScriptedPrompter quiet;
  EXPECT_TRUE(AjustaRegressao(st, table, op, report, quiet));
  return report.Text();
}

Ajuste Fit(const data::DataTable& table, const std::vector<std::string>& terms, int response) {
  const Termos t = PreparaTermos(terms, table);
  int excluded = 0;
  const auto used = UsedColumns(t, response);
  const Colunas cols(table, used);
  return AjustaModelo(MontaXX(t, cols, response, UsableRows(table, used, excluded)));
}

// The first line starting with `label`.
std::string LineOf(const std::string& text, const std::string& label) {
  for (const std::string& l : Lines(text))
    if (l.rfind(label, 0) == 0) return l;
  ADD_FAILURE() << "no line " << label;
  return {};
}

// Parameter-estimate line of b(i): "b      (  i) df estimate EP t Pr".
std::vector<double> Estimate(const std::string& text, int i) {
  const std::string label = "b      (" + std::string(i < 10 ? "  " : " ") + std::to_string(i) + ")";
  return Numbers(LineOf(text, label), label.size());
}

TEST(RegressionScale, TermsNearOneHundredMillionAsR) {
  // X = 1e8 + u, u spread over +-5e5: X and X^2 are collinear to 1 part in 1e6 after
  // centring; R's QR keeps both.
  std::vector<double> x, y;
  for (int i = 0; i < 21; ++i) {
    const double u = -5e5 + 5e4 * i;
    x.push_back(1e8 + u);
    y.push_back(1 + 2e-3 * u + 2.81e-10 * u * u + std::sin(i + 1.0) / 10);
  }
  const auto table = MakeTable({Col("X", x), Col("Y", y)});
  const Ajuste fit = Fit(table, {"X", "X^2"}, 2);
  EXPECT_EQ(fit.p, 2);
  EXPECT_NEAR(fit.b(2) / 2.8126844365647056e-10, 1, 1e-7);
  EXPECT_NEAR(fit.b(1) / -5.4253688630877137e-02, 1, 1e-7);
  EXPECT_NEAR(fit.b(0) / 2.6126854106531851e+06, 1, 1e-7);
  EXPECT_NEAR((fit.SQ_Res[1] - fit.SQE()) / fit.SQ_Res[1], 0.99999998725672767, 1e-12);
}

TEST(RegressionScale, ATermTheEarlierOnesExplainIsNamedAndLeftOut) {
  // X = 1e8 + 1 ... 20: after centring X^2 is X to 1 part in 1e14, below what the cross
  // products can tell apart; R's lm leaves one of the two out (NA) as well.
  std::vector<double> x, y;
  for (int u = 1; u <= 20; ++u) {
    x.push_back(1e8 + u);
    y.push_back(1 + 2e-3 * u + 2.81e-4 * u * u + std::sin(u) / 10);
  }
  const auto table = MakeTable({Col("X", x), Col("Y", y)});
  const std::string text = Regressao(table, {"X", "X^2"}, 2, {true, true, false, false, false, false, false});
  EXPECT_NE(text.find("\r\nTermo X^2 dependente dos anteriores: eliminado\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Termo X dependente"), std::string::npos);
  EXPECT_EQ(Estimate(text, 2)[0], 0);  // df 0
  EXPECT_EQ(Estimate(text, 1)[0], 1);
  EXPECT_NE(LineOf(text, "Modelo ").find("Modelo                  1 "), std::string::npos);
  // A constant computed with rounding noise ((x + 0.1) - x) is a constant all the same.
  const auto noisy = MakeTable({Col("x", {1.3, 2.7, 3.1, 4.9, 5.5, 6.2}), Col("y", {2, 1, 4, 3, 6, 5})});
  const std::string c = Regressao(noisy, {"x", "(x+0.1)-x"}, 2);
  EXPECT_NE(c.find("Termo (x+0.1)-x dependente dos anteriores: eliminado"), std::string::npos) << c;
  // A term written twice and a constant are named the same way.
  const auto small = MakeTable({Col("x", {1, 2, 3, 4, 5}), Col("y", {2, 1, 4, 3, 6})});
  const std::string dup = Regressao(small, {"x", "x", "5"}, 2);
  EXPECT_NE(dup.find("Termo x dependente dos anteriores: eliminado\r\nTermo 5 dependente dos anteriores: eliminado\r\n"),
            std::string::npos)
      << dup;
}

TEST(RegressionScale, DataNearTenToTheMinus170GiveTheUnitScaleStatistics) {
  // R's lm on the data at unit scale (on the tiny data R itself gives R^2 NaN).
  std::vector<double> x, y, xs, ys;
  for (int i = 1; i <= 10; ++i) {
    x.push_back(i);
    y.push_back(2 + 3 * i + std::sin(i));
    xs.push_back(i * 1e-170);
    ys.push_back(y.back() * 1e-170);
  }
  const std::string unit = Regressao(MakeTable({Col("x", x), Col("y", y)}), {"x"}, 2);
  const std::string tiny = Regressao(MakeTable({Col("x", xs), Col("y", ys)}), {"x"}, 2);
  EXPECT_EQ(LineOf(tiny, "R^2 "), LineOf(unit, "R^2 "));
  EXPECT_NEAR(Numbers(LineOf(tiny, "R^2 "), 4)[0], 0.9935858836853354, 1e-8);
  // F, t and their probabilities as at unit scale; the slope is the same number.
  EXPECT_EQ(LineOf(tiny, "Modelo").substr(63), LineOf(unit, "Modelo").substr(63));
  const auto b1 = Estimate(tiny, 1);
  EXPECT_NEAR(b1[1], 2.9588629442363583, 1e-10);
  EXPECT_NEAR(b1[3], 35.202968271958348, 1e-7);
  EXPECT_NEAR(Estimate(tiny, 0)[1] / 2.3673726438218288e-170, 1, 1e-9);
  EXPECT_NEAR(Numbers(LineOf(tiny, "Média "), 4)[0], 0, 1e-160);
  // With every block: no machine infinity or NaN anywhere (the inverse's 1e340 is a dash).
  const std::string all = Regressao(MakeTable({Col("x", xs), Col("y", ys)}), {"x"}, 2,
                                    {true, true, true, true, true, true, true});
  EXPECT_EQ(all.find("Inf"), std::string::npos) << all;
  EXPECT_EQ(all.find("Nan"), std::string::npos) << all;
}

TEST(RegressionScale, StatisticsDoNotDependOnTheUnits) {
  std::vector<double> x, z, y;
  for (int i = 0; i < 25; ++i) {
    x.push_back(std::cos(0.7 * i) + i / 5.0);
    z.push_back(std::sin(1.3 * i));
    y.push_back(3 + 2 * x.back() - z.back() + 0.3 * std::sin(5.1 * i));
  }
  const std::string base = Regressao(MakeTable({Col("x", x), Col("z", z), Col("y", y)}), {"x", "z", "x*z"}, 3,
                                     {true, true, false, false, false, false, false});
  for (double k : {1e-9, 1e12}) {
    std::vector<double> xk = x;
    for (double& v : xk) v *= k;
    const std::string scaled = Regressao(MakeTable({Col("x", xk), Col("z", z), Col("y", y)}), {"x", "z", "x*z"}, 3,
                                         {true, true, false, false, false, false, false});
    SCOPED_TRACE(k);
    for (const char* label : {"Modelo", "Erro", "R^2 "}) EXPECT_EQ(LineOf(scaled, label), LineOf(base, label));
    for (int i = 1; i <= 3; ++i) {
      const auto a = Estimate(base, i), b = Estimate(scaled, i);
      EXPECT_NEAR(b[3], a[3], 1e-7 * std::fabs(a[3])) << "t of b" << i;
    }
  }
}

TEST(RegressionScale, AnExactFitNeverHasANegativeResidualSumOfSquares) {
  // Three rows, intercept and two terms: the residual is 0 and rounding used to leave it a
  // few units of 1e-15 below.
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-10, 10);
  for (int k = 0; k < 200; ++k) {
    const auto table = MakeTable({Col("x", {u(gen), u(gen), u(gen)}), Col("z", {u(gen), u(gen), u(gen)}),
                                  Col("y", {u(gen), u(gen), u(gen)})});
    const Ajuste fit = Fit(table, {"x", "z"}, 3);
    ASSERT_GE(fit.SQE(), 0) << k;
    for (double s : fit.SQ_Res) ASSERT_GE(s, 0) << k;
    const std::string erro = LineOf(Regressao(table, {"x", "z"}, 3), "Erro");
    ASSERT_GE(Numbers(erro, 4).at(1), 0) << erro;  // gle, SQE, QME
  }
}

TEST(RegressionScale, SelectionOnAConstantResponsePrintsWhatTheRegressionPrints) {
  const auto table = MakeTable({Col("x", {1, 2, 3, 4, 5, 6}), Col("y", {4, 4, 4, 4, 4, 4})});
  RegressionState st = State(table, {"x"}, 2);
  shell::Report report;
  testing::ScriptedPrompter quiet;
  ASSERT_TRUE(SelecionaModelo(st, table, {Metodo::Backward, "0.05", "0.05"}, report, quiet));
  const std::string sel = report.Text();
  EXPECT_EQ(sel.find("Nan"), std::string::npos) << sel;
  EXPECT_EQ(LineOf(sel, "R^2 "), LineOf(Regressao(table, {"x"}, 2), "R^2 "));
}

}  // namespace
}  // namespace tolmex::regression
