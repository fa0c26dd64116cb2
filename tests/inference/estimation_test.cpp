// Estimation: the intervals against R (t, qchisq, binom.test, the formulas of each
// proportion method written in R), the typed dialog's messages, and the table path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "inference/estimation.h"
#include "numeric/distributions.h"
#include "inference_test_support.h"

namespace tolmex::inference {
namespace {

using namespace testsupport;
using shell::PanelForm;
using testing::Visible;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Each tolerance is relative to the limit's size, but never below tol when the limit's magnitude
// is under 1.
void ExpectInterval(const Interval& got, double li, double ls, double tol, const std::string& what) {
  EXPECT_NEAR(got.li, li, tol * std::max(1.0, std::fabs(li))) << what << " LI";
  EXPECT_NEAR(got.ls, ls, tol * std::max(1.0, std::fabs(ls))) << what << " LS";
}

// Mean 1: variance 4 and n 16 give a standard error of 0.5. t(15, 0.975) is about 2.1314, so the
// half-width is 1.0657 (h1). The tolerance is taken relative to that half-width.
TEST(Estimation, IntervalsAgainstR) {
  // apinvte is good to about 1e-4 relative at small df; the closed form at df 1 is exact.
  const double h1 = 11.5657247728 - 10.5;
  ExpectInterval(MeanInterval(10.5, 16, 0.05, 4), 9.4342752272, 11.5657247728, 2e-4 * h1, "mean 1");
  // Variance 0.81 and n 9 give a standard error of 0.3; t(8, 0.95) of about 1.8595 gives the
  // 0.5579 half-width.
  ExpectInterval(MeanInterval(3.2, 9, 0.1, 0.81), 2.6421355887, 3.7578644113, 2e-4, "mean 2");
  // n 2 leaves one degree of freedom: 0.7071 times t(1, 0.975) of about 12.706 gives 8.9846.
  ExpectInterval(MeanInterval(-2, 2, 0.05, 1), -10.9846435321, 6.9846435321, 1e-9, "mean df 1");
  // AS 91 chi-square quantiles: 1e-8 relative.
  ExpectInterval(VarianceInterval(2.5, 20, ChiQuantiles(20, 0.05, false)), 1.4458640997, 5.3331737606, 1e-7, "variance");
  // The variance limits from 11 × 2.25 = 24.75, then square-rooted: 24.75/21.92 is about 1.129,
  // whose root is 1.0626.
  ExpectInterval(SdInterval(1.5, 12, ChiQuantiles(12, 0.05, false)), 1.0625927263, 2.5468170266, 1e-7, "sd");
  ExpectInterval(CvInterval(0.2, 10, ChiQuantiles(10, 0.05, false)), 0.1361542652, 0.3787465563, 1e-7, "cv");
}

TEST(Estimation, CvWithoutUpperBound) {
  // A root that is not positive: the limit is unbounded; a negative cv keeps its limits in order.
  const ChiPair chi = ChiQuantiles(5, 0.05, false);
  // At cv 0.9 with five values the upper limit is +infinity while the lower stays finite and
  // positive.
  const Interval up = CvInterval(0.9, 5, chi);
  EXPECT_TRUE(std::isinf(up.ls) && up.ls > 0);
  EXPECT_GT(up.li, 0);
  const Interval down = CvInterval(-0.9, 5, chi);
  EXPECT_TRUE(std::isinf(down.li) && down.li < 0);
  EXPECT_LT(down.li, down.ls);
  // A negative cv gives the positive interval mirrored and negated.
  const Interval neg = CvInterval(-0.2, 10, ChiQuantiles(10, 0.05, false));
  EXPECT_NEAR(neg.li, -0.3787465563, 1e-7);
  EXPECT_NEAR(neg.ls, -0.1361542652, 1e-7);
  // IntervalBlock formats numbers in the current locale, so the dot locale fixes the expected
  // text.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  // Written in words with a note, never as a machine infinity.
  const std::string upper = IntervalBlock(kLabelCv, 0.9, 5, 0.05, up);
  EXPECT_NE(upper.find("; sem limite superior (*)]\r\n(*) Para esta estimativa"), std::string::npos) << upper;
  EXPECT_EQ(upper.find("Inf"), std::string::npos);
  const std::string lower = IntervalBlock(kLabelCv, -0.9, 5, 0.05, down);
  EXPECT_NE(lower.find("[sem limite inferior (*); "), std::string::npos) << lower;
}

// Each case holds the eight methods in kProportionMethods order. Method 1 is the normal
// approximation, checked by hand for y 12, n 40: p 0.3, standard error 0.0725, 1.96 × 0.0725 =
// 0.142, giving [0.158; 0.442]. For y 3, n 200, its lower limit is negative and is expected as it
// is.
TEST(Estimation, ProportionsAgainstR) {
  struct Case {
    int y, n;
    double alpha;
    std::array<std::array<double, 2>, 8> r;  // R: binom.test for the exact one, the formulas for the others
  };
  const Case cases[] = {
      {12, 40, 0.05, {{{0.1656272044, 0.4653162853}, {0.1579871175, 0.4420128825}, {0.1697763311, 0.4492777375},
                       {0.1550143777, 0.5240396262}, {0.1708590028, 0.4671132283}, {0.1626174147, 0.4697084020},
                       {0.1654714021, 0.4652997068}, {0.1655055210, 0.4653336588}}}},
      {0, 15, 0.05, {{{0, 0.2180193609}, {0, 0}, {0.0626695537, 0.0626695537}, {0, 0.2459252969}, {0, 0.2534678610},
                      {0, 0.2142190494}, {0, 0.2180481199}, {0, 0.2170928090}}}},
      {15, 15, 0.1, {{{0.8189637275, 1}, {1, 1}, {0.9555813218, 0.9555813218}, {0.6164220327, 1}, {0.7953116280, 1},
                      {0.8239454491, 1}, {0.8198479247, 1}, {0.8201428775, 1}}}},
      {3, 200, 0.01, {{{0.0016963810, 0.0538034452}, {-0.0071393990, 0.0371393990}, {0.0010054052, 0.0450397878},
                       {0.0016893169, 0.0548873875}, {0.0028279133, 0.0611370558}, {0.0038581618, 0.0528582099},
                       {0.0021231980, 0.0539501763}, {0.0015376960, 0.0539520274}}}},
  };
  for (const Case& c : cases) {
    const auto got = ProportionIntervals(c.y, c.n, c.alpha);
    for (std::size_t m = 0; m < 8; ++m) {
      // The exact interval rests on QuantilF (2e-4 relative); Poisson on AS 91.
      const double tol = m == 0 ? 2e-4 : m == 3 ? 1e-7 : 1e-9;
      const double li = c.r[m][0], ls = c.r[m][1];
      const std::string what = std::string(kProportionMethods[m]) + " y=" + std::to_string(c.y) + " n=" + std::to_string(c.n);
      // The 1e-10 absolute floor covers limits that are exactly 0.
      EXPECT_NEAR(got[m].li, li, tol * std::fabs(li) + 1e-10) << what;  // R printed 10 decimals
      EXPECT_NEAR(got[m].ls, ls, tol * std::fabs(ls) + 1e-10) << what;
    }
  }
}

// The largest sizes: the degrees of freedom 2(n - y + 1) do not overflow, the limits stay
// ordered around the estimate.
TEST(Estimation, ProportionsAtTheLargestSize) {
  // n is INT_MAX, and 2(n - y + 1) = 2294967296 exceeds it, so the degrees of freedom must be
  // formed in a wider type. p is about 0.4657.
  const auto r = ProportionIntervals(1000000000, 2147483647, 0.05);
  const double p = 1000000000.0 / 2147483647.0;
  for (std::size_t m = 0; m < 8; ++m) {
    EXPECT_LT(r[m].li, p + 1e-6) << kProportionMethods[m];
    EXPECT_GT(r[m].ls, p - 1e-6) << kProportionMethods[m];
    EXPECT_NEAR(r[m].li, p, 1e-3) << kProportionMethods[m];
  }
}

TEST(Estimation, DifferenceAgainstR) {
  struct Case {
    TwoSamples s;
    double alpha, sp, li, ls, nw, wli, wls, tolW;
  };
  const Case cases[] = {
      {{20.1, 18.4, 3.2, 6.1, 12, 15}, 0.05, 4.824, -0.0519399056, 3.4519399056, 24.8054507271, 0.0093343596, 3.3906656404, 2e-4},
      // Real df 2.95 (Hill's algorithm) and 1.47 (the inverted t distribution of real df).
      {{5, 3, 1, 4, 2, 3}, 0.05, 3.0, -3.0318894279, 7.0318894279, 2.9512195122, -2.3496271614, 6.3496271614, 2e-3},
      {{1, 2, 0.5, 2, 2, 2}, 0.1, 1.25, -4.2646431255, 2.2646431255, 1.4705882353, -5.2259799564, 3.2259799564, 1e-8},
  };
  for (const Case& c : cases) {
    const DifferenceInterval d = EstimateDifference(c.s, c.alpha);
    EXPECT_NEAR(d.pooled, c.sp, 1e-10);
    EXPECT_NEAR(d.nuWelch, c.nw, 1e-9);
    // Interval tolerances scale with each interval's half-width; tolW is looser for the 2.95 df
    // case.
    const double h = (c.ls - c.li) / 2, hw = (c.wls - c.wli) / 2;
    EXPECT_NEAR(d.equal.li, c.li, 2e-4 * h);
    EXPECT_NEAR(d.equal.ls, c.ls, 2e-4 * h);
    EXPECT_NEAR(d.unequal.li, c.wli, c.tolW * hw) << c.nw;
    EXPECT_NEAR(d.unequal.ls, c.wls, c.tolW * hw) << c.nw;
  }
  // Integer df and df from 2.5 up keep QuantilTReal.
  EXPECT_EQ(WelchTQuantile(2.0, 0.975), numeric::QuantilTReal(2.0, 0.975));
  EXPECT_EQ(WelchTQuantile(2.6, 0.975), numeric::QuantilTReal(2.6, 0.975));
}

// ---------------------------------------------------------------- the typed dialog

std::string RunTyped(Session& s, int parametro, const Fields& fields, const std::vector<std::string>& messages,
                     int presses = 1) {
  // Expectations are registered before the chain runs. The first form picks the parameter. The
  // second must show every field it fills, presses Calcular the given number of times, then
  // Relatorio.
  s.host.Expect(TForm_Est_Par1::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Parametro", parametro);
    p.Press("Ok");
  });
  s.host.Expect(TForm_est_par2::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    for (const auto& [id, text] : fields) {
      EXPECT_TRUE(p.Item(id).visible) << id;
      p.SetText(id, text);
    }
    for (int k = 0; k < presses; ++k) p.Press("Calcular");
    p.Press("Relatorio");
  });
  // Each listed message must be shown as a warning; VerifyDone fails if one was not shown or a
  // form was not opened.
  for (const auto& m : messages) s.prompter.ExpectMessage(m, shell::BoxKind::Warning);
  RunEstimationChain(s.w, s.app);
  s.prompter.VerifyDone();
  s.host.VerifyDone();
  return s.app.CurrentReport->Text();
}

