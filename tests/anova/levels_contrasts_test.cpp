// Contrasts among level means: statistics against R, the report layout, the table of
// contrasts, the dialog's checks and the dialog-driven run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anova/levels/contrast_form.h"
#include "anova/levels/contrasts.h"
#include "scripted_prompter.h"
#include "shell/format.h"
#include "shell/number_locale.h"
#include "shell/report.h"

namespace tolmex::anova::levels {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

class ContrastsTest : public ::testing::Test {
 protected:
  // The number locale is global state, so each test resets it to the point locale. Every expected
  // string below spells decimals with a point, as in 3.87500000.
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
};

// Builds a context with level labels t1, t2, … and an error line of {degrees of freedom, sum of
// squares, mean square}. For example, qme 2.5 and nu 9 give {9, 22.5, 2.5}, which the contrast
// table prints as its Erro row.
ContrastContext Context(std::vector<double> means, double r, double qme, int nu, double alpha) {
  ContrastContext ctx;
  ctx.fvColumnName = "Trat";
  // The labels are sized from means before the next line moves it away. After the move, the size
  // would come from a moved-from vector.
  for (std::size_t i = 0; i < means.size(); ++i) ctx.labels.push_back("t" + std::to_string(i + 1));
  ctx.means = std::move(means);
  ctx.r = r;
  ctx.erro = {nu, qme * nu, qme};
  ctx.alphaOption = alpha;
  return ctx;
}

// Reference values from R: estimate, variance, t, 2*pt(-|t|, nu), t^2,
// pf(t^2, 1, nu, lower = FALSE), sqrt((k-1) V qf(1-alpha, k-1, nu)),
// pf(Y^2/((k-1) V), k-1, nu, lower = FALSE).
struct ContrastCase {
  std::vector<double> means;
  double r, qme;
  int nu;
  std::vector<double> c;
  double alpha;
  double Y, V, t, prT, F, prF, dms, prScheffe;
  // P and N are the sum of the positive coefficients and the sum of the absolute negative ones.
  // For {3, -1, -1, -1} both are 3.
  double P, N;
};

// Each row's Y uses the coefficients divided by P when positive and by N when negative. For {2,
// -1, -1}, that gives 1, -0.5, -0.5, so Y = 20.5 - 9.125 - 7.5 = 3.875 and V = (1 + 0.25 + 0.25) *
// 2.5 / 4 = 0.9375.
const ContrastCase kCases[] = {
    {{20.5, 18.25, 15.0}, 4, 2.5, 9, {1, -1, 0}, 0.05,
     2.25, 1.25, 2.01246117975, 0.0750294861909, 4.05, 0.0750294861909, 3.26209086672,
     0.187864183777, 1, 1},
    {{20.5, 18.25, 15.0}, 4, 2.5, 9, {2, -1, -1}, 0.05,
     3.875, 0.9375, 4.00208279108, 0.00310067087673, 16.0166666667, 0.00310067087673,
     2.82505356003, 0.0100475182594, 2, 2},
    {{10, 12, 15, 11}, 3.5, 4, 12, {1, 1, -1, -1}, 0.10,
     -2, 1.14285714286, -1.87082869339, 0.0859456325506, 3.5, 0.0859456325506, 2.98885066539,
     0.362932213602, 2, 2},
    {{10, 12, 15, 11}, 3.5, 4, 12, {3, -1, -1, -1}, 0.01,
     -2.66666666667, 1.52380952381, -2.16024689947, 0.0516884831362, 4.66666666667,
     0.0516884831362, 5.21647705161, 0.251245619663, 3, 3},
};

TEST_F(ContrastsTest, StatisticsAgreeWithR) {
  for (const auto& cs : kCases) {
    // Y differs in every row, so it names the failing case.
    SCOPED_TRACE(cs.Y);
    const auto ctx = Context(cs.means, cs.r, cs.qme, cs.nu, cs.alpha);
    const auto res = CalculaContraste(ctx, 1, cs.c);
    EXPECT_DOUBLE_EQ(res.P, cs.P);
    EXPECT_DOUBLE_EQ(res.N, cs.N);
    EXPECT_NEAR(res.Y, cs.Y, 1e-10);
    EXPECT_NEAR(res.V, cs.V, 1e-10);
    // s is the standard error of the estimate, the square root of V.
    EXPECT_NEAR(res.s, std::sqrt(cs.V), 1e-10);
    EXPECT_NEAR(res.t, cs.t, 1e-9);
    EXPECT_NEAR(res.F, cs.F, 1e-9);
    EXPECT_NEAR(res.prT, cs.prT, 1e-6);
    EXPECT_NEAR(res.prF, cs.prF, 1e-6);
    // The Scheffé critical difference is compared with a relative tolerance because it scales with
    // the variance.
    EXPECT_NEAR(res.dms, cs.dms, 1e-4 * cs.dms);
    // The prescribed F distribution function is accurate to about 1e-5 for m > 1.
    EXPECT_NEAR(res.prScheffe, cs.prScheffe, 2e-5);
    // An alpha inside the accepted range is used unchanged.
    EXPECT_DOUBLE_EQ(res.alpha, cs.alpha);
  }
}

TEST_F(ContrastsTest, SignificanceLevelOutOfRangeBecomesFivePercent) {
  struct Case {
    double option;
    Copy copy;
    double used;
  };
  // The main copy keeps 0.5 but replaces 0.7. The splitting copy replaces 0.5 but keeps 0.49.
  // Zero, negative and NaN options become 0.05 in the rows shown.
  const Case cases[] = {{0.5, Copy::Main, 0.5},       {0.5, Copy::Splitting, 0.05},
                        {0.7, Copy::Main, 0.05},      {0.0, Copy::Main, 0.05},
                        {-0.1, Copy::Splitting, 0.05}, {0.1, Copy::Splitting, 0.1},
                        {0.49, Copy::Splitting, 0.49}, {NAN, Copy::Main, 0.05}};
  for (const auto& c : cases) {
    auto ctx = Context({1, 2, 3}, 2, 1, 6, c.option);
    ctx.copy = c.copy;
    // Only the alpha is checked here, so two coefficients for three means are enough.
    EXPECT_DOUBLE_EQ(CalculaContraste(ctx, 1, {1, -1}).alpha, c.used) << c.option;
  }
}

TEST_F(ContrastsTest, ReportOfOneContrast) {
  auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.05);
  // The third label is longer than the 30-character label column. It is printed whole and pushes
  // its coefficient right instead of being cut. Shorter labels are padded to 30, and each
  // coefficient sits right-aligned in 14 characters.
  ctx.labels = {"Testemunha", "Adubo", "Um nome de nível bem mais longo que trinta"};
  // The contrast number passed here is printed as CONTRASTE NÚMERO 2. The standard error of each
  // mean is sqrt(2.5 / 4) = 0.790569….
  const auto res = CalculaContraste(ctx, 2, {2, -1, -1});
  const std::string R(80, '-');
  // The DMS line is built from res.dms itself, because that value only agrees with R to about 1e-4
  // relative. The main copy labels the level line NMS:.
  const std::string expected =
      R + "\r\nContraste para a FV Trat\r\n" + R +
      "\r\n"
      "Média harmonica do número de repetições (r): 4\r\n"
      "Erro padrão de cada média dessa FV:  0.790569415042095\r\n"
      "CONTRASTE NÚMERO 2\r\n" +
      R + "\r\n\r\n" + R +
      "\r\nO contraste testado está apresentado a seguir:\r\n" + R +
      "\r\nNível dessa Fonte de Variação    Coeficientes \r\n" + R +
      "\r\n"
      "Testemunha                            2.0000\r\n"
      "Adubo                                -1.0000\r\n"
      "Um nome de nível bem mais longo que trinta       -1.0000\r\n" +
      R +
      "\r\nObs. Valores dos coeficientes positivos foram divididos por \r\n"
      "     2 e os negativos por 2\r\n" +
      R +
      "\r\n"
      "Estimativa       :          3.87500000\r\n"
      "DMS Scheffé      : " + shell::FormatFixed(res.dms, 19, 8) + "\r\n"
      "NMS:             : 0.05\r\n"
      "Variância        :          0.93750000\r\n"
      "Erro padrão      :          0.96824584\r\n"
      "t para H0: Y = 0 :               4.002\r\n"
      "Pr>|t|           :               0.003\r\n"
      "F para H0: Y = 0 :              16.017\r\n"
      "Pr>F             :               0.003\r\n"
      "Pr exata Scheffé :               0.010\r\n" +
      R + "\r\n\r\n\r\n\r\n";
  // Both sides pass through the same testing::Visible call before they are compared.
  EXPECT_EQ(testing::Visible(res.block), testing::Visible(expected));
}

