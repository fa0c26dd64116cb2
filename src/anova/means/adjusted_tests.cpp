#include "anova/means/adjusted_tests.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "anova/least_squares.h"
#include "anova/means/means_tests.h"
#include "anova/means/print_blocks.h"
#include "anova/means/testes_medias.h"
#include "anova/model_language.h"
#include "anova/publication.h"
#include "numeric/means_distributions.h"
#include "numeric/studentized_range.h"
#include "shell/format.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }
constexpr const char* kCrLf = "\r\n";

bool IsSubset(const std::vector<char>& a, const std::vector<char>& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] && !b[i]) return false;
  return true;
}

// Journal letters ("a" for the group holding the largest mean) of means in ascending order.
std::vector<std::string> Letters(std::size_t k, const std::vector<std::vector<int>>& groups) {
  std::vector<std::size_t> order(groups.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (groups[a].back() != groups[b].back()) return groups[a].back() > groups[b].back();
    return groups[a].front() > groups[b].front();
  });
  std::vector<std::string> letters(k);
  for (std::size_t q = 0; q < order.size(); ++q) {
    std::string letter(1, static_cast<char>('a' + q % 26));
    if (q >= 26) letter += std::to_string(q / 26);
    for (int p : groups[order[q]]) letters[U(p)] += letter;
  }
  return letters;
}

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
  if (k <= 0) return {};
  groups.emplace_back(U(k), 1);
  // Insert: a group holding both means of a separated pair becomes two, one without each;
  // absorb: a group inside another goes.
  for (int i = 0; i < k; ++i)
    for (int j = i + 1; j < k; ++j) {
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
      if (redundant) groups[g][U(m)] = 0;
    }
  std::vector<std::vector<int>> out;
  for (const auto& g : groups) {
    std::vector<int> members;
    for (int m = 0; m < k; ++m)
      if (g[U(m)]) members.push_back(m);
    if (!members.empty() && std::find(out.begin(), out.end(), members) == out.end()) out.push_back(members);
  }
  std::sort(out.begin(), out.end());
  return out;
}

