/*
 * Turns the means tests and regressions recorded during an analysis into tables and charts for
 * publication. RecordMeansTest and RecordRegression add to st.pub while st.publicacao is set.
 * BuildPublication then walks the sources in model order and lets a Builder emit main-effect
 * tables, regressions, two-way tables, split tables and split regressions into one
 * PublicationContent. AppendPublicationBlock renders that content into the report, adds its tables
 * and charts to the report's publication set, and clears st.pub. All numbers go through the
 * locale's decimal separator, and a transformed analysis adds its scale and back-transformed
 * means.
 */
#include "anova/publication.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "anova/levels/regression_levels.h"
#include "anova/model_language.h"
#include "anova/transform.h"
#include "shell/format.h"
#include "shell/report.h"

namespace tolmex::anova {

namespace {

// Converts an int index for use with std::vector subscripts.
std::size_t U(int i) { return static_cast<std::size_t>(i); }

// Every '.' becomes the locale's separator, so "8.12" reads "8,12" with a comma locale.
std::string WithSeparator(std::string s, const shell::NumberLocale& loc) {
  for (char& c : s)
    if (c == '.') c = loc.decimalSeparator;
  return s;
}

// When the rounded text equals a minus sign followed by the zero text (for example -0.001 at 2
// decimals), the sign is dropped.
std::string Fixed(double x, int d, const shell::NumberLocale& loc) {
  std::string s = shell::FormatFixed(x, 0, d);
  if (s == "-" + shell::FormatFixed(0.0, 0, d)) s.erase(0, 1);  // no "-0,00"
  return WithSeparator(s, loc);
}

// A number with `digits` significant digits, fixed point, trailing zeros dropped.
std::string Significant(double x, int digits, const shell::NumberLocale& loc) {
  // Zero and non-finite values have no usable log10, so they go straight to Fixed with no
  // decimals.
  if (x == 0 || !std::isfinite(x)) return Fixed(x, 0, loc);
  // `e` is the decimal exponent and `d` the decimals needed for `digits` significant digits. For
  // 123.456 with 5 digits, e = 2 and d = 2 give "123.46". For 0.0012345, e = -3 and d = 7.
  const int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  const int d = std::clamp(digits - 1 - e, 0, 15);
  std::string s = shell::FormatFixed(x, 0, d);
  // Trailing zeros are trimmed only after a decimal point, so 1200 keeps its zeros while "10.000"
  // becomes "10".
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return WithSeparator(s, loc);
}

std::string Percent(double alpha, const shell::NumberLocale& loc) {
  // 0.05 gives 5. Rounding to six decimals removes binary noise such as 5.000000000000001 before
  // formatting.
  return shell::FormatGeneral(std::round(alpha * 100 * 1e6) / 1e6, loc);
}

// "pelo teste de Tukey a 5% de probabilidade"
std::string TestPhrase(const PubTest& t, const shell::NumberLocale& loc) {
  // Waller-Duncan is named with its K value instead of a significance level. Unknown codes read
  // just "teste".
  std::string name;
  switch (t.code) {
    case kTukey: name = "teste de Tukey"; break;
    case kSNK: name = "teste de Student-Newman-Keuls"; break;
    case kBonferroni: name = "teste t de Bonferroni"; break;
    case kLSD: name = "teste t (LSD)"; break;
    case kScottKnott: name = "teste de Scott-Knott"; break;
    case kWallerDuncan:
      return "pelo teste de Waller-Duncan (K = " + shell::FormatGeneral(t.kWaller, loc) + ")";
    default: name = "teste";
  }
  return "pelo " + name + " a " + Percent(t.alpha, loc) + "% de probabilidade";
}

// "CV = 8,12%" or "CV 1 = ...; CV 2 = ..." (the table's error terms), and the observations.
std::string CvAndObservations(const AnovaState& st, const shell::NumberLocale& loc) {
  std::string out;
  int errNo = 0;
  // Each error line gives a CV of 100 * sqrt(QM) / overall mean. With QM 4 and mean 25 that is 8%.
  // It is 0 when QM <= 0 or the mean is 0. The lines are numbered only when there are two or more
  // error terms.
  for (int i = 1; i <= st.nfv && i <= kMaxFV; ++i) {
    if (st.identifica_FV[U(i)] != kErrorTerm) continue;
    ++errNo;
    const double qm = st.Tabela_ANAVA[U(i)].qm;
    const double cv = (qm <= 0 || st.med == 0) ? 0.0 : 100.0 * std::sqrt(qm) / st.med;
    if (!out.empty()) out += "; ";
    out += st.num_erros < 2 ? "CV = " : "CV " + std::to_string(errNo) + " = ";
    out += Fixed(cv, 2, loc) + "%";
  }
  out += "; número de observações: " + shell::FormatFixed(st.n_obsg, 0, 0) + ".";
  return out;
}

int Decimals(const AnovaState& st, int v) {
  // A negative casasPublicacao means automatic: the data's own decimals plus two.
  return st.casasPublicacao >= 0 ? st.casasPublicacao : DataDecimals(st, v) + 2;
}

std::string TermText(int code) {
  // Codes 1 to 8 are the powers and roots shown here. Any other code takes its name from
  // NomeTermo, with 'X' lowered to 'x' and a middle dot in front.
  static const char* kPowers[] = {"x", "x²", "x³", "x⁴", "x⁵", "x⁶", "√x", "∛x"};
  if (code >= 1 && code <= 8) return kPowers[code - 1];
  std::string name = levels::NomeTermo(code);
  for (char& c : name)
    if (c == 'X') c = 'x';
  return "·" + name;
}

// The thresholds are 0.01 and 0.05. A p-value of exactly 0.05 reads "ns".
std::string Marks(double p) { return p < 0.01 ? "**" : p < 0.05 ? "*" : "ns"; }

std::string Joined(const std::vector<std::string>& items, const std::string& sep) {
  std::string out;
  for (const auto& s : items) {
    if (!out.empty()) out += sep;
    out += s;
  }
  return out;
}

// Adds `s` to `list` when it is not there yet (keeps the first order).
void AddOnce(std::vector<std::string>& list, const std::string& s) {
  if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
}

// The pointer refers into t.means and is valid only while that test lives.
const PubMean* FindMean(const PubTest& t, const std::string& label) {
  for (const auto& m : t.means)
    if (m.label == label) return &m;
  return nullptr;
}

// Only ASCII letters change, so "a1" becomes "A1".
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The fitted curve of the regression sampled at 101 points between its smallest and
// largest level (points where a term is undefined are left out).
void SampleCurve(const PubRegression& r, std::vector<double>& cx, std::vector<double>& cy) {
  // 101 evenly spaced x values from the smallest to the largest level. y is the intercept
  // estimate[0] plus each estimate[j+1] times its term at x. Coefficients flagged in `collinear`,
  // which is indexed like `estimate`, are skipped, and so is any point whose y is not finite.
  if (r.x.empty()) return;
  const auto [lo, hi] = std::minmax_element(r.x.begin(), r.x.end());
  constexpr int kSteps = 100;
  for (int i = 0; i <= kSteps; ++i) {
    const double x = *lo + (*hi - *lo) * i / kSteps;
    double y = r.estimate.empty() ? 0.0 : r.estimate[0];
    for (std::size_t j = 0; j < r.terms.size() && j + 1 < r.estimate.size(); ++j)
      if (!(j + 1 < r.collinear.size() && r.collinear[j + 1]))
        y += r.estimate[j + 1] * levels::ValorTermo(r.terms[j], x);
    if (!std::isfinite(y)) continue;
    cx.push_back(x);
    cy.push_back(y);
  }
}

// The inverse of a transformation (codes as TransformValue): the value on the scale of the
// data whose transform is m. Every transformation offered is strictly increasing, so the
// inverse keeps the order of the means and the letters of the transformed analysis apply.
double BackTransform(double m, int code) {
  // Inverts the transforms listed in ScaleName. Code 2 undoes sqrt(y + 0.5), giving m² − 0.5. Code
  // 4 turns m = 2 into 100. Unknown codes return m unchanged.
  switch (code) {
    case 1: return m * m;
    case 2: return m * m - 0.5;
    case 3: return m * m - 1.0;
    case 4: return std::pow(10.0, m);
    case 5: return std::exp(m);
    default: return m;
  }
}

// "√(Prod + 0,5)": the scale of a transformed analysis.
std::string ScaleName(const std::string& y, int code, const shell::NumberLocale& loc) {
  switch (code) {
    case 1: return "√(" + y + ")";
    case 2: return "√(" + y + " + " + WithSeparator("0.5", loc) + ")";
    case 3: return "√(" + y + " + 1)";
    case 4: return "log₁₀(" + y + ")";
    case 5: return "ln(" + y + ")";
    default: return y;
  }
}

// "m² − 0,5": the back-transformation of a mean m, as the footnote states it.
std::string InverseText(int code, const shell::NumberLocale& loc) {
  switch (code) {
    case 1: return "m²";
    case 2: return "m² − " + WithSeparator("0.5", loc);
    case 3: return "m² − 1";
    case 4: return "10^m";
    case 5: return "e^m";
    default: return "m";
  }
}

constexpr const char* kMarksNote =
    "** e *: significativo a 1% e a 5% de probabilidade pelo teste t; ns: não significativo. ";

// Carries one response's context through the build. `d` holds the decimals of the analysed scale
// and `dBack` those of the data's scale. `out` collects tables and charts in the order they are
// made. `fv_` and `regressionFactors` describe the source being split and are set before
// BuildSplits reads them.
struct Builder {
  const AnovaState& st;
  int v, t;
  const shell::NumberLocale& loc;
  int d;
  std::string response;
  shell::PublicationContent out;
  int tcode = 0;  // transformation of the analysis (0: none)