TEST_F(ContrastsTest, SplittingCopyNamesTheSchefféLevel) {
  auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.1);
  ctx.copy = Copy::Splitting;
  const auto res = CalculaContraste(ctx, 1, {1, -1, 0});
  // In the splitting copy the significance line is labelled NMS Scheffé and carries the alpha
  // actually used.
  EXPECT_NE(res.block.find("\r\nNMS Scheffé      : 0.1\r\n"), std::string::npos);
  EXPECT_EQ(res.block.find("NMS:"), std::string::npos);
}

TEST_F(ContrastsTest, AllZeroCoefficientsGiveNotANumberWithoutFailing) {
  const auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.05);
  // With P and N both 0, the estimate comes out NaN. It is printed as Nan in the estimate field
  // and the run does not fail.
  const auto res = CalculaContraste(ctx, 1, {0, 0, 0});
  EXPECT_EQ(res.P, 0);
  EXPECT_EQ(res.N, 0);
  EXPECT_TRUE(std::isnan(res.Y));
  EXPECT_NE(res.block.find("Estimativa       :                 Nan\r\n"), std::string::npos);
}

TEST_F(ContrastsTest, NoErrorDegreesOfFreedomOrZeroErrorStillReports) {
  // The first pair has no error degrees of freedom; the second has a zero error mean square.
  for (auto [nu, qme] : {std::pair{0, 2.5}, std::pair{9, 0.0}}) {
    const auto ctx = Context({20.5, 18.25, 15.0}, 4, qme, nu, 0.05);
    const auto res = CalculaContraste(ctx, 1, {1, -1, 0});
    // The estimate does not depend on the error: 20.5 - 18.25 = 2.25.
    EXPECT_NEAR(res.Y, 2.25, 1e-12);
    EXPECT_NE(res.block.find("Pr exata Scheffé : "), std::string::npos);
    if (qme == 0) {
      EXPECT_EQ(res.s, 1e-8);  // a zero standard error is replaced
    } else {
      EXPECT_EQ(res.dms, 0);  // no critical value without error degrees of freedom
    }
  }
}

