/*
 * Runs tests of means, contrasts and regressions on the least-squares adjusted means of one model
 * line. It also splits an interaction or nested line into one Wald F row per combination of the
 * other factors. TestesMediasAjustadas and DesdobramentoAjustado both build an AdjustedSet with
 * AdjustedMeansOfLine and then dispatch on the slot's option code to TesteAjustado,
 * ContrastesAjustados or RegressaoAjustada. Tukey, Bonferroni and LSD decide each pair with that
 * pair's own standard error and form groups with PiephoGroups. The other tests go through
 * RunMeansTest with EffectiveR. The tests read and write AnovaState's alpha, the slot's Op_Alpha
 * and the publication test list; during a split, the tests are buffered and printed after the
 * coding table.
 */
#include "anova/means/adjusted_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <map>
#include <stdexcept>

#include "anova/least_squares.h"
#include "anova/levels/contrasts.h"
#include "anova/levels/desdobramento.h"
#include "anova/levels/regression_levels.h"
#include "anova/means/means_tests.h"
#include "anova/means/print_blocks.h"
#include "anova/means/testes_medias.h"
#include "anova/model_language.h"
#include "anova/publication.h"
#include "numeric/means_distributions.h"
#include "numeric/studentized_range.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

namespace {

// Casts an int index to size_t so it can index the vectors here.
std::size_t U(int i) { return static_cast<std::size_t>(i); }
constexpr const char* kCrLf = "\r\n";

// True when every position flagged in a is also flagged in b; b must be at least as long as a.
bool IsSubset(const std::vector<char>& a, const std::vector<char>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] && !b[i]) return false;
  return true;
}

// Journal letters ("a" for the group holding the largest mean) of means in ascending order.
std::vector<std::string> Letters(std::size_t k, const std::vector<std::vector<int>>& groups) {
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), 0);
  // Orders groups by their largest position, then by their first position, both descending, so the
  // group reaching the largest mean gets 'a'.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (groups[a].back() != groups[b].back()) return groups[a].back() > groups[b].back();
    return groups[a].front() > groups[b].front();
  });
  std::vector<std::string> letters(k);
  for (std::size_t q = 0; q < order.size(); ++q) {
    // After 26 groups the letter repeats with a numeric suffix: q = 26 gives "a1", q = 27 gives
    // "b1". A mean in several groups gets all their letters concatenated.
    std::string letter(1, static_cast<char>('a' + q % 26));
    if (q >= 26) letter += std::to_string(q / 26);
    for (int p : groups[order[q]]) letters[U(p)] += letter;
  }
  return letters;
}

// Any code other than Tukey or Bonferroni gets the LSD title.
const char* Title(std::int32_t code) {
  switch (code) {
    case kTukey: return "   Teste Tukey (Tukey-Kramer) para a FV ";
    case kBonferroni: return "   Teste t (Bonferroni) para a FV ";
    default: return "   Teste t (LSD) para a FV ";
  }
}

}  // namespace

