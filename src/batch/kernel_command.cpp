/*
 * Runs the "kernel" subcommand through the kernel density windows. Read turns the options into
 * KernelOptions, refusing an unknown kernel or a bad bandwidth. RunKernelCommand loads the table,
 * answers the prompter's two known questions from those options, and runs RunKernelChain with a
 * KernelBatchHost that fills each window the chain shows. Attach must come before the chain runs,
 * because ShowModal reaches the windows only through that pointer. A refused box or an unanswered
 * question ends with the refused status; otherwise the main report is written to stdout or to
 * --saida.
 */
#include "batch/kernel_command.h"

#include <optional>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "kernel/kernel_chain.h"
#include "shell/plain_number.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::batch {

namespace {

// A name's position is the kernelIndex given to the bandwidth window, so the default of 4 is
// "gaussiana".
constexpr const char* kKernelNames[5] = {"uniforme", "triangular", "epanechnikov", "quartica",
                                         "gaussiana"};

struct KernelOptions {
  std::string tabela, variavel, saida;
  int kernelIndex = 4;                // Gaussian
  // Indices 0 to 3 stand for h1 to h4, as derived in Read; the default of 1 is h2.
  int ruleIndex = 1;                  // h2
  // Kept as typed, because the plot window's edit takes text; `h` holds the parsed value for the
  // estimate itself.
  std::optional<std::string> hValue;  // a typed bandwidth, in the edit's own text
  double h = 0;                       // its value
  std::optional<std::string> pontos;
  bool relatorio = true;
};

KernelOptions Read(const SubcommandOptions& a) {
  KernelOptions o;
  o.tabela = a.Required("--tabela");
  o.variavel = a.Required("--variavel");
  o.saida = a.One("--saida").value_or("");
  if (const auto k = a.One("--kernel")) {
    int found = -1;
    for (int i = 0; i < 5; ++i)
      if (*k == kKernelNames[i]) found = i;
    if (found < 0)
      throw BatchRefusal("--kernel \"" + *k +
                         "\": use uniforme, triangular, epanechnikov, quartica ou gaussiana");
    o.kernelIndex = found;
  }
  if (const auto h = a.One("--h")) {
    // Only the exact texts "h1" to "h4" choose a rule, so "h3" gives ruleIndex 2; anything else,
    // such as "h5", must parse as a real number.
    if (h->size() == 2 && (*h)[0] == 'h' && (*h)[1] >= '1' && (*h)[1] <= '4') {
      o.ruleIndex = (*h)[1] - '1';
    } else {
      const auto v = shell::PlainReal(*h);
      if (!v) throw BatchRefusal(shell::NotANumberMessage("--h", *h) + "; ou use h1, h2, h3, h4");
      // The test is written negated, so a NaN value is refused along with zero and negatives.
      if (!(*v > 0))
        throw BatchRefusal("--h \"" + *h + "\": use h1, h2, h3, h4 ou um número positivo");
      o.hValue = *h;
      o.h = *v;
    }
  }
  o.pontos = a.One("--pontos");
  o.relatorio = !a.Flag("--sem-relatorio");
  return o;
}

// Each window is filled from the options and closed with its own buttons.
class KernelBatchHost : public shell::WindowHost {
 public:
  explicit KernelBatchHost(const KernelOptions& o) : o_(o) {}
  void Attach(kernel::KernelWindows& w) { w_ = &w; }
  void ShowModal(shell::Form& form) override {
    kernel::KernelWindows& w_ = *this->w_;
    const std::string_view name = form.FormName();
    if (name == kernel::TKern_form1::kName) {
      // Once the file is opened, the column named by --variavel is searched for in the form's
      // list; the last match is the one selected.
      w_.form1.AbrirArquivo();
      const auto& cols = w_.form1.Columns();
      int found = -1;
      for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i] == o_.variavel) found = static_cast<int>(i);
      if (found < 0)
        throw BatchRefusal("--variavel \"" + o_.variavel + "\": a tabela não tem essa coluna");
      w_.form1.SelectColumn(found);
      w_.form1.Analisar();
    } else if (name == kernel::TH_K_F::kName) {
      // The kernel and rule are set before Ok, so the window closes with the batch's choice and
      // not its own defaults.
      w_.hkf.kernelIndex = o_.kernelIndex;
      w_.hkf.ruleIndex = o_.ruleIndex;
      w_.hkf.Ok();
      // A typed h is the bandwidth from the first estimate on: the rule is not evaluated (it
      // has no value on a constant column, where a typed h still gives an estimate).
      if (o_.hValue) {
        w_.state.rule = 5;
        w_.state.typedH = o_.h;
      }
    } else if (name == kernel::TKern_densit::kName) {
      // With --pontos, the grid is redone with that count, at the typed h when there is one; with
      // only a typed h, BotaoH redoes the estimate at that h. With neither, the window is closed
      // on its first estimate.
      if (o_.pontos) {
        w_.plot.n_pont = *o_.pontos;
        if (o_.hValue) w_.plot.hesc = *o_.hValue;
        w_.plot.BotaoPontos();
      } else if (o_.hValue) {
        w_.plot.hesc = *o_.hValue;
        w_.plot.BotaoH();
      }
      w_.plot.Fechar();
    }
  }
  void ShowReport(shell::Report& r) override { report = &r; }
  void ShowReportModal(shell::Report& r) override { report = &r; }
  shell::Report* report = nullptr;

 private:
  const KernelOptions& o_;
  kernel::KernelWindows* w_ = nullptr;
};

}  // namespace

