#include "batch/shapiro_command.h"

#include <algorithm>
#include <optional>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "data/data_table.h"
#include "normality/normality_chain.h"
#include "normality/tsw01_form.h"
#include "shell/app_state.h"
#include "shell/window_host.h"

namespace tolmex::batch {

namespace {

struct ShapiroOptions {
  std::string tabela;
  std::vector<std::string> variaveis;
  std::optional<std::string> coeficientes;
  std::optional<std::string> n, w;
  std::string saida;
  bool help = false;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

ShapiroOptions Parse(const std::vector<std::string>& args) {
  ShapiroOptions o;
  bool seenTabela = false, seenSaida = false;
  auto value = [&](std::size_t& i) -> const std::string& {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
      throw BatchRefusal("a opção " + args[i] + " ficou sem valor");
    return args[++i];
  };
  auto once = [&](std::optional<std::string>& slot, std::size_t& i) {
    const std::string& name = args[i];
    const std::string& v = value(i);
    if (slot) throw BatchRefusal("a opção " + name + " foi dada mais de uma vez");
    slot = v;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--tabela" || a == "--saida") {
      bool& seen = a == "--tabela" ? seenTabela : seenSaida;
      if (seen) throw BatchRefusal("a opção " + a + " foi dada mais de uma vez");
      seen = true;
      (a == "--tabela" ? o.tabela : o.saida) = value(i);
    } else if (a == "--variavel") {
      o.variaveis.push_back(value(i));
      // Further names up to the next option.
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.variaveis.push_back(args[++i]);
    } else if (a == "--coeficientes") {
      once(o.coeficientes, i);
    } else if (a == "--n") {
      once(o.n, i);
    } else if (a == "--w") {
      once(o.w, i);
    } else {
      throw BatchRefusal("argumento não reconhecido: " + a +
                         " (tolmex-batch shapiro-wilk --help mostra as opções)");
    }
  }
  if (o.help) return o;
  const bool table = seenTabela || !o.variaveis.empty();
  const bool coef = o.coeficientes.has_value();
  const bool prob = o.n || o.w;
  if (table + coef + prob != 1)
    throw BatchRefusal(
        "use uma das formas: --tabela ARQ --variavel NOME..., --coeficientes N ou --n N --w W");
  if (table && (!seenTabela || o.variaveis.empty()))
    throw BatchRefusal("--tabela e --variavel vão juntas");
  if (prob && (!o.n || !o.w)) throw BatchRefusal("--n e --w vão juntas");
  if (!o.saida.empty()) OutputKindOf(o.saida);  // refuses a bad extension before the run
  return o;
}

// The table of --tabela, opened by the column window as the open dialog would.
class Source : public normality::TableSource {
 public:
  explicit Source(data::DataTable loaded) : loaded_(std::move(loaded)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { table_ = loaded_; }
  void CloseTable() override {
    if (table_.Active()) table_.Close();
  }
  std::string FileName() const override { return {}; }

 private:
  data::DataTable loaded_;
  data::DataTable table_;
};

// Selects the --variavel columns in TSW01 and presses "Finalizar".
class Host : public shell::WindowHost {
 public:
  explicit Host(const ShapiroOptions& o) : o_(o) {}
  void ShowModal(shell::Form& form) override {
    auto* tsw = dynamic_cast<normality::TSW01*>(&form);
    if (!tsw) throw BatchRefusal("janela sem resposta nas opções: " + std::string(form.FormName()));
    for (const std::string& name : o_.variaveis) {
      const auto it = std::find(tsw->SW_LB.begin(), tsw->SW_LB.end(), name);
      if (it == tsw->SW_LB.end()) {
        std::string all;
        for (const auto& c : tsw->SW_LB) all += (all.empty() ? "" : ", ") + c;
        throw BatchRefusal("--variavel " + Quoted(name) + ": não há essa coluna em " +
                           Quoted(o_.tabela) + " (" + all + ")");
      }
      tsw->Select(static_cast<int>(it - tsw->SW_LB.begin()), true);
    }
    tsw->Finalizar();
  }
  void ShowReport(shell::Report& r) override { report = &r; }
  void ShowReportModal(shell::Report& r) override { report = &r; }
  shell::Report* report = nullptr;