std::vector<std::vector<int>> PiephoGroups(int k, const std::function<bool(int, int)>& differ) {
  std::vector<std::vector<char>> groups;
  // With no means there are no groups; otherwise the process starts from one group holding all k
  // means.
  if (k <= 0) return {};
  groups.emplace_back(U(k), 1);
  // Insert: a group holding both means of a separated pair becomes two, one without each;
  // absorb: a group inside another goes.
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j) {
      // Example, k = 3 with only (0, 2) separated: {0,1,2} splits into {1,2} and {0,1}. Neither
      // absorbs the other, and the sweep keeps both.
      if (!differ(i, j)) continue;
      std::vector<std::vector<char>> next;
      bool changed = false;
      for (auto& g : groups) {
        if (g[U(i)] && g[U(j)]) {
          auto a = g, b = g;
          a[U(i)] = 0;
          b[U(j)] = 0;
          next.push_back(std::move(a));
          next.push_back(std::move(b));
          changed = true;
        } else {
          next.push_back(std::move(g));
        }
      }
      // Every group was moved into next, so groups must be replaced even when no group was split.
      if (!changed) {
        groups = std::move(next);
        continue;
      }
      std::vector<char> absorbed(next.size(), 0);
      for (std::size_t a = 0; a < next.size(); ++a)
        for (std::size_t b = 0; b < next.size() && !absorbed[a]; ++b)
          if (a != b && IsSubset(next[a], next[b]) && (next[a] != next[b] || b < a)) absorbed[a] = 1;
      std::vector<std::vector<char>> kept;
      for (std::size_t a = 0; a < next.size(); ++a)
        if (!absorbed[a]) kept.push_back(std::move(next[a]));
      groups = std::move(kept);
    }
  // Sweep: a mean leaves a group when it keeps another group and every pair it forms in this
  // group is also together in some other group.
  auto together = [&](int a, int b, std::size_t except) {
    for (std::size_t h = 0; h < groups.size(); ++h)
      if (h != except && groups[h][U(a)] && groups[h][U(b)]) return true;
    return false;
  };
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (int m = 0; m < k; ++m) {
      if (!groups[g][U(m)]) continue;
      bool elsewhere = false;
      for (std::size_t h = 0; h < groups.size() && !elsewhere; ++h)
        if (h != g && groups[h][U(m)]) elsewhere = true;
      if (!elsewhere) continue;
      bool redundant = true;
      for (int o = 0; o < k && redundant; ++o)
        if (o != m && groups[g][U(o)] && !together(m, o, g)) redundant = false;
      // Removal is in place, so later checks in this sweep see the reduced groups.
      if (redundant) groups[g][U(m)] = 0;
    }
  std::vector<std::vector<int>> out;
  for (const auto& g : groups) {
    std::vector<int> members;
    for (int m = 0; m < k; ++m)
      if (g[U(m)]) members.push_back(m);
    // Emptied groups and duplicate member lists are dropped. The final sort is lexicographic, so
    // the groups come out ordered by their first position and then by the next ones.
    if (!members.empty() && std::find(out.begin(), out.end(), members) == out.end()) out.push_back(members);
  }
  std::sort(out.begin(), out.end());
  return out;
}

AdjustedSet AdjustedMeansOfLine(const AnovaState& st, int fv) {
  const LeastSquaresAnalysis& ls = *st.ls;
  // fv is 1-based here; the fit indexes its lines from 0.
  const linear::AdjustedMeans am = ls.fit->AdjustedMeansOf(fv - 1);
  AdjustedSet out;
  out.factors = am.factors;
  for (std::size_t i = 0; i < am.combos.size(); ++i) {
    AdjustedLevel l;
    for (std::size_t k = 0; k < am.factors.size(); ++k) {
      const int f = am.factors[k];
      // A combination's label joins the level labels of its factors with single spaces, in the
      // order of am.factors.
      if (!l.label.empty()) l.label += " ";
      l.label += LevelLabel(st.aq_tab1, ls.factorColumns[U(f)], am.combos[i][k]);
    }
    l.mean = am.est.value[i];
    l.n = am.n[i];
    l.estimable = am.est.estimable[i] != 0;
    l.levels = am.combos[i];
    out.levels.push_back(std::move(l));
  }
  out.cov = am.est.cov;
  return out;
}

double EffectiveR(const AdjustedSet& set, const std::vector<std::size_t>& members) {
  double sum = 0;
  double pairs = 0;
  for (std::size_t a = 0; a < members.size(); ++a)
    for (std::size_t b = a + 1; b < members.size(); ++b) {
      const std::size_t i = members[a], j = members[b];
      sum += set.Var(i, i) + set.Var(j, j) - 2 * set.Var(i, j);
      pairs += 1;
    }
  // Example: two means with Var 0.25 each and covariance 0 give sum 0.5 over 1 pair, so r = 2 /
  // 0.5 = 4, the n of a one-way mean. Fewer than two members, or a nonpositive sum, gives 0.
  return pairs > 0 && sum > 0 ? 2.0 / (sum / pairs) : 0.0;
}