TEST_F(ContrastsTest, TableOfContrasts) {
  const auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.05);
  // Contrast sums of squares: 2.25² / ((1 + 1) / 4) = 10.125 for the first. For the second,
  // 16.0166… * 2.5 = 40.041667.
  const auto a = CalculaContraste(ctx, 1, {1, -1, 0});
  const auto b = CalculaContraste(ctx, 2, {2, -1, -1});
  // F * QME is the contrast's sum of squares: 4.05 * 2.5 and 16.0166... * 2.5.
  EXPECT_EQ(a.tableLine,
            "Contraste      1        1          10.125000         10.125000      4.050 0.0750\r\n");
  const std::string R(80, '-');
  const std::string expected =
      "            TABELA DE ANÁLISE DE VARIÂNCIA DOS CONTRASTES\r\n\r\n\r\n" + R +
      "\r\nFV                     GL                 SQ                QM         Fc  Pr>Fc\r\n" +
      R + "\r\n" + a.tableLine + b.tableLine +
      "Erro                    9          22.500000          2.500000\r\n" + R + "\r\n";
  // The Erro row is taken from the error line passed in, not from the contrasts.
  EXPECT_EQ(testing::Visible(TabelaContrastes({a.tableLine, b.tableLine}, ctx.erro)),
            testing::Visible(expected));
  // Only the first 51 characters are pinned, so the F and probability digits of the second line
  // are left to the full-table check above.
  EXPECT_EQ(b.tableLine.substr(0, 51), "Contraste      2        1          40.041667       ");
}

TEST_F(ContrastsTest, NumericLevelLabels) {
  // Numeric level labels are right-aligned in a 16-character field.
  EXPECT_EQ(ContrastLevelLabel(10), "              10");
  EXPECT_EQ(ContrastLevelLabel(-3), "              -3");
  // A fractional level keeps its digits (a whole-number field would show 2.5 as 3).
  EXPECT_EQ(ContrastLevelLabel(2.5), "             2.5");
}

// ---- the dialog ----

TCont Dialog(ScriptedPrompter& p, int levels) {
  TCont f(p);
  f.Numniv = levels;
  for (int i = 1; i <= levels; ++i) f.LB_Niveis.push_back("n" + std::to_string(i));
  // Numniv and the level names are set before Activate, and the tests then find the first level
  // shown.
  f.Activate();
  return f;
}