// The expected report block for one parameter, from the label and estimate down to both limits,
// written to 6 decimals in width 16.
std::string Block(const std::string& label, double est, int n, double alpha, double li, double ls) {
  return R() + L(label + F(est, 16, 6)) + L("Tamanho da amostra:    " + I(n, 16)) +
         L("Coeficiente de Confiança (%): " + F((1 - alpha) * 100, 12, 2)) + L("Intervalo de confiança: [LI; LS]") +
         L("[" + F(li, 16, 6) + "; " + F(ls, 16, 6) + "]") + R();
}

// The report for parameter k opens with the dialog's title for k followed by CRLF.
std::string Title(int k) { return std::string(TForm_est_par2::kTitles[static_cast<std::size_t>(k)]) + "\r\n"; }

// Indices 0, 2, 3 and 4 pick mean, variance, sd and cv; the R values are those of
// IntervalsAgainstR.
TEST(EstimationDialog, Reports) {
  struct Case {
    const char* what;
    int parametro;
    Fields fields;
    std::string block;
    double tol;
  };
  const Case cases[] = {
      {"mean", 0, {{"Ed_m_media", "10.5"}, {"Ed_m_n", "16"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "4"}},
       Block(kLabelMedia, 10.5, 16, 0.05, 9.4342752272, 11.5657247728), 2e-4},
      {"variance", 2, {{"Ed_v_var", "2.5"}, {"Ed_v_n", "20"}, {"Ed_v_alfa", "0.05"}},
       Block(kLabelVariancia, 2.5, 20, 0.05, 1.4458640997, 5.3331737606), 1e-7},
      {"sd", 3, {{"Ed_s_desvio", "1.5"}, {"Ed_s_n", "12"}, {"Ed_s_alfa", "0.05"}},
       Block(kLabelDesvio, 1.5, 12, 0.05, 1.0625927263, 2.5468170266), 1e-7},
      {"cv", 4, {{"Ed_c_cv", "0.2"}, {"Ed_c_n", "10"}, {"Ed_c_alfa", "0.05"}},
       Block(kLabelCv, 0.2, 10, 0.05, 0.1361542652, 0.3787465563), 1e-7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    ExpectReport(RunTyped(s, c.parametro, c.fields, {}), Title(c.parametro) + c.block, c.tol);
  }
}

TEST(EstimationDialog, ProportionBlocksAndRepeatedCalcular) {
  Session s;
  // Same y 12, n 40 as ProportionsAgainstR, so the normal block shows [0.158; 0.442].
  const std::string text = RunTyped(s, 1, {{"Ed_p_y", "12"}, {"Ed_p_n", "40"}, {"Ed_p_alfa", "0.05"}}, {}, 2);
  std::string block = R() + L("Aproximação normal") + R() + L("Tamanho da amostra:    " + I(40, 16)) +
                      L("Número de sucessos(y): " + I(12, 16)) + L("Estimativa por ponto:  " + F(0.3, 16, 8)) +
                      L("Coeficiente de Confiança(%):" + F(95, 11, 2)) + L("Intervalo de confiança: [LI; LS]") +
                      L("[" + F(0.1579871175, 16, 6) + "; " + F(0.4420128825, 16, 6) + "]") + R();
  EXPECT_NE(text.find(block), std::string::npos) << Visible(text);
  EXPECT_EQ(text.rfind(Title(1), 0), 0u);
  // Two presses: two sets of eight blocks.
  std::size_t count = 0;
  // Each press of Calcular appends the eight blocks; counting the exact-interval heading counts
  // the presses.
  for (std::size_t k = text.find("Intervalo exato"); k != std::string::npos; k = text.find("Intervalo exato", k + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

TEST(EstimationDialog, Messages) {
  const std::string stat = "Valor inválido para a estatística amostral";
  const std::string size = "Valor inválido para o tamanho da amostra";
  const std::string level = "Valor inválido para o nível de significância";
  const std::string prop = "Valores inválidos de y e/ou n e/ou nível de significância!";
  const std::string diff = "Valores inválidos de médias, variâncias, n1, n2...";
  struct Case {
    const char* what;
    int parametro;
    Fields fields;
    std::vector<std::string> messages;
  };
  // Each case lists every warning its inputs raise, in order. The mean checks statistic, size and
  // level before its variance. The cv range check waits for the size. Proportion and difference
  // inputs each get a single message.
  std::vector<Case> cases = {
      {"mean: all three", 0, {{"Ed_m_media", "x"}, {"Ed_m_n", "1"}, {"Ed_m_alfa", "1"}, {"Ed_m_var", "-1"}},
       {stat, size, level}},
      {"mean: variance only after the three", 0, {{"Ed_m_media", "1"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "-1"}},
       {"Valor inválido para a variância amostral"}},
      {"mean: variance nan", 0, {{"Ed_m_media", "1"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "nan"}},
       {"Valor inválido para a variância amostral"}},
      {"variance: n and level", 2, {{"Ed_v_var", "2"}, {"Ed_v_n", "2.5"}, {"Ed_v_alfa", "-0.1"}}, {size, level}},
      {"variance negative", 2, {{"Ed_v_var", "-2"}, {"Ed_v_n", "5"}, {"Ed_v_alfa", "0.05"}}, {diff}},
      {"sd negative", 3, {{"Ed_s_desvio", "-0.5"}, {"Ed_s_n", "5"}, {"Ed_s_alfa", "0.05"}}, {diff}},
      {"sd inf", 3, {{"Ed_s_desvio", "inf"}, {"Ed_s_n", "5"}, {"Ed_s_alfa", "0"}}, {stat, level}},
      {"cv 1", 4, {{"Ed_c_cv", "1"}, {"Ed_c_n", "5"}, {"Ed_c_alfa", "0.05"}}, {"Valor do CV deve estar entre 0 e 1"}},
      {"cv 0", 4, {{"Ed_c_cv", "0"}, {"Ed_c_n", "5"}, {"Ed_c_alfa", "0.05"}}, {"Valor do CV deve estar entre 0 e 1"}},
      {"cv not checked before the three", 4, {{"Ed_c_cv", "2"}, {"Ed_c_n", ""}, {"Ed_c_alfa", "0.05"}}, {size}},
      {"proportion y > n", 1, {{"Ed_p_y", "11"}, {"Ed_p_n", "10"}, {"Ed_p_alfa", "0.05"}}, {prop}},
      {"proportion n 1", 1, {{"Ed_p_y", "0"}, {"Ed_p_n", "1"}, {"Ed_p_alfa", "0.05"}}, {prop}},
      {"proportion level 1e400", 1, {{"Ed_p_y", "0"}, {"Ed_p_n", "5"}, {"Ed_p_alfa", "1e400"}}, {prop}},
      {"difference variance 0", 5,
       {{"Ed_d_media1", "1"}, {"Ed_d_n1", "5"}, {"Ed_d_media2", "2"}, {"Ed_d_n2", "6"}, {"Ed_d_var1", "0"},
        {"Ed_d_var2", "2"}, {"Ed_d_alfa", "0.05"}},
       {diff}},
      {"difference mean 1.000,5", 5,
       {{"Ed_d_media1", "1.000,5"}, {"Ed_d_n1", "5"}, {"Ed_d_media2", "2"}, {"Ed_d_n2", "6"}, {"Ed_d_var1", "1"},
        {"Ed_d_var2", "2"}, {"Ed_d_alfa", "0.05"}},
       {diff}},
      {"difference n 1", 5,
       {{"Ed_d_media1", "1"}, {"Ed_d_n1", "1"}, {"Ed_d_media2", "2"}, {"Ed_d_n2", "6"}, {"Ed_d_var1", "1"},
        {"Ed_d_var2", "2"}, {"Ed_d_alfa", "0.05"}},
       {diff}},
  };
  // With invalid inputs nothing is computed, so the report holds only the title.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    EXPECT_EQ(RunTyped(s, c.parametro, c.fields, c.messages), Title(c.parametro));
  }
}

TEST(EstimationDialog, ArquivoHidesParametro) {
  Session s;
  // Entrada 1 (Arquivo) hides the parameter choice; 0 shows it again.
  s.w.estPar1.Choose("Entrada", 1);
  EXPECT_FALSE(s.w.estPar1.Item("Parametro").visible);
  s.w.estPar1.Choose("Entrada", 0);
  EXPECT_TRUE(s.w.estPar1.Item("Parametro").visible);
}

// ---------------------------------------------------------------- the table path

data::DataTable MakeTable(const std::vector<std::pair<std::string, std::vector<std::string>>>& cols, int rows) {
  // Columns whose name begins with txt or Trat are text; the rest are floats; all have width 20.
  data::DataTable t;
  for (const auto& [name, cells] : cols)
    t.AddField({name, name.rfind("txt", 0) == 0 || name.rfind("Trat", 0) == 0 ? data::FieldType::ftString
                                                                                  : data::FieldType::ftFloat,
                20});
  t.Open();
  for (int r = 0; r < rows; ++r) {
    t.AppendRow();
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
      const std::string& v = cols[static_cast<std::size_t>(c)].second[static_cast<std::size_t>(r)];
      // An empty string leaves the cell null; every cells vector must have at least rows entries.
      if (v.empty()) continue;
      if (t.DataType(c) == data::FieldType::ftString) t.SetString(r, c, v);
      else t.SetFloat(r, c, std::stod(v));
    }
  }
  return t;
}

// Runs the table path: Arquivo, the option and level, the class column (or -1), the columns.
std::string RunTable(Session& s, int option, const std::string& alpha, int cls, std::vector<int> columns,
                     const std::vector<std::string>& messages) {
  // Scripts the table path. Arquivo comes first, then the option and level. The class column is
  // picked only for option 1. The columns form must show the loaded table's record count before
  // the columns are picked.
  s.host.Expect(TForm_Est_Par1::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Entrada", 1);
    p.Press("Ok");
  });
  s.host.Expect(TForm_Est_Par4::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Opcao", option);
    p.SetText("Ed_alfa", alpha);
    p.Press("OK");
  });
  if (option == 1)
    s.host.Expect(TForm_Sel_VarClass::kName, [&](shell::Form& f) {
      auto& p = static_cast<PanelForm&>(f);
      p.Pick("Lista", {cls});
      p.Press("OK");
    });
  s.host.Expect(TForm_Est_Desc1::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    EXPECT_EQ(p.Item("Tamanho").caption, "Tamanho da amostra: " + std::to_string(s.source.table.RecordCount()));
    p.Pick("Lista", columns);
    p.Press("Ok");
  });
  for (const auto& m : messages) s.prompter.ExpectMessage(m, shell::BoxKind::Warning);
  RunEstimationChain(s.w, s.app);
  s.prompter.VerifyDone();
  s.host.VerifyDone();
  return s.app.CurrentReport->Text();
}

