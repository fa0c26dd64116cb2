// The hypothesis tests driven through "Decisão estatística" and "Testes de hipóteses" by a
// scripted user; the numbers of the reports are R's (t.test, prop.test, qchisq, pf, pt).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "inference/hypothesis_tests.h"
#include "inference_test_support.h"

namespace tolmex::inference {
namespace {

using namespace testsupport;
using shell::PanelForm;
using testing::Visible;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Runs the chain: the parameter, the edits, "Calcular", "Relatório"; returns the run report.
std::string RunTest(Session& s, int parametro, const Fields& fields, const std::string& h0,
                    const std::vector<std::string>& messages) {
  // The first scripted dialog picks the test by its index in "Parametro" and confirms. Both form
  // scripts and the warnings are queued before RunHypothesisChain starts the chain.
  s.host.Expect(TForm_Teste_Hipo1::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Parametro", parametro);
    p.Press("OK");
  });
  s.host.Expect(TForm_Teste_Hipo2::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    for (const auto& [id, text] : fields) {
      // A field that the chosen test hides fails here, and the streamed id names it. This way a
      // case cannot pass by typing into an edit the user could not see.
      EXPECT_TRUE(p.Item(id).visible) << id;
      p.SetText(id, text);
    }
    // Ho is always typed after the test's own fields, and in every case, including the invalid
    // ones where Ho is the faulty edit.
    p.SetText("Ed_Hip", h0);
    // "Calcular" runs before "Relatorio", so the report is asked for only after the computation.
    p.Press("Calcular");
    p.Press("Relatorio");
  });
  // Each expected message must arrive as a Warning box. An empty list scripts no warning at all.
  for (const auto& m : messages) s.prompter.ExpectMessage(m, shell::BoxKind::Warning);
  RunHypothesisChain(s.w, s.app);
  // Both VerifyDone calls run after the chain, so a scripted dialog or message that was never
  // reached is reported.
  s.prompter.VerifyDone();
  s.host.VerifyDone();
  // On rejected input the tests expect this text to hold only the title line of the second dialog.
  return s.app.CurrentReport->Text();
}

// The two-sided notice block that opens the mean and proportion reports, closed by an underscore
// rule.
std::string Note() {
  return L("Obs. Esse teste é bilateral!") + L("Para obter a significância do correspondente unilateral,") +
         L("divida o valor calculado do nível de significância por 2") + U();
}
// The level is printed as a percent with two decimals, so 0.05 becomes "5.00".
std::string No(double a) {
  return L("Não existe evidências para rejeitar Ho ao nível de " + F(a * 100, 4, 2) + "% de probabilidade");
}
// The two blanks before "de" are part of the expected text; the Boundaries test checks the same
// string.
std::string Yes(double a) { return L("Rejeita-se Ho ao nível de " + F(a * 100, 4, 2) + "%  de probabilidade"); }

