// The report blocks of the normality tests and of the tests on the mean, whole, for the
// layouts that differ: each alternative's texts, the undefined t approximations of the
// Wilcoxon test, and the headings alone when the sample is too small. The numbers agree with
// R (mean_tests_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "normality/mean_tests.h"
#include "normality/normality_block.h"
#include "scripted_prompter.h"

namespace tolmex::normality {
namespace {

using testing::Visible;

// Expected full t-test block for kS1 against m0 = 10, two-sided, with p = 0.05 and four decimals.
// Worked: the 12 values sum to 145.5, so the mean is 12.125, and tc = 2.6628. The degrees of
// freedom are n − 1 = 11. Both quantile lines, t(p/2) and t(p), are printed.
const std::string kTS1Bilateral =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    " Teste de t de Student - pressuposição de normalidade é assumida!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    " Teste para H0: Média populacional =                   10.0000\r\n"
    "\r\n"
    " tc =                    2.6628    Pr > |tc| =               0.0221\r\n"
    "\r\n"
    " Graus de liberdade =                   11\r\n"
    "\r\n"
    " t tabelado (quantil superior p/2 ou p)\r\n"
    "\r\n"
    " p =               0.0500\r\n"
    "\r\n"
    " t(p/2) =                    2.2010\r\n"
    "\r\n"
    " t(p) =                    1.7959\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n";

// Expected sign-test block for kS1 against 10 with H1 m > m0. Worked: 8 values lie above 10 (12,
// 15, 14, 16, 13, 13, 15, 12), and the single 10 is dropped, so nefet = 11. Pr[S >= 8] for
// Binomial(11, 0.5) is (165 + 55 + 11 + 1)/2048 = 0.1133.
const std::string kSignS1Maior =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média (mediana) populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    " Teste exato do sinal- pressuposição de simetria é assumida!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    " Teste para H0: Média (mediana) populacional <=                   10.0000\r\n"
    "\r\n"
    " (Sinais positivos (S=n+):   n+ =                         8   \r\n"
    "\r\n"
    " Pr [S >= s]             =               0.1133\r\n"
    "\r\n"
    " Número de sinais efetivos nefet = (n+) + (n-) =                   11\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// Expected Wilcoxon block for {1, -1, 2, 2, 3} against 0, two-sided. The ranks of |d| are 1.5,
// 1.5, 3.5, 3.5, 5, so T+ = 13.5 and T- = 1.5. Mt+ = 5·6/4 = 7.5 and St+ = 5·6·11/24 = 13.75. Two
// tie groups of two give Sum(f³−f) = 12, so Vt+ = (330 − 6)/24 = 13.5. Then Zc = 5.5/√13.5 =
// 1.4969.
const std::string kWilcoxonS2Bilateral =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média (mediana) populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    " Teste do sinal com postos  de Wilcoxon - pressupõe simetria!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    " Teste para H0: Média (mediana) populacional =                     0.0000\r\n"
    "\r\n"
    "Soma dos postos com sinais positivos (T+): T+ =                   13.5000   \r\n"
    "\r\n"
    "Soma dos postos com sinais negativos (T-): T- =                    1.5000   \r\n"
    "\r\n"
    " Média de T+ (Mt+):                                                7.5000   \r\n"
    "\r\n"
    " T+ - Mt+ =                                                        6.0000   \r\n"
    "\r\n"
    "Variância de T+ não corrigida para empates(St+):                  13.7500   \r\n"
    "\r\n"
    "Variância de T+ corrigida para empates (Vt+):                     13.5000   \r\n"
    "\r\n"
    "Correção de empates Sum(f*f*f-f):                                 12.0000   \r\n"
    "\r\n"
    "Tamanho efetivo amostral:        ne =                                   5   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "Aproximação normal  com correção de continuidade \r\n"
    "Zc=(|T+ - Mt+|-0.5)/(Vt+)^0.5                     \r\n"
    "Vt+=[(ne(ne+1)(2ne+1)-0.5*Sum(f*f*f-f)]/24 em que:\r\n"
    "f representa o número de empates e a soma extende-se por todos os grupos de empates\r\n"
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0\r\n"
    "<>: \"significa diferente de\"       \r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "\r\n"
    "Zc = (|T+ - Mt+|-0.5)/(Vt+)^0.5 =                                  1.4969   \r\n"
    "\r\n"
    "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =                           0.1344   \r\n"
    "\r\n"
    "Zc = (T+ - Mt+)/(Vt+)^0.5 =                                        1.6330   \r\n"
    "\r\n"
    "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =                           0.1025   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "Aproximação t  com correção de continuidade (Iman, 1974)   \r\n"
    "tc=(|T+ - Mt+|-0.5)/{[ne*Vt+-(|T+ - Mt+|-0.5)^2]/(ne-1)}^0.5\r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "tc=(T+ - Mt+)/{[ne*Vt+-(T+ - Mt+)^2]/(ne-1)}^0.5\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "tc=                                                                1.8023   \r\n"
    "\r\n"
    "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =                           0.1458   \r\n"
    "\r\n"
    "Sem correção de continuidade!  tc =                                2.1381   \r\n"
    "\r\n"
    "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =                           0.0993   \r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// Expected Wilcoxon block for {7, 7, 7} against 5 with H1 m < m0, using two decimals. All ranks
// are 2, so T+ = 6 and Mt+ = 3. One tie group of three gives 24, so Vt+ = (84 − 12)/24 = 3. The
// Iman denominator is ne·Vt+ − 9 = 0, so both t values and their probabilities print as a lone
// ".". This alternative also carries the extra "obs." line.
const std::string kWilcoxonS6Menor =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média (mediana) populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    " Teste do sinal com postos  de Wilcoxon - pressupõe simetria!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    " Teste para H0: Média (mediana) populacional >=                      5.00\r\n"
    "\r\n"
    "Soma dos postos com sinais positivos (T+): T+ =                      6.00   \r\n"
    "\r\n"
    "Soma dos postos com sinais negativos (T-): T- =                      0.00   \r\n"
    "\r\n"
    " Média de T+ (Mt+):                                                  3.00   \r\n"
    "\r\n"
    " T+ - Mt+ =                                                          3.00   \r\n"
    "\r\n"
    "Variância de T+ não corrigida para empates(St+):                     3.50   \r\n"
    "\r\n"
    "Variância de T+ corrigida para empates (Vt+):                        3.00   \r\n"
    "\r\n"
    "Correção de empates Sum(f*f*f-f):                                   24.00   \r\n"
    "\r\n"
    "Tamanho efetivo amostral:        ne =                                   3   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "Aproximação normal  com correção de continuidade \r\n"
    "Zc=(T+ + 0.5 - Mt+)/(Vt+)^0.5                     \r\n"
    "Vt+=[(ne(ne+1)(2ne+1) - 0.5*Sum(f*f*f-f)]/24 em que:\r\n"
    "f representa o número de empates e a soma extende-se por todos os grupos de empates\r\n"
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0\r\n"
    "<>: \"significa diferente de\"       \r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "\r\n"
    "Zc = (T+ + 0.5 - Mt+)/(Vt+)^0.5 =                                    2.02   \r\n"
    "\r\n"
    "P(Z<Zc) = Pr [T+ <= t+]  =                                           0.98   \r\n"
    "\r\n"
    "Zc = (T+ - Mt+)/(Vt+)^0.5 =                                          1.73   \r\n"
    "\r\n"
    "P(Z<Zc) = Pr [T+ <= t+]  =                                           0.96   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "Aproximação t  com correção de continuidade (Iman, 1974)   \r\n"
    "tc=(T+ + 0.5 - Mt+)/{[ne*Vt+ - (T+ - Mt)^2]/(ne-1)}^0.5\r\n"
    "obs. Correção somente no numerador!!! \r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "tc = (T+ - Mt+)/{[ne*Vt+  -  (T+ - Mt+)^2]/(ne-1)}^0.5\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "tc=                                                                     .   \r\n"
    "\r\n"
    "P(t<tc) = Pr [T+ <= t+]  =                                              .   \r\n"
    "\r\n"
    "Sem correção de continuidade!  tc =                                     .   \r\n"
    "\r\n"
    "P(t<tc) = Pr [T+ <= t+]  =                                              .   \r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// Expected Wilcoxon block for {3, 4} against 5 with H1 m > m0, using three decimals. The
// differences are -2 and -1, so T+ = 0, Mt+ = 1.5 and Vt+ = 1.25. The corrected t has 2.5 − (−2)²
// < 0, so it prints ".". The uncorrected t has 2.5 − 2.25 = 0.25, giving tc = −1.5/0.5 = −3.000,
// and P(t > −3) with 1 df is 0.898.
const std::string kWilcoxonS5Maior =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média (mediana) populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    " Teste do sinal com postos  de Wilcoxon - pressupõe simetria!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    " Teste para H0: Média (mediana) populacional <=                     5.000\r\n"
    "\r\n"
    "Soma dos postos com sinais positivos (T+): T+ =                     0.000   \r\n"
    "\r\n"
    "Soma dos postos com sinais negativos (T-): T- =                     3.000   \r\n"
    "\r\n"
    " Média de T+ (Mt+):                                                 1.500   \r\n"
    "\r\n"
    " T+ - Mt+ =                                                        -1.500   \r\n"
    "\r\n"
    "Variância de T+ não corrigida para empates(St+):                    1.250   \r\n"
    "\r\n"
    "Variância de T+ corrigida para empates (Vt+):                       1.250   \r\n"
    "\r\n"
    "Correção de empates Sum(f*f*f-f):                                   0.000   \r\n"
    "\r\n"
    "Tamanho efetivo amostral:        ne =                                   2   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "Aproximação normal  com correção de continuidade \r\n"
    "Zc=(T+ - 0.5 - Mt+)/(Vt+)^0.5                     \r\n"
    "Vt+=[(ne(ne+1)(2ne+1)-0.5*Sum(f*f*f-f)]/24 em que:\r\n"
    "f representa o número de empates e a soma extende-se por todos os grupos de empates\r\n"
    "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0, para todo j\r\n"
    "<>: \"significa diferente de\"       \r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "\r\n"
    "Zc = (T+ - 0.5 - Mt+)/(Vt+)^0.5 =                                  -1.789   \r\n"
    "\r\n"
    "P(Z>Zc) = Pr [T+ >= t+]  =                                          0.963   \r\n"
    "\r\n"
    "Zc = (T+ - Mt+)/(Vt+)^0.5 =                                        -1.342   \r\n"
    "\r\n"
    "P(Z>Zc) = Pr [T+ >= t+]  =                                          0.910   \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------   \r\n"
    "Aproximação t  com correção de continuidade (Iman, 1974)   \r\n"
    "tc=(T+ - 0.5 - Mt+)/{[ne*Vt+ - (T+ - 0.5 - Mt+)^2]/(ne-1)}^0.5\r\n"
    "Também é apresentado o teste sem correção de continuidade\r\n"
    "tc=(T+ - Mt+)/{[ne*Vt+ - (T+ - Mt+)^2]/(ne-1)}^0.5\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "tc=                                                                     .   \r\n"
    "\r\n"
    "P(t>tc) = Pr [T+ >= t+]  =                                              .   \r\n"
    "\r\n"
    "Sem correção de continuidade!  tc =                                -3.000   \r\n"
    "\r\n"
    "P(t>tc) = Pr [T+ >= t+]  =                                          0.898   \r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// What TTestBlock yields when there are too few values: the heading and its rules only.
const std::string kTHeadingOnly =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de hipótese sobre a média populacional \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// Expected normality block for three values. The empty line after the heading stands where the
// Shapiro-Wilk line would go, and the Kolmogorov-Smirnov line and its note follow.
const std::string kNormalityN3 =
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "      Teste de normalidade \r\n"
    "\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n"
    "\r\n"
    "Kolmogorov-Smirnov:  D =                0.2530 pr<D =                0.9729\r\n"
    "Obs. O teste de Kolmogorov-Smirnov deve ser visto com reserva para pequenos\r\n"
    "tamanhos de amostras - uma vez que a média e a variancia foram \r\n"
    "estimados dos dados!\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "\r\n";

// Twelve values with mean 12.125, exactly one of them equal to 10, so the sign and Wilcoxon tests
// against 10 drop one value.
const std::vector<double> kS1{12, 9, 15, 14, 7, 10, 16, 13, 9.5, 13, 15, 12};

// Arithmetic mean; every call here passes a non-empty vector, so the division never sees a size of
// zero.
double Mean(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v;
  return s / x.size();
}
// Sample standard deviation with the n − 1 divisor, the one t.test uses; it needs at least two
// values.
double Sd(const std::vector<double>& x) {
  const double m = Mean(x);
  double s = 0;
  for (double v : x) s += (v - m) * (v - m);
  return std::sqrt(s / (x.size() - 1));
}

// Compares each block as a whole string, with both sides passed through Visible, so spacing, blank
// lines and CRLF endings are all checked.
TEST(MeanTestBlocks, WholeBlocks) {
  // The arguments are n = 12, the mean, the standard deviation, m0 = 10, the alternative, p = 0.05
  // (printed as 0.0500) and 4 decimals.
  EXPECT_EQ(Visible(TTestBlock(12, Mean(kS1), Sd(kS1), 10, Alternativa::Bilateral, 0.05, 4)),
            Visible(kTS1Bilateral));
  // For kS1 against 10 this yields n_maior = 8 and n_dif = 11, the counts the expected sign block
  // shows.
  const SignCounts k = CountSigns(kS1, 10);
  EXPECT_EQ(Visible(SignTestBlock(k.n_maior, k.n_dif, 10, Alternativa::unimaior, 4)),
            Visible(kSignS1Maior));
  // A two-sided case with ties and a negative difference, so both tie-corrected variances and all
  // four approximation lines are defined.
  EXPECT_EQ(Visible(WilcoxonBlock(std::vector<double>{1, -1, 2, 2, 3}, 0,
                                  Alternativa::Bilateral, 4)),
            Visible(kWilcoxonS2Bilateral));
  // All differences tied and positive: R(T+ - Mt+) = 0, both t lines undefined.
  EXPECT_EQ(Visible(WilcoxonBlock(std::vector<double>{7, 7, 7}, 5, Alternativa::unimenor, 2)),
            Visible(kWilcoxonS6Menor));
  // ne = 2, both negative, H1 m > m0: R(T+ - 0.5 - Mt+) < 0.
  EXPECT_EQ(Visible(WilcoxonBlock(std::vector<double>{3, 4}, 5, Alternativa::unimaior, 3)),
            Visible(kWilcoxonS5Maior));
}

// For each alternative, checks the H0 relation (=, <=, >=) and the probability label that follow
// from it in all three tests.
TEST(MeanTestBlocks, RelationAndProbabilityLabelsPerAlternative) {
  // One row per alternative: the expected H0 and result lines of the t test, of the sign test, and
  // the Wilcoxon H0 line.
  struct Case {
    Alternativa alt;
    std::string tH0, tLine, signH0, signLine, wilcoxonH0;
  };
  // t = 2.6628, p of t.test 0.0221 / 0.0110 / 0.9890; binom.test 0.2266 / 0.1133 / 0.9673.
  const Case cases[] = {
      {Alternativa::Bilateral, " Teste para H0: Média populacional =                   10.0000",
       " tc =                    2.6628    Pr > |tc| =               0.0221",
       " Teste para H0: Média (mediana) populacional =                   10.0000",
       " 2*Pr [S <= min(n+,n-)]  =               0.2266",
       // Two spaces after "=" here.
       " Teste para H0: Média (mediana) populacional =  " + std::string(18, ' ') + "10.0000"},
      {Alternativa::unimaior, " Teste para H0: Média populacional <=                   10.0000",
       " tc =                    2.6628    Pr > tc =               0.0110",
       " Teste para H0: Média (mediana) populacional <=                   10.0000",
       " Pr [S >= s]             =               0.1133",
       " Teste para H0: Média (mediana) populacional <=                   10.0000"},
      {Alternativa::unimenor, " Teste para H0: Média populacional >=                   10.0000",
       " tc =                    2.6628    Pr < tc =               0.9890",
       " Teste para H0: Média (mediana) populacional >=                   10.0000",
       " Pr [S <= s ]            =               0.9673",
       " Teste para H0: Média (mediana) populacional >=                   10.0000"},
  };
  // The sign counts do not depend on the alternative, so they are computed once for all rows.
  const SignCounts k = CountSigns(kS1, 10);
  for (const Case& c : cases) {
    // Tags any failure with the alternative's integer value so the failing row can be told apart.
    SCOPED_TRACE(static_cast<int>(c.alt));
    const std::string t = TTestBlock(12, Mean(kS1), Sd(kS1), 10, c.alt, 0.05, 4);
    // Surrounding the expected text with CRLFs forces whole-line matches. The H0 line must be
    // followed by one blank line and then the tc line.
    EXPECT_NE(t.find("\r\n" + c.tH0 + "\r\n\r\n" + c.tLine + "\r\n\r\n"), std::string::npos)
        << Visible(t);
    // The same counts produce different relation and probability lines per alternative. For
    // example, unimaior gives Pr [S >= s] = 0.1133, matching kSignS1Maior.
    const std::string s = SignTestBlock(k.n_maior, k.n_dif, 10, c.alt, 4);
    EXPECT_NE(s.find("\r\n" + c.signH0 + "\r\n"), std::string::npos) << Visible(s);
    EXPECT_NE(s.find("\r\n" + c.signLine + "\r\n\r\n"), std::string::npos) << Visible(s);
    // Only the H0 line of the Wilcoxon block is checked here. Its value comes from kS1 itself, not
    // from the worked samples above.
    const std::string w = WilcoxonBlock(kS1, 10, c.alt, 4);
    EXPECT_NE(w.find("\r\n" + c.wilcoxonH0 + "\r\n\r\n"), std::string::npos) << Visible(w);
    // The numerator-only correction note must appear for unimenor and for no other alternative, as
    // in kWilcoxonS6Menor against the other two expected blocks.
    EXPECT_EQ(w.find("obs. Correção somente no numerador!!! \r\n") != std::string::npos,
              c.alt == Alternativa::unimenor);
  }
}

// Each test falls back to the heading alone below its minimum sample size.
TEST(MeanTestBlocks, HeadingsOnlyWhenTooFewValues) {
  const std::string median =
      "--------------------------------------------------------------------------------\r\n"
      "\r\n"
      "      Teste de hipótese sobre a média (mediana) populacional \r\n"
      "\r\n"
      "--------------------------------------------------------------------------------\r\n"
      "\r\n";
  // With n = 1 the t block stops after the heading; the standard deviation of 0 is never used in a
  // printed line.
  EXPECT_EQ(Visible(TTestBlock(1, 3, 0, 10, Alternativa::unimenor, 0.05, 4)),
            Visible(kTHeadingOnly));
  // All values equal to m0 (within 1e-10): ne = 0.
  const std::vector<double> atM0{5, 5 + 1e-11, 5 - 1e-11};
  // The ±1e-11 offsets are within the tolerance, so all three values count as equal to m0 and are
  // dropped.
  const SignCounts k = CountSigns(atM0, 5);
  EXPECT_EQ(k.n_dif, 0);
  // No effective differences, so the sign test prints the median heading only.
  EXPECT_EQ(Visible(SignTestBlock(k.n_maior, k.n_dif, 5, Alternativa::Bilateral, 2)),
            Visible(median));
  // The Wilcoxon test drops the same three values, leaving ne = 0 and the heading only.
  EXPECT_EQ(Visible(WilcoxonBlock(atM0, 5, Alternativa::Bilateral, 2)), Visible(median));
  // One effective difference.
  EXPECT_EQ(Visible(SignTestBlock(1, 1, 5, Alternativa::unimaior, 2)), Visible(median));
  // 5 equals m0 and is dropped, leaving ne = 1: heading only, whereas ne = 2 in kWilcoxonS5Maior
  // already gives the full block.
  EXPECT_EQ(Visible(WilcoxonBlock(std::vector<double>{5, 6}, 5, Alternativa::unimaior, 2)),
            Visible(median));
}

// Which of the Shapiro-Wilk and Kolmogorov-Smirnov lines appear, or stay empty, depends on the
// sample size.
TEST(NormalityBlocks, LinesBySampleSize) {
  // n = 3: no Shapiro-Wilk line; D and pr<D of ks.test / the tail series in R.
  const std::vector<double> three{1, 2, 4};
  // The mean of {1, 2, 4} is 7/3. The third argument, 7/3, is the sample variance: squared
  // deviations 16/9 + 1/9 + 25/9 = 42/9, divided by 2.
  EXPECT_EQ(Visible(NormalityBlock(three, 7.0 / 3, 7.0 / 3, 4)), Visible(kNormalityN3));

  // Heading shared by every normality block; the last check uses its length to find where the body
  // starts.
  const std::string head =
      "--------------------------------------------------------------------------------\r\n"
      "\r\n"
      "      Teste de normalidade \r\n"
      "\r\n"
      "--------------------------------------------------------------------------------\r\n"
      "\r\n";
  // The Kolmogorov-Smirnov note and closing rule that end every normality block checked here.
  const std::string tail =
      "Obs. O teste de Kolmogorov-Smirnov deve ser visto com reserva para pequenos\r\n"
      "tamanhos de amostras - uma vez que a média e a variancia foram \r\n"
      "estimados dos dados!\r\n"
      "--------------------------------------------------------------------------------\r\n"
      "\r\n";
  // Four equal values: fault 6 leaves W = pr<W = 1; variance 1 gives D = 0.5 (pr<D
  // of the tail series in R).
  const std::vector<double> equal{2, 2, 2, 2};
  // Four equal values with 0 passed as the third argument and three decimals: both lines are still
  // printed.
  EXPECT_EQ(Visible(NormalityBlock(equal, 2, 0, 3)),
            Visible(head +
                    "Shapiro-Wilk:        W =                 1.000 pr<W =                 1.000\r\n"
                    "Kolmogorov-Smirnov:  D =                 0.500 pr<D =                 "
                    "0.188\r\n" +
                    tail));
  // One value: both lines empty.
  EXPECT_EQ(Visible(NormalityBlock(std::vector<double>{7}, 7, 0, 2)),
            Visible(head + "\r\n\r\n" + tail));
  // 5001 values: no Shapiro-Wilk line, and no notice about the size.
  std::vector<double> big;
  // 5001 values cycling through 0..96, one more than 5000.
  for (int i = 0; i < 5001; ++i) big.push_back(i % 97);
  // Sorted first, so the input is in ascending order like the other samples in this test.
  std::sort(big.begin(), big.end());
  // 48 and 800 are close to the mean and variance of values spread evenly over 0..96.
  const std::string b = NormalityBlock(big, 48, 800, 4);
  // Right after the heading comes the empty Shapiro-Wilk line and then directly "Ko…", so no line
  // about the sample size sits between them.
  EXPECT_EQ(b.substr(head.size(), 4), "\r\nKo");
}

}  // namespace
}  // namespace tolmex::normality
