#include "inference/inference_form.h"

#include "shell/app_state.h"

namespace tolmex::inference {

void InferenceForm::Warn(const std::string& text) { app_.prompter().Warning(text); }
void InferenceForm::Append(const std::string& text) { app_.FormNotaRich.AppendText(text); }

void InferenceForm::AddParameterFields(const std::vector<std::vector<FieldSpec>>& params) {
  params_ = params;
  for (const auto& fields : params)
    for (const FieldSpec& f : fields) AddEdit(f.id, f.label, f.initial).visible = false;
}

void InferenceForm::ShowParameter(int k) {
  for (std::size_t p = 0; p < params_.size(); ++p)
    for (const FieldSpec& f : params_[p]) Item(f.id).visible = static_cast<int>(p) == k;
}

}  // namespace tolmex::inference
