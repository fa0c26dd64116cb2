/*
 * Runs the "regressao" and "selecao" subcommands without a screen, through the regression windows
 * and chain. Parse validates the options for the chosen subcommand. Run then reads the table into
 * a Source, builds a prompter and a Host, and runs the matching chain. Host fills each window it
 * is shown from the options and keeps the last report shown. The exit code and the files written
 * depend on whether a report was shown, whether it is empty, and whether the chain reported
 * success.
 */
#include "batch/regression_command.h"

#include <optional>

#include "batch/batch_common.h"
#include "batch/chart_files.h"
#include "batch/batch_options.h"
#include "batch/batch_prompter.h"
#include "data/data_table.h"
#include "diagnostics/assumptions.h"
#include "regression/model_form.h"
#include "regression/regression_chain.h"
#include "shell/file_io.h"
#include "shell/report.h"
#include "shell/text_utils.h"
#include "shell/window_host.h"

namespace tolmex::batch {

namespace {

// Options of both subcommands: `metodo` and the two alphas are filled only for selecao, and the
// assumption options only for regressao. `termos` and `respostas` keep command-line order, so they
// reach the window in that order.
struct RegressionOptions {
  bool help = false;
  std::string tabela;
  std::vector<std::string> termos;
  std::vector<std::string> respostas;
  std::optional<std::string> blocos;
  std::string metodo;  // selecao only
  std::optional<std::string> alfaPermanencia, alfaEntrada;
  std::string saida;
  bool pressupostos = false;  // regressao only
  std::optional<std::string> nivelPressupostos;
  std::string residuos;
  std::string graficos;  // folder of the residual charts (--pressupostos)
};

// Each subcommand accepts only its own value options and flags; --termo and --resposta may repeat.
// Option-specific checks run before the help check, so "--help" with a bad value is still refused.
RegressionOptions Parse(const std::vector<std::string>& args, bool selecao) {
  const SubcommandOptions a =
      selecao ? SubcommandOptions(args, {"--tabela", "--saida", "--metodo", "--alfa-permanencia", "--alfa-entrada"},
                                  {}, "selecao", {"--termo", "--resposta"})
              : SubcommandOptions(args, {"--tabela", "--saida", "--blocos", "--nivel-pressupostos", "--residuos", "--graficos"},
                                  {"--pressupostos"}, "regressao", {"--termo", "--resposta"});
  RegressionOptions o;
  o.help = a.Help();
  o.tabela = a.One("--tabela").value_or("");
  o.saida = a.One("--saida").value_or("");
  o.termos = a.All("--termo");
  o.respostas = a.All("--resposta");
  if (selecao) {
    o.metodo = a.One("--metodo").value_or("");
    o.alfaPermanencia = a.One("--alfa-permanencia");
    o.alfaEntrada = a.One("--alfa-entrada");
    if (o.alfaPermanencia) NumberOption("--alfa-permanencia", *o.alfaPermanencia);
    if (o.alfaEntrada) NumberOption("--alfa-entrada", *o.alfaEntrada);
  } else {
    o.blocos = a.One("--blocos");
    o.pressupostos = a.Flag("--pressupostos");
    o.nivelPressupostos = a.One("--nivel-pressupostos");
    o.residuos = a.One("--residuos").value_or("");
    o.graficos = a.One("--graficos").value_or("");
    if (!o.graficos.empty() && !o.pressupostos) throw BatchRefusal("--graficos só vale com --pressupostos");
    if (o.nivelPressupostos && !o.pressupostos)
      throw BatchRefusal("--nivel-pressupostos só vale com --pressupostos");
    // The level is checked with the same reader the diagnostics use.
    if (o.nivelPressupostos && !diagnostics::LeNivel(*o.nivelPressupostos))
      throw BatchRefusal("--nivel-pressupostos: \"" + *o.nivelPressupostos + "\" não é um nível entre 0 e 1");
  }
  if (o.help) return o;
  if (o.tabela.empty()) throw BatchRefusal("falta --tabela");
  if (o.termos.empty()) throw BatchRefusal("falta --termo");
  // The window leaves these without a word (an empty line is not added; more than 100 terms
  // make "Ajustar" run nothing): here they are said.
  for (std::size_t i = 0; i < o.termos.size(); ++i)
    if (shell::Trim(o.termos[i]).empty())
      throw BatchRefusal("--termo: o " + std::to_string(i + 1) + "º termo está vazio");
  // Equal to kMaxTerms is accepted; one more is refused with both counts in the message.
  if (o.termos.size() > static_cast<std::size_t>(regression::kMaxTerms))
    throw BatchRefusal("--termo: o modelo tem no máximo " + std::to_string(regression::kMaxTerms) +
                       " termos (foram dados " + std::to_string(o.termos.size()) + ")");
  if (o.respostas.empty()) throw BatchRefusal("falta --resposta");
  // An empty --metodo is refused too, so the window below always gets one of the three methods.
  if (selecao && o.metodo != "backward" && o.metodo != "forward" && o.metodo != "stepwise")
    throw BatchRefusal("--metodo: use backward, forward ou stepwise");
  if (!o.saida.empty()) OutputKindOf(o.saida);  // refuses a bad extension before the run
  return o;
}

// Splits the list at commas; empty words are skipped. For example, "tipo1,,preditos," sets SqpI
// and PR and nothing else. An empty text gives default options, and an unknown word is refused.
regression::OpcoesRelatorio Blocos(const std::string& text) {
  regression::OpcoesRelatorio op;
  std::size_t b = 0;
  while (b <= text.size()) {
    std::size_t e = text.find(',', b);
    if (e == std::string::npos) e = text.size();
    const std::string w = text.substr(b, e - b);
    if (w == "tipo1") op.SqpI = true;
    else if (w == "tipo2") op.sqpII = true;
    else if (w == "r2") op.R2par = true;
    else if (w == "xx") op.xx = true;
    else if (w == "xx-inversa") op.xxi = true;
    else if (w == "preditos") op.PR = true;
    else if (w == "padronizados") op.best = true;
    else if (!w.empty())
      throw BatchRefusal("--blocos: \"" + w + "\" não é tipo1, tipo2, r2, xx, xx-inversa, preditos ou padronizados");
    // The loop runs while `b <= size`, so a word ending at the last character still leaves one
    // more pass, with an empty word.
    b = e + 1;
  }
  return op;
}

// The table read from --tabela, opened by "Arquivo".
class Source : public regression::TableSource {
 public:
  // `loaded_` keeps the table read once; each LoadTable copies it into `table_`, so the table can
  // be opened again after CloseTable.
  explicit Source(data::DataTable t) : loaded_(std::move(t)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { table_ = loaded_; }
  void CloseTable() override { table_.Close(); }
  // The name is only a marker: non-empty while the table is open, empty after it is closed.
  std::string FileName() const override { return table_.Active() ? "tabela" : ""; }

 private:
  data::DataTable loaded_;
  data::DataTable table_;
};

// Fills each window from the options and presses its buttons.
class Host : public shell::WindowHost {
 public:
  // Holds the options by reference; they must outlive the host.
  Host(const RegressionOptions& o, bool selecao) : o_(o), selecao_(selecao) {}

