/*
 * Checks the assumptions of an ANOVA or regression fit from its residuals, then writes the results
 * as report text and as semicolon-separated rows. AnalisaAnova fits cell means through CellFit
 * over the factor cells; AnalisaRegressao takes the fitted values and leverages it is given. Both
 * pass through Residuais, which decides whether the tests can be computed, then run Shapiro-Wilk
 * and the outlier search, and finally Box-Cox. ANOVA adds Bartlett and Brown-Forsythe tests on the
 * groups of one model line, plus Tukey's non-additivity test when no line has an error.
 * BlocoPressupostos formats a Pressupostos; CabecalhoResiduos and LinhasResiduos write
 * CRLF-terminated rows.
 */
#include "diagnostics/assumptions.h"

#include <Eigen/QR>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "diagnostics/cell_fit.h"
#include "shell/format.h"

namespace tolmex::diagnostics {

namespace {

std::size_t U(std::int64_t i) { return static_cast<std::size_t>(i); }

const std::string kRule(80, '-');
const std::string kCrLf = "\r\n";

// Sum of squares of the residuals, and what makes the tests meaningless.
void Residuais(Pressupostos& p) {
  Residuos& r = p.res;
  const std::size_t n = r.observado.size();
  r.residuo.resize(n);
  double mean = 0, tss = 0, rss = 0;
  for (std::size_t i = 0; i < n; ++i) {
    r.residuo[i] = r.observado[i] - r.ajustado[i];
    mean += (r.observado[i] - mean) / static_cast<double>(i + 1);
  }
  for (std::size_t i = 0; i < n; ++i) {
    tss += (r.observado[i] - mean) * (r.observado[i] - mean);
    rss += r.residuo[i] * r.residuo[i];
  }
  r.glResiduo = static_cast<int>(n) - r.parametros;
  r.estudentizado = EstudentizadosExternamente(r.residuo, r.alavanca, r.glResiduo);
  if (n < 3) p.porqueNao = "há menos de 3 observações";
  else if (!(tss > 0)) p.porqueNao = "a resposta é constante";
  else if (r.glResiduo < 1) p.porqueNao = "o modelo não deixa graus de liberdade para o resíduo";
  else if (!(rss > 1e-20 * tss)) p.porqueNao = "os resíduos são todos nulos (o modelo reproduz os dados)";
  p.calculavel = p.porqueNao.empty();
}

// Keeps rows whose |t| exceeds the limit and sorts them by |t|, largest first. The stable sort
// leaves rows with equal |t| in row order.
void Discrepantes(Pressupostos& p) {
  const auto& t = p.res.estudentizado;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (std::fabs(t[i]) > kLimiteDiscrepante) p.discrepantes.push_back({static_cast<int>(i), t[i], {}});
  std::stable_sort(p.discrepantes.begin(), p.discrepantes.end(),
                   [](const Discrepante& a, const Discrepante& b) { return std::fabs(a.t) > std::fabs(b.t); });
}

// Builds the row's level names for every factor, separated by spaces; each factor's code for the
// row must index its levels.
std::string LevelsOf(const std::vector<Fator>& fatores, std::size_t row) {
  std::string s;
  for (const Fator& f : fatores) {
    if (!s.empty()) s += ' ';
    s += f.levels[U(f.code[row])];
  }
  return s;
}

}  // namespace

// Accepts only a level strictly between 0 and 1. A comma becomes a point only when the text has no
// point, so " 0,05 " gives 0.05. A leading sign is refused before parsing, and text that is not
// fully consumed, such as "0.05x", fails. "5" also fails because it is out of range.
std::optional<double> LeNivel(std::string text) {
  if (text.find('.') == std::string::npos) std::replace(text.begin(), text.end(), ',', '.');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  if (b == text.size() || text[b] == '+' || text[b] == '-') return std::nullopt;
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data() + b, end, v, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !(v > 0 && v < 1)) return std::nullopt;
  return v;
}

// First matches the text of a model line. Otherwise it reads a 1-based line number: with three
// lines, "2" returns index 1. A line marked as an error is refused either way. Stopping once k
// exceeds 1000 keeps long digit strings from overflowing.
std::optional<int> LinhaDeGrupos(const std::vector<LinhaModelo>& linhas, const std::string& texto) {
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (linhas[i].text == texto) return linhas[i].erro ? std::nullopt : std::optional<int>(static_cast<int>(i));
  int k = 0;
  for (char ch : texto) {
    if (ch < '0' || ch > '9' || k > 1000) return std::nullopt;
    k = k * 10 + (ch - '0');
  }
  if (texto.empty() || k < 1 || k > static_cast<int>(linhas.size()) || linhas[U(k - 1)].erro) return std::nullopt;
  return k - 1;
}

