/*
 * Summarises values typed one by one, in entry order. A first pass gives min, max, the mean and
 * the sum of squared deviations by updating formulas, and a second pass gives the third and fourth
 * central moments. Scott's rule then sizes an equal-width class table in the caller's
 * Tabela_Classes, which also yields the grouped median and mode. KeyboardReport only formats what
 * is produced here.
 */
#include "descriptive/keyboard_report.h"

#include <cmath>

#include "descriptive/estat_amostra.h"
#include "shell/convert.h"
#include "shell/format.h"

namespace tolmex::descriptive {

using shell::FormatFixed;
using shell::FormatInt;

KeyboardStats AnalisaTeclado(const std::vector<double>& x, Tabela_Classes& t) {
  KeyboardStats s;
  const auto n = static_cast<std::int32_t>(x.size());
  s.n = n;
  if (n < 1) return s;
  double M = 0, SS = 0;
  s.min = s.max = x[0];
  for (std::int32_t k = 1; k <= n; ++k) {
    const double v = x[static_cast<std::size_t>(k - 1)];
    if (v < s.min) s.min = v;
    if (v > s.max) s.max = v;
    const double i = k;
    const double d = v - M;
    // SS grows by (k-1)/k × d², with d taken from the mean before the update. Values 2 then 4 give
    // SS 0, M 2, then SS 2, M 3, matching (2-3)² + (4-3)².
    SS += (i - 1) / i * d * d;
    M += d / i;
  }
  const double dn = n;
  // Skewness and kurtosis use the divisor n, while the reported variance uses n - 1. Kurtosis is
  // m4 / var², not the excess; with zero variance both stay 0.
  const double var_n = SS / dn;
  double c3 = 0, c4 = 0;
  for (double v : x) {
    const double d = v - M;
    c3 += d * d * d;
    c4 += d * d * d * d;
  }
  c3 /= dn;
  c4 /= dn;
  s.media = M;
  s.variancia = SS / (dn - 1);
  s.dp = std::sqrt(s.variancia);
  s.cv = M == 0 ? 0 : s.dp / M * 100;
  s.ep = s.dp / std::sqrt(dn);
  if (var_n != 0) {
    s.assimetria = c3 / (var_n * std::sqrt(var_n));
    s.curtose = c4 / (var_n * var_n);
  }
  s.range = s.max - s.min;

  // Scott's rule, at most 100 classes.
  double kd = 2;
  // exp(log(n)/3) is the cube root of n. A zero deviation leaves kd = 2, and anything not finite
  // or reaching the cap gives 100 classes.
  if (s.dp > 0) kd = std::nearbyint(s.range * std::exp(std::log(dn) * 0.3333333333333333) / (3.49 * s.dp)) + 1;
  if (!std::isfinite(kd) || kd >= kMaxClassesTeclado) kd = kMaxClassesTeclado;
  std::int32_t k = shell::RoundToInt(kd);
  double h = s.range / (k - 1);
  // Equal values make h 0. The table then becomes one class 0.01 wide centred on the value, such
  // as [4.995, 5.005) for 5.
  if (h == 0) {
    k = 1;
    h = 0.01;
  }
  t.k = k;
  t.h = h;
  t.tab.assign(static_cast<std::size_t>(k), {});
  for (std::int32_t c = 0; c < k; ++c) {
    ClasseTeclado& cl = t.tab[static_cast<std::size_t>(c)];
    cl.LI = c == 0 ? s.min - h / 2 : t.tab[static_cast<std::size_t>(c - 1)].LS;
    cl.LS = cl.LI + h;
    // Adding the halves keeps the midpoint finite where LI + LS would overflow.
    cl.PM = cl.LI / 2 + cl.LS / 2;
  }
  // Each value in every class whose [LI, LS) holds it; with the classes ascending that is
  // at most one, found by bisection.
  for (double v : x) {
    // lo ends at the first class whose LS exceeds v; values outside every class are not counted.
    std::size_t lo = 0, hi = t.tab.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (t.tab[mid].LS <= v) lo = mid + 1; else hi = mid;
    }
    for (std::size_t c = lo; c < t.tab.size() && t.tab[c].LI <= v; ++c)
      if (v < t.tab[c].LS) t.tab[c].FOi += 1;
  }
  for (ClasseTeclado& cl : t.tab)
    if (cl.FOi > 0) cl.Fri = cl.FOi / dn;