  void ShowModal(shell::Form& form) override {
    const std::string_view name = form.FormName();
    if (name == regression::TRL1::kName) {
      auto& f = static_cast<regression::TRL1&>(form);
      // Opening through "Arquivo" loads the table from Source, which fills the column list read
      // below.
      f.Arquivo();
      // Each term is typed and entered on its own, as in the window.
      for (const std::string& t : o_.termos) {
        f.Ed_Termo = t;
        f.Enter();
      }
      const auto& names = f.State().LB_V_A;
      for (const std::string& r : o_.respostas) {
        int at = -1;
        // Names must match exactly. With duplicate column names the last match is used.
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == r) at = static_cast<int>(i);
        if (at < 0 && !names.empty()) throw BatchRefusal("--resposta \"" + r + "\": a tabela não tem essa coluna");
        f.SelectResponse(at, true);
      }
      f.Ajustar();
      // The window said what is missing (on standard error) and stayed open.
      if (!f.Closed()) throw BatchRefusal("modelo recusado: análise não executada");
    } else if (name == regression::TRL3::kName) {
      auto& f = static_cast<regression::TRL3&>(form);
      // --blocos replaces all report options at once. The assumption settings are set afterwards,
      // so they are not reset by that replacement.
      if (o_.blocos) f.op = Blocos(*o_.blocos);
      f.op.pressupostos = o_.pressupostos;
      if (o_.nivelPressupostos) f.op.nivelPressupostos = *o_.nivelPressupostos;
      f.Continuar();
    } else if (name == regression::TRL5::kName) {
      auto& f = static_cast<regression::TRL5&>(form);
      // Parse allows only the three methods, so Backward here means "backward" was given.
      f.SelectMetodo(o_.metodo == "forward"    ? regression::Metodo::Forward
                     : o_.metodo == "stepwise" ? regression::Metodo::Stepwise
                                               : regression::Metodo::Backward);
      // An alpha not given keeps the window's own default.
      if (o_.alfaPermanencia) f.Ed_alfa_p = *o_.alfaPermanencia;
      if (o_.alfaEntrada) f.Ed_alfa_e = *o_.alfaEntrada;
      f.Ok();
      if (!f.Closed()) throw BatchRefusal("nível de significância inválido: use um número entre 0 e 1");
    } else {
      throw BatchRefusal("janela inesperada: " + std::string(name));
    }
  }
  // Only the last report shown is kept, as a non-owning pointer; Run writes that one.
  void ShowReport(shell::Report& r) override { report_ = &r; }
  void ShowReportModal(shell::Report& r) override { report_ = &r; }
  shell::Report* Shown() const { return report_; }