  // The axis title of the means: the response, or its transformed scale.
  std::string Scale() const { return ScaleName(response, tcode, loc); }
  // A chart's title: the table's, naming the transformed scale the chart is drawn on.
  std::string ChartTitle(std::string title) const {
    // When the analysis is transformed, the first "de <response> " is replaced by the scale:
    // "Médias de Prod por A" becomes "Médias de √(Prod) por A".
    const std::string from = "de " + response + " ";
    const std::size_t at = title.find(from);
    if (tcode != 0 && at != std::string::npos) title.replace(at, from.size(), "de " + Scale() + " ");
    return title;
  }
  // Back-transformed means use dBack, the data's decimals, not the transformed scale's `d`.
  std::string Back(double m) const { return Fixed(BackTransform(m, tcode), dBack, loc); }
  int dBack = 0;  // decimals of the back-transformed means (the data's scale)

  // The footnote sentence of a transformed analysis; `where` says where the back-transformed
  // means are ("na última coluna", "entre parênteses"), empty when the table has none.
  std::string TransformNote(const std::string& where) const {
    // An untransformed analysis adds nothing. The geometric-mean remark appears only for the
    // logarithms (codes 4 and 5).
    if (tcode == 0) return "";
    std::string note = "Análise dos dados transformados em " + Scale() + ": ";
    if (where.empty()) return note + "médias e equações nessa escala. ";
    return note + "médias e erros padrão nessa escala; " + where + ", a média retransformada, " +
           InverseText(tcode, loc) + " (m: média transformada" +
           (tcode >= 4 ? "; é a média geométrica dos dados" : "") +
           "), com as letras da análise transformada. ";
  }

