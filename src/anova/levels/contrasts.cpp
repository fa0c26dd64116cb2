/*
 * Computes and prints contrasts among the means of one source of variation. ContrastesFV asks the
 * port for contrasts until the person finishes, checks each answer again with AsContrast, and
 * passes each accepted one to CalculaContraste. CalculaContraste returns the estimate, its
 * variance, and t, F and Scheffé tests, both as a printed block and as one line for the contrasts
 * table. TabelaContrastes closes the output with the error line. The variance uses the error mean
 * square with either a common r or, when ctx.cov is non-empty, a covariance matrix such as the
 * diagonal one CovarianceOfCounts builds for unequal counts.
 */
#include "anova/levels/contrasts.h"

#include <cmath>

#include "anova/levels/contrast_form.h"
#include "numeric/distributions.h"
#include "shell/format.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::anova::levels {

using shell::FormatFixed;
using shell::FormatGeneral;
using shell::FormatInt;

// Equal counts (or none) give an empty matrix, which CalculaContraste reads as the common-r case.
// Otherwise the result is a k×k row-major matrix with 1/n_i on the diagonal and zeros elsewhere,
// e.g. counts (2, 4) give diag(0.5, 0.25).
std::vector<double> CovarianceOfCounts(const std::vector<double>& n) {
  bool equal = true;
  for (double v : n) equal = equal && v == n.front();
  if (equal) return {};
  std::vector<double> cov(n.size() * n.size(), 0.0);
  for (std::size_t i = 0; i < n.size(); ++i) cov[i * n.size() + i] = 1.0 / n[i];
  return cov;
}

// Same shape as CovarianceOfCounts but with n_i on the diagonal, and empty in the same case.
std::vector<double> WeightsOfCounts(const std::vector<double>& n) {
  std::vector<double> w = CovarianceOfCounts(n);
  for (std::size_t i = 0; i < n.size() && !w.empty(); ++i) w[i * n.size() + i] = n[i];
  return w;
}

std::string ContrastLevelLabel(double x) {
  // Whole levels in a 16-character field without decimals; other levels keep their digits,
  // so that 2.5 and 3 never print alike.
  if (std::isfinite(x) && x == std::nearbyint(x)) return FormatFixed(x, 16, 0);
  return shell::PadLeft(FormatGeneral(x), 16);
}

namespace {

// Upper tail of the F distribution as the contrasts compute it.
double UpperF(std::int32_t m, std::int32_t n, double f) {
  return f > 1 ? 1 - numeric::ProbF(m, n, f) : 1 - numeric::ProbFAprox(m, n, f);
}

}  // namespace

