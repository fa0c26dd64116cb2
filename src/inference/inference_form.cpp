/*
 * Gives the inference dialogs their shared plumbing: warnings go to the prompter, text is appended
 * to the main report, and each parameter's labelled edits are created once and then shown or
 * hidden by index. The field tables list each parameter's edits by id, label and starting text,
 * and every significance level starts at 0.05.
 */
#include "inference/inference_form.h"

#include "shell/app_state.h"

namespace tolmex::inference {

// Warn and Append both go through app_, the AppState given at construction, which must outlive the
// form.
void InferenceForm::Warn(const std::string& text) { app_.prompter().Warning(text); }
void InferenceForm::Append(const std::string& text) { app_.FormNotaRich.AppendText(text); }

namespace fields {
const std::vector<FieldSpec> kMedia = {{"Ed_m_media", "Média amostral", ""},
                                       {"Ed_m_n", "Tamanho da amostra", ""},
                                       {"Ed_m_alfa", "Nível de significância", "0.05"},
                                       {"Ed_m_var", "Variância da amostra", ""}};
const std::vector<FieldSpec> kProporcao = {{"Ed_p_y", "Número de sucessos (y)", ""},
                                           {"Ed_p_n", "Tamanho da amostra (n)", ""},
                                           {"Ed_p_alfa", "Nível de significância", "0.05"}};
const std::vector<FieldSpec> kVariancia = {{"Ed_v_var", "Variância amostral", ""},
                                           {"Ed_v_n", "Tamanho da amostra", ""},
                                           {"Ed_v_alfa", "Nível de significância", "0.05"}};
const std::vector<FieldSpec> kDesvio = {{"Ed_s_desvio", "Desvio padrão amostral", ""},
                                        {"Ed_s_n", "Tamanho da amostra", ""},
                                        {"Ed_s_alfa", "Nível de significância", "0.05"}};
const std::vector<FieldSpec> kCv = {{"Ed_c_cv", "Coeficiente de variação amostral", ""},
                                    {"Ed_c_n", "Tamanho da amostra", ""},
                                    {"Ed_c_alfa", "Nível de significância", "0.05"}};
const std::vector<FieldSpec> kDiferenca = {{"Ed_d_media1", "Média da amostra 1", ""},
                                           {"Ed_d_n1", "Tamanho da amostra 1", ""},
                                           {"Ed_d_media2", "Média da amostra 2", ""},
                                           {"Ed_d_n2", "Tamanho da amostra 2", ""},
                                           {"Ed_d_var1", "Variância da amostra 1", ""},
                                           {"Ed_d_var2", "Variância da amostra 2", ""},
                                           {"Ed_d_alfa", "Nível de significância", "0.05"}};
}  // namespace fields

// Keeps a copy of the rows, so the index k in ShowParameter means the k-th row passed here. Every
// edit starts hidden until ShowParameter picks its row.
void InferenceForm::AddParameterFields(const std::vector<std::vector<FieldSpec>>& params) {
  params_ = params;
  for (const auto& fields : params)
    for (const FieldSpec& f : fields) AddEdit(f.id, f.label, f.initial).visible = false;
}

void InferenceForm::ShowParameter(int k) {
  // Sets the visibility of every edit, not only the chosen row's, so switching parameters hides
  // the previous row. A k of -1, or one past the last row, hides them all.
  for (std::size_t p = 0; p < params_.size(); ++p)
    for (const FieldSpec& f : params_[p]) Item(f.id).visible = static_cast<int>(p) == k;
}

}  // namespace tolmex::inference