  // Produces one table with one row per level, plus a single-series means chart built from the
  // same values.
  void MainEffect(const PubTest& test) {
    shell::PublicationTable tab;
    tab.title = "Médias de " + response + " por " + test.factor;
    tab.rows.push_back({test.factor, "Média", "Erro padrão"});
    if (tcode != 0) tab.rows.back().push_back("Média retransformada");
    shell::PublicationChart ch;
    ch.kind = shell::PublicationChart::Kind::Means;
    ch.title = ChartTitle(tab.title);
    ch.xTitle = test.factor;
    ch.yTitle = Scale();
    ch.seriesNames = {response};
    ch.values.resize(1);
    ch.errors.resize(1);
    ch.letters.resize(1);
    for (const auto& m : test.means) {
      // A recorded se of zero or more is used as it stands. Otherwise the se is sqrt(qm / n), for
      // example sqrt(2.5 / 10) = 0.5, or 0 when n or qm is not positive.
      const double se = m.se >= 0 ? m.se : m.n > 0 && test.qm > 0 ? std::sqrt(test.qm / m.n) : 0.0;
      tab.rows.push_back({m.label, Fixed(m.media, d, loc) + " " + m.letters, Fixed(se, d, loc)});
      if (tcode != 0) tab.rows.back().push_back(Back(m.media) + " " + m.letters);
      ch.categories.push_back(m.label);
      ch.values[0].push_back(m.media);
      ch.errors[0].push_back(se);
      ch.letters[0].push_back(m.letters);
    }
    tab.footnote = "Médias seguidas pela mesma letra não diferem entre si " + TestPhrase(test, loc) +
                   ". " + TransformNote("na última coluna") + CvAndObservations(st, loc);
    out.tables.push_back(std::move(tab));
    out.charts.push_back(std::move(ch));
  }

