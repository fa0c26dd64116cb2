/*
 * Runs the two regression computations over the open table. AjustaRegressao prepares the terms
 * once, then for each selected response finds the usable rows, checks them, builds the cross
 * products and fits. It then appends the report, plus the residual diagnostics, charts and
 * residuals file as the options ask. SelecionaModelo builds each response's full cross products
 * once and hands them to Selecao, which refits submatrices of them for backward, forward or
 * stepwise selection and reports each step. A RegressionStop thrown on the way becomes a warning
 * and a false return, and the report keeps what was already written.
 */
#include "regression/regression_run.h"

#include <algorithm>

#include "data/data_table.h"
#include "diagnostics/assumptions.h"
#include "diagnostics/residual_charts.h"
#include "regression/model_data.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace tolmex::regression {

namespace {

// The rows of one response: usable rows, with the warning for those left out.
std::vector<int> RowsFor(const data::DataTable& table, const std::vector<int>& columns,
                         shell::Prompter& prompter) {
  // The warning, with the count of rows left out, is shown once per response.
  int excluded = 0;
  std::vector<int> rows = UsableRows(table, columns, excluded);
  if (excluded > 0) prompter.Warning(ExcludedRowsMessage(excluded));
  return rows;
}

// The diagnostics of one response's residuals, from the fit's fitted values and leverages.
diagnostics::Pressupostos Diagnostico(const Ajuste& fit, const LinhasPreditas& rows, const OpcoesRelatorio& op,
                                      shell::Prompter& prompter) {
  diagnostics::EntradaRegressao in;
  // An unreadable level is warned about and replaced by the default, and the run goes on.
  const auto level = diagnostics::LeNivel(op.nivelPressupostos);
  if (!level) prompter.Warning(diagnostics::kNivelErrado);
  in.alfa = level.value_or(diagnostics::kNivelPadrao);
  // cols counts the intercept and the p0 terms. X is stored row by row: n rows of cols values.
  const std::size_t n = rows.obs.size(), cols = static_cast<std::size_t>(fit.p0) + 1;
  in.linha = rows.obs;
  in.y.resize(n);
  in.ajustado.resize(n);
  in.alavanca.resize(n);
  in.X.resize(n * cols);
  in.colunas = static_cast<int>(cols);
  // parametros is fit.p, the model degrees of freedom as the report prints them, plus one for the
  // intercept.
  in.parametros = fit.p + 1;
  std::vector<double> x(static_cast<std::size_t>(fit.N));
  for (std::size_t i = 0; i < n; ++i) {
    // values writes the intercept, then the terms, then the response. So the response is read at
    // x[cols], and the first cols values form the row of X.
    rows.values(i, x.data());
    const Predicao pr = PredizLinha(fit, x.data());
    in.y[i] = x[cols];
    in.ajustado[i] = pr.yhat;
    in.alavanca[i] = pr.h;
    std::copy(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(cols), in.X.begin() + static_cast<std::ptrdiff_t>(i * cols));
  }
  return diagnostics::AnalisaRegressao(in);
}

Ajuste Fit(const CrossProducts& xx) {
  Ajuste fit = AjustaModelo(xx);
  // Negative residual degrees of freedom stop the whole run with kGlInsuficientes instead of
  // producing a report.
  if (fit.gle() < 0) throw RegressionStop(kGlInsuficientes);
  return fit;
}

}  // namespace

