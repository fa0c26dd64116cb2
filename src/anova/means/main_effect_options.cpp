// Contrasts and regression on the levels of a main effect, fed from the slot's level means.
#include "anova/levels/contrasts.h"
#include "anova/levels/regression_levels.h"
#include "anova/means/testes_medias.h"
#include "anova/publication.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace tolmex::anova {

namespace {
// Carries the error line's gl, sq and qm into the levels module's form.
levels::ErrorLine Erro(const Var_Q_Anava& e) { return {e.gl, e.sq, e.qm}; }
}  // namespace

// Contrasts on a main effect's ordinary level means; each label is read from the record of the
// level's last observation.
void ContrastesDoSlot(AnovaContext& ctx, const SlotMeans& m) {
  if (!ctx.contrasts) return;  // nobody to ask: no contrast
  AnovaState& st = ctx.state;
  const ScratchTable& tab = st.aq_tab1;
  levels::ContrastContext cc;
  cc.fvColumnName = m.name;
  for (const LevelMean& lm : m.levels.means) {
    // A text column gives the cell text; a numeric column gives the number formatted as a contrast
    // label.
    cc.labels.push_back(tab.IsText(m.column) ? tab.Text(lm.ultimo, m.column)
                                             : levels::ContrastLevelLabel(tab.Number(lm.ultimo, m.column)));
    cc.means.push_back(lm.media);
  }
  // r is the harmonic mean of the level counts.
  cc.r = m.levels.r;
  std::vector<double> counts;
  for (const LevelMean& lm : m.levels.means) counts.push_back(lm.n);
  cc.cov = levels::CovarianceOfCounts(counts);  // unequal counts: sum of c~_i^2 / n_i
  cc.erro = Erro(m.erro);
  cc.alphaOption = st.Op_Alpha[static_cast<std::size_t>(m.fv)][static_cast<std::size_t>(m.slot)];
  cc.copy = levels::Copy::Main;
  ContrastRequest req;
  req.fvName = Linha(st, m.fv);
  if (m.v >= 1 && m.v <= static_cast<int>(st.responses.size()))
    req.variable = "Variável " + st.responses[static_cast<std::size_t>(m.v - 1)];
  req.levels = cc.labels;
  req.fv = m.fv;
  req.slot = m.slot;
  levels::ContrastesFV(cc, *ctx.contrasts, req, ctx.report, st.alpha);
}

// Regression on a main effect's level means; x is the numeric factor value in each level's last
// record.
void RegressaoDoSlot(AnovaContext& ctx, const SlotMeans& m) {
  AnovaState& st = ctx.state;
  const ScratchTable& tab = st.aq_tab1;
  // A text factor column draws a warning and no regression.
  if (tab.IsText(m.column)) {
    ctx.prompter.Warning(kMensagemRegressaoQualitativa);
    return;
  }
  levels::RegressionLevelsInput in;
  in.fvColumnName = m.name;
  for (const LevelMean& lm : m.levels.means) {
    in.x.push_back(tab.Number(lm.ultimo, m.column));
    in.means.push_back(lm.media);
  }
  in.r = m.levels.r;
  std::vector<double> counts;
  for (const LevelMean& lm : m.levels.means) counts.push_back(lm.n);
  in.weight = levels::WeightsOfCounts(counts);  // unequal counts: weights n_i
  in.erro = Erro(m.erro);
  const auto& reg = st.Op_Reg[static_cast<std::size_t>(m.fv)][static_cast<std::size_t>(m.slot)];
  // reg[0] holds the number of terms, capped at kMaxRegTerms, and reg[1 .. p] hold the terms.
  const int p = reg[0] > kMaxRegTerms ? kMaxRegTerms : reg[0];
  for (int j = 1; j <= p; ++j) in.terms.push_back(reg[static_cast<std::size_t>(j)]);
  in.copy = levels::Copy::Main;
  const levels::RegressionLevelsResult res = levels::RegressaoNiveis(in);
  ctx.report.AppendText(res.text);
  PubRegression pub;
  pub.fv = m.fv;
  pub.slot = m.slot;
  pub.factor = m.name;
  // The regression is stored for the publication block along with its input and result.
  RecordRegression(st, std::move(pub), in, res);
}

}  // namespace tolmex::anova