  // The end of the footnote sentence on the split of `factor` that gave no letters.
  std::string MissingSplit(const std::string& factor, const std::string& letters) const {
    // Reads regressionFactors, which BuildSplits fills for the current source, so this is valid
    // only during BuildSplits.
    const bool byRegression =
        std::find(regressionFactors.begin(), regressionFactors.end(), factor) != regressionFactors.end();
    return byRegression ? " foi feito por regressão (sem letras " + letters + "; equações na tabela de regressão)."
                        : " não foi pedido (sem letras " + letters + ").";
  }

  // A two-factor interaction: rows the levels of A, columns those of B; the uppercase letter
  // compares the rows within a column (A within B), the lowercase one the columns within a
  // row (B within A).
  void TwoWay(const std::string& line, const std::string& A, const std::string& B,
              const std::vector<const PubTest*>& aWithinB, const std::vector<const PubTest*>& bWithinA) {
    // Rows and columns are the union of levels from both directions, in order of first appearance.
    // condition[0] is the level of the factor held fixed.
    std::vector<std::string> rowsA, colsB;
    for (const PubTest* p : aWithinB) {
      AddOnce(colsB, p->condition.at(0));
      for (const auto& m : p->means) AddOnce(rowsA, m.label);
    }
    for (const PubTest* p : bWithinA) {
      AddOnce(rowsA, p->condition.at(0));
      for (const auto& m : p->means) AddOnce(colsB, m.label);
    }
    auto within = [](const std::vector<const PubTest*>& tests, const std::string& cond) -> const PubTest* {
      for (const PubTest* p : tests)
        if (p->condition.at(0) == cond) return p;
      return nullptr;
    };
    shell::PublicationTable tab;
    tab.title = "Médias de " + response + " para " + line;
    tab.headerRows = 2;
    // The first header row names A and B, padded with blanks to the width of colsB plus the label
    // column. The second row lists B's levels under a blank corner.
    std::vector<std::string> h1{A, B}, h2{""};
    h1.resize(colsB.size() + 1);
    for (const auto& b : colsB) h2.push_back(b);
    tab.rows.push_back(h1);
    tab.rows.push_back(h2);
    shell::PublicationChart ch;
    ch.kind = shell::PublicationChart::Kind::GroupedMeans;
    ch.title = ChartTitle(tab.title);
    ch.xTitle = A;
    ch.yTitle = Scale();
    ch.categories = rowsA;
    for (const auto& b : colsB) {
      ch.seriesNames.push_back(B + " " + b);
      ch.values.emplace_back();
      ch.errors.emplace_back();
      ch.letters.emplace_back();
    }
    for (const auto& a : rowsA) {
      std::vector<std::string> row{a};
      const PubTest* lower = within(bWithinA, a);
      for (std::size_t c = 0; c < colsB.size(); ++c) {
        const std::string& b = colsB[c];
        const PubTest* upper = within(aWithinB, b);
        // A mean from the A-within-B test is preferred. The letters join A-within-B's, in
        // uppercase, with B-within-A's, giving for example "Ab".
        const PubMean* mu = upper ? FindMean(*upper, a) : nullptr;
        const PubMean* ml = lower ? FindMean(*lower, b) : nullptr;
        const PubMean* m = mu ? mu : ml;
        // A cell without a mean shows "-" in the table and NaN in its chart series.
        if (!m) {
          row.push_back("-");
          ch.values[c].push_back(std::nan(""));
          ch.errors[c].push_back(0);
          ch.letters[c].push_back("");
          continue;
        }
        std::string letters = (mu ? Upper(mu->letters) : "") + (ml ? ml->letters : "");
        row.push_back(Fixed(m->media, d, loc) + (letters.empty() ? "" : " " + letters) +
                      (tcode != 0 ? " (" + Back(m->media) + ")" : ""));
        // The qm used for the fallback se comes from the same test that supplied the mean.
        const PubTest* used = mu ? upper : lower;
        ch.values[c].push_back(m->media);
        ch.errors[c].push_back(m->se >= 0                      ? m->se
                               : m->n > 0 && used->qm > 0 ? std::sqrt(used->qm / m->n)
                                                          : 0.0);
        ch.letters[c].push_back(letters);
      }
      tab.rows.push_back(std::move(row));
    }
    // The footnote follows the first test of each direction. Tests with the same code and alpha
    // share one phrase; otherwise uppercase and lowercase letters are described separately.
    const PubTest* tu = aWithinB.empty() ? nullptr : aWithinB.front();
    const PubTest* tl = bWithinA.empty() ? nullptr : bWithinA.front();
    std::string note;
    if (tu && tl) {
      note = "Médias seguidas pela mesma letra maiúscula na coluna e minúscula na linha não diferem "
             "entre si ";
      note += tu->code == tl->code && tu->alpha == tl->alpha
                  ? TestPhrase(*tu, loc) + "."
                  : "(maiúsculas " + TestPhrase(*tu, loc) + "; minúsculas " + TestPhrase(*tl, loc) + ").";
    } else if (tu) {
      note = "Médias seguidas pela mesma letra maiúscula na coluna não diferem entre si " +
             TestPhrase(*tu, loc) + "; o desdobramento de " + B + " dentro de " + A +
             MissingSplit(B, "minúsculas");
    } else {
      note = "Médias seguidas pela mesma letra minúscula na linha não diferem entre si " +
             TestPhrase(*tl, loc) + "; o desdobramento de " + A + " dentro de " + B +
             MissingSplit(A, "maiúsculas");
    }
    tab.footnote = note + " " + TransformNote("entre parênteses") + CvAndObservations(st, loc);
    out.tables.push_back(std::move(tab));
    out.charts.push_back(std::move(ch));
  }