 private:
  const RegressionOptions& o_;
  bool selecao_;
  shell::Report* report_ = nullptr;
};

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool selecao) {
  return Guarded(err, [&]() -> int {
    const RegressionOptions o = Parse(args, selecao);
    if (o.help) {
      out << (selecao ? SelecaoHelpText() : RegressaoHelpText());
      return kExitOk;
    }
    // Called only for its refusal, so a bad list stops the run before the table is read.
    if (o.blocos) Blocos(*o.blocos);  // refuses a bad list before the table is read
    Source source(ReadInputTable(o.tabela, 0, {}, &err));
    BatchPrompter prompter(err);
    Host host(o, selecao);
    shell::Report mainReport;
    regression::RegressionWindows windows(source, prompter);
    // Residuals are collected only when --residuos asks for them.
    windows.state.guardaResiduos = !o.residuos.empty();
    regression::RegressionChainPorts ports{prompter, host, source, mainReport};
    const bool ok = selecao ? regression::RunSelecaoChain(windows, ports) : regression::RunRegressaoChain(windows, ports);
    // No report shown means the model window never reached "Ajustar" successfully.
    if (!host.Shown()) {
      // The model window refused (no table, no term, no response, too many terms).
      err << "tolmex-batch: análise não executada (entrada recusada)\n";
      return kExitRefused;
    }
    // A failed run whose report holds nothing but line breaks counts as a refusal, so no output
    // file is created.
    if (!ok && host.Shown()->Text().find_first_not_of("\r\n") == std::string::npos) {
      // Stopped before the report's first line (a term that does not parse, data refused):
      // a refusal, and no report, not even an empty file.
      err << "tolmex-batch: análise não executada (entrada recusada)\n";
      return kExitRefused;
    }
    // The report, residuals and charts are all written before the failure check. A partial report
    // therefore still leaves its files behind.
    WriteReport(o.saida, *host.Shown(), prompter, out);
    if (!o.residuos.empty()) shell::WriteFileAtomic(o.residuos, windows.state.residuos);
    if (!o.graficos.empty()) WriteChartFiles(o.graficos, host.Shown()->publication, err);
    if (!ok) {
      // A term or the data stopped the run after a part of the report: that part is kept,
      // and the run is a failure (a refusal writes nothing).
      err << "tolmex-batch: a análise foi interrompida; o relatório está incompleto\n";
      return kExitFailure;
    }
    return kExitOk;
  });
}

}  // namespace

// Selects the regressao chain and options.
int RunRegressaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, false);
}

// Selects the selecao chain and options.
int RunSelecaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, out, err, true);
}

