/*
 * Handles the model window's buttons and boxes over a shared RegressionState, and checks the
 * selection dialog's significance levels. Arquivo loads a table and fills the column and response
 * lists. Clicks and Enter build terms into LB_modelo, and Enter, Remover, Limpar and Show keep
 * nterm equal to its size. Ajustar then checks the table, the term count, the responses and the
 * terms themselves before it closes as confirmed. TRL5 validates only the levels its chosen method
 * uses.
 */
#include "regression/model_form.h"

#include <cmath>

#include "data/data_table.h"
#include "regression/model_data.h"
#include "regression/terms.h"
#include "shell/plain_number.h"
#include "shell/prompter.h"

namespace tolmex::regression {

// Positions are 1-based: selections {false, true, true} give {2, 3}.
std::vector<int> RegressionState::Responses() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < LB_V_A_Selected.size(); ++i)
    if (LB_V_A_Selected[i]) out.push_back(static_cast<int>(i) + 1);
  return out;
}

void TRL1::Show() {
  Reopen();
  confirmed_ = false;
  st_.nterm = 0;
  st_.tem_erro = false;
  st_.LB_modelo.clear();
  st_.LsB_V_A.clear();
  st_.LB_V_A.clear();
  st_.LB_V_A_Selected.clear();
  SelectedTerm = -1;
}

void TRL1::Arquivo() {
  // If the user refuses to close the current table, nothing changes. If the new table does not
  // open, the old lists stay as they were.
  if (!source_.CloseAsking()) return;
  source_.LoadTable();
  data::DataTable& t = source_.Table();
  if (!t.Active()) return;
  st_.LsB_V_A.clear();
  st_.LB_V_A.clear();
  st_.LB_V_A_Selected.clear();
  if (t.FieldCount() > kMaxColumns) {
    // One slot per column: a wider table cannot be read.
    prompter_.Warning(kMaisDe102);
    source_.CloseTable();
    return;
  }
  // Both lists get the same names, and every response starts unselected.
  for (int c = 0; c < t.FieldCount(); ++c) {
    st_.LsB_V_A.push_back(t.FieldName(c));
    st_.LB_V_A.push_back(t.FieldName(c));
  }
  st_.LB_V_A_Selected.assign(st_.LB_V_A.size(), false);
}

void TRL1::ClickColumn(int index) {
  if (index < 0 || index >= static_cast<int>(st_.LsB_V_A.size())) return;
  // Names are appended with no separator: clicking A and then B gives "AB".
  Ed_Termo += st_.LsB_V_A[static_cast<std::size_t>(index)];
}

void TRL1::Enter() {
  // An empty entry stores nothing. A stored term becomes the selected line, and the box is cleared
  // either way.
  if (!Ed_Termo.empty()) {
    st_.LB_modelo.push_back(Ed_Termo);
    ++st_.nterm;
    SelectedTerm = static_cast<int>(st_.LB_modelo.size()) - 1;
  }
  Ed_Termo.clear();
}

void TRL1::SelectTerm(int index) {
  SelectedTerm = index >= 0 && index < static_cast<int>(st_.LB_modelo.size()) ? index : -1;
}

void TRL1::Remover() {
  if (SelectedTerm < 0 || SelectedTerm >= static_cast<int>(st_.LB_modelo.size())) return;
  st_.LB_modelo.erase(st_.LB_modelo.begin() + SelectedTerm);
  --st_.nterm;
  SelectedTerm = -1;
}

void TRL1::Limpar() {
  st_.LB_modelo.clear();
  st_.nterm = 0;
  SelectedTerm = -1;
}

void TRL1::SelectResponse(int index, bool selected) {
  if (index < 0 || index >= static_cast<int>(st_.LB_V_A_Selected.size())) return;
  st_.LB_V_A_Selected[static_cast<std::size_t>(index)] = selected;
}

namespace {
// A term that names no column, or a text column, fails on every row: said before the fit.
std::string TermProblem(const Termos& t, const data::DataTable& table, int response) {
  // With no rows there is no row 0 to evaluate, so no problem is reported.
  if (table.RecordCount() == 0) return {};
  const Colunas cols(table, UsedColumns(t, response));
  // Each term is evaluated on row 0 only, with the columns of the first selected response. Only
  // the missing-column and text-column errors are reported; other error kinds pass here.
  for (std::size_t i = 0; i < t.compiled.size(); ++i) {
    EvalError err = EvalError::None;
    t.compiled[i].Evaluate(cols.Pointers(), cols.Count(), 0, err);
    if (err == EvalError::SemColuna || err == EvalError::ColunaTexto)
      return "Erro no termo " + t.typed[i] + ": " + EvalErrorText(err);
  }
  return {};
}
}  // namespace

void TRL1::Ajustar() {
  // What is missing or wrong is said, and the window stays open with its table and terms.
  std::string problem;
  // The checks run in this order and only the first failure's message is shown. PreparaTermos may
  // throw RegressionStop, and its text becomes the warning.
  if (!source_.Table().Active()) problem = kArquivoNaoAtivado;
  else if (st_.nterm <= 0) problem = kSemTermos;
  else if (st_.nterm > kMaxTerms) problem = kTermosDemais;
  else if (st_.Responses().empty()) problem = kSemResposta;
  else {
    try {
      problem = TermProblem(PreparaTermos(st_.LB_modelo, source_.Table()), source_.Table(),
                            st_.Responses().front());
    } catch (const RegressionStop& e) {
      problem = e.what();
    }
  }
  // tem_erro records the refusal for the command chain, which does not go on while it is set.
  st_.tem_erro = !problem.empty();
  if (st_.tem_erro) {
    prompter_.Warning(problem);
    return;
  }
  confirmed_ = true;
  Close();
}

void TRL1::Cancelar() {
  confirmed_ = false;
  Close();
}

void TRL5::Show() {
  Reopen();
  // Only the method is reset; the typed levels stay from the last run.
  metodo = Metodo::Backward;
}

void TRL5::Ok() {
  // Stepwise checks both levels, Backward only the level to stay and Forward only the level to
  // enter, so a bad hidden level does not block closing.
  const bool p = AlfaPermanenciaVisible() && !ParseAlfa(Ed_alfa_p);
  const bool e = AlfaEntradaVisible() && !ParseAlfa(Ed_alfa_e);
  if (p || e) {
    prompter_.Warning(kAlfaInvalido);
    return;
  }
  Close();
}

std::optional<double> ParseAlfa(std::string_view text) {
  const auto v = shell::PlainReal(text);
  // The negated range test refuses NaN too. 0 and 1 fail, and "0.05" gives 0.05.
  if (!v || !(*v > 0 && *v < 1)) return std::nullopt;
  return v;
}

}  // namespace tolmex::regression
