/*
 * Runs the Shapiro-Wilk subcommand in one of three forms by driving the normality windows without
 * a screen. Parse turns the arguments into ShapiroOptions and refuses bad combinations before
 * anything runs. Run loads the table when that form is used and answers the input prompts from the
 * options through a BatchPrompter. Host answers the column window by selecting the named columns
 * and then records the report the chosen normality routine shows. Run writes that report only when
 * it was shown and the prompter counted no problem, and Source hands the loaded table to the
 * column window.
 */
#include "batch/shapiro_command.h"

#include <algorithm>
#include <optional>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "data/data_table.h"
#include "normality/normality_chain.h"
#include "normality/tsw01_form.h"
#include "shell/app_state.h"
#include "shell/plain_number.h"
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
  const SubcommandOptions a(args, {"--tabela", "--saida", "--coeficientes", "--n", "--w"}, {},
                            "shapiro-wilk", {"--variavel"});
  ShapiroOptions o;
  o.help = a.Help();
  const std::optional<std::string> tabela = a.One("--tabela");
  // Kept apart from o.tabela because value_or turns a missing option into the same empty text as
  // an option given empty.
  const bool seenTabela = tabela.has_value();
  o.tabela = tabela.value_or("");
  o.saida = a.One("--saida").value_or("");
  o.variaveis = a.All("--variavel");
  o.coeficientes = a.One("--coeficientes");
  o.n = a.One("--n");
  o.w = a.One("--w");
  // A help request skips all the checks below, so --help given with conflicting options still
  // returns the text.
  if (o.help) return o;
  const bool table = seenTabela || !o.variaveis.empty();
  const bool coef = o.coeficientes.has_value();
  const bool prob = o.n || o.w;
  // Counts how many forms were started, since the bools add as 0 or 1; zero forms, or two or more,
  // are refused. Example: --tabela t.fdt --n 5 gives 1 + 0 + 1 = 2.
  if (table + coef + prob != 1)
    throw BatchRefusal(
        "use uma das formas: --tabela ARQ --variavel NOME..., --coeficientes N ou --n N --w W");
  // A table form begun with only one of its two options is refused: --variavel Prod alone makes
  // table true but seenTabela false.
  if (table && (!seenTabela || o.variaveis.empty()))
    throw BatchRefusal("--tabela e --variavel vão juntas");
  if (prob && (!o.n || !o.w)) throw BatchRefusal("--n e --w vão juntas");
  // Options that hold one number: a text that is not one is refused, naming the option.
  for (const auto& [name, value] : {std::pair{"--n", o.n}, std::pair{"--coeficientes", o.coeficientes}})
    if (value && !shell::PlainInteger(*value))
      throw BatchRefusal(std::string(name) + " \"" + *value + "\": use um número inteiro");
  // The value is only checked here; NumberOption is called for its refusal and its result is
  // dropped.
  if (o.w) NumberOption("--w", *o.w);
  if (!o.saida.empty()) OutputKindOf(o.saida);  // refuses a bad extension before the run
  return o;
}

// The table of --tabela, opened by the column window as the open dialog would.
class Source : public normality::TableSource {
 public:
  explicit Source(data::DataTable loaded) : loaded_(std::move(loaded)) {}
  data::DataTable& Table() override { return table_; }
  // Each load copies loaded_ anew, so loaded_ stays intact if the window closes and reloads the
  // table.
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
  // Any modal window other than TSW01 is refused by its name, since the options answer only that
  // one. Columns are selected in the order given; each is looked up by exact name in SW_LB and
  // selected by its index.
  void ShowModal(shell::Form& form) override {
    auto* tsw = dynamic_cast<normality::TSW01*>(&form);
    if (!tsw) throw BatchRefusal("janela sem resposta nas opções: " + std::string(form.FormName()));
    for (const std::string& name : o_.variaveis) {
      const auto it = std::find(tsw->SW_LB.begin(), tsw->SW_LB.end(), name);
      // An unknown column is refused, and the message lists all columns of SW_LB separated by
      // commas, such as (Prod, Peso100).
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
  // Both report paths only record the report, so a null report after the run means that none was
  // shown.
  void ShowReport(shell::Report& r) override { report = &r; }
  void ShowReportModal(shell::Report& r) override { report = &r; }
  shell::Report* report = nullptr;

 private:
  // Holds a reference, so the options passed in must outlive the host, as they do in Run.
  const ShapiroOptions& o_;
};

int Run(const ShapiroOptions& o, std::ostream& out, std::ostream& err) {
  data::DataTable table;
  if (!o.tabela.empty()) {
    // Only the table form reads a file; the other forms run on an empty DataTable.
    table = ReadInputTable(o.tabela, 0, {}, &err);
    RequireNumericColumn(table, o.variaveis);
  }
  BatchPrompter prompter(err);
  prompter.SetInputHandler([&o](const std::string& title, const std::string&,
                                const std::string&) -> std::optional<std::string> {
    // Prompts are answered by their title. The sample-size prompt gets --coeficientes when it is
    // given and --n otherwise, the W prompt gets --w, and any other prompt gets no answer.
    if (title == normality::kSwSizeTitle) return o.coeficientes ? o.coeficientes : o.n;
    if (title == normality::kSwWTitle) return o.w;
    return std::nullopt;
  });
  Host host(o);
  shell::AppState app(prompter, host);
  Source source(std::move(table));
  normality::TSW01 tsw01(source);
  normality::ShapiroPorts ports{prompter, host, app.FormNotaRich};
  // Parse lets exactly one form through, so this order only picks which routine runs.
  if (!o.tabela.empty())
    normality::ShapiroAplicar(tsw01, ports);
  else if (o.coeficientes)
    normality::ShapiroCalcularAi(tsw01, ports);
  else
    normality::ShapiroProbabilidade(tsw01, ports);

  // Success needs both a recorded report and no problem counted by the prompter; if either is
  // missing, the result is kExitRefused.
  if (!host.report || prompter.Problems() > 0) {
    // A refused value: the box said why.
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
      "                     vírgula ou ponto decimal, 0 < W <= 1 (\"Calcular &probabilidade\")\n"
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
  // Parse runs inside the Guarded callable, so its refusals arise there just as those of Run do.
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
