#include "batch/batch_run.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "anova/anova_chain.h"
#include "anova/scratch_table.h"
#include "batch/batch_cli.h"
#include "batch/batch_common.h"
#include "batch/batch_host.h"
#include "batch/batch_prompter.h"
#include "batch/subcommands.h"
#include "shell/app_state.h"
#include "shell/random.h"
#include "shell/report_form.h"

namespace tolmex::batch {

int Run(const BatchOptions& o, std::ostream& out, std::ostream& err) {
  // The analysis takes at most 60 columns: a wider table is refused before its rows are read.
  data::DataTable table = ReadInputTable(o.tabela, anova::kMaxScratchColumns,
                                         anova::ScratchTable::kTooManyColumnsMessage, &err);
  if (o.semente) shell::GlobalRandom().Seed(*o.semente);

  BatchPrompter prompter(err);
  BatchWindowHost host(o, prompter, table);
  BatchTableSource source(table, o.tabela);
  shell::AppState app(prompter, host);
  auto windows = std::make_unique<anova::AnovaWindows>(source, prompter, host);
  anova::AnovaChainPorts ports{prompter, host, source, app.FormNotaRich,
                                [&app]() -> shell::Report& { return app.NewRunReport(); },
                                &host.Contrasts()};
  int problemsBefore = 0;
  host.OnSetupDone([&] { problemsBefore = prompter.Problems(); });
  try {
    anova::RunAnovaChain(*windows, ports);
  } catch (const BatchRefusal&) {
    if (!host.SetupDone()) throw;
    windows->state.tem_erro = true;
  }
  if (!host.SetupDone()) {
    // The chain stopped in a window: the window's messages said why.
    err << "tolmex-batch: análise não executada (entrada recusada)\n";
    return kExitRefused;
  }
  if (windows->state.dados_recusados) {
    // A cell or a sum that is not a finite number: refused input, no report.
    err << "tolmex-batch: análise não executada (entrada recusada)\n";
    return kExitRefused;
  }
  shell::Report* report = host.ShownReport();
  if (!report) {
    err << "tolmex-batch: o relatório não foi produzido\n";
    return kExitFailure;
  }
  WriteReport(o.saida, *report, prompter, out);
  // A warning or an error box during the computation means that part of what was asked
  // was not done (an analysis skipped, a slot that failed): the report is kept, but the
  // run is not a success.
  if (windows->state.tem_erro || host.Failed() || !prompter.Unforeseen().empty() ||
      prompter.Problems() > problemsBefore) {
    err << "tolmex-batch: a análise foi interrompida; o relatório está incompleto\n";
    return kExitFailure;
  }
  return kExitOk;
}

int RunAnovaCommand(const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err) {
  std::vector<std::string> full{"anova"};
  full.insert(full.end(), args.begin(), args.end());
  return Guarded(err, [&] {
    const CommandLine cl = ParseCommandLine(full);
    if (cl.help) {
      out << HelpText();
      return kExitOk;
    }
    return Run(cl.options, out, err);
  });
}

const std::string& GeneralHelpText() {
  static const std::string text = [] {
    std::string t =
        "tolmex-batch: as análises do Tolmex sem janelas, com o relatório na saída padrão.\n"
        "\n"
        "Uso:\n"
        "  tolmex-batch COMANDO [OPÇÕES]...\n"
        "  tolmex-batch COMANDO --help     opções do comando\n"
        "  tolmex-batch --help\n"
        "\n"
        "Comandos:\n";
    for (const Subcommand& s : Subcommands()) {
      std::string name = s.name;
      name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
      t += "  " + name + s.summary + "\n";
    }
    t += "\n"
         "Situação de saída: 0 relatório produzido; 2 argumentos errados ou dados recusados, antes\n"
         "de qualquer cálculo; 1 qualquer outra falha.\n";
    return t;
  }();
  return text;
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&]() -> int {
    if (args.empty())
      throw BatchRefusal("falta o comando (tolmex-batch --help mostra os comandos)");
    const std::string& first = args.front();
    if (first == "--help" || first == "-h") {
      out << GeneralHelpText();
      return kExitOk;
    }
    const Subcommand* sub = FindSubcommand(first);
    if (!sub)
      throw BatchRefusal("comando desconhecido \"" + first +
                         "\" (tolmex-batch --help mostra os comandos)");
    return sub->run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  });
}

}  // namespace tolmex::batch