ContrastResult CalculaContraste(const ContrastContext& ctx, int n, const std::vector<double>& c) {
  ContrastResult res;
  const std::string R = kRule + kEol;
  const int k = static_cast<int>(ctx.means.size());
  const double qme = ctx.erro.qm;
  const std::int32_t nu = ctx.erro.gl;

  // Positive and negative coefficients are summed apart: P is the sum of the positives and N of
  // the absolute negatives, so dividing each side by its own sum makes the positives total 1 and
  // the negatives -1.
  double P2 = 0, PY = 0, N2 = 0, NY = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const double ci = c[i];
    const double yi = (ci != 0 && i < ctx.means.size()) ? ctx.means[i] : 0.0;
    if (ci > 0) {
      res.P += ci;
      P2 += ci * ci;
      PY += ci * yi;
    } else if (ci < 0) {
      res.N += std::fabs(ci);
      N2 += ci * ci;
      NY += ci * yi;
    }
  }

  double alpha = ctx.alphaOption;
  // Out of range (NaN included) becomes 0.05; the main copy keeps 0.5 itself.
  if (ctx.copy == Copy::Main ? !(alpha > 0 && alpha <= 0.5) : !(alpha > 0 && alpha < 0.5))
    alpha = 0.05;
  res.alpha = alpha;

  // Example: c = (1, 1, -2) and means (10, 12, 8) give P = N = 2, PY = 22 and NY = -16, so Y = 11
  // - 8 = 3.
  res.Y = PY / res.P + NY / res.N;
  if (ctx.cov.empty()) {
    // For that c, P2/P² + N2/N² = 2/4 + 4/4 = 1.5, so V = 1.5·qme/r.
    res.V = (P2 / (res.P * res.P) + N2 / (res.N * res.N)) * qme / ctx.r;
  } else {
    // V = c~' Sigma c~ with the rescaled coefficients c~.
    const std::size_t m = ctx.means.size();
    std::vector<double> ct(m, 0.0);
    for (std::size_t i = 0; i < c.size() && i < m; ++i) ct[i] = c[i] > 0 ? c[i] / res.P : c[i] < 0 ? c[i] / res.N : 0.0;
    double q = 0;
    for (std::size_t i = 0; i < m; ++i)
      for (std::size_t j = 0; j < m; ++j) q += ct[i] * ct[j] * ctx.cov[i * m + j];
    res.V = q * qme;
  }
  if (res.V < 0) res.V = 0;
  res.s = std::sqrt(res.V);
  // A zero variance is floored so that t stays finite.
  if (res.s <= 0) res.s = 1e-8;
  res.t = res.Y / res.s;
  // Two-sided probability of t with the error degrees of freedom.
  res.prT = 2 * (1 - numeric::ProbT(nu, std::fabs(res.t)));
  res.F = res.t * res.t;
  res.prF = UpperF(1, nu, res.F);
  const std::int32_t km1 = k - 1;
  // Without error degrees of freedom there is no critical value (as in the tests of means).
  res.dms = nu >= 1 ? std::sqrt(km1 * res.V * numeric::QuantilF(km1, nu, 1 - alpha)) : 0.0;
  // Scheffé statistic: Y² spread over the k-1 degrees of freedom of the source, referred to F(k-1,
  // nu).
  const double fs = res.Y * res.Y / (km1 * res.V);
  res.prScheffe = UpperF(km1, nu, fs);

  // The contrast has one degree of freedom, so its SQ, F·qme, is printed again as QM.
  res.tableLine = "Contraste    " + FormatInt(n, 3) + "        " + "1  " +
                  FormatFixed(res.F * qme, 17, 6) + " " + FormatFixed(res.F * qme, 17, 6) + " " +
                  FormatFixed(res.F, 10, 3) + " " + FormatFixed(res.prF, 6, 4) + kEol;

  std::string& b = res.block;
  b += R + "Contraste para a FV " + ctx.fvColumnName + kEol + R;
  b += (ctx.adjusted ? "Repetições efetivas das médias ajustadas (r): " : "Média harmonica do número de repetições (r): ") +
       FormatGeneral(ctx.r) + kEol;
  b += "Erro padrão de cada média dessa FV:  " + FormatGeneral(std::sqrt(qme / ctx.r)) + kEol;
  b += "CONTRASTE NÚMERO " + std::to_string(n) + kEol + R + kEol;
  b += R + "O contraste testado está apresentado a seguir:" + kEol + R;
  b += std::string("Nível dessa Fonte de Variação ") + " " + "  Coeficientes " + kEol + R;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const std::string label = i < ctx.labels.size() ? ctx.labels[i] : std::string();
    b += shell::PadRight(label, 30) + " " + FormatFixed(c[i], 13, 4) + kEol;
  }
  b += R + "Obs. Valores dos coeficientes positivos foram divididos por " + kEol;
  b += "     " + FormatGeneral(res.P) + " e os negativos por " + FormatGeneral(res.N) + kEol + R;
  b += "Estimativa       : " + FormatFixed(res.Y, 19, 8) + kEol;
  b += "DMS Scheffé      : " + FormatFixed(res.dms, 19, 8) + kEol;
  b += (ctx.copy == Copy::Main ? "NMS:             : " : "NMS Scheffé      : ") +
       FormatGeneral(alpha) + kEol;
  b += "Variância        : " + FormatFixed(res.V, 19, 8) + kEol;
  b += "Erro padrão      : " + FormatFixed(res.s, 19, 8) + kEol;
  b += "t para H0: Y = 0 : " + FormatFixed(res.t, 19, 3) + kEol;
  b += "Pr>|t|           : " + FormatFixed(res.prT, 19, 3) + kEol;
  b += "F para H0: Y = 0 : " + FormatFixed(res.F, 19, 3) + kEol;
  b += "Pr>F             : " + FormatFixed(res.prF, 19, 3) + kEol;
  b += "Pr exata Scheffé : " + FormatFixed(res.prScheffe, 19, 3) + kEol;
  b += R + kEol + kEol + kEol;
  return res;
}

std::string TabelaContrastes(const std::vector<std::string>& lines, const ErrorLine& erro) {
  const std::string R = kRule + kEol;
  std::string t = std::string("            TABELA DE ANÁLISE DE VARIÂNCIA DOS CONTRASTES") + kEol +
                  kEol + kEol + R +
                  "FV                     GL                 SQ                QM         Fc  Pr>Fc" +
                  kEol + R;
  for (const auto& l : lines) t += l;
  t += "Erro               " + FormatInt(erro.gl, 6) + "  " + FormatFixed(erro.sq, 17, 6) + " " +
       FormatFixed(erro.qm, 17, 6) + kEol + R;
  return t;
}

namespace {

// The coefficients as numbers when they form a contrast among k levels.
bool AsContrast(const std::vector<std::string>& texts, std::size_t k, std::vector<double>& c) {
  c.clear();
  // Needs two to k coefficients, each parsed as in the dialog and summing to zero within 1e-6;
  // unlike the dialog, it shows no message.
  if (texts.size() < 2 || texts.size() > k) return false;
  double sum = 0;
  for (const auto& t : texts) {
    double v = 0;
    if (!ParseCoefficient(t, v)) return false;
    c.push_back(v);
    sum += v;
  }
  return sum == 0 || std::fabs(sum) <= 1e-6;
}

}  // namespace

int ContrastesFV(const ContrastContext& ctx, ContrastPort& port, const ContrastRequest& request,
                 shell::Report& out, double& alpha) {
  int n = 0;
  std::vector<std::string> lines;
  for (;;) {
    const auto answer = port.AskContrast(request);
    if (!answer) break;
    std::vector<double> c;
    // Rejected answers, whether marked by the dialog or failing AsContrast, print nothing and take
    // no number, so accepted contrasts are numbered 1, 2, 3 without gaps.
    if (!answer->Ach_erro && AsContrast(answer->coefficients, ctx.means.size(), c)) {
      ++n;
      ContrastResult res = CalculaContraste(ctx, n, c);
      // alpha ends up holding the level used by the last accepted contrast.
      alpha = res.alpha;
      out.AppendText(res.block);
      lines.push_back(std::move(res.tableLine));
    }
    // Finalizar ends the loop even when its own coefficients were rejected.
    if (answer->finalizou) break;
  }
  // The table appears only when at least one contrast was computed.
  if (n > 0) out.AppendText(TabelaContrastes(lines, ctx.erro));
  return n;
}

}  // namespace tolmex::anova::levels
