// The regression terms: any text, one term per input line, goes through the translation,
// the parser, the evaluation on a small table and the fit with its report, without crashing.
// A term either parses or stops with one of the evaluator's messages.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "regression/model_form.h"
#include "regression/regression_run.h"
#include "regression/terms.h"
#include "shell/prompter.h"
#include "shell/report.h"

namespace {

// A Prompter that shows nothing, answers No or Cancel to every question and declines every input,
// file, colour and font dialog, so the regression run never waits for a user.
class QuietPrompter : public tolmex::shell::Prompter {
 public:
  void Message(tolmex::shell::BoxKind, const std::string&, const std::string&) override {}
  tolmex::shell::Answer AskYesNo(const std::string&, const std::string&) override { return tolmex::shell::Answer::No; }
  tolmex::shell::Answer AskYesNoCancel(const std::string&, const std::string&) override {
    return tolmex::shell::Answer::Cancel;
  }
  tolmex::shell::Answer AskOkCancel(const std::string&, const std::string&) override {
    return tolmex::shell::Answer::Cancel;
  }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<tolmex::shell::FileDialogResult> OpenFile(const tolmex::shell::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<tolmex::shell::FileDialogResult> SaveFile(const tolmex::shell::FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<tolmex::shell::Rgb> ChooseColor(const tolmex::shell::Rgb&) override { return std::nullopt; }
  std::optional<tolmex::shell::FontChoice> ChooseFont(const tolmex::shell::FontChoice&) override {
    return std::nullopt;
  }
};

// True only when the parse error's text is exactly one of the four evaluator messages, compared
// with strcmp. Any other text makes the target abort.
bool KnownMessage(const char* m) {
  using namespace tolmex::regression;
  for (const char* k : {kErroSintaxe, kErroParenteses, kErroVazia, kErroAninhada})
    if (std::strcmp(m, k) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolmex;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> terms;
  std::size_t start = 0;
  // Splits at line feeds into at most 120 terms. The loop reaches i == size, so a last line
  // without a newline is kept, and empty lines (i == start) are skipped. For example, "a\n\nb"
  // gives "a" and "b".
  for (std::size_t i = 0; i <= text.size() && terms.size() < 120; ++i)
    if (i == text.size() || text[i] == '\n') {
      if (i > start) terms.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  // Built once, on the first input, and reused by every later one: eight float columns (one named
  // "2"), a text column "t" of width 10, and twelve rows.
  static data::DataTable table = [] {
    data::DataTable t;
    for (const char* n : {"x", "z", "x2", "N", "PN", "V1", "2", "y"}) t.AddField({n, data::FieldType::ftFloat});
    t.AddField({"t", data::FieldType::ftString, 10});
    t.Open();
    for (int r = 0; r < 12; ++r) {
      const int row = t.AppendRow();
      for (int c = 0; c < 8; ++c)
        if (!(r == 5 && c == 1)) t.SetFloat(row, c, (r % 4) - 1.5 * c + 0.25 * r * c);
      t.SetString(row, 8, "a");
    }
    return t;
  }();
  std::vector<std::string> names;
  for (int c = 0; c < table.FieldCount(); ++c) names.push_back(table.FieldName(c));
  // The values include zero, 1e300 and -1e-300, so a term's arithmetic on them can meet a zero
  // divisor, overflow or underflow.
  std::vector<double> slots = {2, -3, 0.5, 0, 1e300, -1e-300, 7, 1};
  for (const auto& term : terms) {
    const std::string tr = regression::Traduz_Termo(term, names);
    try {
      // A term either parses or throws TermParseError. Evaluation problems only land in err and
      // are ignored.
      const regression::CompiledTerm ct = regression::CompiledTerm::Parse(tr);
      regression::EvalError err = regression::EvalError::None;
      (void)ct.EvaluateSlots(slots, err);
    } catch (const regression::TermParseError& e) {
      if (!KnownMessage(e.what())) std::abort();
    }
  }
  // Terms 101 to 120 are still parsed above, but they are not fitted.
  if (terms.empty() || terms.size() > 100) return 0;
  QuietPrompter prompter;
  regression::RegressionState st;
  st.LB_modelo = terms;
  st.nterm = static_cast<int>(terms.size());
  // One flag per table column. Only the eighth, "y", is the response.
  st.LB_V_A_Selected = {false, false, false, false, false, false, false, true, false};
  shell::Report report;
  (void)regression::AjustaRegressao(st, table, {true, true, true, true, true, true, true}, report, prompter);
  // Stepwise selection with both thresholds at "0.5" runs only for six terms or fewer. LB_modelo
  // is set again from the typed terms first, whatever the fit left there.
  if (terms.size() <= 6) {
    shell::Report sel;
    st.LB_modelo = terms;
    (void)regression::SelecionaModelo(st, table, {regression::Metodo::Stepwise, "0.5", "0.5"}, sel, prompter);
  }
  return 0;
}