// x has seven values whose sum is 39.1, giving mean 5.5857. Its sd of 1.3459 divided by that mean
// gives the cv 0.24095.
TEST(EstimationTable, MainParametersAgainstR) {
  Session s;
  // Column x: R's data; an empty cell is skipped; the text column is passed over silently.
  s.source.file = MakeTable({{"x", {"4.1", "5.3", "6.8", "", "5.0", "4.4", "7.9", "5.6"}},
                               {"txt", {"a", "b", "c", "d", "e", "f", "g", "h"}},
                               {"y", {"12", "15.5", "9.25", "11", "", "", "", ""}}},
                              8);
  const std::string text = RunTable(s, 0, "0.05", -1, {0, 1, 2}, {});
  const auto head = [](const char* name) { return L(std::string("Variável  ") + name) + L("    Estimação dos principais parâmetros ") + U(); };
  std::string want = head("x");
  want += Block(kLabelMedia, 5.5857142857, 7, 0.05, 4.3409706595, 6.8304579120);
  want += Block(kLabelVariancia, 1.8114285714, 7, 0.05, 0.7521827883, 8.7837895279);
  want += Block(kLabelDesvio, 1.3458932244, 7, 0.05, 0.8672847216, 2.9637458609);
  want += Block(kLabelCv, 0.2409527512, 7, 0.05, 0.1528018785, 0.5759601715);
  want += Block(kLabelAssimetria, 0.6656519471, 7, 0.05, -0.5345759720, 1.8658798662);
  want += Block(kLabelCurtose, 2.2419586970, 7, 0.05, 1.6955643765, 4.2883530174);
  want += U();
  // y at a level of 0.10 would need the edit; here 0.05 for every column: R's values at 0.05
  // are checked on x; y checks N = 4 (both standard errors defined).
  ExpectReport(text.substr(0, want.size()), want, 2e-4);
  EXPECT_EQ(text.find("Variável  txt"), std::string::npos);
  EXPECT_NE(text.find(L("Variável  y")), std::string::npos);
  // The table is loaded once for all picked columns.
  EXPECT_EQ(s.source.loads, 1);
}