// Enters each coefficient as a user would: put it in the edit box, then press Acrescentar.
void Type(TCont& f, const std::vector<std::string>& coefs) {
  for (const auto& c : coefs) {
    f.Ed_coef = c;
    f.Acrescentar();
  }
}

TEST(ContrastDialog, AddingMovesToTheNextLevelAndStopsAtTheLast) {
  ScriptedPrompter p;
  TCont f = Dialog(p, 3);
  EXPECT_EQ(f.Lbl_nivel, "n1");
  EXPECT_EQ(f.nivelSelecionado, 0);
  // Empty or blank entries are ignored and do not advance the level.
  for (const char* blank : {"", " ", "  "}) {
    f.Ed_coef = blank;
    f.Acrescentar();
  }
  EXPECT_TRUE(f.LB_Coef.empty());
  Type(f, {"1"});
  EXPECT_EQ(f.Lbl_nivel, "n2");
  // An accepted entry clears the edit box.
  EXPECT_TRUE(f.Ed_coef.empty());
  Type(f, {"x"});  // not validated while typing
  EXPECT_EQ(f.Lbl_nivel, "n3");
  Type(f, {"-1"});
  EXPECT_EQ(f.Lbl_nivel, "n3");  // the last level stays shown
  Type(f, {"5"});                // a fourth coefficient for three levels is refused
  EXPECT_EQ(f.LB_Coef, (std::vector<std::string>{"1", "x", "-1"}));
  EXPECT_EQ(f.Ed_coef, "5");

  // The selection index is 0-based, so Alterar replaces the second coefficient.
  f.coefSelecionado = 1;
  f.Ed_coef = "0";
  f.Alterar();
  EXPECT_EQ(f.LB_Coef, (std::vector<std::string>{"1", "0", "-1"}));

  // Limpar empties the list and returns to the first level.
  f.Limpar();
  EXPECT_TRUE(f.LB_Coef.empty());
  EXPECT_EQ(f.Lbl_nivel, "n1");
  EXPECT_EQ(f.nivelSelecionado, 0);
}

TEST(ContrastDialog, ChecksOfNovoContraste) {
  struct Case {
    std::vector<std::string> coefs;
    std::vector<std::string> messages;  // empty: accepted
  };
  // A sum of 5e-7 passes as zero while 0.01 fails. Surrounding blanks are accepted, and so is
  // either decimal separator, but a thousands separator mixed with a comma is not. A single
  // coefficient for three levels gives only the general message, without the sum message.
  const Case cases[] = {
      {{"1", "-0.9999995"}, {}},
      {{" 2 ", "-1", "-1"}, {}},
      {{"1", "-0.99"}, {"Esse não é um contraste, pois não soma zero!", "Erros foram encontrados!"}},
      {{"1"}, {"Erros foram encontrados!"}},
      {{"1", "1.000,0", "-2"}, {"Erro no coeficiente 2", "Erros foram encontrados!"}},
      {{"1", "0,5", "-1.5"}, {}},  // a decimal comma or point
      {{"1", "-1", "a"}, {"Erro no coeficiente 3", "Erros foram encontrados!"}},
  };
  for (const auto& c : cases) {
    ScriptedPrompter p;
    // Messages are expected in order: the specific one first, then the general one.
    for (const auto& m : c.messages) p.ExpectMessage(m);
    TCont f = Dialog(p, 3);
    Type(f, c.coefs);
    f.NovoContraste();
    // NovoContraste closes the form only when the contrast is accepted. Either way it leaves
    // finalizou and Ach_erro false.
    EXPECT_EQ(f.Closed(), c.messages.empty()) << c.coefs[0];
    EXPECT_FALSE(f.finalizou);
    EXPECT_FALSE(f.Ach_erro);
    p.VerifyDone();
  }
}

TEST(ContrastDialog, FinalizarWithErrorsSkipsTheContrast) {
  ScriptedPrompter p;
  p.ExpectMessage("Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!");
  TCont f = Dialog(p, 3);
  Type(f, {"1"});
  // Finalizar with one coefficient for three levels shows only the warning. It still closes the
  // form, marking it finished and in error.
  f.Finalizar();
  EXPECT_TRUE(f.Closed());
  EXPECT_TRUE(f.finalizou);
  EXPECT_TRUE(f.Ach_erro);
  p.VerifyDone();
}