namespace {

// One test of means (codes 1 to 5 and 8) on the adjusted means `subset` (indices into
// set.levels) of a line, printed to `out`: the main effects and each combination of a split.
void TesteAjustado(AnovaState& st, const AdjustedSet& set, const std::vector<std::size_t>& subset,
                   const std::vector<std::string>& labels, int fv, int slot, const std::string& name,
                   const ErrorLine& e, double fc, TitleStyle titles, shell::Report& out, PubTest pub) {
  const auto f = U(fv);
  const auto s = U(slot);
  const std::int32_t code = st.Op_FV[f][s];
  const std::string rule = RegraMedias();
  // Estimable means in ascending order of the adjusted mean.
  std::vector<std::size_t> members;
  for (std::size_t i : subset)
    if (set.levels[i].estimable) members.push_back(i);
  // The stable sort keeps tied means in the order of subset.
  std::stable_sort(members.begin(), members.end(),
                   [&](std::size_t a, std::size_t b) { return set.levels[a].mean < set.levels[b].mean; });
  const int k = static_cast<int>(members.size());
  std::string notEstimable;
  for (std::size_t i : subset)
    if (!set.levels[i].estimable)
      notEstimable += shell::PadRight(shell::Utf8Left(labels[i], 30), 30) + "  não estimável" + kCrLf;
  // The note is empty when every mean in subset is estimable; it is printed at the end of either
  // branch.
  const std::string estimableNote =
      notEstimable.empty() ? std::string()
                           : notEstimable + "Médias não estimáveis (sobre células vazias) ficam fora do teste." + kCrLf;

  pub.code = code;
  pub.kWaller = st.k_waller;
  pub.qm = e.qm;

  if (code == kTukey || code == kBonferroni || code == kLSD) {
    double alpha = NivelAgrupa(st.Op_Alpha[f][s]);
    if (code == kTukey) {
      // Tukey clamps its level and writes it back to the slot; every branch stores the level used
      // in st.alpha.
      alpha = NivelTukey(st.Op_Alpha[f][s]);
      st.Op_Alpha[f][s] = alpha;
    }
    st.alpha = alpha;
    // Critical value per unit of the standard error of a difference.
    double crit = 0;
    // Without error degrees of freedom or a second mean, crit stays 0, so any two unequal means
    // count as separated.
    if (e.gl > 0 && k >= 2) {
      if (code == kTukey) {
        std::int32_t err = 0;
        // The studentized range quantile divided by sqrt(2) multiplies the standard error of a
        // difference, which gives the Tukey-Kramer rule.
        crit = numeric::QuantilAmplitude(1 - alpha, e.gl, k, err) / std::sqrt(2.0);
      } else if (code == kBonferroni) {
        // c is the number of pairs: k = 4 gives c = 6, so the two-sided quantile is at 1 - alpha /
        // 12.
        const double c = static_cast<double>(k) * (k - 1) / 2;
        crit = numeric::means::apinvte(e.gl, 1 - alpha / (2 * c));
      } else {
        crit = numeric::means::apinvte(e.gl, 1 - alpha / 2);
      }
    }
    auto seDiff = [&](int a, int b) {
      const std::size_t i = members[U(a)], j = members[U(b)];
      // Var is covariance per unit of QME, so the variance of the difference is scaled back by
      // e.qm.
      const double v = (set.Var(i, i) + set.Var(j, j) - 2 * set.Var(i, j)) * e.qm;
      return v > 0 ? std::sqrt(v) : 0.0;
    };
    // Positions passed to differ are ranks in ascending mean order, which matches what
    // PiephoGroups expects.
    const auto groups = PiephoGroups(k, [&](int a, int b) {
      const double d = std::fabs(set.levels[members[U(b)]].mean - set.levels[members[U(a)]].mean);
      return d > crit * seDiff(a, b);
    });
    std::string text = rule + kCrLf + Title(code) + name + " (médias ajustadas)" + kCrLf + rule + "\r\n\r\n\r\n";
    text += "DMS: varia com o par, " + std::string(code == kTukey ? "q / raiz(2)" : "t") +
            " crítico vezes o erro padrão da diferença" + kCrLf;
    text += (code == kTukey ? "q / raiz(2) crítico: " : "t crítico: ") + shell::FormatGeneral(crit) +
            "  NMS: " + shell::FormatGeneral(alpha) + kCrLf + rule + "\r\n\r\n\r\n";
    text += "Tratamentos                    Médias ajustadas  Erro padrão      n  Resultados do teste" +
            std::string(kCrLf) + rule + kCrLf;
    for (int p = 0; p < k; ++p) {
      const AdjustedLevel& l = set.levels[members[U(p)]];
      const double v = set.Var(members[U(p)], members[U(p)]) * e.qm;
      std::string line = RotuloNivel(labels[members[U(p)]]) + " " + shell::FormatFixed(l.mean, 16, 6) + " " +
                         shell::FormatFixed(v > 0 ? std::sqrt(v) : 0.0, 12, 6) + " " + shell::FormatFixed(l.n, 6, 0) +
                         "  ";
      // Groups are numbered a1, a2, ... by their index in PiephoGroups' ordered output. A group
      // that does not hold this mean prints three spaces to keep the columns aligned.
      for (std::size_t g = 0; g < groups.size(); ++g)
        line += std::binary_search(groups[g].begin(), groups[g].end(), p) ? "a" + std::to_string(g + 1) + " "
                                                                         : std::string("   ");
      text += line + kCrLf;
    }
    text += estimableNote + rule + kCrLf;
    text += "Cada par é comparado com o erro padrão da sua diferença; médias com um rótulo em comum não "
            "diferem." + std::string(kCrLf) + rule + "\r\n\r\n\r\n";
    out.AppendText(text);
    if (st.publicacao) {
      // letters is indexed by sorted position. byLevel then reorders those positions by index in
      // set.levels, so the publication lists means in level order.
      const auto letters = Letters(U(k), groups);
      std::vector<std::size_t> byLevel(U(k));
      std::iota(byLevel.begin(), byLevel.end(), 0);
      std::sort(byLevel.begin(), byLevel.end(), [&](std::size_t a, std::size_t b) { return members[a] < members[b]; });
      pub.alpha = alpha;
      for (std::size_t p : byLevel) {
        const AdjustedLevel& l = set.levels[members[p]];
        const double v = set.Var(members[p], members[p]) * e.qm;
        pub.means.push_back(PubMean{labels[members[p]], l.mean, l.n, letters[p], v > 0 ? std::sqrt(v) : 0.0});
      }
      st.pub.tests.push_back(std::move(pub));
    }
    return;
  }

  // SNK, Waller-Duncan, Scott-Knott: the adjusted means with the effective r.
  std::vector<LevelMean> means;
  for (std::size_t idx : members) {
    LevelMean m;
    m.n = set.levels[idx].n;
    m.media = set.levels[idx].mean;
    m.label = labels[idx];
    means.push_back(std::move(m));
  }
  // Level order numbers (the publication block lists the means in level order).
  std::vector<std::size_t> sortedIdx = members;
  std::sort(sortedIdx.begin(), sortedIdx.end());
  // nivel is the 1-based rank of a mean's index among the estimable indices. Example: members [5,
  // 2, 7] by mean gives sortedIdx [2, 5, 7], so nivel values are 2, 1 and 3.
  for (std::size_t p = 0; p < members.size(); ++p)
    means[p].nivel = static_cast<std::int32_t>(std::lower_bound(sortedIdx.begin(), sortedIdx.end(), members[p]) -
                                               sortedIdx.begin()) + 1;
  const double r = EffectiveR(set, members);
  MeansTestInput in;
  in.code = code;
  in.name = name;
  in.error = e;
  in.fc = fc;
  in.k_waller = st.k_waller;
  in.titles = titles;
  in.adjusted = true;
  // RunMeansTest sorts means in place and may write the clamped level back through the
  // SignificanceRefs.
  const MeansTestOutcome res =
      RunMeansTest(in, means, r, SignificanceRefs{st.Op_Alpha[f][s], st.alpha, st.t_waller}, out);
  if (!estimableNote.empty()) out.AppendText(estimableNote + "\r\n");
  pub.alpha = st.alpha;
  const std::size_t before = st.pub.tests.size();
  RecordMeansTest(st, std::move(pub), means, res.groups, e.qm);
  // Standard errors are filled in only when RecordMeansTest appended a test. Its means are taken
  // to be in level order, matching sortedIdx.
  if (st.pub.tests.size() > before)
    for (std::size_t p = 0; p < sortedIdx.size(); ++p) {
      const double v = set.Var(sortedIdx[p], sortedIdx[p]) * e.qm;
      st.pub.tests.back().means[p].se = v > 0 ? std::sqrt(v) : 0.0;
    }
}

// The inverse of a symmetric positive definite matrix (row-major, m x m) by Gauss-Jordan
// elimination with partial pivoting; empty when it is singular.
std::vector<double> Inverse(std::vector<double> A, std::size_t m) {
  // inv starts as the identity, and every row operation on A is repeated on it.
  std::vector<double> inv(m * m, 0.0);
  for (std::size_t i = 0; i < m; ++i) inv[i * m + i] = 1.0;
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < m; ++r)
      if (std::fabs(A[r * m + c]) > std::fabs(A[piv * m + c])) piv = r;
    // A zero or NaN pivot after the search means the matrix is singular, so the result is empty.
    if (!(std::fabs(A[piv * m + c]) > 0)) return {};
    for (std::size_t k = 0; k < m; ++k) {
      std::swap(A[c * m + k], A[piv * m + k]);
      std::swap(inv[c * m + k], inv[piv * m + k]);
    }
    const double d = A[c * m + c];
    for (std::size_t k = 0; k < m; ++k) {
      A[c * m + k] /= d;
      inv[c * m + k] /= d;
    }
    // Eliminates column c from every other row, above and below, so A ends as the identity and inv
    // as A's inverse.
    for (std::size_t r = 0; r < m; ++r) {
      if (r == c) continue;
      const double q = A[r * m + c];
      if (q == 0) continue;
      for (std::size_t k = 0; k < m; ++k) {
        A[r * m + k] -= q * A[c * m + k];
        inv[r * m + k] -= q * inv[c * m + k];
      }
    }
  }
  return inv;
}