TEST(EstimationTable, LevelOutsideTheOpenIntervalIsFivePercent) {
  // Each level here is outside (0, 1) or unreadable, and the report falls back to 95%.
  for (const char* a : {"0", "1", "-0.1", "x", "1e400"}) {
    Session s;
    s.source.file = MakeTable({{"x", {"12", "15.5", "9.25", "11"}}}, 4);
    const std::string text = RunTable(s, 0, a, -1, {0}, {});
    EXPECT_NE(text.find("Coeficiente de Confiança (%):        95.00"), std::string::npos) << a;
  }
  Session s;
  s.source.file = MakeTable({{"x", {"12", "15.5", "9.25", "11"}}}, 4);
  const std::string text = RunTable(s, 0, "0.1", -1, {0}, {});
  // R at 0.10, N = 4: the kurtosis interval is centred at b + 6/(N + 1), b printed.
  EXPECT_NE(text.find(L("Coeficiente de curtose- normal=3:" + F(1.9792471160, 16, 6))), std::string::npos);
  EXPECT_NE(text.find(L("[" + F(2.6049487348, 16, 6) + "; " + F(3.7535454971, 16, 6) + "]")), std::string::npos)
      << Visible(text);
}

TEST(EstimationTable, TooFewValues) {
  Session s;
  s.source.file = MakeTable({{"x", {"3", "", ""}}}, 3);
  // One value is not enough: the warning is shown and the report keeps only the variable line.
  EXPECT_EQ(RunTable(s, 0, "0.05", -1, {0}, {"O valor deve n ser > 1"}), L("Variável  x"));
}