  // Any other split (three or more factors, nested sources): the tested factor's levels in
  // rows, one column per combination of the other factors.
  void SplitTable(const std::string& line, const std::vector<const PubTest*>& tests) {
    // `tests` is never empty because each slot list is filled by push_back. Each test gives one
    // column, labelled by its conditions joined with spaces.
    const PubTest& first = *tests.front();
    std::vector<std::string> rows, cols;
    for (const PubTest* p : tests) {
      cols.push_back(Joined(p->condition, " "));
      for (const auto& m : p->means) AddOnce(rows, m.label);
    }
    shell::PublicationTable tab;
    tab.title = "Médias de " + response + " para " + line + ": " + first.factor + " dentro de " +
                Joined(first.others, ", ");
    std::vector<std::string> head{first.factor};
    head.insert(head.end(), cols.begin(), cols.end());
    tab.rows.push_back(head);
    for (const auto& r : rows) {
      std::vector<std::string> row{r};
      for (const PubTest* p : tests) {
        const PubMean* m = FindMean(*p, r);
        // A level absent from a test's means shows "-".
        row.push_back(m ? Fixed(m->media, d, loc) + " " + m->letters +
                              (tcode != 0 ? " (" + Back(m->media) + ")" : "")
                        : "-");
      }
      tab.rows.push_back(std::move(row));
    }
    tab.footnote = "Médias seguidas pela mesma letra na coluna não diferem entre si " +
                   TestPhrase(first, loc) + ". " + TransformNote("entre parênteses") +
                   CvAndObservations(st, loc);
    out.tables.push_back(std::move(tab));
  }

  // One row per level up to the shorter of x and means. The estimated value is NaN when the fit
  // has none for that level.
  void Regression(const PubRegression& r) {
    shell::PublicationTable tab;
    tab.title = "Regressão de " + response + " em função de " + r.factor;
    tab.rows.push_back({r.factor, "Média observada", "Média estimada"});
    for (std::size_t i = 0; i < r.x.size() && i < r.means.size(); ++i) {
      const double est = i < r.estimated.size() ? r.estimated[i] : std::nan("");
      tab.rows.push_back({shell::FormatGeneral(r.x[i], loc), Fixed(r.means[i], d, loc), Fixed(est, d, loc)});
    }
    const std::string eq = RegressionEquation(r, loc);
    const std::string r2 = "R² = " + Fixed(r.R2, 2, loc) + "%";
    // One equation line plus R², then the significance legend, the transform note without
    // back-transformed means, and the CVs.
    tab.footnote = eq + "   " + r2 + ". " + kMarksNote + TransformNote("") + CvAndObservations(st, loc);
    shell::PublicationChart ch;
    ch.kind = shell::PublicationChart::Kind::Curve;
    ch.title = ChartTitle(tab.title);
    out.tables.push_back(std::move(tab));
    ch.xTitle = r.factor;
    ch.yTitle = Scale();
    ch.x = r.x;
    ch.y = r.means;
    ch.equation = eq + "   " + r2;
    SampleCurve(r, ch.curveX, ch.curveY);
    out.charts.push_back(std::move(ch));
  }

