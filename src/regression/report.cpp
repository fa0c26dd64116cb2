/*
 * Formats the regression report text from a fit's results and computes the row prediction that the
 * diagnostics also use. RelatorioRegressao and RelatorioPasso share Cabecalho (terms, analysis of
 * variance, summary), BlocoSQ and Estimativas, but pass different QME constants. The regression
 * report adds the optional R² table, matrices, predicted values and standardized coefficients. The
 * fit works in scaled units, so printed sums, means and coefficients go back through Sy, UnidSQ
 * and UnidB, while ratios such as F, t and R² are printed as computed. TesteParcial gives the
 * selection its partial F test for each term.
 */
#include "regression/report.h"

#include <algorithm>
#include <cmath>

#include "numeric/distributions.h"
#include "shell/format.h"

namespace tolmex::regression {

namespace {

using shell::FormatFixed;
using shell::FormatGeneral;
using shell::FormatInt;
using shell::FormatSci;

// A value the data leave undefined (no residual degrees of freedom, a mean of 0) is shown as
// a dash in its field rather than as "Nan" or "+Inf".
std::string OrDash(double x, const std::string& text, int width) {
  // The dash is right-aligned in the field: width 18 gives 17 spaces and "-".
  return std::isfinite(x) ? text : std::string(static_cast<std::size_t>(width - 1), ' ') + "-";
}

const std::string kRule(80, '-');

// Appends lines to the caller's string, each ended with CR LF.
struct Out {
  std::string& s;
  void L(const std::string& line) {
    s += line;
    s += "\r\n";
  }
  void R() { L(kRule); }
  void B() { s += "\r\n"; }
};

// The range test is on x itself, so zero and negative sums of squares print in scientific form.
std::string FSQ(double x) { return 1e-9 <= x && x <= 1e9 ? FormatFixed(x, 18, 9) : FormatSci(x, 18); }
std::string FQM(double x) { return 1e-9 <= x && x <= 1e9 ? FormatFixed(x, 17, 8) : FormatSci(x, 17); }
std::string FFModelo(double x) { return x < 1e10 ? FormatFixed(x, 10, 4) : FormatSci(x, 10); }
std::string FFTermo(double x) { return 1e-6 < x && x < 1e6 ? FormatFixed(x, 10, 4) : FormatSci(x, 10); }
// Fixed with 11 decimals unless |x| is at most 1e-10, which goes to scientific form so tiny
// coefficients keep their digits.
std::string FB(double x) { return std::fabs(x) > 1e-10 ? FormatFixed(x, 20, 11) : FormatSci(x, 20); }
std::string FEP(double x) { return std::fabs(x) > 1e-8 ? FormatFixed(x, 15, 9) : FormatSci(x, 15); }
std::string FT(double x) {
  const double a = std::fabs(x);
  return 1e-9 <= a && a <= 1e8 ? FormatFixed(x, 18, 9) : FormatSci(x, 18);
}
// 1e-6 < |x| < limit: fixed with d decimals, else scientific.
std::string FMid(double x, int w, int d, double limit = 1e9) {
  const double a = std::fabs(x);
  return 1e-6 < a && a < limit ? FormatFixed(x, w, d) : FormatSci(x, w);
}

// Field widths match the data lines: the name in 20 plus a space, GL in 4, SQ in 18, QM in 17, Fc
// in 10 and the probability in 6.
const std::string kHeader = std::string("FV                  ") + " " + "  GL" + " " +
                            "                SQ" + " " + "               QM" + " " + "        Fc" +
                            " " + " Pr>Fc";

// The fit's numbers are in the units of its matrix (columns divided by powers of two when the
// data needed it, see CrossProducts::escala); these give them back in the user's units.
double Sy(const Ajuste& fit) { return fit.Escala(fit.N); }
// Sums of squares are in the response's squared units, hence Sy twice.
double UnidSQ(const Ajuste& fit, double x) { return x * Sy(fit) * Sy(fit); }
// Coefficient i belongs to matrix column i + 1, since column 1 is the intercept. With Sy = 4 and
// Escala(2) = 2, b(1) = 3 prints as 6.
double UnidB(const Ajuste& fit, int i, double x) { return x * Sy(fit) / fit.Escala(i + 1); }

double ProbTermo(int gle, double F) {
  // With no residual degrees of freedom, 1e-4 stands in the probability field. An F at or above
  // 1e8 prints 1e-8, and an F at or below 0 is raised to 1e-9 before the upper tail 1 - ProbF.
  if (gle == 0) return 1e-4;
  if (F >= 1e8) return 1e-8;
  return 1 - numeric::ProbF(1, gle, F <= 0 ? 1e-9 : F);
}

double SSTipoII(const Ajuste& fit, int i) {
  // A term dependent on the earlier ones adds nothing, so its sum is 0.
  if (fit.SingularTerm(i)) return 0;
  // Computed as M(i+1, N) squared over the diagonal M(i+1, i+1); column N is the response, the
  // column scaled by Sy.
  const double m = fit.M(i + 1, fit.N);
  return m * m / fit.M(i + 1, i + 1);
}

// Steps 1 to 10: heading, terms, analysis of variance and the summary lines.
void Cabecalho(Out& o, const std::string& response, const std::vector<std::string>& termos,
               const CrossProducts& xx, const Ajuste& fit, const ConstantesQME& k) {
  const int N = fit.N, p0 = fit.p0, n = fit.n, p = fit.p, gle = fit.gle();
  o.R();
  o.L("Variável analisada: " + response);
  o.R();
  o.L("    Variáveis do modelo e codificação usada ");
  o.R();
  for (int i = 1; i <= p0; ++i) o.L("b(" + FormatInt(i, 3) + "): " + termos[static_cast<std::size_t>(i) - 1]);
  // A term the earlier ones explain (to rounding) is named: it keeps df 0 in every table.
  for (int i = 1; i <= p0; ++i)
    if (fit.SingularTerm(i)) o.L("Termo " + termos[static_cast<std::size_t>(i) - 1] + " dependente dos anteriores: eliminado");
  o.B();
  o.B();
  o.R();
  o.L("Análise de variância ");
  o.R();
  o.B();
  o.B();
  o.B();
  o.L(kHeader);
  o.R();
  const double sq1 = fit.SQ_Res[1];
  // The model's sum of squares is the drop from SQ_Res[1], printed as the corrected total, to
  // SQ_Res[p0 + 1].
  const double sqModelo = sq1 - fit.SQ_Res[static_cast<std::size_t>(p0) + 1];
  // With no model degrees of freedom, the mean square is 0 and the probability printed is 1.
  const double qmModelo = p < 1 ? 0 : sqModelo / p;
  const double sqe = fit.SQE();
  const double qme = QME(fit, k);
  const double F = qmModelo / qme;
  double pr;
  if (p == 0)
    pr = 1;
  else if (gle == 0)
    pr = 1e-4;
  else if (F >= 1e8)
    pr = 1e-8;
  else
    pr = 1 - numeric::ProbF(p, gle, F <= 0 ? 1e-9 : F);
  const auto U = [&](double x) { return UnidSQ(fit, x); };
  o.L("Modelo               " + FormatInt(p, 4) + " " + FSQ(U(sqModelo)) + " " + FQM(U(qmModelo)) + " " +
      FFModelo(F) + " " + FormatFixed(pr, 6, 4) + " ");
  o.L("Erro                 " + FormatInt(gle, 4) + " " + FSQ(U(sqe)) + " " + FQM(U(qme)) + " ");
  o.R();
  o.L("Total corrigido      " + FormatInt(n - 1, 4) + " " + FSQ(U(sq1)) + " ");
  o.B();
  o.L("Total não corrigido  " + FormatGeneral(U(xx.A(N, N))));
  o.R();
  const double media = xx.A(1, N) / n;  // in the fit's units, as the root of QME
  double r2 = (sq1 - sqe) / sq1;
  // 0 when the total is 0 (a constant response), in model selection too, rather than 0/0.
  if (sq1 == 0) r2 = 0;
  // Example: n = 10, p = 2 and R² = 0.8 give 1 - 0.2 * 9 / 7 = 0.742857. With n - p - 1 = 0 the
  // result is not finite and prints as a dash.
  const double r2a = 1 - (1 - r2) * (n - 1) / static_cast<double>(n - p - 1);
  // The root of QME and the mean are both in the fit's units, so their ratio needs no conversion.
  // A mean of 0 makes it infinite, which prints as a dash.
  const double cv = std::sqrt(qme) * 100 / media;
  o.L("Média        " + FormatFixed(media * Sy(fit), 18, 8) + "    " + "Raiz do QME  " +
      FormatFixed(std::sqrt(qme) * Sy(fit), 18, 8));
  o.L("R^2          " + FormatFixed(r2, 18, 8) + "    " + "R^2 ajustado " +
      OrDash(r2a, FormatFixed(r2a, 18, 8), 18));
  o.L("C.V.(%)      " + OrDash(cv, FormatFixed(cv, 18, 8), 18) + "    ");
  o.R();
  o.B();
}

void BlocoSQ(Out& o, const char* title, const Ajuste& fit, double qme, bool tipoI) {
  o.R();
  o.B();
  o.L(title);
  o.R();
  o.B();
  o.B();
  o.B();
  o.L(kHeader);
  o.R();
  for (int i = 1; i <= fit.p0; ++i) {
    const double ss = tipoI ? fit.SQ_Res[static_cast<std::size_t>(i)] - fit.SQ_Res[static_cast<std::size_t>(i) + 1]
                            : SSTipoII(fit, i);
    const int df = fit.SingularTerm(i) ? 0 : 1;
    const double F = ss / qme;
    // With one degree of freedom the mean square equals the sum of squares, so the same value
    // fills both columns.
    o.L("b              (" + FormatInt(i, 3) + ") " + FormatInt(df, 4) + " " + FSQ(UnidSQ(fit, ss)) + " " +
        FQM(UnidSQ(fit, ss)) +
        " " + FFTermo(F) + " " + FormatFixed(ProbTermo(fit.gle(), F), 6, 4) + " ");
  }
}

void Estimativas(Out& o, const Ajuste& fit, double qme, double epSingular) {
  o.R();
  o.B();
  o.L("                     Estimativas dos parâmetros");
  o.R();
  o.L(std::string("            ") + " " + "  " + " " + "      Estimativa dos   " + " " + "               " +
      " " + "     t para H0:    " + " " + "      ");
  o.L(std::string("Variável    ") + " " + "GL" + " " + "       parâmetros     " + " " + "           EP" +
      " " + "     parâmetro = 0 " + " " + " Pr>|t|");
  o.R();
  const int gle = fit.gle();
  // Row 0 is the intercept. singular[] is indexed by matrix column, hence i + 1.
  for (int i = 0; i <= fit.p0; ++i) {
    const bool sing = fit.singular[static_cast<std::size_t>(i) + 1];
    const double b = fit.b(i);
    // A singular parameter gets the constant standard error epSingular and t = 0.
    const double ep = sing ? epSingular : std::sqrt(fit.M(i + 1, i + 1) * qme);
    const double t = sing ? 0 : b / ep;
    double pr;
    if (gle == 0)
      pr = 1e-4;
    else if (std::fabs(t) >= 1e8)
      pr = 1e-8;
    else
      pr = 2 * (1 - numeric::ProbT(gle, std::fabs(t)));
    o.L("b      (" + FormatInt(i, 3) + ") " + FormatInt(sing ? 0 : 1, 2) + " " + FB(UnidB(fit, i, b)) + " " +
        FEP(UnidB(fit, i, ep)) + " " + FT(t) + " " + FormatFixed(pr, 8, 4) + " ");
  }
}

// An element beyond the range of a double (the inverse of the sums of data near 1e-170) is a
// dash, not "+Inf".
std::string Elemento(double x) {
  const double a = std::fabs(x);
  // Zero, and values beyond 1e7 in size, go to scientific form.
  return OrDash(x, a > 1e7 || a < 1e-6 ? FormatSci(x, 14) : FormatFixed(x, 14, 5), 14);
}

// The matrix block: intercept and terms (p0 + 1 rows and columns); `at` gives (r, c).
template <typename At>
void BlocoMatriz(Out& o, int P, At&& at) {
  std::string line = "   ";
  // Column labels b(0) to b(P - 1) go five per line. Each matrix row wraps after every fifth
  // element onto a line that starts with three spaces.
  for (int u = 1; u <= P; ++u) {
    line += " b       (" + FormatInt(u - 1, 3) + ")";
    if (u % 5 != 0) {
      line += " ";
    } else {
      o.L(line);
      line = "   ";
    }
  }
  // With P = 5, the fifth label already printed the header line.
  if (P != 5) o.L(line);
  for (int u = 1; u <= P; ++u) {
    line = "b" + FormatInt(u - 1, 2);
    for (int c = 1; c <= P; ++c) {
      line += Elemento(at(u, c)) + " ";
      if (c % 5 == 0) {
        o.L(line);
        o.B();
        line = "   ";
      }
    }
    o.L(line);
    o.B();
  }
}

void Preditos(Out& o, const Ajuste& fit, double qme, const LinhasPreditas& rows) {
  o.L(std::string("     ") + "                 " + " " + "               " + " " + "   Erro  padrão do " +
      " " + "               ");
  o.L(std::string("Obs  ") + "  Valor observado" + " " + "  Valor predito" + " " + "    valor predito " +
      " " + "       Resíduos");
  o.R();
  o.B();
  std::string rel;
  Out r{rel};
  r.L("              LI 95% para          LS 95% para     Erro  padrão        Resíduos");
  r.L("Obs        o valor predito       o valor predito   dos resíduos  estudentizados");
  r.R();
  const int N = fit.N;
  // The 95% limits use numeric::apinvte(gle, 0.975) as the multiplier of the prediction's standard
  // error.
  const double t = numeric::apinvte(fit.gle(), 0.975);
  // The row is written from x[1], so the value that values writes at position j is read at x[j +
  // 1], and the response is read at x[N].
  std::vector<double> x(static_cast<std::size_t>(N) + 1);
  o.s.reserve(o.s.size() + rows.obs.size() * 90);
  rel.reserve(rows.obs.size() * 95);
  for (std::size_t idx = 0; idx < rows.obs.size(); ++idx) {
    rows.values(idx, x.data() + 1);
    const auto [yhat, h] = PredizLinha(fit, x.data() + 1);
    const double sy = Sy(fit);
    const double um = 1 - h;
    // A 1 - h below 0 from rounding is treated as 0, which gives a residual standard error of 0.
    const double epeFit = std::sqrt((um > 0 ? um : 0) * qme);
    const double y = x[static_cast<std::size_t>(N)];
    const double epy = std::sqrt(h * qme) * sy;
    const double epe = epeFit * sy;
    const double e = y - yhat;
    const double estud = e / sy;  // the residual in the fit's units (the scales are powers of two)
    const double li = yhat - t * epy, ls = yhat + t * epy;
    const int k = rows.obs[idx];
    o.L(FormatInt(k, 4) + " " + FMid(y, 16, 5) + " " + FormatFixed(yhat, 16, 5) + " " + " " +
        FormatFixed(epy, 16, 5) + " " + " " + FMid(e, 15, 5));
    // The studentized residual divides the residual in fit units by its fit-unit standard error.
    // When that error is 0, the raw residual is printed instead.
    r.L(FormatInt(k, 4) + " " + OrDash(li, FMid(li, 19, 7), 19) + " " + OrDash(ls, FMid(ls, 19, 5), 19) +
        " " + FMid(epe, 16, 5, 1e10) + " " +
        (epeFit > 0 ? FMid(estud / epeFit, 17, 5) : FormatSci(e, 17)));
  }
  o.R();
  o.B();
  o.B();
  // The second table, built alongside the first, is appended after it.
  o.s += rel;
  o.R();
  o.B();
}

void Padronizados(Out& o, const CrossProducts& xx, const Ajuste& fit) {
  o.R();
  o.B();
  o.L("                     Estimativas dos parâmetros padronizados");
  o.R();
  o.L(std::string("            ") + " " + "  " + " " + "  Estimativa dos coeficientes  ");
  o.L(std::string("Variável    ") + " " + "GL" + " " + "    de regressão padronizados  ");
  o.R();
  const int N = fit.N, n = fit.n;
  // Centred sums when the matrix has them (see CrossProducts::C), else from the raw ones.
  const bool centred = xx.C.N() == N;
  // n < 2 gives variances of 0, which leave the coefficients unstandardized.
  const double s2y = n < 2 ? 0 : (centred ? xx.C(N, N) : xx.A(N, N) - xx.A(1, N) * xx.A(1, N) / n) / (n - 1);
  for (int i = 1; i <= fit.p0; ++i) {
    const double s2x = n < 2 ? 0
                             : (centred ? xx.C(i + 1, i + 1)
                                        : xx.A(i + 1, i + 1) - xx.A(1, i + 1) * xx.A(1, i + 1) / n) /
                                   (n - 1);
    // The coefficient and the variances are all in the fit's units, so the scales cancel. Example:
    // b = 2, s²y = 9 and s²x = 1 give q = 3 and a coefficient of 0.66666666667.
    const double q = s2x > 0 ? std::sqrt(s2y / s2x) : 0;
    const double b = fit.b(i);
    // A term column with no variance (s²x = 0) prints its coefficient unchanged.
    const double coef = q == 0 ? b : b / q;
    o.L("b      (" + FormatInt(i, 3) + ") " + FormatInt(fit.SingularTerm(i) ? 0 : 1, 2) + " " +
        FormatFixed(coef, 25, 11) + " ");
  }
  o.R();
  o.B();
  o.B();
}

}  // namespace

Predicao PredizLinha(const Ajuste& fit, const double* values) {
  // The fit works in its own units (each column divided by its scale, a power of two): the
  // row goes there, and the prediction comes back in the user's units.
  const int P = fit.p0 + 1;
  std::vector<double> x(static_cast<std::size_t>(P) + 1);
  // Dividing column c by Escala(c) puts the row in the fit's units.
  for (int c = 1; c <= P; ++c) x[static_cast<std::size_t>(c)] = values[c - 1] / fit.Escala(c);
  double yhat = 0, diag = 0, off = 0;
  // Singular columns are left out of both the prediction and the leverage.
  for (int rr = 1; rr <= P; ++rr) {
    if (fit.singular[static_cast<std::size_t>(rr)]) continue;
    const double xr = x[static_cast<std::size_t>(rr)];
    yhat += fit.b(rr - 1) * xr;
    diag += fit.M(rr, rr) * xr * xr;
    // Only the upper triangle of M is read, and each off-diagonal product is counted twice.
    // Example: x = (1, 2), M11 = 0.5, M22 = 0.1 and M12 = -0.2 give h = 0.5 + 0.4 + 2 * (-0.4) =
    // 0.1.
    for (int cc = rr + 1; cc <= P; ++cc)
      if (!fit.singular[static_cast<std::size_t>(cc)]) off += fit.M(rr, cc) * xr * x[static_cast<std::size_t>(cc)];
  }
  // yhat goes back to the user's units; the leverage is unit-free.
  return {yhat * Sy(fit), diag + 2 * off};
}

double QME(const Ajuste& fit, const ConstantesQME& k) {
  const int gle = fit.gle();
  // With no residual degrees of freedom the constant semGle is used. A result at or below 0 is
  // replaced by piso, so later divisions by QME do not divide by zero or by a negative.
  double q = gle >= 1 ? fit.SQE() / gle : k.semGle;
  if (q <= 0) q = k.piso;
  return q;
}

std::string RelatorioRegressao(const std::string& response, const std::vector<std::string>& termos,
                               const CrossProducts& xx, const Ajuste& fit,
                               const OpcoesRelatorio& op, const LinhasPreditas* preditas) {
  std::string s;
  Out o{s};
  // The regression report uses kConstantesRegressao, while the selection steps use
  // kConstantesSelecao.
  const ConstantesQME& k = kConstantesRegressao;
  Cabecalho(o, response, termos, xx, fit, k);
  const double qme = QME(fit, k);
  if (op.SqpI) BlocoSQ(o, "Análise de variância seqüencial (Tipo I)", fit, qme, true);
  if (op.sqpII) BlocoSQ(o, "Análise de variância parcial (Tipo II)", fit, qme, false);
  o.R();
  o.B();
  o.B();
  o.B();
  Estimativas(o, fit, qme, k.epSingular);
  if (op.R2par) {
    o.R();
    o.B();
    o.L("           R^2 paciais e semi parciais tipo I e tipo II");
    o.R();
    o.L(std::string("           ") + "   R^2 Parcial  " + " " + "R^2 semi Parcial" + " " + "   R^2 Parcial  " +
        " " + "R^2 Semi Parcial" + " ");
    o.L(std::string("Variável   ") + "      tipo I    " + " " + "      tipo I    " + " " + "      tipo II   " +
        " " + "      tipo II   " + " ");
    o.R();
    const double sq1 = fit.SQ_Res[1], sqe = fit.SQE();
    for (int i = 1; i <= fit.p0; ++i) {
      const bool sing = fit.SingularTerm(i);
      const double sqi = fit.SQ_Res[static_cast<std::size_t>(i)];
      const double ssI = sqi - fit.SQ_Res[static_cast<std::size_t>(i) + 1];
      const double ssII = SSTipoII(fit, i);
      const double pI = sing || sqi == 0 ? 0 : ssI / sqi;
      const double spI = sing || sq1 <= 0 ? 0 : ssI / sq1;
      const double pII = ssII + sqe == 0 ? 0 : ssII / (ssII + sqe);
      const double spII = sq1 == 0 ? 0 : ssII / sq1;
      o.L("b     (" + FormatInt(i, 3) + ") " + FormatFixed(pI, 16, 11) + " " + FormatFixed(spI, 16, 11) + " " +
          FormatFixed(pII, 16, 11) + " " + FormatFixed(spII, 16, 11));
    }
  }
  const int P = fit.p0 + 1;
  if (op.xx) {
    o.R();
    o.B();
    o.L("  Matriz X'X  ");
    o.R();
    o.B();
    // X'X is stored in the fit's units; multiplying by both scales gives the user's units.
    BlocoMatriz(o, P, [&](int r, int c) { return xx.A(r, c) * fit.Escala(r) * fit.Escala(c); });
  }
  o.R();
  o.B();
  if (op.xxi) {
    o.R();
    o.B();
    o.L("  Matriz X'X inversa  ");
    o.R();
    o.B();
    BlocoMatriz(o, P, [&](int r, int c) {
      // Only the upper triangle of M is read, so (r, c) and (c, r) show the same element; dividing
      // by both scales undoes the scaling.
      return fit.M(std::min(r, c), std::max(r, c)) / (fit.Escala(r) * fit.Escala(c));
    });
  }
  o.R();
  o.B();
  // Predicted values need both the option and the rows; AjustaRegressao passes the rows only when
  // PR is set.
  if (op.PR && preditas) Preditos(o, fit, qme, *preditas);
  if (op.best) Padronizados(o, xx, fit);
  return s;
}

std::string RelatorioPasso(const std::string& response, const std::vector<std::string>& termos,
                           const CrossProducts& xx, const Ajuste& fit) {
  std::string s;
  Out o{s};
  const ConstantesQME& k = kConstantesSelecao;
  Cabecalho(o, response, termos, xx, fit, k);
  const double qme = QME(fit, k);
  // A selection step always prints the Type II sums and the estimates, using the selection
  // constants.
  BlocoSQ(o, "Análise de variância parcial (Tipo II)", fit, qme, false);
  o.R();
  o.B();
  o.B();
  o.B();
  Estimativas(o, fit, qme, k.epSingular);
  o.R();
  o.B();
  o.B();
  o.B();
  return s;
}

TesteF TesteParcial(const Ajuste& fit, int i) {
  // i is the 1-based index of the term among the fit's terms.
  const double ss = SSTipoII(fit, i);
  const double qme = QME(fit, kConstantesSelecao);
  TesteF t;
  t.F = ss / qme;
  // A zero or negative F, as from a singular term whose sum is 0, becomes 1e-9. It can then still
  // be compared, and its probability is near 1, which makes it a candidate for removal.
  if (t.F <= 0) t.F = 1e-9;
  const int gle = fit.gle();
  if (gle > 0)
    t.prob = t.F < 1e8 ? 1 - numeric::ProbF(1, gle, t.F) : 1e-8;
  else
    t.prob = 1e-4;
  return t;
}

}  // namespace tolmex::regression
