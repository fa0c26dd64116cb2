/*
 * Runs one hypothesis test from summary statistics by driving the test windows without a screen.
 * Run picks the parameter and checks the required options. It then registers handlers on
 * PanelBatchHost for the two test windows before RunHypothesisChain opens them: the first picks
 * the parameter, and the second fills the fields, computes and asks for the report. FinishPanelRun
 * turns the outcome into the exit status.
 */
#include "batch/testes_command.h"

#include <map>
#include <memory>

#include "batch/batch_common.h"
#include "batch/inference_params.h"
#include "batch/panel_batch.h"
#include "inference/inference_chain.h"
#include "shell/app_state.h"

namespace tolmex::batch {

namespace {

int Run(const SimpleArgs& a, std::ostream& out, std::ostream& err) {
  // Filled in by ChosenInferenceParam and then passed as the choice of "Parametro" in the first
  // window.
  int k = -1;
  const InferenceParam& p =
      ChosenInferenceParam(a, {"media", "proporcao", "variancia", "diferenca"},
                           "dê o parâmetro: media, proporcao, variancia ou diferenca", k, {"h0"});
  if (!a.Has("h0")) throw BatchRefusal("falta --h0 (o valor da hipótese)");
  // An output name with a bad extension is refused here, before any window runs.
  if (a.Has("saida")) OutputKindOf(a.Get("saida"));

  PanelBatchPrompter prompter(err);
  PanelBatchHost host;
  shell::AppState app(prompter, host);
  BatchTableSource table(data::DataTable(), {});  // the tests read no table
  auto w = std::make_unique<inference::InferenceWindows>(app, table);
  // Both handlers must be in place before RunHypothesisChain, which shows the windows they answer.
  host.On(inference::TForm_Teste_Hipo1::kName, [&](shell::PanelForm& f) {
    f.Choose("Parametro", k);
    f.Press("OK");
  });
  host.On(inference::TForm_Teste_Hipo2::kName, [&](shell::PanelForm& f) {
    // Fields given on the command line are typed in. Missing ones are cleared so that no earlier
    // value remains, except alfa, which keeps the window's own value.
    for (const auto& [name, edit] : p.fields)
      if (a.Has(name)) f.SetText(edit, a.Get(name));
      else if (name != "alfa") f.SetText(edit, "");
    f.SetText("Ed_Hip", a.Get("h0"));
    f.Press("Calcular");
    f.Press("Relatorio");
  });
  inference::RunHypothesisChain(*w, app);
  return FinishPanelRun(prompter, host, a.Get("saida"), out, err);
}

}  // namespace

const std::string& TestesHelpText() {
  static const std::string text =
      "tolmex-batch testes: um teste de hipóteses a partir de estatísticas amostrais.\n"
      "\n"
      "Uso:\n"
      "  testes media --media M --n N --variancia V --h0 M0 [--alfa A]\n"
      "  testes proporcao --y Y --n N --h0 P0 [--alfa A]\n"
      "  testes variancia --variancia V --n N --h0 V0 [--alfa A]\n"
      "  testes diferenca --media1 M1 --n1 N1 --variancia1 V1 --media2 M2 --n2 N2 --variancia2 V2\n"
      "                   --h0 D0 [--alfa A]\n"
      "  [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "Os valores são lidos como na janela \"Testes de hipóteses\" (vírgula ou ponto decimal);\n"
      "--alfa vale 0.05 quando omitido.\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch testes media --media 10.5 --n 16 --variancia 4 --h0 10\n";
  return text;
}

int RunTestesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    // One list holds the fields of every parameter; Run fills in only those of the chosen
    // parameter.
    const SimpleArgs a = ParseSimpleArgs(
        args,
        {"media", "n", "variancia", "y", "alfa", "h0", "media1", "n1", "variancia1", "media2", "n2",
         "variancia2", "saida"},
        {});
    if (a.help) {
      out << TestesHelpText();
      return kExitOk;
    }
    return Run(a, out, err);
  });
}

}  // namespace tolmex::batch