// Regression on the levels of a quantitative line by generalised least squares: the adjusted
// means weighted by the inverse of their covariance (divided by QME), so that the sequential
// sums of squares and the lack of fit add up to the line's type III sum of squares.
void RegressaoAjustada(AnovaContext& ctx, const AdjustedSet& set, const std::vector<std::size_t>& subset,
                       int fv, int slot, const std::string& name, int factorColumn, std::size_t factorPos,
                       const Var_Q_Anava& E, levels::Copy copy, shell::Report& out) {
  AnovaState& st = ctx.state;
  // Regression needs numeric levels, so a text factor column only draws a warning.
  if (st.aq_tab1.IsText(factorColumn)) {
    ctx.prompter.Warning(kMensagemRegressaoQualitativa);
    return;
  }
  std::vector<std::size_t> est;
  for (std::size_t i : subset)
    if (set.levels[i].estimable) est.push_back(i);
  const std::size_t k = est.size();
  std::vector<double> cov;
  // The covariance submatrix of the estimable means, row-major k × k, in the order of est.
  for (std::size_t i : est)
    for (std::size_t j : est) cov.push_back(set.Var(i, j));
  levels::RegressionLevelsInput in;
  in.fvColumnName = name;
  for (std::size_t i : est) {
    // The level code of the regression factor at position factorPos in the combination, mapped to
    // the numeric value of the first row carrying that code.
    const std::int32_t code = set.levels[i].levels[factorPos];
    const auto& codes = st.aq_tab1.CodesByRow(factorColumn);
    const auto row = std::find(codes.begin(), codes.end(), code) - codes.begin();
    in.x.push_back(st.aq_tab1.NumberByRow(static_cast<int>(row), factorColumn));
    in.means.push_back(set.levels[i].mean);
  }
  in.r = EffectiveR(set, est);
  // The weights are the inverse of the per-QME covariance, so the regression is generalised least
  // squares. A singular covariance aborts with an exception.
  in.weight = Inverse(cov, k);
  if (in.weight.empty()) throw std::runtime_error("covariância singular das médias ajustadas");
  in.erro = levels::ErrorLine{E.gl, E.sq, E.qm};
  const auto& reg = st.Op_Reg[U(fv)][U(slot)];
  // reg[0] holds the number of terms, capped at kMaxRegTerms, and reg[1 .. p] hold the terms.
  const int p = reg[0] > kMaxRegTerms ? kMaxRegTerms : reg[0];
  for (int j = 1; j <= p; ++j) in.terms.push_back(reg[U(j)]);
  in.copy = copy;
  const levels::RegressionLevelsResult res = levels::RegressaoNiveis(in);
  out.AppendText(res.text);
}