bool AjustaRegressao(RegressionState& st, const data::DataTable& table, const OpcoesRelatorio& op,
                     shell::Report& report, shell::Prompter& prompter) {
  try {
    // The terms are prepared once and shared by every response; Lb_transf receives their slot
    // forms.
    const Termos t = PreparaTermos(st.LB_modelo, table);
    st.Lb_transf.clear();
    for (const std::string& s : t.translated) st.Lb_transf.push_back(SlotForm(s));
    for (int response : st.Responses()) {
      const std::vector<int> used = UsedColumns(t, response);
      const std::vector<int> rows = RowsFor(table, used, prompter);
      // These checks throw RegressionStop. That ends the run for this response and all later ones,
      // and the reports already appended are kept.
      CheckResponse(table, response, rows);
      CheckFiniteColumns(table, used, rows);
      const Colunas cols(table, used);
      const CrossProducts xx = MontaXX(t, cols, response, rows);
      const Ajuste fit = Fit(xx);
      LinhasPreditas pred;
      const LinhasPreditas* pp = nullptr;
      pred.obs.reserve(rows.size());
      // Row numbers in the report are 1-based.
      for (int r : rows) pred.obs.push_back(r + 1);
      const double* y = cols.Column(response);
      // The lambda holds references to this iteration's locals, so pred is used only before the
      // iteration ends: by the report and by the diagnostics.
      pred.values = [&t, &cols, &rows, y](std::size_t idx, double* x) {
        const int row = rows[idx];
        x[0] = 1;
        for (std::size_t i = 0; i < t.compiled.size(); ++i) x[i + 1] = TermValue(t, i, cols, row);
        x[t.compiled.size() + 1] = y[row];
      };
      // pred is always filled for the diagnostics, but the report gets it, and prints the
      // predicted values, only when PR is set.
      if (op.PR) pp = &pred;
      report.AppendText(RelatorioRegressao(table.FieldName(response - 1), st.LB_modelo, xx, fit, op, pp));
      if (op.pressupostos || st.guardaResiduos) {
        const diagnostics::Pressupostos p = Diagnostico(fit, pred, op, prompter);
        if (op.pressupostos) {
          report.AppendText(diagnostics::BlocoPressupostos(p));
          auto& pub = report.publication;
          int numero = 1;
          // Numbering continues after the residual-versus-fitted charts already in the
          // publication: with two there, this response's chart gets 3.
          for (const auto& c : pub.charts) numero += c.kind == shell::PublicationChart::Kind::ResidualsFitted;
          for (auto& c : diagnostics::GraficosResiduos(p, table.FieldName(response - 1), numero))
            pub.charts.push_back(std::move(c));
          diagnostics::AcrescentaResiduos(pub.residuals, p, {}, table.FieldName(response - 1), "regressão");
        }
        if (st.guardaResiduos) {
          // The residuals file gets its header only while it is empty, so each later response adds
          // only lines.
          if (st.residuos.empty()) st.residuos = diagnostics::CabecalhoResiduos({});
          st.residuos += diagnostics::LinhasResiduos(p, {}, table.FieldName(response - 1), "regressão");
        }
      }
    }
  } catch (const RegressionStop& e) {
    prompter.Warning(e.what());
    return false;
  }
  return true;
}

namespace {

const std::string kRule(80, '-');

// Holds one selection run across all responses. Run resets the step state for a response, runs the
// method and leaves the final model in the model window's lists. model_ lists 0-based term
// indices, and full_ points to the current response's cross products only during Run.
class Selecao {
 public:
  Selecao(RegressionState& st, const data::DataTable& table, const OpcoesSelecao& op,
          shell::Report& report, const Termos& t)
      : st_(st), table_(table), op_(op), report_(report), t_(t), nOrig_(static_cast<int>(t.typed.size())) {}

  void Run(int response, const CrossProducts& full) {
    response_ = table_.FieldName(response - 1);
    full_ = &full;
    stop_ = false;  // cleared for every response
    switch (op_.metodo) {
      case Metodo::Backward: Backward(); break;
      case Metodo::Forward: Forward(false); break;
      case Metodo::Stepwise: Forward(true); break;
    }
    // The model window's lists hold the last model.
    st_.LB_modelo.clear();
    st_.Lb_transf.clear();
    for (int i : model_) {
      st_.LB_modelo.push_back(t_.typed[static_cast<std::size_t>(i)]);
      st_.Lb_transf.push_back(SlotForm(t_.translated[static_cast<std::size_t>(i)]));
    }
    st_.nterm = static_cast<int>(model_.size());
  }

