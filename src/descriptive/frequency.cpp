/*
 * Turns a sorted sample and its summary into a frequency table. NumeroDeClasses chooses k, and
 * DistribuicaoFrequencias lays out k equal classes starting half a width below the minimum. It
 * counts the values in one forward pass, tracking the modal class, then finds the grouped mode.
 * FrequencyBlock and the two point functions read the finished table for the report and the chart.
 * Nothing is kept between calls; each function works only on the table it is given.
 */
#include "descriptive/frequency.h"

#include <cmath>

#include "shell/convert.h"
#include "shell/format.h"

namespace tolmex::descriptive {

using shell::FormatFixed;
using shell::FormatInt;

std::int32_t NumeroDeClasses(std::int32_t n, double range, double s, RegraClasses regra,
                             double typed) {
  double k = 1;
  // With zero range every rule gives one class. nearbyint rounds in the current mode, halves to
  // even by default. MEMP: n = 50 gives round(7.07) = 7, and n = 1000 gives 5 × 3 = 15. Scott:
  // range 10, n = 27 and s = 2 give round(30 / 6.98) + 1 = 5.
  if (range > 0) {
    switch (regra) {
      case RegraClasses::MEMP:
        if (n <= 100) {
          k = std::nearbyint(std::sqrt(static_cast<double>(n)));
        } else {
          const float lg = std::log10(static_cast<float>(n));  // single precision
          k = std::nearbyint(5.0 * static_cast<double>(lg));
        }
        break;
      case RegraClasses::Scott:
        k = std::nearbyint(range * std::pow(static_cast<double>(n), 0.3333333333333333) /
                           (3.49 * s)) +
            1;
        break;
      case RegraClasses::K_manual:
        k = typed;
        break;
    }
  }
  // A spread too wide for doubles (values near the ends of the range) gives no usable k.
  if (!std::isfinite(k) || k < 1) k = 1;
  return shell::RoundToInt(k);
}

tipo_Dist_Freq DistribuicaoFrequencias(const SortedSample& x, const Estat_Amostra& e,
                                       RegraClasses regra, double typed) {
  tipo_Dist_Freq t;
  const std::int32_t n = x.n();
  if (n < 1) return t;
  const std::int32_t k = NumeroDeClasses(n, e.range, e.dp, regra, typed);
  t.k = k;
  double c;
  if (k >= 2) {
    // The width range / (k - 1) puts the minimum at the middle of the first class and the maximum
    // at the middle of the last. For example, min 0, max 10 and k 5 give c = 2.5 and classes from
    // -1.25 up to 11.25. With a single class, 2.1 × range reaches past the maximum.
    c = e.range / (k - 1);
  } else if (e.range > 0) {
    c = 2.1 * e.range;
  } else {
    // All values equal: a class of a tenth of the value's magnitude, 1 around zero.
    const double v = x.x(1);
    c = v != 0 ? 0.1 * std::fabs(v) : 1.0;
  }
  t.tab.resize(static_cast<std::size_t>(k));
  for (std::int32_t i = 0; i < k; ++i) {
    Classe& cl = t.tab[static_cast<std::size_t>(i)];
    cl.c = c;
    // Each lower limit is the previous upper limit, so the classes join without gaps whatever the
    // rounding.
    cl.Li = i == 0 ? e.min - c / 2 : t.tab[static_cast<std::size_t>(i - 1)].Ls;
    cl.Ls = cl.Li + c;
    cl.Xb = (cl.Li + cl.Ls) / 2;
  }
  const double dn = n;
  std::int32_t j = 0, modal = 0;
  auto close = [&](std::int32_t q) {
    Classe& cl = t.tab[static_cast<std::size_t>(q)];
    // Classes are closed once each, in index order, so the modal class is the first one with the
    // largest count; later ties do not replace it.
    if (q == 0)
      modal = 0;
    else if (cl.fo > t.tab[static_cast<std::size_t>(modal)].fo)
      modal = q;
    cl.fr = cl.fo / dn;
    cl.fp = 100 * cl.fr;
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    const double v = x.x(i);
    // The index never passes the last class, whatever the rounding of the limits.
    while (j < k - 1 && v >= t.tab[static_cast<std::size_t>(j)].Ls) close(j++);
    t.tab[static_cast<std::size_t>(j)].fo += 1;
  }
  // Closes the class holding the last value and every empty class after it.
  for (; j < k; ++j) close(j);
  t.modal = modal;
  const Classe& m = t.tab[static_cast<std::size_t>(modal)];
  t.moda = m.Xb;
  // The interpolated mode is used for an interior modal class only. Counts 3, 7, 5 around Li 4
  // with c 2 give d1 4, d2 2 and 4 + 4/6 × 2 ≈ 5.33. At either end, or when d1 + d2 is not above
  // 0, the midpoint stays.
  if (modal > 0 && modal < k - 1) {
    const double d1 = m.fo - t.tab[static_cast<std::size_t>(modal - 1)].fo;
    const double d2 = m.fo - t.tab[static_cast<std::size_t>(modal + 1)].fo;
    if (d1 + d2 > 0) t.moda = m.Li + d1 / (d1 + d2) * m.c;
  }
  return t;
}

std::string FrequencyBlock(const tipo_Dist_Freq& t, RegraClasses regra, int d) {
  std::string o;
  auto line = [&](std::string_view s) {
    o += s;
    o += kCrLf;
  };
  const std::string hyph(88, '-');
  line(Rule());
  line("");
  line("      Distribuição de freqüências       ");
  line("");
  line(Rule());
  line("");
  line("Número de classes:             " + FormatInt(t.k, 30));
  switch (regra) {
    case RegraClasses::MEMP: line("Método empírico                    "); break;
    case RegraClasses::Scott: line("Método de Scott (1974) - biometrics"); break;
    case RegraClasses::K_manual: line("Determinação empírica "); break;
  }
  line("Moda =                         " + FormatFixed(t.moda, 30, d));
  line("Obs. Em distribuições multimodais apenas uma moda é calculada!");
  // All classes share one width, so it is read from the first.
  const double c = t.tab.empty() ? 0.0 : t.tab[0].c;
  line("amplitude de classe  (c)  =    " + FormatFixed(c, 30, d));
  line(hyph);
  line("        Classes (i)                          Ponto médio X(i)       FO(i)         Fr(i)");
  line(hyph);
  for (const Classe& cl : t.tab) {
    o += '[';
    o += FormatFixed(cl.Li, 18, d);
    o += "; ";
    o += FormatFixed(cl.Ls, 18, d);
    o += ')';
    o += FormatFixed(cl.Xb, 20, d);
    o += FormatFixed(cl.fo, 13, 0);
    line(FormatFixed(cl.fr, 15, d));
  }
  line(hyph);
  line("");
  return o;
}

std::string ChartLabel(double x, int w) { return x > 100 ? FormatFixed(x, 6, 0) : FormatFixed(x, w, 2); }

std::vector<ChartPoint> HistogramPoints(const tipo_Dist_Freq& t) {
  std::vector<ChartPoint> pts;
  if (t.tab.empty()) return pts;
  const double c = t.tab[0].c;
  auto add = [&](double x, double y) { pts.push_back({x, y, ChartLabel(x, 8)}); };
  add(t.tab.front().Li - c / 2, 0);
  // Y is the class percentage; the two zero points sit where the midpoints of the empty classes
  // just outside the table would be.
  for (const Classe& cl : t.tab) add(cl.Xb, cl.fp);
  add(t.tab.back().Ls + c / 2, 0);
  return pts;
}

std::vector<ChartPoint> NormalCurvePoints(const tipo_Dist_Freq& t, double media, double s,
                                          std::int32_t n) {
  std::vector<ChartPoint> pts;
  if (t.tab.empty()) return pts;
  if (!(s > 0) || n == 1) s = 1;
  const double c = t.tab[0].c;
  const double li0 = t.tab.front().Li;
  const double step = (t.tab.back().Ls - li0) / 192;
  // The density times the class width c gives the share of values expected in one class, and 100
  // turns it into a percentage comparable with fp.
  const double k = 100 * c / (std::sqrt(2 * M_PI) * s);
  pts.reserve(204);
  for (int j = 1; j <= 204; ++j) {
    // Point 1 lies 0.2 widths left of the first class; points 2..204 step by 1/192 of the span, so
    // they run 11 steps past the last upper limit.
    const double x = j == 1 ? li0 - 0.2 * c : li0 + (j - 1) * step;
    const double z = (x - media) / s;
    pts.push_back({x, k * std::exp(-z * z / 2), {}});
  }
  return pts;
}

}  // namespace tolmex::descriptive