  // Regression on the levels of a factor within each combination of the other factors of an
  // interaction: one row per combination with its equation and R², and one chart with every
  // combination's observed means and fitted curve.
  void SplitRegression(const std::string& line, const std::vector<const PubRegression*>& regs) {
    // `regs` is never empty. The factor, the other factors and the chart axes all come from its
    // first regression.
    const PubRegression& first = *regs.front();
    const std::string others = Joined(first.others, ", ");
    shell::PublicationTable tab;
    tab.title = "Regressão de " + response + " em função de " + first.factor + " dentro de cada nível de " +
                others + " (" + line + ")";
    tab.rows.push_back({others, "Equação ajustada", "R² (%)"});
    shell::PublicationChart ch;
    ch.kind = shell::PublicationChart::Kind::Curves;
    ch.title = ChartTitle("Regressão de " + response + " em função de " + first.factor + " dentro de " + others);
    ch.xTitle = first.factor;
    ch.yTitle = Scale();
    for (const PubRegression* r : regs) {
      const std::string level = Joined(r->condition, " ");
      const std::string eq = RegressionEquation(*r, loc);
      tab.rows.push_back({level, eq, Fixed(r->R2, 2, loc)});
      shell::PublicationCurve c;
      // "Cultivar Precoce"; the level alone when it already names its factor.
      c.name = first.others.size() == 1 && level.rfind(first.others[0], 0) != 0 ? first.others[0] + " " + level
                                                                                : level;
      c.x = r->x;
      c.y = r->means;
      SampleCurve(*r, c.curveX, c.curveY);
      c.equation = eq + "   R² = " + Fixed(r->R2, 2, loc) + "%";
      ch.curves.push_back(std::move(c));
    }
    tab.footnote = std::string(kMarksNote) + TransformNote("") + CvAndObservations(st, loc);
    out.tables.push_back(std::move(tab));
    out.charts.push_back(std::move(ch));
  }

  // The tables of the splits of one source: tests of means as a two-way table (two-factor
  // interactions) or one table per slot, then the regressions within each combination.
  void BuildSplits(const std::string& line, const std::map<int, std::vector<const PubTest*>>& bySlot,
                   const std::map<int, std::vector<const PubRegression*>>& regBySlot) {
    // regressionFactors is rebuilt for each source, so MissingSplit reports only this source's
    // regressions.
    const std::vector<std::string> factors = TermFactors(line);
    regressionFactors.clear();
    for (const auto& [slot, regs] : regBySlot) AddOnce(regressionFactors, regs.front()->factor);
    // A two-way table needs exactly two distinct factors and a source of interaction kind. Nested
    // sources and error terms with two factors go to SplitTable.
    const bool twoWay = factors.size() == 2 && st.identifica_FV[U(fv_)] == kInteraction;
    if (!twoWay) {
      for (const auto& [slot, tests] : bySlot) SplitTable(line, tests);
    } else {
      // The first slot splitting each factor; every slot of the same factor after it, paired
      // with the next slot of the other factor, makes another table.
      std::vector<std::vector<const PubTest*>> aSlots, bSlots;
      // Slots are split by the factor they test, in ascending slot order, and the i-th slot of
      // each factor shares a table. For slots 1 (A), 2 (B) and 3 (A), this gives one table from
      // slots 1 and 2 and a second from slot 3 alone.
      for (const auto& [slot, tests] : bySlot)
        (tests.front()->factor == factors[0] ? aSlots : bSlots).push_back(tests);
      const std::size_t n = std::max(aSlots.size(), bSlots.size());
      for (std::size_t i = 0; i < n; ++i)
        TwoWay(line, factors[0], factors[1], i < aSlots.size() ? aSlots[i] : std::vector<const PubTest*>{},
               i < bSlots.size() ? bSlots[i] : std::vector<const PubTest*>{});
    }
    // Regressions come after the means tables of the same source.
    for (const auto& [slot, regs] : regBySlot) SplitRegression(line, regs);
  }