AdjustedSet AdjustedMeansOfLine(const AnovaState& st, int fv) {
  const LeastSquaresAnalysis& ls = *st.ls;
  const linear::AdjustedMeans am = ls.fit->AdjustedMeansOf(fv - 1);
  AdjustedSet out;
  out.factors = am.factors;
  for (std::size_t i = 0; i < am.combos.size(); ++i) {
    AdjustedLevel l;
    for (std::size_t k = 0; k < am.factors.size(); ++k) {
      const int f = am.factors[k];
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
  return pairs > 0 && sum > 0 ? 2.0 / (sum / pairs) : 0.0;
}

void TestesMediasAjustadas(AnovaContext& ctx, int fv, int slot) {
  AnovaState& st = ctx.state;
  const auto f = U(fv);
  const auto s = U(slot);
  const std::int32_t code = st.Op_FV[f][s];
  const std::string& name = Linha(st, fv);
  const std::string rule = RegraMedias();
  if (!IsMeansTest(code)) {
    if (code == kContrastes || code == kRegressao)
      ctx.report.AppendText(rule + kCrLf + (code == kContrastes ? "Contrastes" : "Regressão") +
                            " para a FV " + name + ": ainda não disponível em dados não ortogonais." + kCrLf +
                            rule + "\r\n\r\n\r\n");
    return;
  }
  const AdjustedSet set = AdjustedMeansOfLine(st, fv);
  const Var_Q_Anava erro = ErroDaFV(st, fv);
  const ErrorLine e{erro.gl, erro.qm};
  // Estimable means in ascending order of the adjusted mean.
  std::vector<std::size_t> members;
  for (std::size_t i = 0; i < set.levels.size(); ++i)
    if (set.levels[i].estimable) members.push_back(i);
  std::stable_sort(members.begin(), members.end(),
                   [&](std::size_t a, std::size_t b) { return set.levels[a].mean < set.levels[b].mean; });
  const int k = static_cast<int>(members.size());
  std::string notEstimable;
  for (const auto& l : set.levels)
    if (!l.estimable) notEstimable += shell::PadRight(shell::Utf8Left(l.label, 30), 30) + "  não estimável" + kCrLf;
  const std::string estimableNote =
      notEstimable.empty() ? std::string()
                           : notEstimable + "Médias não estimáveis (sobre células vazias) ficam fora do teste." + kCrLf;

  PubTest pub;
  pub.fv = fv;
  pub.slot = slot;
  pub.code = code;
  pub.kWaller = st.k_waller;
  pub.factor = name;
  pub.qm = erro.qm;

  if (code == kTukey || code == kBonferroni || code == kLSD) {
    double alpha = NivelAgrupa(st.Op_Alpha[f][s]);
    if (code == kTukey) {
      alpha = NivelTukey(st.Op_Alpha[f][s]);
      st.Op_Alpha[f][s] = alpha;
    }
    st.alpha = alpha;
    // Critical value per unit of the standard error of a difference.
    double crit = 0;
    if (e.gl > 0 && k >= 2) {
      if (code == kTukey) {
        std::int32_t err = 0;
        crit = numeric::QuantilAmplitude(1 - alpha, e.gl, k, err) / std::sqrt(2.0);
      } else if (code == kBonferroni) {
        const double c = static_cast<double>(k) * (k - 1) / 2;
        crit = numeric::means::apinvte(e.gl, 1 - alpha / (2 * c));
      } else {
        crit = numeric::means::apinvte(e.gl, 1 - alpha / 2);
      }
    }
    auto seDiff = [&](int a, int b) {
      const std::size_t i = members[U(a)], j = members[U(b)];
      const double v = (set.Var(i, i) + set.Var(j, j) - 2 * set.Var(i, j)) * e.qm;
      return v > 0 ? std::sqrt(v) : 0.0;
    };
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
      std::string line = RotuloNivel(l.label) + " " + shell::FormatFixed(l.mean, 16, 6) + " " +
                         shell::FormatFixed(v > 0 ? std::sqrt(v) : 0.0, 12, 6) + " " + shell::FormatFixed(l.n, 6, 0) +
                         "  ";
      for (std::size_t g = 0; g < groups.size(); ++g)
        line += std::binary_search(groups[g].begin(), groups[g].end(), p) ? "a" + std::to_string(g + 1) + " "
                                                                         : std::string("   ");
      text += line + kCrLf;
    }
    text += estimableNote + rule + kCrLf;
    text += "Cada par é comparado com o erro padrão da sua diferença; médias com um rótulo em comum não "
            "diferem." + std::string(kCrLf) + rule + "\r\n\r\n\r\n";
    ctx.report.AppendText(text);
    if (st.publicacao) {
      const auto letters = Letters(U(k), groups);
      std::vector<std::size_t> byLevel(U(k));
      std::iota(byLevel.begin(), byLevel.end(), 0);
      std::sort(byLevel.begin(), byLevel.end(), [&](std::size_t a, std::size_t b) { return members[a] < members[b]; });
      pub.alpha = alpha;
      for (std::size_t p : byLevel) {
        const AdjustedLevel& l = set.levels[members[p]];
        const double v = set.Var(members[p], members[p]) * e.qm;
        pub.means.push_back(PubMean{l.label, l.mean, l.n, letters[p], v > 0 ? std::sqrt(v) : 0.0});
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
    m.label = set.levels[idx].label;
    means.push_back(std::move(m));
  }
  // Level order numbers (the publication block lists the means in level order).
  std::vector<std::size_t> sortedIdx = members;
  std::sort(sortedIdx.begin(), sortedIdx.end());
  for (std::size_t p = 0; p < members.size(); ++p)
    means[p].nivel = static_cast<std::int32_t>(std::lower_bound(sortedIdx.begin(), sortedIdx.end(), members[p]) -
                                               sortedIdx.begin()) + 1;
  const double r = EffectiveR(set, members);
  MeansTestInput in;
  in.code = code;
  in.name = name;
  in.error = e;
  in.fc = st.Tabela_ANAVA[f].f;
  in.k_waller = st.k_waller;
  in.titles = TitleStyle::MainEffect;
  in.adjusted = true;
  const MeansTestOutcome res =
      RunMeansTest(in, means, r, SignificanceRefs{st.Op_Alpha[f][s], st.alpha, st.t_waller}, ctx.report);
  if (!estimableNote.empty()) ctx.report.AppendText(estimableNote + "\r\n");
  pub.alpha = st.alpha;
  const std::size_t before = st.pub.tests.size();
  RecordMeansTest(st, std::move(pub), means, res.groups, erro.qm);
  if (st.pub.tests.size() > before)
    for (std::size_t p = 0; p < sortedIdx.size(); ++p) {
      const double v = set.Var(sortedIdx[p], sortedIdx[p]) * e.qm;
      st.pub.tests.back().means[p].se = v > 0 ? std::sqrt(v) : 0.0;
    }
}

}  // namespace tolmex::anova