// Worked example from the first case: tc = (10.5 - 10) / sqrt(4 / 16) = 0.5 / 0.5 = 1.0, and P =
// 0.333 > 0.05 is not rejected.
std::string MeanReport(int n, double mean, double var, double m0, double tc, double P, std::string decision) {
  return U() + Note() + L("Tamanho da amostra:         " + I(n, 18)) +
         L("Média da amostra:           " + F(mean, 18, 6)) + L("Variância da amostra:       " + F(var, 18, 6)) +
         L("Teste da  hipótese: Ho: m = " + F(m0, 18, 6)) + L("t calculado: tc =           " + F(tc, 18, 6)) +
         L("Probabilidade:    P(t>|tc|)=" + F(P, 18, 6)) + decision + U();
}
// The proportion is y/n, and the successes are printed with no decimals. For 30 of 80: p = 0.375,
// z = (0.375 - 0.5) / sqrt(0.25 / 80) ≈ -2.236.
std::string PropReport(int y, int n, double p0, double z, double P, std::string decision) {
  return U() + Note() + L("Tamanho da amostra:         " + I(n, 18)) +
         L("Obs. Hipóteses testadas via aproximação normal") +
         L("Proporção amostral:         " + F(double(y) / n, 18, 6)) +
         L("Número de sucessos:         " + F(y, 18, 0)) + L("Teste da  hipótese: Ho: p = " + F(p0, 18, 6)) +
         L("z calculado. zc =           " + F(z, 18, 6)) + L("Probabilidade:    P(z>|zc|)=" + F(P, 18, 6)) +
         decision + U();
}
// The variance report has no two-sided notice. X2c = (n - 1)·var / V0, for example 19·2.5 / 1.5 ≈
// 31.667; the two rejection limits are passed in as R computes them.
std::string VarReport(int n, double var, double V0, double X2, double lo, double up, std::string decision) {
  return U() + L("Tamanho da amostra:         " + I(n, 18)) + L("Variância amostral:         " + F(var, 18, 6)) +
         L("Teste da  hipótese: Ho: V = " + F(V0, 18, 6)) + L("Contra   Ha: V diferente de " + F(V0, 18, 6)) +
         L("Qui-quadrado calculado: X2c=" + F(X2, 18, 6)) +
         L("Limite da região inferior de rejeição:" + F(lo, 18, 6)) +
         L("Limite da região superior de rejeição:" + F(up, 18, 6)) + decision + U();
}

// Fc and PF are the variance-ratio statistic and its probability, with degrees of freedom V1 and
// V2. sp, tc and P belong to the pooled t test; nw, tw and Pw to the unequal-variance one.
struct R2 {  // R's values for a two-sample case
  double Fc, PF;
  int V1, V2;
  double sp, tc, P, nw, tw, Pw;
};
// The layout is the sample table, then the variance-ratio test, then the pooled section, then the
// unequal-variance section. `equal` chooses the variance sentence, while each mean decision
// follows from comparing its own P with a.
std::string DiffReport(double m1, int n1, double v1, double m2, int n2, double v2, double a, double d0,
                       const R2& r, bool equal) {
  std::string t = R() + L("Estatísticas amostrais") + R() + L("Pop.            Média        Variância  Tamanho da amostra") + R();
  t += L("  1 " + F(m1, 17, 6) + " " + F(v1, 16, 6) + "  " + I(n1, 18));
  t += L("  2 " + F(m2, 17, 6) + " " + F(v2, 16, 6) + "  " + I(n2, 18)) + R();
  t += R() + L("Teste da hipótese de igualdade das variâncias populacionais (1 e 2)") + R();
  t += L("Fc=" + F(r.Fc, 16, 3) + " V1=" + I(r.V1, 12) + " V2=" + I(r.V2, 12));
  t += L("P(F* >" + F(r.Fc, 16, 3) + ")=" + F(r.PF, 12, 4));
  // This sentence always cites 5 %, whatever level the user typed.
  t += L(equal ? "Ao nível de 5% de significância as variâncias podem ser consideradas iguais"
               : "Ao nível de 5% de significância as variâncias não podem ser consideradas iguais");
  t += R() + L("Situação em que as variâncias são consideradas homogêneas") + R();
  t += L("Estimativa por ponto de m1-m2: " + F(m1 - m2, 14, 5));
  t += L("Variância combinada (pooled): " + F(r.sp, 14, 6));
  // The pooled degrees of freedom are computed from the sizes, for example 12 + 15 - 2 = 25.
  t += L("Graus de liberdade:    " + I(n1 + n2 - 2, 14));
  t += L("Nível de significância: " + F(a * 100, 12, 5) + "%");
  t += L("Teste da  hipótese: Ho: m1-m2 = " + F(d0, 18, 6));
  t += L("t calculado: tc =           " + F(r.tc, 18, 6));
  t += L("Probabilidade:    P(t>|tc|)=" + F(r.P, 18, 6));
  // P equal to the level rejects, as the Boundaries test also requires.
  t += r.P <= a ? Yes(a) : No(a);
  t += R() + L("Situação em que as variâncias não são consideradas homogêneas") + R();
  t += L("Estimativa por ponto de m1-m2: " + F(m1 - m2, 14, 5));
  // The unequal-variance df is printed with no decimals, so 24.805 appears as "25".
  t += L("Graus de liberdade:    " + F(r.nw, 14, 0));
  // Unlike the pooled line, this one has no blank after the colon and no percent sign, and the
  // expected text must match it.
  t += L("Nível de significância:" + F(a * 100, 12, 5));
  t += L("Teste da  hipótese: Ho: m1-m2 = " + F(d0, 18, 6));
  t += L("t calculado: tc =           " + F(r.tw, 18, 6));
  t += L("Probabilidade:    P(t>|tc|)=" + F(r.Pw, 18, 6));
  t += r.Pw <= a ? Yes(a) : No(a);
  t += R();
  return t;
}