// Contrasts among the adjusted means `subset` of a line: their variance from the means'
// covariance; non-estimable means are left out of the dialog's levels, with a note.
void ContrastesAjustados(AnovaContext& ctx, const AdjustedSet& set, const std::vector<std::size_t>& subset,
                         const std::vector<std::string>& labels, int fv, int slot, const std::string& name,
                         const Var_Q_Anava& E, levels::Copy copy, const std::string& context, shell::Report& out) {
  AnovaState& st = ctx.state;
  std::vector<std::size_t> est;
  std::string left;
  for (std::size_t i : subset) {
    if (set.levels[i].estimable)
      est.push_back(i);
    else
      left += (left.empty() ? "" : ", ") + labels[i];
  }
  // The note on left-out means is printed even when no contrast is run afterwards.
  if (!left.empty())
    out.AppendText("Médias não estimáveis, fora dos contrastes: " + left + kCrLf);
  // Without a contrast handler, or with no estimable mean, nothing further is printed.
  if (!ctx.contrasts || est.empty()) return;
  levels::ContrastContext cc;
  cc.fvColumnName = name;
  for (std::size_t i : est) {
    cc.labels.push_back(labels[i]);
    cc.means.push_back(set.levels[i].mean);
    for (std::size_t j : est) cc.cov.push_back(set.Var(i, j));
  }
  cc.r = EffectiveR(set, est);
  cc.adjusted = true;
  cc.erro = levels::ErrorLine{E.gl, E.sq, E.qm};
  cc.alphaOption = st.Op_Alpha[U(fv)][U(slot)];
  cc.copy = copy;
  ContrastRequest req;
  req.fvName = Linha(st, fv);
  // The variable name is added only when var_atual is a valid 1-based index into responses.
  if (st.var_atual >= 1 && st.var_atual <= static_cast<int>(st.responses.size()))
    req.variable = "Variável " + st.responses[U(st.var_atual - 1)];
  req.levels = cc.labels;
  req.context = context;
  req.fv = fv;
  req.slot = slot;
  levels::ContrastesFV(cc, *ctx.contrasts, req, out, st.alpha);
}

}  // namespace