TEST(EstimationTable, DifferenceOfMeans) {
  Session s;
  // Class A: 20.5, 19.1, 21.0, 18.2; class B: 17.4, 18.9, 16.0, 19.5, 18.8 (the row with an
  // empty class cell is skipped). R: mean(A) 19.7, var(A) 4.94/3, mean(B) 18.12, var(B) 1.997.
  s.source.file = MakeTable({{"Trat", {"A", "B", "A", "", "B", "A", "B", "B", "A", "B"}},
                               {"Prod", {"20.5", "17.4", "19.1", "99", "18.9", "21.0", "16.0", "19.5", "18.2", "18.8"}}},
                              10);
  // Option 1 with class column 0 (Trat) and value column 1 (Prod).
  const std::string text = RunTable(s, 1, "0.05", 0, {1}, {});
  const TwoSamples want{19.7, 18.12, 4.94 / 3, 1.997, 4, 5};
  std::string expected = L("População 1 :A") + L("População 2 :B") + L("Variável classificatória Trat") +
                         L("Variável  Prod") + L("Estimação de diferenças de médias");
  ASSERT_EQ(Visible(text.substr(0, expected.size())), Visible(expected));
  ExpectReport(text.substr(expected.size()), DifferenceReport(want, 0.05), 1e-12);
  // The table path also fills the typed difference dialog: the parameter, n2 and mean1 in
  // scientific form.
  EXPECT_EQ(s.w.estPar1.Selected("Parametro"), TForm_est_par2::Diferenca);
  EXPECT_EQ(s.w.estPar2.Text("Ed_d_n2"), "5");
  EXPECT_EQ(s.w.estPar2.Text("Ed_d_media1"), shell::FormatSci(19.7, 20));
}

