/*
 * Turns the residuals of an analysis into chart data and table rows. The charts are residuals
 * against fitted values, a normal probability plot with 95 % order-statistic bands, a histogram
 * with a normal curve, and box plots per homogeneity group. Each chart is drawn through a regular
 * subsample of points. `Pretty`, `Histograma` and `EstatisticasCaixa` place class limits, assign
 * classes and compute box statistics. AcrescentaResiduos writes the table header on its first call
 * and appends rows only to a table whose column count matches the given factors.
 */
#include "diagnostics/residual_charts.h"

#include <algorithm>
#include <boost/math/special_functions/beta.hpp>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "numeric/distributions.h"
#include "shell/number_locale.h"

namespace tolmex::diagnostics {

namespace {

std::size_t U(std::int64_t i) { return static_cast<std::size_t>(i); }

// A number of a caption: 4 significant digits, the user's decimal separator.
std::string Curto(double x) {
  char buf[40];
  // %.4g keeps at most four significant digits and switches to exponent form for very large or
  // small values.
  std::snprintf(buf, sizeof buf, "%.4g", x);
  std::string s = buf;
  const char sep = shell::CurrentNumberLocale().decimalSeparator;
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

std::string NotaAmostra(std::size_t drawn, std::size_t total) {
  // An empty note when every point was drawn, so Junta then keeps only the other text.
  if (drawn >= total) return {};
  return std::to_string(drawn) + " de " + std::to_string(total) + " pontos desenhados (amostra regular)";
}

std::string Junta(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "; " + b;
}

// Two-digit chart number: 3 gives "03".
std::string Dois(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

}  // namespace

std::vector<std::size_t> AmostraRegular(std::size_t n, std::size_t m) {
  std::vector<std::size_t> idx;
  if (n == 0 || m == 0) return idx;
  // Short series are kept whole; m == 1 keeps only index 0, which also avoids dividing by m - 1 =
  // 0.
  if (n <= m || m == 1) {
    idx.resize(n <= m ? n : 1);
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    return idx;
  }
  idx.resize(m);
  // Spaced by (n - 1) / (m - 1), rounded: strictly increasing since n > m.
  for (std::size_t j = 0; j < m; ++j)
    idx[j] = static_cast<std::size_t>(std::llround(static_cast<double>(j) * static_cast<double>(n - 1) /
                                                   static_cast<double>(m - 1)));
  // With n = 10 and m = 4 the step is 9 / 3 = 3, giving indices 0, 3, 6, 9; the first and last
  // rows are always kept.
  return idx;
}

std::vector<double> Padronizados(std::span<const double> e, std::span<const double> h, int df) {
  std::vector<double> r(e.size(), NAN);
  // Without residual degrees of freedom every value stays NaN.
  if (df < 1) return r;
  double rss = 0;
  for (double x : e) rss += x * x;
  const double s = std::sqrt(rss / df);
  for (std::size_t i = 0; i < e.size(); ++i) {
    const double q = 1 - h[i];
    // Rows with leverage within 1e-10 of 1, or a zero s, stay NaN; callers drop them.
    if (q > 1e-10 && s > 0) r[i] = e[i] / (s * std::sqrt(q));
  }
  return r;
}

double PosicaoDeGrafico(std::size_t i, std::size_t n) {
  // a = 3/8 up to ten points, 1/2 beyond: n = 5, i = 1 gives (1 - 0.375) / 5.25, about 0.119.
  const double a = n <= 10 ? 3.0 / 8.0 : 0.5;
  return (static_cast<double>(i) - a) / (static_cast<double>(n) + 1 - 2 * a);
}

void FaixaEstatisticaDeOrdem(std::size_t i, std::size_t n, double& low, double& high) {
  // The i-th of n ordered uniforms is Beta(i, n - i + 1); its 2.5 % and 97.5 % quantiles are
  // mapped to the normal scale.
  const double a = static_cast<double>(i), b = static_cast<double>(n - i + 1);
  low = numeric::QuantilNormal(boost::math::ibeta_inv(a, b, 0.025));
  high = numeric::QuantilNormal(boost::math::ibeta_inv(a, b, 0.975));
}

shell::BoxStats EstatisticasCaixa(std::vector<double>& x) {
  shell::BoxStats b;
  // Sorts the caller's vector in place.
  std::sort(x.begin(), x.end());
  const std::size_t n = x.size();
  b.n = static_cast<int>(n);
  if (n == 0) return b;
  // fivenum: Tukey's hinges.
  const double n4 = std::floor((static_cast<double>(n) + 3) / 2) / 2;
  const double d[5] = {1, n4, (static_cast<double>(n) + 1) / 2, static_cast<double>(n) + 1 - n4,
                       static_cast<double>(n)};
  double f[5];
  for (int k = 0; k < 5; ++k)
    f[k] = 0.5 * (x[U(static_cast<std::int64_t>(std::floor(d[k]))) - 1] +
                  x[U(static_cast<std::int64_t>(std::ceil(d[k]))) - 1]);
  const double iqr = f[3] - f[1];
  const double lo = f[1] - 1.5 * iqr, hi = f[3] + 1.5 * iqr;
  double wlo = f[0], whi = f[4];
  bool anyOut = false, first = true;
  // x is sorted, so the first value inside the fences is the lowest whisker end and the last one
  // is the highest.
  for (double v : x) {
    if (v < lo || v > hi) {
      b.out.push_back(v);
      anyOut = true;
    } else {
      if (first) wlo = v;
      whi = v;
      first = false;
    }
  }
  // Without outliers the whiskers stay at the minimum and maximum.
  if (anyOut) f[0] = wlo, f[4] = whi;
  b.lowerWhisker = f[0];
  b.lowerHinge = f[1];
  b.median = f[2];
  b.upperHinge = f[3];
  b.upperWhisker = f[4];
  return b;
}

// R's R_pretty (bounds returned), as pretty.default calls it.
std::vector<double> Pretty(double lo, double up, int ndiv) {
  constexpr double kRoundingEps = 1e-10, h = 1.5, h5 = 0.5 + 1.5 * h, shrink = 0.75;
  constexpr int minN = 1;
  const double dx = up - lo;
  double cell;
  bool small;
  // Both ends zero: a unit cell around zero.
  if (dx == 0 && up == 0) {
    cell = 1;
    small = true;
  } else {
    cell = std::max(std::fabs(lo), std::fabs(up));
    double u = 1 + ((h5 >= 1.5 * h + .5) ? 1 / (1 + h) : 1.5 / (1 + h5));
    u *= std::max(1, ndiv) * DBL_EPSILON;
    // A range tiny against the values' magnitude is treated as a single point and its cell shrunk.
    small = dx < cell * u * 3;
  }
  if (small) {
    if (cell > 10) cell = 9 + cell / 10;
    cell *= shrink;
  } else {
    cell = dx;
    if (ndiv > 1) cell /= ndiv;
  }
  const double subsmall = std::ldexp(DBL_MIN, -20) > 0 ? std::ldexp(DBL_MIN, -20) : DBL_MIN;
  if (cell < subsmall) cell = subsmall;
  // The power of ten at or below the cell; the unit then moves to 2, 5 or 10 times it when that is
  // close enough, with h and h5 biasing the choice.
  const double base = std::pow(10.0, std::floor(std::log10(cell)));
  double unit = base, ns;
  if ((ns = 2 * base) - cell < h * (cell - unit)) {
    unit = ns;
    if ((ns = 5 * base) - cell < h5 * (cell - unit)) {
      unit = ns;
      if ((ns = 10 * base) - cell < h * (cell - unit)) unit = ns;
    }
  }
  ns = std::floor(lo / unit + kRoundingEps);
  double nu = std::ceil(up / unit - kRoundingEps);
  while (ns * unit > lo + kRoundingEps * unit) ns--;
  while (nu * unit < up - kRoundingEps * unit) nu++;
  // k is the number of classes; a degenerate range is widened to at least minN.
  int k = static_cast<int>(0.5 + nu - ns);
  if (k < minN) {
    k = minN - k;
    if (ns >= 0) {
      nu += k / 2;
      ns -= k / 2 + k % 2;
    } else {
      ns -= k / 2;
      nu += k / 2 + k % 2;
    }
    k = minN;
  }
  // The limits always cover lo and up.
  const double l = std::min(ns * unit, lo), u = std::max(nu * unit, up);
  std::vector<double> s(U(k) + 1);
  const double by = (u - l) / k;
  for (int i = 0; i <= k; ++i) s[U(i)] = l + i * by;
  s.back() = u;
  for (double& v : s)
    if (std::fabs(v) < 1e-14 * by) v = 0;
  return s;
}

Classes Histograma(std::span<const double> x) {
  Classes c;
  if (x.empty()) return c;
  const auto [a, b] = std::minmax_element(x.begin(), x.end());
  // Sturges' rule: 100 residuals give ceil(6.64 + 1) = 8 classes.
  const int sturges = static_cast<int>(std::ceil(std::log2(static_cast<double>(x.size())) + 1));
  c.limites = Pretty(*a, *b, sturges);
  const std::size_t k = c.limites.size() - 1;
  c.contagens.assign(k, 0.0);
  // hist(): limits moved by a small fuzz so that values on a limit fall as R puts them.
  std::vector<double> diffs(k);
  for (std::size_t i = 0; i < k; ++i) diffs[i] = c.limites[i + 1] - c.limites[i];
  double diddle;
  // More than five limits use the median class width, at most three use the data range, otherwise
  // the smallest width.
  if (k + 1 > 5) {
    std::vector<double> d = diffs;
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
    double med = d[d.size() / 2];
    if (d.size() % 2 == 0) {
      const double lower = *std::max_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2));
      med = (med + lower) / 2;
    }
    diddle = 1e-7 * med;
  } else if (k + 1 <= 3) {
    diddle = 1e-7 * (*b - *a);
  } else {
    diddle = 1e-7 * *std::min_element(diffs.begin(), diffs.end());
  }
  std::vector<double> fuzzy = c.limites;
  // Lowering the first limit and raising the rest makes classes (l, u] while the minimum still
  // falls in the first class.
  fuzzy[0] -= diddle;
  for (std::size_t i = 1; i < fuzzy.size(); ++i) fuzzy[i] += diddle;
  for (double v : x) {
    // The class (fuzzy[j], fuzzy[j + 1]] holding v.
    const auto it = std::lower_bound(fuzzy.begin() + 1, fuzzy.end(), v);
    // Values above the last limit are not counted.
    if (it == fuzzy.end()) continue;
    c.contagens[U(it - fuzzy.begin() - 1)] += 1;
  }
  return c;
}

std::vector<shell::PublicationChart> GraficosResiduos(const Pressupostos& p, const std::string& titulo, int numero) {
  using shell::PublicationChart;
  std::vector<PublicationChart> out;
  // No charts when the tests could not be computed.
  if (!p.calculavel) return out;
  const Residuos& r = p.res;
  const std::size_t n = r.residuo.size();
  const std::string stem = "residuos_" + Dois(numero) + "_";

  PublicationChart f;
  f.kind = PublicationChart::Kind::ResidualsFitted;
  f.title = "Resíduos contra valores ajustados: " + titulo;
  f.xTitle = "Valor ajustado";
  f.yTitle = "Resíduo";
  for (std::size_t i : AmostraRegular(n)) {
    f.x.push_back(r.ajustado[i]);
    f.y.push_back(r.residuo[i]);
  }
  f.caption = NotaAmostra(f.x.size(), n);
  f.file = stem + "ajustados";
  out.push_back(std::move(f));

  // Normal probability plot of the standardized residuals (rows of leverage 1 have none).
  std::vector<double> z;
  // Non-finite standardized residuals (leverage 1 or no degrees of freedom) are left out of the
  // normal plot.
  for (double v : Padronizados(r.residuo, r.alavanca, r.glResiduo))
    if (std::isfinite(v)) z.push_back(v);
  std::sort(z.begin(), z.end());
  PublicationChart q;
  q.kind = PublicationChart::Kind::NormalPlot;
  q.title = "Gráfico normal dos resíduos: " + titulo;
  q.xTitle = "Quantil da distribuição normal padrão";
  q.yTitle = "Resíduo padronizado";
  const std::size_t m = z.size();
  for (std::size_t i : AmostraRegular(m)) {
    double lo = 0, hi = 0;
    // Order statistics are 1-based.
    FaixaEstatisticaDeOrdem(i + 1, m, lo, hi);
    q.x.push_back(numeric::QuantilNormal(PosicaoDeGrafico(i + 1, m)));
    q.y.push_back(z[i]);
    q.bandLow.push_back(lo);
    q.bandHigh.push_back(hi);
  }
  q.caption = Junta("Faixa de 95% de cada estatística de ordem da normal", NotaAmostra(q.x.size(), m));
  q.file = stem + "normal";
  // The normal plot is added only when at least one standardized residual exists.
  if (m > 0) out.push_back(std::move(q));

  PublicationChart h;
  h.kind = PublicationChart::Kind::Histogram;
  h.title = "Histograma dos resíduos: " + titulo;
  h.xTitle = "Resíduo";
  h.yTitle = "Frequência";
  const Classes cl = Histograma(r.residuo);
  h.edges = cl.limites;
  h.counts = cl.contagens;
  double mean = 0, ss = 0;
  // Running mean, matching the one in BoxCox.
  for (std::size_t i = 0; i < n; ++i) mean += (r.residuo[i] - mean) / static_cast<double>(i + 1);
  for (double e : r.residuo) ss += (e - mean) * (e - mean);
  const double sd = n > 1 ? std::sqrt(ss / static_cast<double>(n - 1)) : 0;
  if (sd > 0 && h.edges.size() > 1) {
    const double width = h.edges[1] - h.edges[0];
    const double a = h.edges.front(), b = h.edges.back();
    constexpr int kCurve = 200;
    for (int i = 0; i <= kCurve; ++i) {
      const double x = a + (b - a) * i / kCurve;
      const double u = (x - mean) / sd;
      h.curveX.push_back(x);
      // The normal density scaled by n times the first class width, so the curve is on the scale
      // of the class counts.
      h.curveY.push_back(static_cast<double>(n) * width * std::exp(-0.5 * u * u) / (sd * std::sqrt(2 * M_PI)));
    }
  }
  // The residuals' mean is zero but for rounding: written 0 when it is negligible.
  h.caption = "Curva normal de média " + Curto(std::fabs(mean) < 1e-9 * sd ? 0.0 : mean) + " e desvio padrão " +
              Curto(sd);
  h.file = stem + "histograma";
  out.push_back(std::move(h));

  // Box plots need a group for every residual row.
  if (p.temHomogeneidade && p.nGrupos > 0 && p.grupoDe.size() == n) {
    PublicationChart bx;
    bx.kind = PublicationChart::Kind::BoxPlots;
    bx.title = "Resíduos por grupo de " + p.linhaGrupos + ": " + titulo;
    bx.xTitle = p.linhaGrupos;
    bx.yTitle = "Resíduo";
    std::vector<std::vector<double>> byGroup(U(p.nGrupos));
    for (std::size_t i = 0; i < n; ++i) byGroup[U(p.grupoDe[i])].push_back(r.residuo[i]);
    std::size_t outs = 0;
    for (std::size_t g = 0; g < byGroup.size(); ++g) {
      shell::BoxStats b = EstatisticasCaixa(byGroup[g]);
      b.name = g < p.nomesGrupos.size() ? p.nomesGrupos[g] : std::to_string(g + 1);
      outs += b.out.size();
      bx.boxes.push_back(std::move(b));
    }
    // The values beyond the whiskers are points too: at most kMaxPontos drawn in all, each
    // group keeping its share (its extremes first).
    std::size_t drawn = outs;
    if (outs > kMaxPontos) {
      drawn = 0;
      for (auto& b : bx.boxes) {
        // Each group keeps a share of kMaxPontos proportional to its outliers, rounded down, so
        // the total never exceeds kMaxPontos.
        const std::size_t keep = b.out.size() * kMaxPontos / outs;
        std::vector<double> kept;
        for (std::size_t i : AmostraRegular(b.out.size(), keep)) kept.push_back(b.out[i]);
        b.out = std::move(kept);
        drawn += b.out.size();
      }
    }
    // The note appears only when some points were left out.
    if (drawn < outs)
      bx.caption = std::to_string(drawn) + " de " + std::to_string(outs) +
                   " valores além dos bigodes desenhados (amostra regular)";
    bx.file = stem + "caixas";
    out.push_back(std::move(bx));
  }
  return out;
}

void AcrescentaResiduos(shell::PlainTable& t, const Pressupostos& p, const std::vector<Fator>& fatores,
                        const std::string& variavel, const std::string& analise) {
  const Residuos& r = p.res;
  const std::size_t n = r.observado.size();
  const std::size_t nf = fatores.size();
  if (t.columns.empty()) {
    auto add = [&](const std::string& name) {
      t.columns.emplace_back();
      t.columns.back().name = name;
    };
    add("Linha");
    for (const Fator& f : fatores) add(f.name);
    for (const char* name : {"Observado", "Ajustado", "Residuo", "Residuo_estudentizado_externamente", "Variavel",
                             "Analise"})
      add(name);
  }
  // Linha, one column per factor, and six more, hence nf + 7.
  if (t.columns.size() != nf + 7) return;  // another model's residuals: not mixed in
  auto number = [&](std::size_t c, std::size_t i, const std::vector<double>& v) {
    // Rows past the end of a vector get NaN.
    t.columns[c].numbers.push_back(i < v.size() ? v[i] : NAN);
  };
  for (std::size_t i = 0; i < n; ++i) t.columns[0].numbers.push_back(r.linha[i]);
  for (std::size_t k = 0; k < nf; ++k) {
    shell::PlainColumn& c = t.columns[k + 1];
    const Fator& f = fatores[k];
    std::vector<std::int32_t> map(f.levels.size(), -1);
    for (std::size_t i = 0; i < n; ++i) {
      // Each level's text is looked up through Code only once; later rows reuse the stored code.
      std::int32_t& code = map[U(f.code[i])];
      if (code < 0) code = c.Code(f.levels[U(f.code[i])]);
      c.codes.push_back(code);
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    number(nf + 1, i, r.observado);
    number(nf + 2, i, r.ajustado);
    number(nf + 3, i, r.residuo);
    number(nf + 4, i, r.estudentizado);
  }
  // Every appended row gets the same variable and analysis codes.
  const std::int32_t v = t.columns[nf + 5].Code(variavel), a = t.columns[nf + 6].Code(analise);
  t.columns[nf + 5].codes.insert(t.columns[nf + 5].codes.end(), n, v);
  t.columns[nf + 6].codes.insert(t.columns[nf + 6].codes.end(), n, a);
}

}  // namespace tolmex::diagnostics