  // Grouped median.
  double C = 0;
  s.mediana = 0;
  for (const ClasseTeclado& cl : t.tab) {
    // The median class is the first where the cumulative count C satisfies C ≤ n/2 < C + FOi, so
    // empty classes are skipped. For example, counts 3, 4, 3 with h 2, a second LI of 1 and n 10
    // give 1 + (5 - 3)/4 × 2 = 2. With no such class the median stays 0.
    if (C <= dn / 2 && dn / 2 < C + cl.FOi) {
      s.mediana = cl.LI + (dn / 2 - C) / cl.FOi * h;
      break;
    }
    C += cl.FOi;
  }
  // Grouped mode.
  std::size_t m = 0;
  for (std::size_t c = 1; c < t.tab.size(); ++c)
    if (t.tab[c].FOi > t.tab[m].FOi) m = c;
  const double fo = t.tab[m].FOi;
  // A neighbour beyond either end counts as zero, so d1 or d2 equals fo there. With one class both
  // do, and the mode is the class midpoint.
  double d1 = m == 0 ? fo : fo - t.tab[m - 1].FOi;
  double d2 = m + 1 == t.tab.size() ? fo : fo - t.tab[m + 1].FOi;
  if (k == 1) d1 = d2 = fo;
  s.moda = t.tab[m].LI + d1 / (d1 + d2) * h;
  return s;
}

std::string KeyboardReport(const std::vector<double>& x, const KeyboardStats& s,
                           const Tabela_Classes& t) {
  std::string o;
  auto line = [&](std::string_view v) {
    o += v;
    o += kCrLf;
  };
  line(std::string(79, '_'));
  line("                Amostra original ");
  line(Underline());
  // Four values per line, each 18 wide with 8 decimals.
  for (std::size_t i = 0; i < x.size(); i += 4) {
    std::string l;
    for (std::size_t j = i; j < x.size() && j < i + 4; ++j) l += " " + FormatFixed(x[j], 18, 8);
    line(l);
  }
  line(Underline());
  line("              distribuição de frequências - Critério de Scott(1974)");
  line(Underline());
  line("             LI                  LS    Ponto Médio            FOi           Fri");
  line(Underline());
  for (const ClasseTeclado& c : t.tab)
    line(FormatFixed(c.LI, 15, 5) + " |---" + FormatFixed(c.LS, 15, 5) + FormatFixed(c.PM, 15, 5) +
         FormatFixed(c.FOi, 15, 5) + FormatFixed(c.Fri, 15, 5));
  line(Underline());
  line("");
  line("");
  line(Underline());
  line("      Estatísticas descritivas ");
  line(Underline());
  line("n:                    " + FormatInt(s.n, 18));
  auto val = [&](const char* label, double v) { line(label + FormatFixed(v, 18, 6)); };
  val("Média:                ", s.media);
  val("Variância:            ", s.variancia);
  val("Desvio padrão:        ", s.dp);
  val("Coeficiente variaçao: ", s.cv);
  val("Erro padrão da média: ", s.ep);
  val("Coef. de assimetria:  ", s.assimetria);
  val("Coef. de Curtose:     ", s.curtose);
  val("Mínimo:               ", s.min);
  val("Máximo:               ", s.max);
  val("Amplitude total:      ", s.range);
  val("Mediana:              ", s.mediana);
  val("Moda:                 ", s.moda);
  line(Underline());
  return o;
}

}  // namespace tolmex::descriptive