TEST(EstimationTable, DifferenceRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> cls, y;
    std::string message;
  };
  // A level is counted only when present in the class column; an empty class cell is skipped,
  // leaving the one-level case with four rows.
  const Case cases[] = {
      {"three levels", {"1", "2", "1", "3", "2"}, {"1", "2", "3", "4", "5"}, "Variável classificatória com mais de dois níveis"},
      {"one level", {"1", "1", "", "1", "1"}, {"1", "2", "3", "4", "5"}, "Amostras insuficientes"},
      {"a population of one value", {"1", "2", "1", "1", "1"}, {"1", "2", "3", "4", "5"}, "Amostras insuficientes"},
      // A real level -999999 is a level like any other: the third level is caught.
      {"level -999999", {"5", "-999999", "5", "7", "5"}, {"1", "2", "3", "4", "5"}, "Variável classificatória com mais de dois níveis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.source.file = MakeTable({{"Grupo", c.cls}, {"Y", c.y}}, 5);
    const std::string text = RunTable(s, 1, "0.05", 0, {1}, {c.message});
    // Refused runs move nothing to the report; FormNotaRich keeps the header lines.
    EXPECT_EQ(text, "");  // nothing transferred: the lines wait in the main report
    EXPECT_EQ(s.app.FormNotaRich.Text(), L("Variável classificatória Grupo") + L("Variável  Y"));
  }
}