  int fv_ = 0;
  std::vector<std::string> regressionFactors;  // split by regression in the current source
};

}  // namespace

// Groups give 1-based positions `inicio`..`fim` in `sorted`. Ordering by decreasing fim, then
// decreasing inicio, gives 'a' to the group reaching the last position. Group k gets 'a' + k % 26,
// with k / 26 appended from the 27th group on (k = 26 gives "a1"). Each mean collects the letters
// of every group covering it, and positions outside 1..size are ignored.
std::vector<std::string> JournalLetters(const std::vector<LevelMean>& sorted,
                                        const std::vector<Group>& groups) {
  std::vector<std::size_t> order(groups.size());
  for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
  // Decreasing largest mean (the last position of the group), then decreasing smallest.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (groups[a].fim != groups[b].fim) return groups[a].fim > groups[b].fim;
    return groups[a].inicio > groups[b].inicio;
  });
  std::vector<std::string> letters(sorted.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::string letter(1, static_cast<char>('a' + k % 26));
    if (k >= 26) letter += std::to_string(k / 26);
    const Group& g = groups[order[k]];
    for (std::int32_t p = g.inicio; p <= g.fim; ++p)
      if (p >= 1 && p <= static_cast<std::int32_t>(sorted.size())) letters[U(p - 1)] += letter;
  }
  return letters;
}

// Letters are computed in the sorted order, then the means are stored in level order (`nivel`,
// stable on ties), each keeping its own letters. `qm` is kept for the fallback standard errors.
void RecordMeansTest(AnovaState& st, PubTest base, const std::vector<LevelMean>& sorted,
                     const std::vector<Group>& groups, double qm) {
  if (!st.publicacao) return;
  const std::vector<std::string> letters = JournalLetters(sorted, groups);
  std::vector<std::size_t> byLevel(sorted.size());
  for (std::size_t i = 0; i < byLevel.size(); ++i) byLevel[i] = i;
  std::stable_sort(byLevel.begin(), byLevel.end(),
                   [&](std::size_t a, std::size_t b) { return sorted[a].nivel < sorted[b].nivel; });
  base.qm = qm;
  base.means.clear();
  for (std::size_t i : byLevel)
    base.means.push_back(PubMean{sorted[i].label, sorted[i].media, sorted[i].n, letters[i]});
  st.pub.tests.push_back(std::move(base));
}

// The last model is taken as the full fit. Collinear indices outside the estimates are ignored,
// and nothing is recorded when there is no model.
void RecordRegression(AnovaState& st, PubRegression base, const levels::RegressionLevelsInput& in,
                      const levels::RegressionLevelsResult& res) {
  if (!st.publicacao || res.models.empty()) return;
  const levels::RegressionModel& full = res.models.back();
  base.terms = in.terms;
  base.estimate = full.estimate;
  base.prT = full.prT;
  base.collinear.assign(full.estimate.size(), false);
  for (int c : full.collinear)
    if (c >= 0 && c < static_cast<int>(base.collinear.size())) base.collinear[U(c)] = true;
  base.R2 = full.R2;
  base.x = in.x;
  base.means = in.means;
  base.estimated = full.estimated;
  st.pub.regressions.push_back(std::move(base));
}

// A text column, a missing column or a bad response number gives 0. For each number, the value is
// multiplied by 10 until it is an integer within a relative 1e-9, up to 6 decimals: 2.25 gives 2.
// Rows are read 1-based, and the scan stops once 6 is reached.
int DataDecimals(const AnovaState& st, int v) {
  const int col = ResponseColumn(st, v);
  const ScratchTable& tab = st.aq_tab1;
  if (col < 0 || col >= tab.ColumnCount() || tab.IsText(col)) return 0;
  int most = 0;
  for (int r = 1; r <= tab.RecordCount() && most < 6; ++r) {
    if (tab.IsEmpty(r, col)) continue;
    const double x = tab.Number(r, col);
    if (!std::isfinite(x)) continue;
    int d = 0;
    double scaled = x;
    while (d < 6 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, std::fabs(scaled))) {
      scaled *= 10;
      ++d;
    }
    most = std::max(most, d);
  }
  return most;
}

