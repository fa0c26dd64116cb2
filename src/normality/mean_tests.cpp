/*
 * Computes Student's t test, the exact sign test and the Wilcoxon signed-rank test of the
 * population centre against m0, and renders each as a report block of CR LF lines. CountSigns
 * supplies the counts that SignTestP and SignTestBlock take, while StudentT and Wilcoxon are
 * called by their own blocks. Each block always emits the Heading lines and stops there when the
 * sample is too small for its test. Every p-value is read from the lower-tail functions T and Phi
 * according to the Alternativa, and Relation prints the matching H0 sign.
 */
#include "normality/mean_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "numeric/distributions.h"
#include "numeric/noncentral.h"
#include "shell/format.h"

namespace tolmex::normality {

using shell::FormatFixed;
using shell::FormatInt;

namespace {

const std::string kRule(80, '-');
constexpr const char* kCrLf = "\r\n";

// The cumulative t with noncentrality 0, which is the central Student t with v degrees of freedom;
// the p-values below use it as a lower-tail probability.
double T(double t, double v) { return numeric::ProbTNC(t, v, 0.0); }
double Phi(double z) { return numeric::ProbNormal(z); }

// Each call appends one line plus CR LF and returns the builder, so calls chain; Take moves the
// accumulated text out.
class Lines {
 public:
  Lines& operator()(const std::string& s) {
    t_ += s;
    t_ += kCrLf;
    return *this;
  }
  Lines& Blank() { return (*this)(""); }
  std::string Take() { return std::move(t_); }