const std::string& KernelHelpText() {
  static const std::string text =
      "tolmex-batch kernel: estimativa kernel da densidade de uma coluna, com o relatório na\n"
      "saída padrão.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch kernel --tabela ARQ --variavel NOME\n"
      "        [--kernel uniforme|triangular|epanechnikov|quartica|gaussiana]\n"
      "        [--h h1|h2|h3|h4|VALOR] [--pontos C] [--sem-relatorio] [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "  --tabela ARQ       tabela .fdt, .csv, .ods ou .xlsx\n"
      "  --variavel NOME    coluna numérica a estimar (células vazias ficam de fora)\n"
      "  --kernel K         núcleo (padrão gaussiana)\n"
      "  --h REGRA|VALOR    regra de h (padrão h2) ou um h positivo (vírgula ou ponto decimal)\n"
      "  --pontos C         número de pontos da grade, 11 a 100000 (padrão 200); com --h VALOR\n"
      "                     a grade usa esse h\n"
      "  --sem-relatorio    responde Não à pergunta do relatório: só o título é escrito\n"
      "  --saida ARQ        grava o relatório em .txt ou .rtf em vez da saída padrão\n"
      "\n"
      "O relatório traz os dados originais ordenados e a estimativa (ponto e densidade).\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch kernel --tabela examples/dbc_milho.fdt --variavel Prod \\\n"
      "        --kernel epanechnikov --h h3 --pontos 300\n";
  return text;
}

int RunKernelCommand(const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
  return Guarded(err, [&]() -> int {
    const SubcommandOptions a(args, {"--tabela", "--variavel", "--kernel", "--h", "--pontos",
                                     "--saida"},
                              {"--sem-relatorio"}, "kernel");
    if (a.Help()) {
      out << KernelHelpText();
      return kExitOk;
    }
    const KernelOptions o = Read(a);
    // The whole table is read before any window opens, and the source holds it for the chain.
    BatchTableSource source(ReadInputTable(o.tabela, 0, {}, &err), o.tabela);
    BatchPrompter prompter(err);
    shell::Report mainReport;
    // Questions are matched by their exact text; any other question returns no answer, which makes
    // the run end as refused at the check below.
    prompter.SetQuestionHandler([&](const std::string& q) -> std::optional<shell::Answer> {
      // Answers Yes only when a numeric h was typed, so a rule given as h1 to h4 is not replaced.
      if (q == kernel::TKern_densit::kUsarH)
        return o.hValue ? shell::Answer::Yes : shell::Answer::No;
      if (q == kernel::TKern_form1::kPergunta)
        return o.relatorio ? shell::Answer::Yes : shell::Answer::No;
      return std::nullopt;
    });
    KernelBatchHost host(o);
    kernel::KernelWindows windows(source, prompter, host, mainReport);
    host.Attach(windows);
    kernel::RunKernelChain(windows, host);
    // A problem box or an unanswered question means nothing is written, even if the chain produced
    // a report.
    if (prompter.Problems() > 0 || !prompter.Unforeseen().empty()) {
      err << "tolmex-batch: análise não executada (entrada recusada)\n";
      return kExitRefused;
    }
    WriteReport(o.saida, mainReport, prompter, out);
    return kExitOk;
  });
}

}  // namespace tolmex::batch
