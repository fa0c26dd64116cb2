// "tolmex-batch probabilidade": the same report as the calculators driven in their windows,
// the refusals with the windows' messages, and the questions of the complete tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "calculators/calculator_forms.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/number_locale.h"

namespace tolmex::batch {
namespace {

using shell::PanelForm;
using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

// Each probability calculator is run twice, once through scripted windows by Gui and once through
// the batch entry point by Batch, and the batch standard output must equal the window report with
// CRLF line ends turned into LF. Gui sets the dot number locale, builds the app state on a
// scripted prompter and window host, and queues handlers for the chooser window and then the
// calculator window in the order the chain opens them. It then runs the chain and returns the
// current report's text. Each refusal must exit with status 2, leave standard output empty and
// carry the given message on standard error. A confirmed large table must be written, and the
// confirmation answer must be echoed on standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// Prepends the subcommand name so each case lists only the distribution and its options, then
// returns the status together with both captured streams.
Outcome Batch(std::vector<std::string> args) {
  args.insert(args.begin(), "probabilidade");
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// A carriage return is dropped only when a line feed follows it. So "a\r\nb" becomes "a\nb", while
// a lone "\r" stays, as in the huge-df notice.
std::string Lf(const std::string& crlf) {
  std::string s;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) s.push_back(crlf[i]);
  return s;
}

// One calculation described for both sides. dist is the index chosen in the distribution chooser,
// form is the window expected next, texts fills its edits and button is pressed to calculate. args
// is the batch equivalent, and notices are the messages the prompter must be shown.
struct Scenario {
  const char* what;
  int dist;
  const char* form;
  int option;  // -1: the default
  std::vector<std::pair<std::string, std::string>> texts;
  const char* button;
  std::vector<std::string> args;
  std::vector<std::string> notices;
};

// The GUI side: a person picks the distribution, fills the edits, calculates and asks for
// the report.
std::string Gui(const Scenario& s) {
  // The locale is set before any window parses its edits, so a text like "0.3" is read with a dot
  // decimal separator.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  shell::AppState app(prompter, host);
  calculators::CalculatorWindows w(app);
  // The chooser window picks the distribution by index and confirms with OK. The host runs this
  // handler when the chain opens a window of that name.
  host.Expect(calculators::TForm_Calc_Prb::kName, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    p.Choose("Distribuicao", s.dist);
    p.Press("BitBtn_OK");
  });
  host.Expect(s.form, [&](shell::Form& f) {
    auto& p = static_cast<PanelForm&>(f);
    // Distributions 0 and 1 name their option chooser and their exit button differently from the
    // others. An option of -1 keeps the window's default, as the complete-table scenarios do.
    if (s.option >= 0) p.Choose(s.dist <= 1 ? "Evento" : "Opcao", s.option);
    for (const auto& [id, text] : s.texts) p.SetText(id, text);
    p.Press(s.button);
    // Exit is pressed after calculating so the chain returns and the report can be read.
    p.Press(s.dist <= 1 ? "Btn_Sair" : "Bt_sair");
  });
  // Expected messages are queued before the run, and VerifyDone fails if any of them was never
  // shown.
  for (const auto& n : s.notices) prompter.ExpectMessage(n);
  calculators::RunCalculatorsChain(w, app);
  prompter.VerifyDone();
  return app.CurrentReport->Text();
}

TEST(ProbabilidadeCommand, SameReportAsTheWindows) {
  const Scenario scenarios[] = {
      {"binomial", 0, "TForm_Dist_Bin", 2, {{"Edt_n", "10"}, {"Edt_y", "2"}, {"Edt_P", "0.3"}}, "Btn_calc",
       {"binomial", "--n", "10", "--p", "0.3", "--y", "2", "--evento", "ate"}, {}},
      {"binomial table", 0, "TForm_Dist_Bin", -1, {{"Edt_n", "12"}, {"Edt_P", "0.35"}}, "Button1",
       {"binomial", "--n", "12", "--p", "0.35", "--completa"}, {}},
      {"poisson", 1, "TForm_Dist_Poi", 1, {{"Edit_k", "4.2"}, {"Edit_y", "3"}}, "Btn_Calc",
       {"poisson", "--k", "4.2", "--y", "3", "--evento", "maior"}, {}},
      {"poisson table", 1, "TForm_Dist_Poi", -1, {{"Edit_k", "6.5"}}, "Button1",
       {"poisson", "--k", "6.5", "--completa"}, {}},
      {"normal quantile", 2, "TForm_Calc_Prob4", 1, {{"Ed_med", "3"}, {"Ed_var", "2"}, {"Ed_p", "0.1"}},
       "Bt_calcular", {"normal", "--media", "3", "--variancia", "2", "--p", "0.1"}, {}},
      {"t noncentral", 3, "TForm_Calc_t", 0, {{"Ed_GL", "8"}, {"lambda", "1.5"}, {"Ed_tc", "2"}}, "Bt_calcular",
       {"t", "--gl", "8", "--nc", "1.5", "--tc", "2"}, {}},
      {"t huge df", 3, "TForm_Calc_t", 1, {{"Ed_GL", "2e15"}, {"Ed_pr", "0.05"}}, "Bt_calcular",
       {"t", "--gl", "2e15", "--p", "0.05"},
       {"Importante: devido ao alto valor dos graus de liberdade\rapenas o quantil do t central foi obtido!"}},
      {"qui2", 4, "TForm_Calc_Qui", 0, {{"Ed_GL", "5"}, {"lambda", "2"}, {"Ed_x2c", "7.5"}}, "Bt_calcular",
       {"qui2", "--gl", "5", "--nc", "2", "--x2c", "7.5"}, {}},
      {"qui2 quantile", 4, "TForm_Calc_Qui", 1, {{"Ed_GL", "5"}, {"Ed_pr", "0.05"}}, "Bt_calcular",
       {"qui2", "--gl", "5", "--p", "0.05"}, {}},
      {"f", 5, "TForm_Calc_F", 1, {{"Ed_v1", "3"}, {"Ed_v2", "20"}, {"Ed_p", "0.05"}}, "Bt_calcular",
       {"f", "--gl1", "3", "--gl2", "20", "--p", "0.05"}, {}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.what);
    const std::string gui = Gui(s);
    const Outcome b = Batch(s.args);
    EXPECT_EQ(b.status, 0) << b.err;
    // The window report uses CRLF, so it is normalised before the comparison.
    EXPECT_EQ(b.out, Lf(gui));
    // Only the first 20 characters of each notice are searched for. For the huge-df notice this
    // stops just before its "\r", so the batch side may break that line any way it likes.
    for (const auto& n : s.notices) EXPECT_NE(b.err.find(n.substr(0, 20)), std::string::npos);
  }
}

// The cases cover rejected ranges, unparsable numbers, a large table asked about without
// --confirmar, a table refused even with --confirmar, an unknown distribution, options that do not
// apply to the chosen distribution or mode, a bad --evento and a missing option value.
TEST(ProbabilidadeCommand, Refusals) {
  struct Case { std::vector<std::string> args; const char* err; };
  const Case cases[] = {
      {{"binomial", "--n", "5", "--p", "0.5", "--y", "6"}, "n deve ser maior que y!"},
      {{"binomial", "--n", "5", "--p", "nan", "--y", "1"}, "--p: \"nan\" não é um número"},
      {{"binomial", "--n", "5", "--p", "1,5", "--y", "1"}, "Condições: P > 0 e P < 1"},
      {{"binomial", "--n", "2000", "--p", "0.5", "--completa"},
       "Tamanho de amostra muito grande. Continua assim mesmo?"},
      {{"poisson", "--k", "2147000000", "--completa", "--confirmar"}, "Média de Poisson muito grande\n"},
      {{"normal", "--variancia", "0", "--xc", "1"}, "Valores inválidos de média e variância!"},
      {{"t", "--gl", "5", "--p", "1e-16"}, "Valor inválido de p ou do parâmetro de centralidade!"},
      {{"f", "--gl1", "0", "--gl2", "5", "--fc", "1"}, "Valores inválidos dos Graus de Liberdade!"},
      {{"f", "--gl1", "3", "--gl2", "5"}, "--fc"},
      {{"gama", "--n", "3"}, "distribuição desconhecida"},
      {{"normal", "--n", "3", "--xc", "1"}, "--n não se aplica"},
      {{"binomial", "--n", "3", "--p", "0.5", "--y", "1", "--evento", "menor"}, "--evento"},
      {{"binomial", "--n"}, "--n precisa de um valor"},
      // The chi-square quantile is central: a noncentrality would be ignored.
      {{"qui2", "--gl", "5", "--nc", "1e6", "--p", "0.5"}, "--nc não se aplica a --p"},
  };
  for (const Case& c : cases) {
    const Outcome b = Batch(c.args);
    // On failure the message shows the distribution name and what standard error held.
    EXPECT_EQ(b.status, 2) << c.args[0] << " " << b.err;
    EXPECT_EQ(b.out, "");
    EXPECT_NE(b.err.find(c.err), std::string::npos) << b.err;
  }
}

// With --confirmar, the n = 1500 table that would otherwise be refused is written. A row labelled
// 750 must appear on standard output, and the question must be echoed on standard error with the
// answer [Sim].
TEST(ProbabilidadeCommand, ConfirmedTableIsWritten) {
  const Outcome b = Batch({"binomial", "--n", "1500", "--p", "0.5", "--completa", "--confirmar"});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_NE(b.out.find("   750 "), std::string::npos);
  EXPECT_NE(b.err.find("Continua assim mesmo? [Sim]"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::batch
