#pragma once
// A dialog of estimation and tests: a PanelForm that writes to the main report, with rows of
// labelled edits per parameter of which only the chosen parameter's are shown.
#include <string>
#include <vector>

#include "shell/panel_form.h"

namespace tolmex::shell {
class AppState;
}

namespace tolmex::inference {

// One labelled edit of a parameter's row.
struct FieldSpec {
  const char* id;
  const char* label;
  const char* initial;  // the text the edit starts with
};

// The edits of each parameter, as both dialogs of typed statistics show them.
namespace fields {
extern const std::vector<FieldSpec> kMedia, kProporcao, kVariancia, kDesvio, kCv, kDiferenca;
}

class InferenceForm : public shell::PanelForm {
 public:
  InferenceForm(shell::AppState& app, std::string name, std::string caption)
      : PanelForm(std::move(name), std::move(caption)), app_(app) {}

 protected:
  void Warn(const std::string& text);
  void Append(const std::string& text);
  // Adds the edits of every parameter, hidden.
  void AddParameterFields(const std::vector<std::vector<FieldSpec>>& params);
  // Shows the edits of parameter `k` only (k < 0: none).
  void ShowParameter(int k);
  shell::AppState& app_;

 private:
  std::vector<std::vector<FieldSpec>> params_;
};

}  // namespace tolmex::inference
