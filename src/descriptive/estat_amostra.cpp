/*
 * Computes the descriptive statistics of one sorted sample in a single pass and formats them as
 * fixed-width text blocks whose lines end in kCrLf. Analisa_Estatisticas fills an Estat_Amostra,
 * and BasicStatisticsBlock prints it. The spread lines are left out for a single value, and the
 * nature block is left out unless n > 1. Percentil returns one quantile by five methods over the
 * 1-based order statistics x(1)..x(n). PercentilesBlock evaluates it at each point of the chosen
 * step grid.
 */
#include "descriptive/estat_amostra.h"

#include <cmath>

#include "numeric/distributions.h"
#include "shell/format.h"

namespace tolmex::descriptive {

using shell::FormatFixed;
using shell::FormatInt;

std::string Rule() { return std::string(80, '-'); }
std::string Underline() { return std::string(80, '_'); }

Estat_Amostra Analisa_Estatisticas(const SortedSample& x, std::optional<double> m0) {
  Estat_Amostra e;
  const std::int32_t n = x.n();
  e.n = n;
  // With an empty sample only n is set; every other field keeps its default.
  if (n < 1) return e;
  e.min = x.x(1);
  e.max = x.x(n);
  e.range = e.max - e.min;
  // Because the sample is sorted, the minimum decides whether every value is positive. The
  // harmonic and geometric means are computed only in that case, since 1/v and log(v) need v > 0.
  e.positivos = e.min > 0;

  // The running sums are kept in extended precision: with the values sorted, every update
  // of the mean leans the same way, and in double precision a mean of 1e8 with a spread of
  // 1 would lose the variance's seventh digit.
  using Acc = long double;
  Acc sx = 0, sx2 = 0, M = 0, M2 = 0, M3 = 0, M4 = 0, sinv = 0, sln = 0;
  std::int32_t nMaior = 0, nDif = 0;
  const bool pos = e.positivos;
  for (std::int32_t k = 1; k <= n; ++k) {
    const double v = x.x(k);
    const Acc i = k;
    const Acc d = v - M;
    const Acc d2 = d * d;
    const Acc d3 = d2 * d;
    const Acc d4 = d2 * d2;
    // The updates read M, M2 and M3 as they stand before this value.
    M4 += d4 - 4 * d * M3 / i - 4 * d4 / i + 6 * M2 * d2 / (i * i) + 6 * d4 / (i * i) -
          3 * d4 / (i * i * i);
    M3 += (i * i - 3 * i + 2) * d3 / (i * i) - 3 * M2 * d / i;
    // Worked example with the values 1 and 3: at k=1, d=1 and M becomes 1 while M2 stays 0. At
    // k=2, d=2, M2 grows by 1/2*4 to 2 and M becomes 2. The variance is then 2/(2-1) = 2.
    M2 += (i - 1) / i * d2;
    M += d / i;
    sx2 += static_cast<Acc>(v) * v;
    sx += v;
    if (pos) {
      sinv += 1 / static_cast<Acc>(v);
      sln += std::log(v);
    }
    if (m0) {
      // Differences within 1e-10 of m0 count as equal, so such values are neither above it nor
      // different from it.
      if (v - *m0 > 1e-10) ++nMaior;
      if (std::fabs(v - *m0) > 1e-10) ++nDif;
    }
  }
  e.media = static_cast<double>(M);
  e.soma = static_cast<double>(sx);
  e.soma_quad = static_cast<double>(sx2);
  e.n_maior = nMaior;
  e.n_dif = nDif;
  if (pos) {
    // The harmonic mean is n over the sum of reciprocals; for 1 and 4 it is 2/1.25 = 1.6.
    e.media_h = static_cast<double>(1 / (sinv / n));
    e.media_g = static_cast<double>(std::exp(sln / n));
  }
  // A single value has no spread, so the variance, moments and coefficients keep their defaults.
  if (n == 1) return e;

  const double dn = n;
  // When all values are equal M2 is 0, and b1 and b2 keep their defaults instead of dividing by
  // zero.
  if (M2 != 0) {
    const Acc an = n;
    e.b1 = static_cast<double>((M3 / an) / std::pow(M2 / an, static_cast<Acc>(1.5)));
    e.b2 = static_cast<double>((M4 / an) / ((M2 / an) * (M2 / an)));
  }
  // The gamma estimators divide by n-2 and by (n-2)(n-3), so they need at least 3 and 4 values;
  // below that they are 0.
  e.g1 = n >= 3 ? e.b1 * std::sqrt(dn * (dn - 1)) / (dn - 2) : 0;
  e.g2 = n >= 4 ? (dn - 1) * ((dn + 1) * e.b2 - 3 * (dn - 1)) / ((dn - 2) * (dn - 3)) : 0;
  e.variancia = static_cast<double>(M2 / (dn - 1));
  e.m3 = static_cast<double>(M3 / (dn - 1));
  e.m4 = static_cast<double>(M4 / (dn - 1));
  e.dp = std::pow(e.variancia, 0.5);
  std::int32_t err = 0;
  // This is Q = sqrt((n-1)/2) * G((n-1)/2) / G(n/2), computed in logs; err is not read. For n=2, Q
  // = 0.7071 * 1.7725 / 1 = 1.2533.
  const double q = std::exp(0.5 * std::log((dn - 1) / 2) + numeric::LnGama((dn - 1) / 2, err) -
                            numeric::LnGama(dn / 2, err));
  e.dp_nv = q * e.dp;
  e.ep = e.dp / std::sqrt(dn);
  // A zero mean gives a coefficient of variation of 0 instead of a division by zero.
  e.cv = e.media == 0 ? 0 : e.dp / e.media * 100;
  return e;
}

namespace {

void Line(std::string& out, std::string_view s) {
  out += s;
  out += kCrLf;
}

// "label" + " " + value, the value right-aligned in 30 characters.
void Value(std::string& out, const char* label, double v, int d) {
  out += label;
  out += ' ';
  Line(out, FormatFixed(v, 30, d));
}

constexpr const char* kPoint = "                             .";  // 29 blanks and a point

}  // namespace

std::string BasicStatisticsBlock(const Estat_Amostra& e, int d) {
  std::string o;
  const bool many = e.n > 1;
  Line(o, Rule());
  Line(o, "");
  Line(o, "      Estatísticas  descritivas básicas ");
  Line(o, "");
  Line(o, Rule());
  Line(o, "");
  o += "n:                             ";
  Line(o, FormatInt(e.n, 30));
  Value(o, "média aritmética amostral:    ", e.media, d);
  if (e.positivos) {
    Value(o, "média harmônica amostral:     ", e.media_h, d);
    Value(o, "média geométrica amostral:    ", e.media_g, d);
  }
  if (many) {
    Value(o, "variância:                    ", e.variancia, d);
    Value(o, "desvio padrão:                ", e.dp, d);
    Value(o, "desvio padrão não viesado:    ", e.dp_nv, d);
    Value(o, "coeficiente de variação(em %):", e.cv, d);
    Value(o, "erro padrão da média:         ", e.ep, d);
  }
  Value(o, "soma total:                   ", e.soma, d);
  Value(o, "soma de quadrados não corrig.:", e.soma_quad, d);
  // variancia * (n-1) brings back M2, the corrected sum of squares; a single value prints 0.
  Value(o, "soma de quadrados corrigida:  ", many ? e.variancia * (e.n - 1) : 0.0, d);
  Value(o, "amplitude total (A ou R):     ", e.range, d);
  Value(o, "mínimo:                       ", e.min, d);
  Value(o, "máximo:                       ", e.max, d);
  // With a zero standard deviation, W prints the range itself instead of dividing by zero.
  if (many) Value(o, "amplitude estudentizada (W):  ", e.dp == 0 ? e.range : e.range / e.dp, d);
  Line(o, Rule());
  Line(o, "Obs. O Desvio padrão não viesado é obtido por: Sc = Q * S, em que Q é dado");
  Line(o, "     por: Q = [(n-1)/2]^0.5 * G[(n-1)/2]/G[n/2] * S; sendo G(a)  a  função");
  Line(o, "     gama do argumento a!");
  Line(o, Rule());
  Line(o, "");
  Line(o, "");
  if (!many) return o;

  // With no spread, or too few values for the gamma estimators, the coefficient line shows kPoint
  // in place of a number.
  const bool spread = e.variancia > 0;
  auto coef = [&](const char* label, bool printed, double v) {
    o += label;
    o += ' ';
    Line(o, printed ? FormatFixed(v, 30, d) : std::string(kPoint));
  };
  Line(o, "                Estatísticas da natureza da distribuição    ");
  Line(o, Rule());
  Line(o, "");
  coef("Coef. de Assimetria - Estimador beta:  ", spread, e.b1);
  coef("Coef. de Assimetria - Estimador gama:  ", e.n > 2 && spread, e.g1);
  coef("Coef. de curtose    - Estimador beta:  ", spread, e.b2);
  coef("Coef. de curtose    - Estimador gama:  ", e.n > 3 && spread, e.g2);
  coef("Momento de ordem 3 centrado na média:  ", true, e.m3);
  coef("Momento de ordem 4 centrado na média:  ", true, e.m4);
  Line(o, Rule());
  Line(o, "");
  Line(o, "Nota: Os estimadores beta de assimetria e curtose têm como referências");
  Line(o, "      os valores 0 (para o coef. de assimetria) e 3 para o de curtose!");
  Line(o, "      Já os estimadores gama têm como referência o valor 0 (zero)!    ");
  Line(o, "      Os momentos foram dividos por (n-1) e não por n!");
  Line(o, Rule());
  Line(o, "");
  return o;
}

namespace {

// j = floor(t) and g = t - j; a g within 1e-8 of 1 (t just below a whole number only by the
// rounding of p) is taken as the next whole position.
void Split(double t, std::int64_t& j, double& g) {
  const double f = std::floor(t);
  j = static_cast<std::int64_t>(f);
  g = t - f;
  // For example, t = 2.999999999 becomes j = 3 and g = 0, not j = 2 with g close to 1.
  if (g >= 1 - 1e-8) {
    ++j;
    g = 0;
  }
}

}  // namespace

double Percentil(const SortedSample& s, double p, int metodo) {
  const std::int64_t n = s.n();
  if (n < 1) return 0;
  // X clamps the index into 1..n, so j+1 past the end reads x(n) and 0 reads x(1).
  auto X = [&](std::int64_t k) { return s.x(k < 1 ? 1 : (k > n ? n : k)); };
  std::int64_t j = 0;
  double g = 0;
  const double np = static_cast<double>(n) * p;
  switch (metodo) {
    case 1:
      Split(np, j, g);
      if (j == 0) return X(1);
      // With n=10 and p=0.25, np = 2.5 gives j=2 and g=0.5, so the result is 0.5*x(2) + 0.5*x(3).
      return g == 0 ? X(j) : (1 - g) * X(j) + g * X(j + 1);
    case 2: {
      Split(np, j, g);
      // A fraction other than one half rounds to the nearest position. An exact half goes to the
      // even index: np=2.5 gives x(2), and np=3.5 gives x(4).
      if (std::fabs(g - 0.5) > 1e-8) {
        const auto k = static_cast<std::int64_t>(std::floor(np + 0.5));
        return k == 0 ? X(1) : X(k);
      }
      if (j == 0) return X(1);
      return (j % 2 == 1) ? X(j + 1) : X(j);
    }
    case 3:
      Split(np, j, g);
      // A whole np gives x(j); otherwise the result is the next order statistic.
      if (g <= 1e-8) return j == 0 ? X(1) : X(j);
      return X(j + 1);
    case 4:
      // This method uses (n+1)p; n=10 and p=0.25 give 2.75, so the result is 0.25*x(2) +
      // 0.75*x(3). Positions at or past n give the maximum.
      Split(static_cast<double>(n + 1) * p, j, g);
      if (j == 0) return X(1);
      if (j >= n) return X(n);
      return g == 0 ? X(j) : (1 - g) * X(j) + g * X(j + 1);
    case 5:
      Split(np, j, g);
      // A whole np averages x(j) and x(j+1); at j = n the clamp makes this x(n).
      if (g <= 1e-8) return j == 0 ? X(1) : (X(j) + X(j + 1)) / 2;
      return X(j + 1);
    default:
      // An unknown method gives 0.
      return 0;
  }
}

std::string PercentilesBlock(const SortedSample& x, int metodo, PassoPercentil passo, int d) {
  std::string o;
  Line(o, Rule());
  Line(o, "");
  Line(o, "      Cálculo dos percentis ");
  Line(o, "");
  Line(o, Rule());
  Line(o, "");
  Line(o, "Método " + std::to_string(metodo));
  Line(o, Rule());
  Line(o, "");
  Line(o, "      Percentis (%) " "         Estimativa");
  Line(o, Rule());
  Line(o, "");
  // The enum's value serves as the count of steps m, and p runs over i/m for i = 1..m.
  const int m = static_cast<int>(passo);
  for (int i = 1; i <= m; ++i) {
    double p = (1.0 / m) * i;
    // The last step uses 0.9999999 in place of 1. For method 1 with n=10, np = 9.999999 stays
    // below the 1e-8 snap in Split, so j=9 and the result interpolates almost entirely to x(10).
    if (std::fabs(p - 1) < 1e-8) p = 0.9999999;
    o += FormatFixed(p * 100, 20, 4);
    o += ' ';
    Line(o, FormatFixed(Percentil(x, p, metodo), 20, d));
  }
  Line(o, Rule());
  Line(o, "");
  return o;
}

}  // namespace tolmex::descriptive