// Values are 1e8 plus multiples of 0.3 from -1.5 to 1.5. Their squares near 1e16 are past where
// doubles hold every integer, so the reference works on deviations from 1e8.
TEST(EstimationTable, LargeMeanVarianceIsNotLost) {
  // Mean 1e8, sd about 1: the updating formulas keep the variance.
  std::vector<double> x;
  for (int i = 0; i < 200; ++i) x.push_back(1e8 + ((i * 37) % 11 - 5) * 0.3);
  const MeanVar m = RunningMeanVar(x);
  double mean = 0, ss = 0;
  for (double v : x) mean += v - 1e8;
  mean = mean / 200;
  for (double v : x) ss += (v - 1e8 - mean) * (v - 1e8 - mean);
  EXPECT_NEAR(m.var, ss / 199, 1e-6);
  EXPECT_GT(m.var, 0.5);
}

TEST(EstimationTable, MomentsOfTinyDeviations) {
  // Deviations whose cubes and fourth powers underflow: the moments are those of the scaled
  // values (the same sample times 1e90), not 0/0.
  for (const std::vector<double>& x : {std::vector<double>{1e-83, 0}, std::vector<double>{3e-80, 1e-80, 2e-80, 7e-80}}) {
    std::vector<double> scaled;
    for (double v : x) scaled.push_back(v * 1e90);
    const ColumnStats tiny = ComputeColumnStats(x), big = ComputeColumnStats(scaled);
    EXPECT_NEAR(tiny.g, big.g, 1e-12) << x.size();
    EXPECT_NEAR(tiny.b, big.b, 1e-12) << x.size();
  }
  // A constant column keeps its 0 of both (no variance).
  const ColumnStats flat = ComputeColumnStats({2, 2, 2});
  EXPECT_EQ(flat.g, 0);
  EXPECT_EQ(flat.b, 0);
}