// Built once on first call; callers get a reference to the same string.
const std::string& RegressaoHelpText() {
  static const std::string text =
      "tolmex-batch regressao: regressão linear múltipla (menu \"Regressão linear\").\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch regressao --tabela ARQ --termo TERMO... --resposta NOME...\n"
      "               [--blocos tipo1,tipo2,r2,xx,xx-inversa,preditos,padronizados] [--saida ARQ]\n"
      "               [--pressupostos [--nivel-pressupostos A] [--graficos PASTA]]\n"
      "               [--residuos ARQ.csv]\n"
      "\n"
      "  --tabela ARQ       tabela de dados (.fdt, .csv, .ods ou .xlsx)\n"
      "  --termo TERMO...   termos do modelo, na ordem (ex.: Dose Dose^2 Dose*Bloco 1/Dose);\n"
      "                     o intercepto entra sempre\n"
      "  --resposta NOME... colunas analisadas como resposta, uma análise por coluna\n"
      "  --blocos LISTA     blocos opcionais do relatório: tipo1 (SQ seqüencial), tipo2 (SQ\n"
      "                     parcial), r2 (R^2 parciais), xx (X'X), xx-inversa, preditos\n"
      "                     (valores preditos e resíduos), padronizados (coeficientes)\n"
      "  --saida ARQ        grava o relatório em .txt ou .rtf em vez da saída padrão\n"
      "  --pressupostos     acrescenta, depois do relatório de cada resposta, o bloco\n"
      "                     PRESSUPOSTOS DA ANÁLISE: Shapiro-Wilk dos resíduos, observações\n"
      "                     discrepantes (resíduo estudentizado externamente) e Box-Cox\n"
      "  --nivel-pressupostos A\n"
      "                     nível das leituras do bloco, entre 0 e 1, \".\" ou \",\" decimal (0.05)\n"
      "  --graficos PASTA   grava em PASTA os gráficos dos resíduos de cada resposta NN:\n"
      "                     residuos_NN_ajustados, residuos_NN_normal e residuos_NN_histograma\n"
      "                     (.png de 300 DPI, .svg e .pdf)\n"
      "  --residuos ARQ.csv grava os resíduos: linha da tabela, observado, ajustado, resíduo e\n"
      "                     resíduo estudentizado externamente (\";\" e ponto decimal)\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch regressao --tabela examples/dose_resposta_trigo.fdt --termo Dose Dose^2 \\\n"
      "      --resposta Prod --blocos tipo1,tipo2,preditos\n"
      "\n"
      "Situação de saída: 0 relatório completo; 2 argumentos errados ou entrada recusada (um termo\n"
      "ou dados que param a análise antes do relatório), sem relatório; 1 análise interrompida\n"
      "depois de uma parte do relatório (essa parte sai) ou outra falha.\n";
  return text;
}

// Built once on first call; callers get a reference to the same string.
const std::string& SelecaoHelpText() {
  static const std::string text =
      "tolmex-batch selecao: seleção de modelos de regressão (menu \"Seleção de modelos\").\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch selecao --tabela ARQ --termo TERMO... --resposta NOME...\n"
      "               --metodo backward|forward|stepwise [--alfa-permanencia A]\n"
      "               [--alfa-entrada A] [--saida ARQ]\n"
      "\n"
      "  --metodo           backward (eliminação), forward (inclusão) ou stepwise\n"
      "  --alfa-permanencia nível de significância para ficar no modelo (backward e stepwise),\n"
      "                     0 < A < 1 (vírgula ou ponto decimal); padrão 0.05\n"
      "  --alfa-entrada     nível de significância para entrar (forward e stepwise); padrão 0.05\n"
      "  --tabela, --termo, --resposta, --saida: como em \"tolmex-batch regressao\"\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch selecao --tabela examples/dose_resposta_trigo.fdt \\\n"
      "      --termo Dose Dose^2 Dose^3 Bloco --resposta Prod --metodo backward --alfa-permanencia 0.10\n"
      "\n"
      "Situação de saída: como em \"tolmex-batch regressao\".\n";
  return text;
}

}  // namespace tolmex::batch