void TestesMediasAjustadas(AnovaContext& ctx, int fv, int slot) {
  AnovaState& st = ctx.state;
  const std::int32_t code = st.Op_FV[U(fv)][U(slot)];
  const std::string& name = Linha(st, fv);
  // Only tests of means, contrasts and regression are run here; any other code returns without
  // output.
  if (!IsMeansTest(code) && code != kContrastes && code != kRegressao) return;
  const AdjustedSet set = AdjustedMeansOfLine(st, fv);
  const Var_Q_Anava erro = ErroDaFV(st, fv);
  std::vector<std::size_t> all(set.levels.size());
  std::iota(all.begin(), all.end(), 0);
  std::vector<std::string> labels;
  for (const auto& l : set.levels) labels.push_back(l.label);
  if (code == kContrastes) {
    ContrastesAjustados(ctx, set, all, labels, fv, slot, name, erro, levels::Copy::Main, std::string(), ctx.report);
    return;
  }
  if (code == kRegressao) {
    // A main effect has one factor, so the regression uses set.factors[0] at combination position
    // 0.
    RegressaoAjustada(ctx, set, all, fv, slot, name, st.ls->factorColumns[U(set.factors[0])], 0, erro,
                      levels::Copy::Main, ctx.report);
    return;
  }
  PubTest pub;
  pub.fv = fv;
  pub.slot = slot;
  pub.factor = name;
  // The line's F from the ANOVA table is the treatments' F the Waller-Duncan test uses.
  TesteAjustado(st, set, all, labels, fv, slot, name, ErrorLine{erro.gl, erro.qm}, st.Tabela_ANAVA[U(fv)].f,
                TitleStyle::MainEffect, ctx.report, std::move(pub));
}

