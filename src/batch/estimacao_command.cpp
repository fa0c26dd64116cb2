/*
 * Runs the "estimacao" subcommand by driving the inference estimation windows the way a user
 * would. RunEstimacaoCommand parses the options inside Guarded, then either prints the help or
 * takes one of two paths. RunTyped fills the parameter dialog from summary statistics typed on the
 * command line. RunTable loads a table and picks its columns in the descriptive dialogs. Both
 * paths build a PanelBatchPrompter, a PanelBatchHost and an AppState, register one action per
 * dialog name before RunEstimationChain runs, since a dialog without an action stops the run, and
 * leave the exit status and report to FinishPanelRun.
 */
#include "batch/estimacao_command.h"

#include <map>
#include <memory>

#include "batch/batch_common.h"
#include "batch/inference_params.h"
#include "batch/panel_batch.h"
#include "inference/inference_chain.h"
#include "shell/app_state.h"

namespace tolmex::batch {

namespace {

// The typed statistics.
int RunTyped(const SimpleArgs& a, std::ostream& out, std::ostream& err) {
  // Receives the word's position in the offered list, which is the index chosen in the window's
  // "Parametro" list; for example "variancia" gives 2. The call also refuses an unknown word and
  // any option the parameter does not take.
  int k = -1;
  const InferenceParam& p = ChosenInferenceParam(
      a, {"media", "proporcao", "variancia", "desvio-padrao", "cv", "diferenca"},
      "dê o parâmetro: media, proporcao, variancia, desvio-padrao, cv ou diferenca, ou --tabela", k);

  PanelBatchPrompter prompter(err);
  PanelBatchHost host;
  shell::AppState app(prompter, host);
  // The typed path reads no table, so the windows get an empty DataTable with no file name.
  BatchTableSource table(data::DataTable(), {});
  auto w = std::make_unique<inference::InferenceWindows>(app, table);
  host.On(inference::TForm_Est_Par1::kName, [&](shell::PanelForm& f) {
    f.Choose("Parametro", k);
    // Entrada 0 is the typed-values choice; RunTable chooses 1 to read the table instead.
    f.Choose("Entrada", 0);
    f.Press("Ok");
  });
  host.On(inference::TForm_est_par2::kName, [&](shell::PanelForm& f) {
    // Every edit of the chosen parameter is written: a given option puts its text there and an
    // absent one clears the edit, except alfa, whose edit is left as the window set it (the help
    // gives 0.05 as the default).
    for (const auto& [name, edit] : p.fields)
      if (a.Has(name)) f.SetText(edit, a.Get(name));
      else if (name != "alfa") f.SetText(edit, "");
    f.Press("Calcular");
    f.Press("Relatorio");
  });
  inference::RunEstimationChain(*w, app);
  return FinishPanelRun(prompter, host, a.Get("saida"), out, err);
}

// The columns of a table: the main parameters, or with --classe the difference of means.
int RunTable(const SimpleArgs& a, std::ostream& out, std::ostream& err) {
  // The table path takes no parameter word and accepts only the five options below; --media, --n
  // and the rest are refused rather than ignored.
  if (!a.words.empty()) throw BatchRefusal("com --tabela não se dá o parâmetro \"" + a.words[0] + "\"");
  for (const auto& [name, v] : a.values)
    if (name != "saida" && name != "tabela" && name != "variavel" && name != "classe" && name != "alfa")
      throw BatchRefusal("--" + name + " não se aplica com --tabela");
  if (!a.Has("variavel")) throw BatchRefusal("falta --variavel (as colunas a analisar)");
  // The result is unused: the call only checks --saida, so a value it rejects stops the run before
  // the table is read.
  if (a.Has("saida")) OutputKindOf(a.Get("saida"));
  if (a.Has("alfa")) {
    // Not a number: refused; out of 0 to 1: the window's 0.05, said on standard error.
    const double alfa = NumberOption("--alfa", a.Get("alfa"));
    if (alfa < 0 || alfa > 1) err << "tolmex-batch: --alfa \"" << a.Get("alfa") << "\" fora de 0 a 1; usado 0.05\n";
  }
  data::DataTable loaded = ReadInputTable(a.Get("tabela"), 0, {}, &err);
  // Maps a column name to its field index, refusing a name the table lacks, so that a misspelled
  // column is named in the message.
  const auto column = [&](const std::string& name) {
    const int c = loaded.FieldIndex(name);
    if (c < 0) throw BatchRefusal("a tabela não tem a coluna \"" + name + "\"");
    return c;
  };
  std::vector<int> chosen;
  // The indices follow the order of the --variavel words and are later picked in that order; a
  // name given twice is kept twice.
  for (const std::string& v : a.values.at("variavel")) chosen.push_back(column(v));
  // Runs after the lookups, so a missing column is reported before a non-numeric one.
  RequireNumericColumn(loaded, a.values.at("variavel"));
  // cls is -1 without --classe, which selects Opcao 0 (the statistics of each column); with it,
  // Opcao 1 gives the difference of means.
  const int cls = a.Has("classe") ? column(a.Get("classe")) : -1;

  PanelBatchPrompter prompter(err);
  PanelBatchHost host;
  shell::AppState app(prompter, host);
  // The table is moved into the source, so `loaded` must not be used after this line.
  BatchTableSource table(std::move(loaded), a.Get("tabela"));
  auto w = std::make_unique<inference::InferenceWindows>(app, table);
  host.On(inference::TForm_Est_Par1::kName, [&](shell::PanelForm& f) {
    f.Choose("Entrada", 1);
    f.Press("Ok");
  });
  host.On(inference::TForm_Est_Par4::kName, [&](shell::PanelForm& f) {
    f.Choose("Opcao", cls < 0 ? 0 : 1);
    // An out-of-range alfa is still typed into the edit; only the warning above was written for
    // it.
    if (a.Has("alfa")) f.SetText("Ed_alfa", a.Get("alfa"));
    f.Press("OK");
  });
  host.On(inference::TForm_Sel_VarClass::kName, [&](shell::PanelForm& f) {
    // The class dialog takes the single index of the --classe column.
    f.Pick("Lista", {cls});
    f.Press("OK");
  });
  host.On(inference::TForm_Est_Desc1::kName, [&](shell::PanelForm& f) {
    f.Pick("Lista", chosen);
    f.Press("Ok");
  });
  inference::RunEstimationChain(*w, app);
  return FinishPanelRun(prompter, host, a.Get("saida"), out, err);
}

}  // namespace

const std::string& EstimacaoHelpText() {
  // Built once on first use and returned by reference on every later call.
  static const std::string text =
      "tolmex-batch estimacao: intervalos de confiança.\n"
      "\n"
      "Uso:\n"
      "  estimacao media --media M --n N --variancia V [--alfa A]\n"
      "  estimacao proporcao --y Y --n N [--alfa A]\n"
      "  estimacao variancia --variancia V --n N [--alfa A]\n"
      "  estimacao desvio-padrao --desvio S --n N [--alfa A]\n"
      "  estimacao cv --cv CV --n N [--alfa A]            (CV como fração, entre 0 e 1)\n"
      "  estimacao diferenca --media1 M1 --n1 N1 --variancia1 V1 --media2 M2 --n2 N2\n"
      "                      --variancia2 V2 [--alfa A]\n"
      "  estimacao --tabela ARQ --variavel NOME... [--classe COLUNA] [--alfa A]\n"
      "  [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "Com --tabela (.fdt, .csv, .ods ou .xlsx): média, variância, desvio padrão, CV, assimetria e\n"
      "curtose de cada coluna; com --classe (dois níveis), a diferença das médias das duas\n"
      "populações. --alfa vale 0.05 quando omitido (na tabela, também fora de (0, 1)).\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch estimacao proporcao --y 12 --n 40 --alfa 0.05\n";
  return text;
}

int RunEstimacaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    // Only --variavel takes several words, so "--variavel A B" names two columns; every other
    // option takes exactly one value.
    const SimpleArgs a = ParseSimpleArgs(
        args,
        {"media", "n", "variancia", "desvio", "cv", "y", "alfa", "media1", "n1", "variancia1", "media2",
         "n2", "variancia2", "tabela", "variavel", "classe", "saida"},
        {}, {"variavel"});
    if (a.help) {
      out << EstimacaoHelpText();
      return kExitOk;
    }
    // The presence of --tabela alone selects the path; without it the typed path requires a
    // parameter word.
    return a.Has("tabela") ? RunTable(a, out, err) : RunTyped(a, out, err);
  });
}

}  // namespace tolmex::batch