 private:
  std::string t_;
};

void Heading(Lines& l, const char* title) {
  l(kRule).Blank()(title).Blank()(kRule).Blank();
}

// The H0 sign is the complement of H1: unimaior (upper tail) prints "<=" and unimenor prints ">=".
// The return after the switch covers a value outside the three enumerators.
const char* Relation(Alternativa alt) {
  switch (alt) {
    case Alternativa::Bilateral: return "= ";
    case Alternativa::unimaior: return "<= ";
    case Alternativa::unimenor: return ">= ";
  }
  return "= ";
}

}  // namespace

// Example: x = {1, 2, 3} and m0 = 2 give n_maior = 1 and n_dif = 2; the value equal to m0 counts
// in neither.
SignCounts CountSigns(std::span<const double> x, double m0) {
  SignCounts c;
  for (double v : x) {
    const double d = v - m0;
    if (d > kZeroDifference) ++c.n_maior;
    if (std::fabs(d) > kZeroDifference) ++c.n_dif;
  }
  return c;
}

// Example: n = 4, media = 5, dp = 2 and m0 = 4 give a standard error of 2 / 2 = 1, tc = 1 and gl =
// 3. Both quantile calls share one error flag, which is not inspected.
TTestResult StudentT(int n, double media, double dp, double m0, Alternativa alt, double alpha) {
  TTestResult r;
  if (dp > 0.0)
    r.tc = (media - m0) / (dp / std::sqrt(static_cast<double>(n)));
  else  // No spread: no evidence when the mean is m0, else as far out as it gets.
    r.tc = media == m0 ? 0.0 : (media > m0 ? 1e9 : -1e9);
  r.gl = n - 1;
  const double v = r.gl;
  switch (alt) {
    // Bilateral doubles the upper tail of |tc|; unimaior takes the upper tail of tc and unimenor
    // the lower.
    case Alternativa::Bilateral: r.p = 2.0 * (1.0 - T(std::fabs(r.tc), v)); break;
    case Alternativa::unimaior: r.p = 1.0 - T(r.tc, v); break;
    case Alternativa::unimenor: r.p = T(r.tc, v); break;
  }
  std::int32_t error = 0;
  r.tHalf = numeric::QuantilTNC(1.0 - alpha / 2.0, v, 0.0, error);
  r.tFull = numeric::QuantilTNC(1.0 - alpha, v, 0.0, error);
  return r;
}

// B(k) is the binomial probability for n_dif trials with success probability 0.5, used as Pr[S <=
// k] as the labels in SignTestBlock state. Example: n_maior = 8 and n_dif = 10 give n_menor = 2,
// B(2) = 56/1024 ≈ 0.0547 and a bilateral p of about 0.109.
double SignTestP(int n_maior, int n_dif, Alternativa alt) {
  std::int32_t error = 0;
  auto B = [&](double k) { return numeric::ProbBinomial(k, n_dif, 0.5, error); };
  const int n_menor = n_dif - n_maior;
  switch (alt) {
    // When n+ = n-, the smaller tail passes 0.5; capping it at 0.5 keeps the doubled p at most 1.
    case Alternativa::Bilateral: return 2.0 * std::min(B(std::min(n_maior, n_menor)), 0.5);
    // Pr[S >= n_maior] = 1 - Pr[S <= n_maior - 1]; with n_maior = 0 the tail is the whole
    // distribution, so 1 is returned without calling B(-1).
    case Alternativa::unimaior: return n_maior > 0 ? 1.0 - B(n_maior - 1) : 1.0;
    case Alternativa::unimenor: return B(n_maior);
  }
  return 1.0;
}

WilcoxonResult Wilcoxon(std::span<const double> x, double m0, Alternativa alt) {
  WilcoxonResult r;
  std::vector<double> d;
  d.reserve(x.size());
  for (double v : x)
    if (std::fabs(v - m0) > kZeroDifference) d.push_back(v - m0);
  const int ne = static_cast<int>(d.size());
  r.ne = ne;
  // With fewer than two effective differences only ne is filled and every other field keeps its
  // default.
  if (ne < 2) return r;
  std::sort(d.begin(), d.end(),
            [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  // Average ranks over groups of absolute values within 1e-10 of the group's first.
  for (int i = 0; i < ne;) {
    const double first = std::fabs(d[static_cast<std::size_t>(i)]);
    int j = i;
    // A value joins the group when it lies within 1e-10 of the group's first value, not of its
    // neighbour, so a chain of small steps can split into several groups.
    while (j + 1 < ne && std::fabs(std::fabs(d[static_cast<std::size_t>(j + 1)]) - first) <=
                             kZeroDifference)
      ++j;
    const double f = j - i + 1;
    // Positions i..j (0-based) hold ranks i+1..j+1, and their mean is the midpoint. Example: |d| =
    // 1, 2, 2, 3 form a group at i = 1, j = 2 with rank 2.5 each, f = 2 and a ties term of 8 - 2 =
    // 6.
    const double rank = ((i + 1) + (j + 1)) / 2.0;
    for (int k = i; k <= j; ++k)
      if (d[static_cast<std::size_t>(k)] > kZeroDifference) r.tPlus += rank;
    r.ties += f * f * f - f;
    i = j + 1;
  }
  const double n = ne;
  // Example, n = 4 with the ties above: Mt+ = 5, St+ = 4·5·9/24 = 7.5 and Vt+ = 7.5 - 3/24 =
  // 7.375.
  r.mt = n * (n + 1) / 4.0;
  r.st = n * (n + 1) * (2 * n + 1) / 24.0;
  r.vt = r.st - 0.5 * r.ties / 24.0;
  r.tMinus = n * (n + 1) / 2.0 - r.tPlus;
  const double sv = std::sqrt(r.vt);
  const double diff = r.tPlus - r.mt;
  const double gl = n - 1;
  // R(u) is the variance term in the denominator of the t approximation. Each case passes its
  // numerator as u, except unimenor, whose R takes the uncorrected difference.
  auto R = [&](double u) { return (n * r.vt - u * u) / (n - 1); };
  // tc = num / sqrt(R(u)); not defined when R(u) <= 0.
  auto tStat = [&](double num, double u, bool& ok) {
    const double ru = R(u);
    ok = ru > 0.0;
    return ok ? num / std::sqrt(ru) : 0.0;
  };
  switch (alt) {
    case Alternativa::Bilateral: {
      // The continuity correction makes zc negative when |T+ - Mt+| < 0.5, so the two-sided p
      // doubles the smaller tail rather than the upper one. Example: diff = 0.2 gives zc < 0 and
      // pzc = 2·Phi(zc).
      r.zc = (std::fabs(diff) - 0.5) / sv;
      r.pzc = 2.0 * std::min(Phi(r.zc), 1.0 - Phi(r.zc));
      r.z = std::fabs(diff) / sv;
      r.pz = 2.0 * (1.0 - Phi(r.z));
      const double uc = std::fabs(diff) - 0.5, us = std::fabs(diff);
      r.tcc = tStat(uc, uc, r.tcOk);
      // |tcc| is taken for the same reason; tcs needs no absolute value because us >= 0 keeps it
      // non-negative.
      r.ptcc = 2.0 * (1.0 - T(std::fabs(r.tcc), gl));
      r.tcs = tStat(us, us, r.tOk);
      r.ptcs = 2.0 * (1.0 - T(r.tcs, gl));
      break;
    }
    case Alternativa::unimaior: {
      r.zc = (r.tPlus - 0.5 - r.mt) / sv;
      r.pzc = 1.0 - Phi(r.zc);
      r.z = diff / sv;
      r.pz = 1.0 - Phi(r.z);
      const double uc = r.tPlus - 0.5 - r.mt;
      r.tcc = tStat(uc, uc, r.tcOk);
      r.ptcc = 1.0 - T(r.tcc, gl);
      r.tcs = tStat(diff, diff, r.tOk);
      r.ptcs = 1.0 - T(r.tcs, gl);
      break;
    }
    case Alternativa::unimenor: {
      r.zc = (r.tPlus + 0.5 - r.mt) / sv;
      r.pzc = Phi(r.zc);
      r.z = diff / sv;
      r.pz = Phi(r.z);
      // The correction in the numerator only.
      r.tcc = tStat(r.tPlus + 0.5 - r.mt, diff, r.tcOk);
      r.ptcc = T(r.tcc, gl);
      r.tcs = tStat(diff, diff, r.tOk);
      r.ptcs = T(r.tcs, gl);
      break;
    }
  }
  return r;
}

// Only the heading is returned when n < 2, since gl would then be below 1.
std::string TTestBlock(int n, double media, double dp, double m0, Alternativa alt, double alpha,
                       int D) {
  Lines l;
  Heading(l, "      Teste de hipótese sobre a média populacional ");
  if (n < 2) return l.Take();
  const TTestResult r = StudentT(n, media, dp, m0, alt, alpha);
  const char* label = alt == Alternativa::Bilateral  ? " Pr > |tc| = "
                      : alt == Alternativa::unimaior ? " Pr > tc = "
                                                     : " Pr < tc = ";
  l(" Teste de t de Student - pressuposição de normalidade é assumida!")(kRule);
  l(std::string(" Teste para H0: Média populacional ") + Relation(alt) + FormatFixed(m0, 25, D))
      .Blank();
  l(" tc = " + FormatFixed(r.tc, 25, D) + "   " + label + FormatFixed(r.p, 20, D)).Blank();
  l(" Graus de liberdade = " + FormatInt(r.gl, 20)).Blank();
  l(" t tabelado (quantil superior p/2 ou p)").Blank();
  l(" p = " + FormatFixed(alpha, 20, D)).Blank();
  l(" t(p/2) = " + FormatFixed(r.tHalf, 25, D)).Blank();
  l(" t(p) = " + FormatFixed(r.tFull, 25, D)).Blank()(kRule);
  return l.Take();
}

std::string SignTestBlock(int n_maior, int n_dif, double m0, Alternativa alt, int D) {
  Lines l;
  Heading(l, "      Teste de hipótese sobre a média (mediana) populacional ");
  // Only the heading is returned when fewer than two signs are effective, matching the n_dif >= 2
  // precondition of SignTestP.
  if (n_dif < 2) return l.Take();
  const double p = SignTestP(n_maior, n_dif, alt);
  const char* label = alt == Alternativa::Bilateral  ? " 2*Pr [S <= min(n+,n-)]  = "
                      : alt == Alternativa::unimaior ? " Pr [S >= s]             = "
                                                     : " Pr [S <= s ]            = ";
  l(" Teste exato do sinal- pressuposição de simetria é assumida!")(kRule);
  l(std::string(" Teste para H0: Média (mediana) populacional ") + Relation(alt) +
    FormatFixed(m0, 25, D))
      .Blank();
  l(" (Sinais positivos (S=n+):   n+ = " + FormatInt(n_maior, 25) + "   ").Blank();
  l(label + FormatFixed(p, 20, D)).Blank();
  l(" Número de sinais efetivos nefet = (n+) + (n-) = " + FormatFixed(n_dif, 20, 0))
      .Blank()(kRule)
      .Blank();
  return l.Take();
}

namespace {

// The eight texts that depend on the alternative, in order of use: f1 to f3 are the normal formula
// note and l1 is the Zc label. p1 labels both normal p-values, f4 and f5 are the t formulas with
// and without correction, and p2 labels both t p-values.
struct WilcoxonTexts {
  const char *f1, *f2, *f3, *l1, *p1, *f4, *f5, *p2;
};

// kF2 and kF3 are shared where the wording agrees. The final return covers a value outside the
// enumeration.
WilcoxonTexts TextsFor(Alternativa alt) {
  constexpr const char* kF2 = "Vt+=[(ne(ne+1)(2ne+1)-0.5*Sum(f*f*f-f)]/24 em que:";
  constexpr const char* kF3 = "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0";
  switch (alt) {
    case Alternativa::Bilateral:
      return {"Zc=(|T+ - Mt+|-0.5)/(Vt+)^0.5                     ", kF2, kF3,
              "Zc = (|T+ - Mt+|-0.5)/(Vt+)^0.5 =               ",
              "2*P(Z>|Zc|) = 2*Pr [T+ <= min(t+,t-)]  =        ",
              "tc=(|T+ - Mt+|-0.5)/{[ne*Vt+-(|T+ - Mt+|-0.5)^2]/(ne-1)}^0.5",
              "tc=(T+ - Mt+)/{[ne*Vt+-(T+ - Mt+)^2]/(ne-1)}^0.5",
              "2*P(t>|tc|) = 2*Pr [T+ <= min(t+,t-)]  =        "};
    case Alternativa::unimaior:
      return {"Zc=(T+ - 0.5 - Mt+)/(Vt+)^0.5                     ", kF2,
              "ne: é o tamanho efetivo amostral, ou seja, número de X(j)<>m0, para todo j",
              "Zc = (T+ - 0.5 - Mt+)/(Vt+)^0.5 =               ",
              "P(Z>Zc) = Pr [T+ >= t+]  =                      ",
              "tc=(T+ - 0.5 - Mt+)/{[ne*Vt+ - (T+ - 0.5 - Mt+)^2]/(ne-1)}^0.5",
              "tc=(T+ - Mt+)/{[ne*Vt+ - (T+ - Mt+)^2]/(ne-1)}^0.5",
              "P(t>tc) = Pr [T+ >= t+]  =                      "};
    case Alternativa::unimenor:
      return {"Zc=(T+ + 0.5 - Mt+)/(Vt+)^0.5                     ",
              "Vt+=[(ne(ne+1)(2ne+1) - 0.5*Sum(f*f*f-f)]/24 em que:", kF3,
              "Zc = (T+ + 0.5 - Mt+)/(Vt+)^0.5 =               ",
              "P(Z<Zc) = Pr [T+ <= t+]  =                      ",
              "tc=(T+ + 0.5 - Mt+)/{[ne*Vt+ - (T+ - Mt)^2]/(ne-1)}^0.5",
              "tc = (T+ - Mt+)/{[ne*Vt+  -  (T+ - Mt+)^2]/(ne-1)}^0.5",
              "P(t<tc) = Pr [T+ <= t+]  =                      "};
  }
  return TextsFor(Alternativa::Bilateral);
}

}  // namespace

std::string WilcoxonBlock(std::span<const double> x, double m0, Alternativa alt, int D) {
  Lines l;
  Heading(l, "      Teste de hipótese sobre a média (mediana) populacional ");
  const WilcoxonResult r = Wilcoxon(x, m0, alt);
  if (r.ne < 2) return l.Take();
  const WilcoxonTexts tx = TextsFor(alt);
  // A value line: the label, the value in 25 characters, three spaces, then a blank line.
  auto value = [&](const std::string& label, const std::string& v) {
    l(label + v + "   ").Blank();
  };
  auto fixed = [&](double v) { return FormatFixed(v, 25, D); };
  // R(u) <= 0: the statistic is not defined; the point stands alone in its slot.
  const std::string undefined = std::string(24, ' ') + ".";
  l(" Teste do sinal com postos  de Wilcoxon - pressupõe simetria!")(kRule);
  l(std::string(" Teste para H0: Média (mediana) populacional ") +
    (alt == Alternativa::Bilateral ? "=  " : Relation(alt)) + fixed(m0))
      .Blank();
  value("Soma dos postos com sinais positivos (T+): T+ = ", fixed(r.tPlus));
  value("Soma dos postos com sinais negativos (T-): T- = ", fixed(r.tMinus));
  value(" Média de T+ (Mt+):                             ", fixed(r.mt));
  value(" T+ - Mt+ =                                     ", fixed(r.tPlus - r.mt));
  value("Variância de T+ não corrigida para empates(St+):", fixed(r.st));
  value("Variância de T+ corrigida para empates (Vt+):   ", fixed(r.vt));
  value("Correção de empates Sum(f*f*f-f):               ", fixed(r.ties));
  value("Tamanho efetivo amostral:        ne =           ", FormatFixed(r.ne, 25, 0));
  l(kRule)("Aproximação normal  com correção de continuidade ")(tx.f1)(tx.f2);
  l("f representa o número de empates e a soma extende-se por todos os grupos de empates");
  l(tx.f3)("<>: \"significa diferente de\"       ");
  l("Também é apresentado o teste sem correção de continuidade")(kRule + "   ").Blank();
  value(tx.l1, fixed(r.zc));
  value(tx.p1, fixed(r.pzc));
  value("Zc = (T+ - Mt+)/(Vt+)^0.5 =                     ", fixed(r.z));
  value(tx.p1, fixed(r.pz));
  l(kRule + "   ")("Aproximação t  com correção de continuidade (Iman, 1974)   ")(tx.f4);
  if (alt == Alternativa::unimenor) l("obs. Correção somente no numerador!!! ");
  l("Também é apresentado o teste sem correção de continuidade")(tx.f5).Blank()(kRule).Blank();
  // When tcOk or tOk is false, the point is shown instead of a number for both the statistic and
  // its p-value.
  value("tc=                                             ", r.tcOk ? fixed(r.tcc) : undefined);
  value(tx.p2, r.tcOk ? fixed(r.ptcc) : undefined);
  value("Sem correção de continuidade!  tc =             ", r.tOk ? fixed(r.tcs) : undefined);
  value(tx.p2, r.tOk ? fixed(r.ptcs) : undefined);
  l.Blank().Blank()(kRule).Blank();
  return l.Take();
}

}  // namespace tolmex::normality