namespace {

// x' W^-1 x for a small symmetric positive definite W (row-major, m x m), by Gaussian
// elimination with partial pivoting; NaN when W is singular.
double QuadraticForm(std::vector<double> W, std::vector<double> x) {
  const std::size_t m = x.size();
  // Solves W b = x by forward elimination with row swaps applied to b, then back substitution; the
  // result is x'b, which equals x' W^-1 x.
  std::vector<double> b = x;
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t piv = c;
    for (std::size_t r = c + 1; r < m; ++r)
      if (std::fabs(W[r * m + c]) > std::fabs(W[piv * m + c])) piv = r;
    // A zero or NaN pivot means W is singular, so the form is NaN.
    if (!(std::fabs(W[piv * m + c]) > 0)) return std::nan("");
    if (piv != c) {
      for (std::size_t k = 0; k < m; ++k) std::swap(W[c * m + k], W[piv * m + k]);
      std::swap(b[c], b[piv]);
    }
    for (std::size_t r = c + 1; r < m; ++r) {
      const double q = W[r * m + c] / W[c * m + c];
      for (std::size_t k = c; k < m; ++k) W[r * m + k] -= q * W[c * m + k];
      b[r] -= q * b[c];
    }
  }
  // Counts c down from m - 1 to 0 without letting the unsigned index wrap.
  for (std::size_t c = m; c-- > 0;) {
    for (std::size_t k = c + 1; k < m; ++k) b[c] -= W[c * m + k] * b[k];
    b[c] /= W[c * m + c];
  }
  double out = 0;
  for (std::size_t i = 0; i < m; ++i) out += x[i] * b[i];
  return out;
}

}  // namespace