 private:
  const ShapiroOptions& o_;
};

int Run(const ShapiroOptions& o, std::ostream& out, std::ostream& err) {
  data::DataTable table;
  if (!o.tabela.empty()) {
    table = ReadInputTable(o.tabela, 0, {}, &err);
    RequireNumericColumn(table, o.variaveis);
  }
  BatchPrompter prompter(err);
  prompter.SetInputHandler([&o](const std::string& title, const std::string&,
                                const std::string&) -> std::optional<std::string> {
    if (title == normality::kSwSizeTitle) return o.coeficientes ? o.coeficientes : o.n;
    if (title == normality::kSwWTitle) return o.w;
    return std::nullopt;
  });
  Host host(o);
  shell::AppState app(prompter, host);
  Source source(std::move(table));
  normality::TSW01 tsw01(source);
  normality::ShapiroPorts ports{prompter, host, app.FormNotaRich};
  if (!o.tabela.empty())
    normality::ShapiroAplicar(tsw01, ports);
  else if (o.coeficientes)
    normality::ShapiroCalcularAi(tsw01, ports);
  else
    normality::ShapiroProbabilidade(tsw01, ports);

  if (!host.report || prompter.Problems() > 0) {
    // A refused value: the box said why, or the value is not a number the box takes.
    if (prompter.Problems() == 0) {
      if (o.coeficientes)
        err << "tolmex-batch: --coeficientes " << Quoted(*o.coeficientes)
            << ": use um número inteiro\n";
      else
        err << "tolmex-batch: --n " << Quoted(*o.n) << " ou --w " << Quoted(*o.w)
            << ": use um inteiro para n e um número com ponto decimal para W\n";
    }
    err << "tolmex-batch: análise não executada (entrada recusada)\n";
    return kExitRefused;
  }
  WriteReport(o.saida, *host.report, prompter, out);
  return kExitOk;
}

}  // namespace

const std::string& ShapiroWilkHelpText() {
  static const std::string text =
      "tolmex-batch shapiro-wilk: teste de normalidade W de Shapiro-Wilk (algoritmo AS R94).\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch shapiro-wilk --tabela ARQUIVO --variavel NOME... [--saida ARQ]\n"
      "  tolmex-batch shapiro-wilk --coeficientes N [--saida ARQ]\n"
      "  tolmex-batch shapiro-wilk --n N --w W [--saida ARQ]\n"
      "\n"
      "Opções:\n"
      "  --tabela ARQUIVO   tabela .fdt, .csv, .ods ou .xlsx (\"&Aplicar a uma amostra\")\n"
      "  --variavel NOME... colunas a analisar (uma ou mais; células vazias ficam de fora)\n"
      "  --coeficientes N   valores de a(i) para uma amostra de tamanho N (\"&Calcular a(i)\"),\n"
      "                     1 a 100000\n"
      "  --n N --w W        probabilidade Pr<W para o tamanho N (3 ou mais) e o W dado, com\n"
      "                     ponto decimal, 0 < W <= 1 (\"Calcular &probabilidade\")\n"
      "  --saida ARQUIVO    grava o relatório: .txt com o texto exato (linhas CR LF) ou .rtf.\n"
      "                     Sem --saida: saída padrão, linhas LF.\n"
      "\n"
      "Exemplos:\n"
      "  tolmex-batch shapiro-wilk --tabela examples/dic_feijao.fdt --variavel Prod Peso100\n"
      "  tolmex-batch shapiro-wilk --coeficientes 10\n"
      "  tolmex-batch shapiro-wilk --n 20 --w 0.95\n"
      "\n"
      "O aviso para n > 5000 vai para a saída de erros e a análise prossegue (situação 0).\n";
  return text;
}

int RunShapiroWilkCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
  return Guarded(err, [&] {
    const ShapiroOptions o = Parse(args);
    if (o.help) {
      out << ShapiroWilkHelpText();
      return kExitOk;
    }
    return Run(o, out, err);
  });
}

}  // namespace tolmex::batch