TEST(ContrastDialog, WindowButtonChecksLikeNovoContraste) {
  ScriptedPrompter p;
  p.ExpectMessage("Esse não é um contraste, pois não soma zero!");
  p.ExpectMessage("Erros foram encontrados!");
  TCont f = Dialog(p, 3);
  Type(f, {"1", "1", "-1"});
  // The window button runs the same checks as NovoContraste and keeps the form open on refusal.
  EXPECT_FALSE(f.CloseQuery());
  EXPECT_FALSE(f.Closed());
  f.coefSelecionado = 2;
  f.Ed_coef = "-2";
  f.Alterar();
  EXPECT_TRUE(f.CloseQuery());
  EXPECT_FALSE(f.finalizou);
  // Coeficientes returns the listed entries as numbers.
  EXPECT_EQ(f.Coeficientes(), (std::vector<double>{1, 1, -2}));
  p.VerifyDone();
}

// ---- the whole option ----

TEST_F(ContrastsTest, DialogRunComputesEachAcceptedContrastAndTheTable) {
  const auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.05);
  ScriptedPrompter p;
  p.ExpectMessage("Esse não é um contraste, pois não soma zero!");
  p.ExpectMessage("Erros foram encontrados!");
  // The third window's Finalizar on 1, 1, 1 shows the sum message, then the warning instead of the
  // general message.
  p.ExpectMessage("Esse não é um contraste, pois não soma zero!");
  p.ExpectMessage("Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!");
  ScriptedWindowHost host;
  // Each Expect handles one showing of the TCont form, in order, so three showings are scripted.
  host.Expect("TCont", [](shell::Form& form) {
    auto& f = static_cast<TCont&>(form);
    EXPECT_EQ(f.Lb1, "Trat");
    EXPECT_EQ(f.Lb2, "Variável Peso");
    // The fourth field of the request is empty here, so the third label stays hidden.
    EXPECT_FALSE(f.Lb3Visivel);
    EXPECT_EQ(f.Lbl_nivel, "t1");
    Type(f, {"1", "-1", "1"});
    f.NovoContraste();  // refused, stays open
    // After a refusal, Limpar lets the same showing take a new contrast.
    f.Limpar();
    Type(f, {"1", "-1"});
    EXPECT_TRUE(f.CloseQuery());  // window button
  });
  host.Expect("TCont", [](shell::Form& form) {
    auto& f = static_cast<TCont&>(form);
    // The same form object is shown again, and its list starts empty for the next contrast.
    EXPECT_TRUE(f.LB_Coef.empty());
    Type(f, {"2", "-1", "-1"});
    f.NovoContraste();
  });
  host.Expect("TCont", [](shell::Form& form) {
    auto& f = static_cast<TCont&>(form);
    Type(f, {"1", "1", "1"});
    f.Finalizar();
  });
  TCont form(p);
  TContPort port(form, host);
  shell::Report out;
  double alpha = 0;
  ContrastRequest req{"Trat", "Variável Peso", ctx.labels, "", 1, 1};
  // The return value counts only accepted contrasts. The Finalizar with errors adds nothing and
  // ends the run.
  EXPECT_EQ(ContrastesFV(ctx, port, req, out, alpha), 2);
  EXPECT_DOUBLE_EQ(alpha, 0.05);
  // The first contrast keeps the two coefficients typed for three levels and is numbered 1.
  const auto a = CalculaContraste(ctx, 1, {1, -1});
  const auto b = CalculaContraste(ctx, 2, {2, -1, -1});
  // The report holds each accepted contrast's block in order, followed by one table of their
  // lines.
  EXPECT_EQ(testing::Visible(out.Text()),
            testing::Visible(a.block + b.block + TabelaContrastes({a.tableLine, b.tableLine}, ctx.erro)));
  host.VerifyDone();
  p.VerifyDone();
}

TEST_F(ContrastsTest, NoAcceptedContrastWritesNothing) {
  auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.05);
  ctx.copy = Copy::Splitting;
  ScriptedPrompter p;
  p.ExpectMessage("Aviso: ERROS foram encontrados!\rNada foi feito para esse contraste!");
  ScriptedWindowHost host;
  host.Expect("TCont", [](shell::Form& form) {
    auto& f = static_cast<TCont&>(form);
    // A non-empty fourth request field is shown as the third label.
    EXPECT_TRUE(f.Lb3Visivel);
    EXPECT_EQ(f.Lb3, "codificação 3");
    f.Finalizar();
  });
  TCont form(p);
  TContPort port(form, host);
  shell::Report out;
  double alpha = -1;
  ContrastRequest req{"A*B", "Variável Peso", ctx.labels, "codificação 3", 1, 1};
  EXPECT_EQ(ContrastesFV(ctx, port, req, out, alpha), 0);
  // With nothing accepted, alpha is left as passed and the report stays empty.
  EXPECT_EQ(alpha, -1);
  EXPECT_EQ(out.Text(), "");
  // The third label is hidden again after the run.
  EXPECT_FALSE(form.Lb3Visivel);
  host.VerifyDone();
  p.VerifyDone();
}