void DesdobramentoAjustado(AnovaContext& ctx, int v, int fv, int slot) {
  AnovaState& st = ctx.state;
  const LeastSquaresAnalysis& ls = *st.ls;
  const auto f = U(fv);
  const auto sl = U(slot);
  const std::string& line = Linha(st, fv);
  const std::int32_t code = st.Op_FV[f][sl];
  const std::vector<std::string> names = TermFactors(line);
  // Op_FVC holds the 1-based position, among the line's factors, of the factor to split.
  const int chosen = st.Op_FVC[f][sl];
  if (chosen < 1 || chosen > static_cast<int>(names.size()))
    throw std::runtime_error("Fator a desdobrar inexistente em " + line);
  const std::string& fName = names[U(chosen - 1)];
  std::vector<std::string> others;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (static_cast<int>(i) != chosen - 1) others.push_back(names[i]);
  // A factor's index in the design's factor names.
  auto designIndex = [&](const std::string& n) {
    return static_cast<int>(std::find(ls.factorNames.begin(), ls.factorNames.end(), n) - ls.factorNames.begin());
  };
  const AdjustedSet set = AdjustedMeansOfLine(st, fv);
  // A factor's position within this line's combination codes.
  auto position = [&](const std::string& n) {
    const int d = designIndex(n);
    return static_cast<std::size_t>(std::find(set.factors.begin(), set.factors.end(), d) - set.factors.begin());
  };
  const std::size_t fPos = position(fName);
  std::vector<std::size_t> oPos;
  for (const auto& n : others) oPos.push_back(position(n));
  // The combinations of the other factors, ascending, and the split factor's means in each.
  std::map<std::vector<std::int32_t>, std::vector<std::size_t>> combos;
  for (std::size_t i = 0; i < set.levels.size(); ++i) {
    std::vector<std::int32_t> key;
    for (std::size_t p : oPos) key.push_back(set.levels[i].levels[p]);
    combos[key].push_back(i);
  }
  const int fCol = ls.factorColumns[U(designIndex(fName))];
  std::vector<std::string> labels;
  // Labels here name only the split factor's level, since the combination is printed by its
  // number.
  for (const auto& l : set.levels) labels.push_back(LevelLabel(st.aq_tab1, fCol, l.levels[fPos]));

  ctx.report.AppendText(levels::SplitHeader(fName, others));
  std::string cod = std::string("Codificação usada no desdobramento") + kCrLf + "cod. ";
  levels::AppendWrapped(cod, others);
  cod += kCrLf;
  const Var_Q_Anava E = levels::ErroDesdobramento(st, fv, slot);
  // Tests, contrasts and regressions for each combination go to this buffer, which is printed
  // after the error row and the coding table.
  shell::Report buffer;
  int c = 0;
  for (const auto& [key, idx] : combos) {
    ++c;
    std::vector<std::string> values;
    for (std::size_t o = 0; o < others.size(); ++o)
      values.push_back(LevelLabel(st.aq_tab1, ls.factorColumns[U(designIndex(others[o]))], key[o]));
    std::string codLine = std::to_string(c) + "  = ";
    levels::AppendWrapped(codLine, values);
    cod += codLine + kCrLf;
    // Wald F of the differences from the first estimable mean of the combination.
    std::vector<std::size_t> est;
    for (std::size_t i : idx)
      if (set.levels[i].estimable) est.push_back(i);
    // df is the estimable count minus one, and 0 when the combination has at most one estimable
    // mean.
    const int df = std::max<int>(static_cast<int>(est.size()) - 1, 0);
    double sq = 0;
    if (df > 0) {
      std::vector<double> W(U(df) * U(df)), d(U(df));
      const std::size_t b = est[0];
      for (int i = 0; i < df; ++i) {
        const std::size_t a = est[U(i + 1)];
        d[U(i)] = set.levels[a].mean - set.levels[b].mean;
        for (int j = 0; j < df; ++j) {
          const std::size_t a2 = est[U(j + 1)];
          // Cov(a - b, a2 - b) = v_aa2 - v_ab - v_ba2 + v_bb, per unit of QME, with b the
          // combination's first estimable mean.
          W[U(i) * U(df) + U(j)] = set.Var(a, a2) - set.Var(a, b) - set.Var(b, a2) + set.Var(b, b);
        }
      }
      // Since W is per QME, d' W^-1 d is on the scale of a sum of squares. Example: df = 1,
      // difference 2 and W = 0.5 give sq = 8.
      sq = QuadraticForm(W, d);
    }
    double fc = 0;
    // fc starts at 0 and is passed to SplitRow before being handed to the combination's test of
    // means.
    ctx.report.AppendText(levels::SplitRow(fName, c, df, sq, E, fc));
    if (IsMeansTest(code)) {
      buffer.AppendText("desdobramento de " + fName + " dentro da codificação:" + kCrLf + " " + std::to_string(c) +
                        kCrLf + "Obs. Identifique a codificação conforme valores apresentados anteriormente" + kCrLf);
      PubTest pub;
      pub.fv = fv;
      pub.slot = slot;
      pub.factor = fName;
      pub.split = true;
      pub.others = others;
      pub.condition = values;
      TesteAjustado(st, set, idx, labels, fv, slot, fName, ErrorLine{E.gl, E.qm}, fc, TitleStyle::Splitting, buffer,
                    std::move(pub));
    } else if (code == kContrastes) {
      ContrastesAjustados(ctx, set, idx, labels, fv, slot, fName, E, levels::Copy::Splitting,
                          "codificação " + std::to_string(c), buffer);
    } else if (code == kRegressao) {
      RegressaoAjustada(ctx, set, idx, fv, slot, fName, fCol, fPos, E, levels::Copy::Splitting, buffer);
    }
  }
  (void)v;
  // The error row comes after all combination rows and before the note and the coding table.
  ctx.report.AppendText(levels::SplitErrorRow(E));
  ctx.report.AppendText("Dados não ortogonais: cada linha é o F de Wald das médias ajustadas de " + fName +
                        " dentro da combinação; as linhas não precisam somar a soma de quadrados de " + line + "." +
                        kCrLf);
  ctx.report.AppendText(std::string(kCrLf) + cod + kCrLf);
  ctx.report.AppendText(buffer.Text());
}

}  // namespace tolmex::anova
