#include "batch/testes_command.h"

#include <map>
#include <memory>

#include "batch/batch_common.h"
#include "batch/panel_batch.h"
#include "inference/inference_chain.h"
#include "shell/app_state.h"

namespace tolmex::batch {

namespace {

// No table: the tests read none.
class NoTable : public data::TableSource {
 public:
  data::DataTable& Table() override { return t_; }
  void LoadTable() override {}
  void CloseTable() override {}
  std::string FileName() const override { return {}; }

 private:
  data::DataTable t_;
};

struct Param {
  const char* word;
  std::map<std::string, const char*> fields;  // option -> edit
};

const std::vector<Param>& Params() {
  static const std::vector<Param> p = {
      {"media", {{"media", "Ed_m_media"}, {"n", "Ed_m_n"}, {"alfa", "Ed_m_alfa"}, {"variancia", "Ed_m_var"}}},
      {"proporcao", {{"y", "Ed_p_y"}, {"n", "Ed_p_n"}, {"alfa", "Ed_p_alfa"}}},
      {"variancia", {{"variancia", "Ed_v_var"}, {"n", "Ed_v_n"}, {"alfa", "Ed_v_alfa"}}},
      {"diferenca",
       {{"media1", "Ed_d_media1"}, {"n1", "Ed_d_n1"}, {"media2", "Ed_d_media2"}, {"n2", "Ed_d_n2"},
        {"variancia1", "Ed_d_var1"}, {"variancia2", "Ed_d_var2"}, {"alfa", "Ed_d_alfa"}}},
  };
  return p;
}

int Run(const SimpleArgs& a, std::ostream& out, std::ostream& err) {
  if (a.words.size() != 1) throw BatchRefusal("dê o parâmetro: media, proporcao, variancia ou diferenca");
  int k = -1;
  for (std::size_t i = 0; i < Params().size(); ++i)
    if (a.words[0] == Params()[i].word) k = static_cast<int>(i);
  if (k < 0) throw BatchRefusal("parâmetro desconhecido \"" + a.words[0] + "\"");
  const Param& p = Params()[static_cast<std::size_t>(k)];
  for (const auto& [name, v] : a.values)
    if (name != "saida" && name != "h0" && !p.fields.count(name))
      throw BatchRefusal("--" + name + " não se aplica ao parâmetro " + p.word);
  if (!a.Has("h0")) throw BatchRefusal("falta --h0 (o valor da hipótese)");
  if (a.Has("saida")) OutputKindOf(a.Get("saida"));

  PanelBatchPrompter prompter(err);
  PanelBatchHost host;
  shell::AppState app(prompter, host);
  NoTable table;
  auto w = std::make_unique<inference::InferenceWindows>(app, table);
  host.On(inference::TForm_Teste_Hipo1::kName, [&](shell::PanelForm& f) {
    f.Choose("Parametro", k);
    f.Press("OK");
  });
  host.On(inference::TForm_Teste_Hipo2::kName, [&](shell::PanelForm& f) {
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
      "Os valores são lidos como na janela \"Testes de hipóteses\" (ponto decimal); --alfa vale 0.05\n"
      "quando omitido.\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch testes media --media 10.5 --n 16 --variancia 4 --h0 10\n";
  return text;
}

int RunTestesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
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