TEST(EstimationTable, UndefinedValuesPrintAsDashes) {
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN estimate and a NaN lower limit are each printed as a dash right-aligned in 16 columns,
  // while the finite upper limit prints normally.
  const std::string text = IntervalBlock(kLabelCurtose, nan, 4, 0.05, {nan, 2.5});
  EXPECT_NE(text.find(std::string(kLabelCurtose) + std::string(15, ' ') + "-\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[" + std::string(15, ' ') + "-;         2.500000]"), std::string::npos) << text;
  for (const char* shown : {"Nan", "NaN", "nan"}) EXPECT_EQ(text.find(shown), std::string::npos) << text;
}

TEST(EstimationTable, WilsonHilfertyFromAThousandValues) {
  std::vector<double> x;
  // 1200 values of 50 + 10 sin(i); with the Wilson–Hilferty flag the chi-square quantiles differ
  // from the other ones.
  for (int i = 1; i <= 1200; ++i) x.push_back(50 + 10 * std::sin(i));
  const ColumnStats st = ComputeColumnStats(x);
  const std::string text = MainParametersReport(st, 0.05);
  const ChiPair wh = ChiQuantiles(1200, 0.05, true);
  EXPECT_NE(wh.u, ChiQuantiles(1200, 0.05, false).u);
  const Interval v = VarianceInterval(st.s2, 1200, wh);
  // The report's variance interval must match the one built from the Wilson–Hilferty pair.
  EXPECT_NE(text.find("[" + F(v.li, 16, 6) + "; " + F(v.ls, 16, 6) + "]"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::inference