 private:
  void L(const std::string& s) { report_.AppendText(s + "\r\n"); }

  // A level that does not parse falls back to 0.05; TRL5::Ok refuses bad visible levels before
  // this.
  double AlfaP() const { return ParseAlfa(op_.alfaPermanencia).value_or(0.05); }
  double AlfaE() const { return ParseAlfa(op_.alfaEntrada).value_or(0.05); }

  // The cross products and the fit of `model` (0-based term indices in model order).
  void FitModel(const std::vector<int>& model) {
    // Column 1 is the intercept and term i is column i + 2: model {0, 3} keeps columns {1, 2, 5}.
    std::vector<int> keep{1};
    for (int i : model) keep.push_back(i + 2);
    xx_ = SubMatrix(*full_, keep);
    fit_ = Fit(xx_);
  }

  std::vector<std::string> Typed(const std::vector<int>& model) const {
    std::vector<std::string> out;
    for (int i : model) out.push_back(t_.typed[static_cast<std::size_t>(i)]);
    return out;
  }

  void Report() { report_.AppendText(RelatorioPasso(response_, Typed(model_), xx_, fit_)); }

  void Backward() {
    model_.clear();
    // Starts from every term. Each pass fits and reports the current model before deciding a
    // removal, so the report shows every model that was tested.
    for (int i = 0; i < nOrig_; ++i) model_.push_back(i);
    L("Backward selection procedure - Passo 0");
    L("");
    // At most nOrig_ passes, with one removal each.
    for (int k = 1; !stop_ && k <= nOrig_; ++k) {
      FitModel(model_);
      Report();
      // The smallest F among the terms not significant at α to stay; the later on a tie.
      // The running minimum starts at term 1's F after its floor of 1e-9, so that a
      // singular term 1 is removed like any other.
      int cand = -1;
      double fmin = 0;
      const double alfa = AlfaP();
      for (int i = 1; i <= static_cast<int>(model_.size()); ++i) {
        const TesteF f = TesteParcial(fit_, i);
        if (i == 1) fmin = f.F;
        if (f.prob > alfa && f.F <= fmin) {
          cand = i;
          fmin = f.F;
        }
      }
      if (cand < 0) {
        stop_ = true;
        continue;
      }
      L("Passo " + std::to_string(k));
      L("Variável " + t_.typed[static_cast<std::size_t>(model_[static_cast<std::size_t>(cand) - 1])] +
        " deve sair do modelo a");
      L(op_.alfaPermanencia + " de probabilidade");
      L(kRule);
      L("");
      // cand is 1-based among the model's terms, so its index in model_ is cand - 1.
      model_.erase(model_.begin() + (cand - 1));
      // An empty model ends the loop, and the intercept alone is never reported.
      if (model_.empty()) stop_ = true;
    }
  }