Pressupostos AnalisaAnova(const EntradaAnova& in) {
  Pressupostos p;
  p.alfa = in.alfa;
  const std::size_t n = in.y.size();
  Residuos& r = p.res;
  r.linha = in.linha;
  r.observado = in.y;
  // Cells of all the model's factors.
  std::vector<std::span<const std::int32_t>> codes;
  for (const Fator& f : in.fatores) codes.emplace_back(f.code);
  const std::vector<std::int32_t> none(n, 0);
  // The span views `none`, which lives until the function returns, so cells and codes can keep
  // referring to it.
  if (codes.empty()) codes.emplace_back(none);  // no factor: one cell of every row
  const Cells cells = GroupCells(codes);
  std::vector<std::vector<int>> terms;
  bool erro = false;
  for (const LinhaModelo& l : in.linhas) {
    terms.push_back(l.factors);
    // Any line with an error turns off the Tukey non-additivity test below.
    erro = erro || l.erro;
  }
  std::optional<CellFit> fit;
  // If CellFit throws ModelTooLarge, the function returns with only porqueNao set; residuals and
  // fit counts stay unfilled.
  try {
    fit.emplace(cells, terms);
  } catch (const ModelTooLarge& e) {
    p.porqueNao = e.what();
    return p;
  }
  // Cell means by two passes.
  std::vector<double> mean(U(cells.count), 0.0);
  // Fitted values and leverages come per cell, so every row receives the values of its own cell.
  for (std::size_t i = 0; i < n; ++i) mean[U(cells.ofRow[i])] += in.y[i];
  for (int c = 0; c < cells.count; ++c) mean[U(c)] /= cells.n[U(c)];
  const std::vector<double> fitted = fit->Fitted(mean);
  r.parametros = fit->Rank();
  r.ajustado.resize(n);
  r.alavanca.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    r.ajustado[i] = fitted[U(cells.ofRow[i])];
    r.alavanca[i] = fit->Leverage()[U(cells.ofRow[i])];
  }
  Residuais(p);
  if (!p.calculavel) return p;
  p.normalidade = ShapiroWilkResiduos(r.residuo);
  // Homogeneity, by the cells of one line.
  int g = in.grupos;
  // A negative grupos picks the last line without an error. For example, with lines [A, B, A:B
  // marked as an error], g becomes 1 (B).
  if (g < 0)
    for (int i = static_cast<int>(in.linhas.size()) - 1; i >= 0 && g < 0; --i)
      if (!in.linhas[U(i)].erro) g = i;
  if (g >= 0 && g < static_cast<int>(in.linhas.size())) {
    p.temHomogeneidade = true;
    p.linhaGrupos = in.linhas[U(g)].text;
    std::vector<std::span<const std::int32_t>> gc;
    // Groups are formed from this line's factors only. Each group is named by the levels of its
    // first row.
    for (int f : in.linhas[U(g)].factors) gc.emplace_back(in.fatores[U(f)].code);
    const Cells groups = GroupCells(gc);
    p.nGrupos = groups.count;
    std::vector<std::string> names(U(groups.count));
    for (int c = 0; c < groups.count; ++c) {
      std::string s;
      for (int f : in.linhas[U(g)].factors) {
        if (!s.empty()) s += ' ';
        s += in.fatores[U(f)].levels[U(in.fatores[U(f)].code[U(groups.firstRow[U(c)])])];
      }
      names[U(c)] = s;
    }
    p.bartlett = BartlettTest(r.residuo, groups.ofRow, groups.count, names);
    p.levene = BrownForsythe(r.residuo, groups.ofRow, groups.count, names);
    p.grupoDe.assign(groups.ofRow.begin(), groups.ofRow.end());
    p.nomesGrupos = std::move(names);
  }
  // Tukey's non-additivity: q = (fitted - mean)^2 (the same test as fitted^2, with digits).
  if (!erro) {
    // centre is the mean of the fitted values weighted by cell counts, updated incrementally. q is
    // each cell's squared deviation from it, and the test is given both q and q as fitted by the
    // same model.
    double centre = 0, total = 0;
    for (int c = 0; c < cells.count; ++c) {
      total += cells.n[U(c)];
      centre += (fitted[U(c)] - centre) * cells.n[U(c)] / total;
    }
    std::vector<double> q(U(cells.count)), resSum(U(cells.count), 0.0);
    for (int c = 0; c < cells.count; ++c) q[U(c)] = (fitted[U(c)] - centre) * (fitted[U(c)] - centre);
    for (std::size_t i = 0; i < n; ++i) resSum[U(cells.ofRow[i])] += r.residuo[i];
    double rss = 0;
    for (double e : r.residuo) rss += e * e;
    p.naoAditividade = TukeyNaoAditividade(cells.n, resSum, q, fit->Fitted(q), rss, r.glResiduo);
  }
  Discrepantes(p);
  // Only the listed outliers get level names, the same count the report prints.
  for (std::size_t k = 0; k < p.discrepantes.size() && k < U(kMaxDiscrepantes); ++k)
    p.discrepantes[k].niveis = LevelsOf(in.fatores, U(p.discrepantes[k].index));
  for (const Fator& f : in.fatores) p.nomesFatores += (p.nomesFatores.empty() ? "" : " ") + f.name;
  // Box-Cox on the untransformed response: each evaluation one pass over the rows, the cells'
  // sums taken about one value of the cell so that large values keep their digits.
  std::vector<double> s1(U(cells.count)), s2(U(cells.count)), shift(U(cells.count)), zm(U(cells.count));
  // Each call returns the residual sum of squares of the transformed response under the model: the
  // within-cell sum plus the part between the cell means and their fit. Sums are taken about the
  // cell's first value. For example, 1e9+1 and 1e9+3 give d = 0 and 2, so within = 4 − 4/2 = 2 and
  // the cell mean is 1e9+2. max(within, 0) drops rounding negatives.
  p.boxCox = BoxCox(in.original, [&](std::span<const double> z) {
    for (int c = 0; c < cells.count; ++c) shift[U(c)] = z[U(cells.firstRow[U(c)])];
    std::fill(s1.begin(), s1.end(), 0.0);
    std::fill(s2.begin(), s2.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t c = cells.ofRow[i];
      const double d = z[i] - shift[U(c)];
      s1[U(c)] += d;
      s2[U(c)] += d * d;
    }
    double within = 0;
    for (int c = 0; c < cells.count; ++c) {
      within += s2[U(c)] - s1[U(c)] * s1[U(c)] / cells.n[U(c)];
      zm[U(c)] = shift[U(c)] + s1[U(c)] / cells.n[U(c)];
    }
    const std::vector<double> zf = fit->Fitted(zm);
    double between = 0;
    for (int c = 0; c < cells.count; ++c) between += cells.n[U(c)] * (zm[U(c)] - zf[U(c)]) * (zm[U(c)] - zf[U(c)]);
    return std::max(within, 0.0) + between;
  });
  return p;
}