// Collinear coefficients are left out. Each magnitude gets 5 significant digits and a separate
// sign. A term with no p-value reads "ns". estimate[j] pairs with terms[j-1] because estimate[0]
// is the intercept. Estimates 10 and -0.5 with p 0.003 on term code 1 give "ŷ = 10 − 0,5**x" with
// a comma locale. With every coefficient skipped, the equation is "ŷ = 0".
std::string RegressionEquation(const PubRegression& r, const shell::NumberLocale& loc) {
  std::string eq = "ŷ = ";
  bool first = true;
  for (std::size_t j = 0; j < r.estimate.size(); ++j) {
    if (j < r.collinear.size() && r.collinear[j]) continue;
    const double b = r.estimate[j];
    std::string term = Significant(std::fabs(b), 5, loc);
    if (j > 0) term += Marks(j < r.prT.size() ? r.prT[j] : 1.0) + TermText(r.terms.at(j - 1));
    if (first) {
      eq += (b < 0 ? "−" : "") + term;
      first = false;
    } else {
      eq += (b < 0 ? " − " : " + ") + term;
    }
  }
  if (first) eq += "0";
  return eq;
}

shell::PublicationContent BuildPublication(const AnovaState& st, int v, int t,
                                           const shell::NumberLocale& locale) {
  // Initialises the first seven members in order: state, response and transform numbers, locale,
  // decimals, empty response name and empty content.
  Builder b{st, v, t, locale, Decimals(st, v), {}, {}};
  b.tcode = TransformCode(st, v, t);
  b.dBack = b.d;
  // Square roots and logarithms shrink the data: by default the transformed scale gets at
  // least four decimals, the back-transformed means those of the data's scale.
  if (b.tcode != 0 && st.casasPublicacao < 0) b.d = std::max(b.d, 4);
  b.response = v >= 1 && v <= static_cast<int>(st.responses.size()) ? st.responses[U(v - 1)] : "";
  // In the order of the model: main effects and regressions, then the splits of each source.
  for (int fv = 1; fv < st.nfv && fv <= kMaxFV; ++fv) {
    for (const auto& test : st.pub.tests)
      if (test.fv == fv && !test.split) b.MainEffect(test);
    for (const auto& reg : st.pub.regressions)
      if (reg.fv == fv && !reg.split) b.Regression(reg);
    // Splits by slot, each slot's combinations in order.
    std::map<int, std::vector<const PubTest*>> bySlot;
    for (const auto& test : st.pub.tests)
      if (test.fv == fv && test.split) bySlot[test.slot].push_back(&test);
    std::map<int, std::vector<const PubRegression*>> regBySlot;
    for (const auto& reg : st.pub.regressions)
      if (reg.fv == fv && reg.split) regBySlot[reg.slot].push_back(&reg);
    // A source without split tests or split regressions needs no split tables.
    if (bySlot.empty() && regBySlot.empty()) continue;
    const std::string& line = Linha(st, fv);
    // BuildSplits reads identifica_FV at fv_, so fv_ must be set first.
    b.fv_ = fv;
    b.BuildSplits(line, bySlot, regBySlot);
  }
  return std::move(b.out);
}

// st.pub is cleared right after the build, even when no table came out, so the next response
// starts with nothing recorded.
void AppendPublicationBlock(AnovaContext& ctx, int v, int t) {
  AnovaState& st = ctx.state;
  if (!st.publicacao) return;
  shell::PublicationContent content = BuildPublication(st, v, t, shell::CurrentNumberLocale());
  st.pub.Clear();
  if (content.tables.empty()) return;
  const std::string rule(80, '-');
  std::string text = rule + "\r\n                          TABELA PARA PUBLICAÇÃO\r\n" + rule + "\r\n";
  text += " Variável analisada: " + st.responses.at(U(v - 1)) + "\r\n";
  // The transformation line appears only for t > 1.
  if (t > 1) text += " Opção de transformação: " + TransformTitle(st, v, t) + "\r\n";
  text += "\r\n";
  for (const auto& tab : content.tables) text += shell::PublicationTableText(tab) + "\r\n";
  text += "\r\n";
  ctx.report.AppendText(text);
  auto& pub = ctx.report.publication;
  // The same tables that went into the text are also added, with their charts, to the report's
  // publication set.
  pub.tables.insert(pub.tables.end(), content.tables.begin(), content.tables.end());
  pub.charts.insert(pub.charts.end(), content.charts.begin(), content.charts.end());
}

}  // namespace tolmex::anova