  void Forward(bool stepwise) {
    model_.clear();
    // lb_aux: the slot forms, an entry replaced by "DFF%" once its term entered.
    st_.lb_aux.clear();
    // Entered terms are marked here and skipped as candidates. A term Prune later removes keeps
    // its mark, so it is never tried again.
    for (const std::string& s : t_.translated) st_.lb_aux.push_back(SlotForm(s));
    L("Forward selection procedure - Passo 0");
    L("");
    for (int k = 1; !stop_ && k <= nOrig_; ++k) {
      int best = -1;
      double fbest = -1;
      const double alfaE = AlfaE();
      for (int j = 0; j < nOrig_; ++j) {
        if (st_.lb_aux[static_cast<std::size_t>(j)] == kMarcaEntrou) continue;
        std::vector<int> trial = model_;
        trial.push_back(j);
        // Each term not yet entered is tried as the last term, so its partial F is the one at
        // position trial.size().
        FitModel(trial);
        const TesteF f = TesteParcial(fit_, static_cast<int>(trial.size()));
        // The largest F among terms with probability at most α to enter wins, and ties go to the
        // later term. fbest starts at -1, so any qualifying F, which is at least 1e-9, can be
        // taken.
        if (alfaE >= f.prob && f.F >= fbest) {
          best = j;
          fbest = f.F;
        }
      }
      if (best < 0) {
        // Steps are numbered from 0 here, so the k-th pass is reported as Passo k - 1.
        L("Passo " + std::to_string(k - 1));
        L("Nenhuma outra variável alcançou o nível de significância ");
        L("(" + op_.alfaEntrada + ") para entrar no modelo!");
        stop_ = true;
        continue;
      }
      L("Passo " + std::to_string(k - 1));
      L("Variável " + t_.typed[static_cast<std::size_t>(best)] + " deve entrar no modelo a ");
      L(op_.alfaEntrada + " de significância! ");
      L(kRule);
      L("");
      model_.push_back(best);
      st_.lb_aux[static_cast<std::size_t>(best)] = kMarcaEntrou;
      if (stepwise) Prune(k);
      else FitModel(model_);
      Report();
    }
  }

  // Stepwise's removals after an entry; leaves the fit of the final model.
  void Prune(int k) {
    for (;;) {
      FitModel(model_);
      int cand = -1;
      double fmin = 0;
      const double alfa = AlfaP();
      for (int i = 1; i <= static_cast<int>(model_.size()); ++i) {
        const TesteF f = TesteParcial(fit_, i);
        if (i == 1) fmin = f.F;
        // Unlike Backward's strict test, a probability equal to α to stay is enough for removal
        // here.
        if (f.prob >= alfa && f.F <= fmin) {
          cand = i;
          fmin = f.F;
        }
      }
      // No term meets α to stay, so fit_ already holds the final model.
      if (cand < 0) return;
      L("Passo " + std::to_string(k - 1));
      L("Variável " + t_.typed[static_cast<std::size_t>(model_[static_cast<std::size_t>(cand) - 1])] +
        " deve sair do modelo a ");
      L(op_.alfaPermanencia + " de significância! ");
      L(kRule);
      L("");
      model_.erase(model_.begin() + (cand - 1));
      if (model_.empty()) {
        FitModel(model_);  // the intercept alone
        return;
      }
    }
  }

  RegressionState& st_;
  const data::DataTable& table_;
  const OpcoesSelecao& op_;
  shell::Report& report_;
  const Termos& t_;
  const int nOrig_;
  std::string response_;
  const CrossProducts* full_ = nullptr;
  std::vector<int> model_;
  CrossProducts xx_;
  Ajuste fit_;
  bool stop_ = false;
};

}  // namespace

bool SelecionaModelo(RegressionState& st, const data::DataTable& table, const OpcoesSelecao& op,
                     shell::Report& report, shell::Prompter& prompter) {
  try {
    // Run overwrites LB_modelo with each response's final model, so the full model as typed is
    // saved in LB_mod1. Every response starts from this full list.
    st.LB_mod1 = st.LB_modelo;
    const Termos t = PreparaTermos(st.LB_mod1, table);
    st.lb_aux.clear();
    // lb_aux starts as the slot forms; Forward and Stepwise reset and mark it again for each
    // response.
    for (const std::string& s : t.translated) st.lb_aux.push_back(SlotForm(s));
    Selecao sel(st, table, op, report, t);
    for (int response : st.Responses()) {
      // The rows are those of the full model, so n is the same at every step.
      const std::vector<int> used = UsedColumns(t, response);
      const std::vector<int> rows = RowsFor(table, used, prompter);
      CheckResponse(table, response, rows);
      CheckFiniteColumns(table, used, rows);
      const Colunas cols(table, used);
      const CrossProducts full = MontaXX(t, cols, response, rows);
      sel.Run(response, full);
    }
  } catch (const RegressionStop& e) {
    prompter.Warning(e.what());
    return false;
  }
  return true;
}

}  // namespace tolmex::regression