Pressupostos AnalisaRegressao(const EntradaRegressao& in) {
  Pressupostos p;
  p.regressao = true;
  p.alfa = in.alfa;
  Residuos& r = p.res;
  r.linha = in.linha;
  r.observado = in.y;
  r.ajustado = in.ajustado;
  r.alavanca = in.alavanca;
  r.parametros = in.parametros;
  Residuais(p);
  if (!p.calculavel) return p;
  p.normalidade = ShapiroWilkResiduos(r.residuo);
  Discrepantes(p);
  const Eigen::Index n = static_cast<Eigen::Index>(in.y.size());
  // Box-Cox runs only when X holds exactly n·colunas values, read in row-major order. The residual
  // sum for z is the squared norm of the last n − rank entries of Qᵀz, the part of z outside X's
  // column space.
  if (in.colunas > 0 && static_cast<Eigen::Index>(in.X.size()) == n * in.colunas) {
    const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> X(in.X.data(), n,
                                                                                                     in.colunas);
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(X);
    qr.setThreshold(1e-9);
    const Eigen::Index rank = qr.rank();
    Eigen::VectorXd qz(n);
    p.boxCox = BoxCox(in.y, [&](std::span<const double> z) {
      qz = Eigen::Map<const Eigen::VectorXd>(z.data(), n);
      qz.applyOnTheLeft(qr.householderQ().adjoint());
      return qz.tail(n - rank).squaredNorm();
    });
  }
  return p;
}

// ------------------------------------------------------------------------------ report