// Answers given without the dialog (as the batch runner does).
class ListedAnswers : public ContrastPort {
 public:
  explicit ListedAnswers(std::vector<ContrastAnswer> a) : answers_(std::move(a)) {}
  std::optional<ContrastAnswer> AskContrast(const ContrastRequest&) override {
    // Running out of answers returns nullopt, which ends the run.
    if (next_ >= answers_.size()) return std::nullopt;
    return answers_[next_++];
  }

 private:
  std::vector<ContrastAnswer> answers_;
  // Index of the next answer to hand out.
  std::size_t next_ = 0;
};

TEST_F(ContrastsTest, AnswersThatAreNotContrastsAreSkippedAndTheEndOfAnswersEnds) {
  const auto ctx = Context({20.5, 18.25, 15.0}, 4, 2.5, 9, 0.2);
  // In order, these answers are refused for: too many coefficients, a non-number, a nonzero sum,
  // and the dialog's own rejection. Only the last is computed.
  ListedAnswers port({{{"1", "-1", "0", "0"}, false, false},  // more coefficients than levels
                      {{"1", "x"}, false, false},
                      {{"1", "1"}, false, false},
                      {{"1", "-1"}, false, true},              // rejected by the dialog
                      {{"0", "1", "-1"}, false, false}});      // then no more answers
  shell::Report out;
  double alpha = 0;
  EXPECT_EQ(ContrastesFV(ctx, port, {}, out, alpha), 1);
  // Skipped answers take no number, so the accepted contrast is number 1.
  const auto only = CalculaContraste(ctx, 1, {0, 1, -1});
  EXPECT_EQ(out.Text(), only.block + TabelaContrastes({only.tableLine}, ctx.erro));
  EXPECT_DOUBLE_EQ(alpha, 0.2);
}

}  // namespace
}  // namespace tolmex::anova::levels

namespace tolmex::anova::levels {
namespace {

// Unequal counts: V = sum of c~_i^2 QME / n_i (not the harmonic r); equal counts keep QME/r.
// Correlated means (adjusted means of a lost plot): V = c~' Sigma c~ QME.
TEST(Contrasts, VarianceFromTheCountsOrTheCovarianceOfTheMeans) {
  ContrastContext cc;
  cc.means = {10, 12, 13};
  cc.erro = ErrorLine{12, 24, 2};
  // Harmonic mean of the counts 2, 20 and 20: 3 / 0.6 = 5.
  cc.r = 3.0 / (1.0 / 2 + 1.0 / 20 + 1.0 / 20);
  cc.cov = CovarianceOfCounts({2, 20, 20});
  const ContrastResult a = CalculaContraste(cc, 1, {1, -1, 0});
  // Per-level counts give (1/2 + 1/20) * 2 = 1.1, where the harmonic r would give 2 * 2 / 5 = 0.8.
  EXPECT_NEAR(a.V, (1.0 / 2 + 1.0 / 20) * 2, 1e-12);
  const ContrastResult b = CalculaContraste(cc, 2, {2, -1, -1});
  EXPECT_NEAR(b.V, (1.0 / 2 + 0.25 / 20 + 0.25 / 20) * 2, 1e-12);
  // Equal counts give no covariance, so QME/r is used.
  EXPECT_TRUE(CovarianceOfCounts({4, 4, 4}).empty());
  // A symmetric 3×3 matrix stored flat. For c = (1, -1, 0), c'Σc = 1 + 2 - 2 * 0.5 = 2, and times
  // QME 2 gives 4.
  cc.cov = {1, 0.5, 0, 0.5, 2, 0, 0, 0, 1};
  EXPECT_NEAR(CalculaContraste(cc, 3, {1, -1, 0}).V, (1 + 2 - 2 * 0.5) * 2, 1e-12);
}

}  // namespace
}  // namespace tolmex::anova::levels