TEST(HypothesisTests, ReportsAgainstR) {
  struct Case {
    const char* what;
    int parametro;
    Fields fields;
    std::string h0;
    std::string block;
    // The variance cases pass 1e-8 so ExpectReport compares their numbers loosely; the other cases
    // need identical text.
    double tol = 0;  // the chi-square limits of AS 91: 1e-8 relative
  };
  // Worked check: Fc = 6.1 / 3.2 = 1.90625 with V1 = 14 and V2 = 11. sp = (11·3.2 + 14·6.1) / 25 =
  // 4.824, and tc = 1.7 / sqrt(4.824·(1/12 + 1/15)) ≈ 1.998.
  const R2 d1{1.90625, 0.143666347369, 14, 11, 4.824, 1.998479244933, 0.056650681609, 24.805450727132,
              2.071733382441, 0.048758023568};
  // With equal sizes and variances: Fc = 1, the Welch df is exactly 10, and both t values are -0.7
  // / sqrt(1.1 / 3) ≈ -1.156.
  const R2 d3{1.0, 0.5, 5, 5, 1.1, -1.156011953383, 0.274547940315, 10.0, -1.156011953383, 0.274547940315};
  // The two p0 edge rows expect z = 0 with P = 1 when y = 0 meets p0 = 0. They expect z = 999 with
  // P = 0 when p0 = 1 is missed.
  const Case cases[] = {
      {"mean, not rejected", 0, {{"Ed_m_media", "10.5"}, {"Ed_m_n", "16"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "4"}},
       "10", MeanReport(16, 10.5, 4, 10, 1.0, 0.333170135915, No(0.05))},
      {"mean, rejected", 0, {{"Ed_m_media", "3.2"}, {"Ed_m_n", "9"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "0.81"}},
       "4", MeanReport(9, 3.2, 0.81, 4, -2.666666666667, 0.028509210573, Yes(0.05))},
      {"mean, 1 %", 0, {{"Ed_m_media", "102"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0.01"}, {"Ed_m_var", "30"}},
       "95", MeanReport(5, 102, 30, 95, 2.857738033247, 0.046034485182, No(0.01))},
      {"proportion", 1, {{"Ed_p_y", "30"}, {"Ed_p_n", "80"}, {"Ed_p_alfa", "0.05"}}, "0.5",
       PropReport(30, 80, 0.5, -2.2360679775, 0.025347318677, Yes(0.05))},
      {"proportion, p0 = 0 met", 1, {{"Ed_p_y", "0"}, {"Ed_p_n", "10"}, {"Ed_p_alfa", "0.05"}}, "0",
       PropReport(0, 10, 0, 0, 1, No(0.05))},
      {"proportion, p0 = 1 missed", 1, {{"Ed_p_y", "3"}, {"Ed_p_n", "10"}, {"Ed_p_alfa", "0.05"}}, "1",
       PropReport(3, 10, 1, 999, 0, Yes(0.05))},
      {"variance inside", 2, {{"Ed_v_var", "2.5"}, {"Ed_v_n", "20"}, {"Ed_v_alfa", "0.05"}}, "1.5",
       VarReport(20, 2.5, 1.5, 31.666666666667, 8.906516481988, 32.852326861730, No(0.05)), 1e-8},
      {"variance above", 2, {{"Ed_v_var", "40"}, {"Ed_v_n", "100"}, {"Ed_v_alfa", "0.01"}}, "25",
       VarReport(100, 40, 25, 158.4, 66.510105301737, 138.986783450939, Yes(0.01)), 1e-8},
      {"difference", 3,
       {{"Ed_d_media1", "20.1"}, {"Ed_d_n1", "12"}, {"Ed_d_media2", "18.4"}, {"Ed_d_n2", "15"},
        {"Ed_d_var1", "3.2"}, {"Ed_d_var2", "6.1"}, {"Ed_d_alfa", "0.05"}},
       "0", DiffReport(20.1, 12, 3.2, 18.4, 15, 6.1, 0.05, 0, d1, true)},
      {"difference, equal variances", 3,
       {{"Ed_d_media1", "7.2"}, {"Ed_d_n1", "6"}, {"Ed_d_media2", "7.9"}, {"Ed_d_n2", "6"},
        {"Ed_d_var1", "1.1"}, {"Ed_d_var2", "1.1"}, {"Ed_d_alfa", "0.05"}},
       "0", DiffReport(7.2, 6, 1.1, 7.9, 6, 1.1, 0.05, 0, d3, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh Session per case keeps scripts and reports from leaking between cases.
    Session s;
    // Every report starts with the title that kTitles holds at the parameter's index, followed by
    // CRLF.
    const std::string title = std::string(TForm_Teste_Hipo2::kTitles[static_cast<std::size_t>(c.parametro)]) + "\r\n";
    ExpectReport(RunTest(s, c.parametro, c.fields, c.h0, {}), title + c.block, c.tol);
  }
}

// Each case starts from a valid field set, replaces exactly one edit, and expects one warning and
// a report that stops at the title.
TEST(HypothesisTests, InvalidEntries) {
  const std::string mean = "Valores inválidos de médias, n, variâncias...";
  const std::string prop = "Valores inválidos de y, n...";
  const std::string var = "Valores inválidos da variância, n...";
  const std::string diff = "Valores inválidos de médias, variâncias, n1, n2...";
  const Fields goodMean{{"Ed_m_media", "1"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "2"}};
  const Fields goodProp{{"Ed_p_y", "3"}, {"Ed_p_n", "10"}, {"Ed_p_alfa", "0.05"}};
  const Fields goodVar{{"Ed_v_var", "2"}, {"Ed_v_n", "10"}, {"Ed_v_alfa", "0.05"}};
  const Fields goodDiff{{"Ed_d_media1", "1"}, {"Ed_d_n1", "5"}, {"Ed_d_media2", "2"}, {"Ed_d_n2", "6"},
                        {"Ed_d_var1", "1"},   {"Ed_d_var2", "2"}, {"Ed_d_alfa", "0.05"}};
  struct Case {
    int parametro;
    const Fields* good;
    std::string field, text;  // the one edit that is wrong ("Ed_Hip" for the hypothesis)
    std::string message;
  };
  std::vector<Case> cases;
  // These are text that is not a number, values that do not fit a double such as 1e400, an empty
  // edit, and a thousands separator.
  for (const char* bad : {"nan", "inf", "1e400", "", "1.000,5"}) {
    cases.push_back({0, &goodMean, "Ed_m_media", bad, mean});
    cases.push_back({0, &goodMean, "Ed_m_var", bad, mean});
    // Ho is named, not blamed on the other values.
    const std::string ho = std::string("Ho: \"") + bad + "\" não é um número (use vírgula ou ponto "
                           "para os decimais, sem separador de milhares)";
    // When Ho is the bad edit, the message quotes the typed text for the mean, proportion and
    // difference tests.
    cases.push_back({0, &goodMean, "Ed_Hip", bad, ho});
    cases.push_back({1, &goodProp, "Ed_Hip", bad, ho});
    cases.push_back({3, &goodDiff, "Ed_Hip", bad, ho});
    cases.push_back({2, &goodVar, "Ed_v_var", bad, var});
    cases.push_back({3, &goodDiff, "Ed_d_media2", bad, diff});
    cases.push_back({3, &goodDiff, "Ed_d_var1", bad, diff});
  }
  // The sample size must be a whole number above 1, so 1 and 2.5 fail as well as 0 and text.
  for (const char* n : {"0", "1", "2.5", "x"}) {
    cases.push_back({0, &goodMean, "Ed_m_n", n, mean});
    cases.push_back({1, &goodProp, "Ed_p_n", n, prop});
    cases.push_back({2, &goodVar, "Ed_v_n", n, var});
    cases.push_back({3, &goodDiff, "Ed_d_n1", n, diff});
  }
  // Alpha must lie strictly between 0 and 1: both ends fail, as do values outside.
  for (const char* a : {"0", "1", "-0.1", "1.5"}) {
    cases.push_back({0, &goodMean, "Ed_m_alfa", a, mean});
    cases.push_back({1, &goodProp, "Ed_p_alfa", a, prop});
    cases.push_back({2, &goodVar, "Ed_v_alfa", a, var});
    cases.push_back({3, &goodDiff, "Ed_d_alfa", a, diff});
  }
  cases.push_back({0, &goodMean, "Ed_m_var", "0", mean});
  // y cannot exceed n (11 > 10) or be negative.
  cases.push_back({1, &goodProp, "Ed_p_y", "11", prop});
  cases.push_back({1, &goodProp, "Ed_p_y", "-1", prop});
  cases.push_back({1, &goodProp, "Ed_Hip", "1.2", "Ho: a proporção deve estar entre 0 e 1."});
  cases.push_back({2, &goodVar, "Ed_v_var", "0", var});
  cases.push_back({2, &goodVar, "Ed_Hip", "0", "Ho: a variância deve ser maior que 0."});
  cases.push_back({3, &goodDiff, "Ed_d_var2", "0", diff});
  // The largest int as n2 must also be refused.
  cases.push_back({3, &goodDiff, "Ed_d_n2", "2147483647", diff});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " = \"" + c.text + "\"");
    Session s;
    Fields fields = *c.good;
    // The default Ho is valid for its test (0.5 for a proportion, 1 otherwise), so only the chosen
    // edit is wrong.
    std::string h0 = c.parametro == 1 ? "0.5" : "1";
    if (c.field == "Ed_Hip") h0 = c.text;
    for (auto& [id, text] : fields)
      if (id == c.field) text = c.text;
    const std::string title = std::string(TForm_Teste_Hipo2::kTitles[static_cast<std::size_t>(c.parametro)]) + "\r\n";
    EXPECT_EQ(RunTest(s, c.parametro, fields, h0, {c.message}), title);
  }
}

// A statistic exactly on a rejection limit rejects; P equal to alpha rejects.
TEST(HypothesisTests, Boundaries) {
  // The first call only supplies the lower rejection limit for 20 observations at 5 %.
  const VarianceTest at = TestVariance(1, 20, 0.05, 1);
  const double lower = at.lower;
  const VarianceTest onLimit = TestVariance(lower, 20, 0.05, 19);
  // With n = 20 the statistic is 19·lower / 19. The assertion requires this to equal the limit
  // exactly, so the test really sits on the boundary.
  ASSERT_EQ(onLimit.X2c, lower);
  EXPECT_TRUE(onLimit.reject);
  // A value just inside the acceptance region must not reject.
  EXPECT_FALSE(TestVariance(lower * 1.0001, 20, 0.05, 19).reject);
  EXPECT_EQ(Decision(true, 0.05), "Rejeita-se Ho ao nível de 5.00%  de probabilidade");
  const MeanTest m = TestMean(1, 10, 4, 0);
  // The test's own P is passed as the level, so P equals alpha and the report must not say "Não
  // existe".
  EXPECT_EQ(MeanTestReport(1, 10, m.P, 4, 0).find("Não existe"), std::string::npos);
}

// The unequal-variance probability uses the df rounded half to even, as R's round().
TEST(HypothesisTests, WelchDegreesOfFreedom) {
  // nw is the exact Welch df, nr the rounded df used for Pw, and Pw the resulting probability.
  struct Case { TwoSamples s; double nw; int nr; double Pw; };
  const Case cases[] = {
      {{20.1, 18.4, 3.2, 6.1, 12, 15}, 24.805450727132, 25, 0.048758023568},
      {{6, 3, 0.5, 9, 4, 30}, 21.731201382887, 22, 0.139303287011},  // d0 = 1 below
  };
  // Example: 3.2/12 and 6.1/15 give a Welch df ≈ 24.805, which rounds to 25.
  const DifferenceTest a = TestDifference(cases[0].s, 0);
  EXPECT_NEAR(a.nuWelch, cases[0].nw, 1e-9);
  EXPECT_EQ(a.nuUsed, cases[0].nr);
  EXPECT_NEAR(a.PWelch, cases[0].Pw, 1e-9);
  // Means 5 and 3 tested against d0 = 1.
  const DifferenceTest b = TestDifference({5, 3, 0.5, 9, 4, 30}, 1);
  EXPECT_NEAR(b.nuWelch, cases[1].nw, 1e-9);
  EXPECT_EQ(b.nuUsed, cases[1].nr);
  EXPECT_NEAR(b.PWelch, cases[1].Pw, 1e-9);
  EXPECT_NEAR(b.P, 0.516554165321, 1e-8);  // Hill's algorithm 395
  EXPECT_NEAR(b.ratio.P, 0.017570552239, 2e-5);  // AS 63
  // Variances 9 (n2 = 30) over 0.5 (n1 = 4) give Fc = 18 with V1 = 29 and V2 = 3. P ≈ 0.0176 <
  // 0.05, so the variances are not equal.
  EXPECT_FALSE(b.ratio.equal);
  EXPECT_EQ(b.ratio.V1, 29);
  EXPECT_EQ(b.ratio.V2, 3);
}

// Closing the second dialog hides its edits; showing it again empties the main report.
TEST(HypothesisTests, CloseHidesAndActivationEmpties) {
  Session s;
  // Activating with Diferenca shows only the difference edits and sets the Ho caption for a
  // difference.
  s.w.hipo2.Activate(TForm_Teste_Hipo2::Diferenca);
  EXPECT_TRUE(s.w.hipo2.Item("Ed_d_var2").visible);
  EXPECT_FALSE(s.w.hipo2.Item("Ed_m_media").visible);
  EXPECT_EQ(s.w.hipo2.Item("Ed_Hip").caption, "Ho: Diferença de médias igual a: ");
  s.w.hipo2.CloseBox();
  EXPECT_FALSE(s.w.hipo2.Item("Ed_d_var2").visible);
  // This marks the main report, so the next activation can be seen to clear it down to the new
  // title.
  s.app.FormNotaRich.AppendText("x");
  s.w.hipo2.Activate(TForm_Teste_Hipo2::Media);
  EXPECT_EQ(s.app.FormNotaRich.Text(), "Hipóteses sobre médias\r\n");
  EXPECT_EQ(s.w.hipo2.Item("Ed_Hip").caption, "Ho: Parâmetro igual a: ");
}

// Ho starts at 0, and values typed with a decimal comma are read.
TEST(HypothesisTests, HoStartsAtZeroAndCommasAreRead) {
  Session s;
  EXPECT_EQ(s.w.hipo2.Text("Ed_Hip"), "0");
  const Fields comma{{"Ed_m_media", "1,5"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0,05"}, {"Ed_m_var", "2"}};
  const Fields point{{"Ed_m_media", "1.5"}, {"Ed_m_n", "5"}, {"Ed_m_alfa", "0.05"}, {"Ed_m_var", "2"}};
  // A second session lets both runs start from the same clean state. Equal reports show that
  // commas are read as decimal points.
  Session t;
  EXPECT_EQ(RunTest(s, 0, comma, "0,5", {}), RunTest(t, 0, point, "0.5", {}));
}

}  // namespace
}  // namespace tolmex::inference