namespace {

// Uses scientific notation for nonzero values below 1e-6 or at or above 1e9; zero and all other
// values are printed fixed with 6 decimals.
std::string Num(double x, int w) {
  const double a = std::fabs(x);
  if (a != 0 && (a < 1e-6 || a >= 1e9)) return shell::FormatSci(x, w);
  return shell::FormatFixed(x, w, 6);
}

std::string Prob(double p) { return shell::FormatFixed(p, 6, 4); }

std::string Nivel(double alfa) { return shell::FormatGeneral(alfa * 100) + "%"; }

// An open end of the interval is written with "< " or "> " in front.
std::string Lambda(double x, bool open, const char* side) {
  return open ? std::string(side) + shell::FormatFixed(x, 1, 4) : shell::FormatFixed(x, 1, 4);
}

}  // namespace

std::string BlocoPressupostos(const Pressupostos& p) {
  std::string o;
  auto L = [&](const std::string& s) { o += s + kCrLf; };
  const Residuos& r = p.res;
  L(kRule);
  L("");
  L("                          PRESSUPOSTOS DA ANÁLISE");
  L("");
  L(kRule);
  L(p.regressao ? "Resíduos do ajuste da regressão"
                : "Resíduos do modelo com todas as linhas como efeitos fixos");
  // No fit (a model too large): the counts of the fit are not known.
  if (r.parametros > 0 || r.observado.empty())
    L("Observações: " + std::to_string(r.observado.size()) + "   Parâmetros: " + std::to_string(r.parametros) +
      "   GL do resíduo: " + std::to_string(r.glResiduo));
  else
    L("Observações: " + std::to_string(r.observado.size()));
  L("");
  // The refusal branch still closes the block with the rule and two blank lines, the same way the
  // full block ends.
  if (!p.calculavel) {
    L("Os testes não podem ser calculados: " + p.porqueNao + ".");
    L(kRule);
    L("");
    L("");
    return o;
  }
  const std::string nivel = "  Ao nível de " + Nivel(p.alfa) + ", ";
  L("Normalidade dos resíduos (Shapiro-Wilk)");
  const Normalidade& sw = p.normalidade;
  if (!sw.ok) {
    L("  Não calculado: " + sw.why + ".");
  } else {
    L("  W = " + shell::FormatFixed(sw.W, 1, 5) + "   P = " + Prob(sw.P) +
      (sw.n > 5000 ? "   (n > 5000: aproximação não recomendada)" : ""));
    L(nivel + (sw.P >= p.alfa ? "os resíduos podem ser considerados normais."
                              : "os resíduos não seguem a distribuição normal."));
  }
  L("");
  if (p.temHomogeneidade) {
    L("Homogeneidade das variâncias dos resíduos: grupos de " + p.linhaGrupos + " (" +
      std::to_string(p.nGrupos) + " grupos)");
    const char* hom = "as variâncias podem ser consideradas homogêneas.";
    const char* het = "as variâncias não são homogêneas.";
    if (!p.bartlett.ok) {
      L("  Bartlett: não calculado: " + p.bartlett.why + ".");
    } else {
      L("  Bartlett: K² = " + shell::FormatFixed(p.bartlett.K2, 1, 4) + "   GL = " + std::to_string(p.bartlett.df) +
        "   P = " + Prob(p.bartlett.P));
      L(nivel + "pelo teste de Bartlett, " + (p.bartlett.P >= p.alfa ? hom : het));
    }
    if (!p.levene.ok) {
      L("  Levene (mediana): não calculado: " + p.levene.why + ".");
    } else {
      L("  Levene (mediana): F = " + shell::FormatFixed(p.levene.F, 1, 4) + "   GL = " + std::to_string(p.levene.df1) +
        " e " + std::to_string(p.levene.df2) + "   P = " + Prob(p.levene.P));
      L(nivel + "pelo teste de Levene, " + (p.levene.P >= p.alfa ? hom : het));
    }
    L("");
  }
  if (p.naoAditividade.ok) {
    const NaoAditividade& t = p.naoAditividade;
    L("Não-aditividade de Tukey (1 GL)");
    L("  F = " + shell::FormatFixed(t.F, 1, 4) + "   GL = 1 e " + std::to_string(t.df2) + "   P = " + Prob(t.P));
    L(nivel + (t.P >= p.alfa ? "o modelo aditivo é adequado."
                             : "há indício de não-aditividade (efeitos multiplicativos)."));
    L("");
  }
  L("Observações discrepantes (|resíduo estudentizado externamente| > 3)");
  // With fewer than 2 residual degrees of freedom, this message is printed in place of the list
  // whether or not outliers were found.
  if (r.glResiduo < 2) {
    L("  Não calculado: o resíduo tem menos de 2 graus de liberdade.");
  } else if (p.discrepantes.empty()) {
    L("  Nenhuma.");
  } else {
    L(std::string("   Linha") + "        Observado" + "         Ajustado" + "  Res. estud." +
      (p.regressao ? "" : "  Níveis (" + p.nomesFatores + ")"));
    for (std::size_t k = 0; k < p.discrepantes.size() && k < U(kMaxDiscrepantes); ++k) {
      const Discrepante& d = p.discrepantes[k];
      const std::size_t i = U(d.index);
      std::string line = shell::FormatInt(r.linha[i], 8) + " " + Num(r.observado[i], 16) + " " +
                         Num(r.ajustado[i], 16) + " " + shell::FormatFixed(d.t, 12, 4);
      if (!p.regressao) line += "  " + d.niveis;
      L(line);
    }
    if (p.discrepantes.size() > U(kMaxDiscrepantes))
      L("  e mais " + std::to_string(p.discrepantes.size() - U(kMaxDiscrepantes)));
  }
  L("");
  L("Transformação de Box-Cox (variável sem transformação)");
  const BoxCoxResult& b = p.boxCox;
  if (!b.ok) {
    L("  Não calculada: " + (b.why.empty() ? std::string("sem dados") : b.why) + ".");
  } else {
    // A lambda within 1e-4 of either search bound is flagged as the limit of the search.
    const bool limite = std::fabs(b.lambda - kBoxCoxMin) < 1e-4 || std::fabs(b.lambda - kBoxCoxMax) < 1e-4;
    L("  lambda = " + shell::FormatFixed(b.lambda, 1, 4) + (limite ? " (limite da busca)" : "") + "   IC 95%: [" +
      Lambda(b.lower, b.lowerOpen, "< ") + "; " + Lambda(b.upper, b.upperOpen, "> ") + "]");
    switch (b.sugestao) {
      case SugestaoBoxCox::Nenhuma:
        L("  Sugestão: nenhuma transformação indicada (lambda = 1 está no intervalo).");
        break;
      case SugestaoBoxCox::Raiz:
        L("  Sugestão: raiz quadrada, X^0.5 (lambda = 0.5 está no intervalo).");
        break;
      case SugestaoBoxCox::Log:
        L("  Sugestão: logaritmo, Log( X) ou Ln (X) (lambda = 0 está no intervalo).");
        break;
      case SugestaoBoxCox::ForaDoPrograma:
        L("  Sugestão: nenhuma transformação do programa está no intervalo.");
        break;
    }
  }
  L(kRule);
  L("");
  L("");
  return o;
}

namespace {
// A text field of the residuals file, quoted when it holds ";", a quote or a line break.
std::string Campo(const std::string& t) {
  // Inner quotes are doubled, so a"b;c becomes "a""b;c".
  if (t.find_first_of(";\"\r\n") == std::string::npos) return t;
  std::string q = "\"";
  for (char c : t) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}
}  // namespace

std::string CabecalhoResiduos(const std::vector<Fator>& fatores) {
  std::string s = "Linha";
  // Factor names pass through Campo so that a ";" in a name cannot shift the columns.
  for (const Fator& f : fatores) s += ";" + Campo(f.name);
  s += ";Observado;Ajustado;Residuo;Residuo_estudentizado_externamente;Variavel;Analise\r\n";
  return s;
}

std::string LinhasResiduos(const Pressupostos& p, const std::vector<Fator>& fatores, const std::string& variavel,
                           const std::string& analise) {
  const Residuos& r = p.res;
  std::string o;
  o.reserve(r.observado.size() * 80);
  // %.17g keeps enough digits to read back the same double. Non-finite values give an empty field,
  // so a missing studentized residual, passed as NaN, is left empty.
  auto g17 = [](double x) {
    if (!std::isfinite(x)) return std::string();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return std::string(buf);
  };
  for (std::size_t i = 0; i < r.observado.size(); ++i) {
    o += std::to_string(r.linha[i]);
    for (const Fator& f : fatores) o += ";" + Campo(f.levels[U(f.code[i])]);
    o += ";" + g17(r.observado[i]) + ";" + g17(r.ajustado[i]) + ";" + g17(r.residuo.empty() ? 0 : r.residuo[i]) +
         ";" + g17(i < r.estudentizado.size() ? r.estudentizado[i] : NAN) + ";" + Campo(variavel) + ";" + Campo(analise) + "\r\n";
  }
  return o;
}

}  // namespace tolmex::diagnostics
