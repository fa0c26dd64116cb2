/*
 * Runs the batch program. Main hands the first argument to its subcommand, and RunAnovaCommand
 * parses the anova options and calls Run, which drives the analysis-of-variance window chain with
 * the batch host and prompter standing in for a user. Run checks the report file, the chart folder
 * and the table before any window opens. It then treats a refusal while the set-up windows are
 * open as a refused run (status 2), and a failure during the computation as a failed run (status
 * 1) that still writes the report. The general help lists the subcommands in main-menu order, with
 * a runnable example for each.
 */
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
#include "batch/chart_files.h"
#include "batch/subcommands.h"
#include "anova/plan_model.h"
#include "data/plan_design.h"
#include "shell/app_state.h"
#include "shell/file_io.h"
#include "shell/random.h"
#include "shell/report_form.h"

namespace tolmex::batch {

// Returns kExitOk, kExitFailure or kExitRefused; a BatchRefusal thrown before the set-up windows
// finish is not caught here and passes to the caller.
int Run(const BatchOptions& o, std::ostream& out, std::ostream& err) {
  // The report and the charts: both can be written, or neither is.
  CheckOutputFiles({{"--saida", o.saida}});
  if (!o.graficos.empty()) CheckChartFolder(o.graficos);
  // The analysis takes at most 60 columns: a wider table is refused before its rows are read.
  data::DataTable table = ReadInputTable(o.tabela, anova::kMaxScratchColumns,
                                         anova::ScratchTable::kTooManyColumnsMessage, &err);
  // Seeding the shared generator before the chain runs lets a run with --semente repeat its random
  // choices.
  if (o.semente) shell::GlobalRandom().Seed(*o.semente);
  // --modelo-do-plano needs a plan stored in the table from which a model can be built, and with
  // it --recuperacao needs that plan to be a lattice; all of this is refused before any window
  // opens.
  if (o.modeloDoPlano) {
    const data::DesignReading plan = data::ReadDesign(table);
    // An empty fault means the table holds no plan at all; otherwise the fault says why the stored
    // plan cannot be used.
    if (!plan.design)
      throw BatchRefusal("--modelo-do-plano: " +
                         (plan.fault.empty()
                              ? "a tabela \"" + o.tabela + "\" não guarda um plano experimental"
                              : "o plano de \"" + o.tabela + "\" não pode ser usado: " + plan.fault));
    if (const std::string why = anova::ModeloDoPlanoImpossivel(*plan.design); !why.empty()) {
      std::string text = why;
      // Carriage returns in the reason become newlines for the message on the error stream.
      for (char& c : text)
        if (c == '\r') c = '\n';
      throw BatchRefusal("--modelo-do-plano: " + text);
    }
    if (o.recuperacao && plan.design->kind != data::DesignKind::Latice)
      throw BatchRefusal("--recuperacao só vale para o plano de um látice");
  }
  // The level notes go to the error stream before the chain starts, and the run continues with the
  // replaced levels.
  for (const std::string& note : LevelReplacements(o)) err << "tolmex-batch: " << note << '\n';

  BatchPrompter prompter(err);
  BatchTableSource source(std::move(table), o.tabela);  // one copy of the table, not two
  // The host refers to the table held by source, so source must outlive host; as locals declared
  // in this order, source is destroyed after host.
  BatchWindowHost host(o, prompter, source.Loaded());
  shell::AppState app(prompter, host);
  auto windows = std::make_unique<anova::AnovaWindows>(source, prompter, host);
  // The chain reaches the prompter, host and source through these ports, takes each new report
  // from app, and asks for contrasts through the host's port.
  anova::AnovaChainPorts ports{prompter, host, source, app.FormNotaRich,
                                [&app]() -> shell::Report& { return app.NewRunReport(); },
                                &host.Contrasts()};
  // Residuals are kept only when --residuos names a file, since they are written out at the end.
  windows->state.guardaResiduos = !o.residuos.empty();
  int problemsBefore = 0;
  // The prompter's problem count is taken when set-up ends, so only problems raised during the
  // computation count against success below.
  host.OnSetupDone([&] { problemsBefore = prompter.Problems(); });
  try {
    anova::RunAnovaChain(*windows, ports);
  } catch (const BatchRefusal&) {
    // A refusal during set-up is rethrown as a refused run; one during the computation marks the
    // analysis as failed, and the report shown so far is still written.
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
  // ShowReport and ShowReportModal both record the report, so null here means the chain showed
  // none.
  shell::Report* report = host.ShownReport();
  if (!report) {
    err << "tolmex-batch: o relatório não foi produzido\n";
    return kExitFailure;
  }
  // The report is written first; the chart files from its publication data and the residuals file
  // come after it.
  WriteReport(o.saida, *report, prompter, out);
  if (!o.graficos.empty()) WriteChartFiles(o.graficos, report->publication, err);
  if (!o.residuos.empty()) shell::WriteFileAtomic(o.residuos, windows->state.residuos);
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

// Prepends "anova" so ParseCommandLine receives the subcommand name first; with --help only the
// anova help is printed and nothing runs.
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

namespace {

// The order of the main menu; a subcommand not listed here comes after these.
constexpr const char* kMenuOrder[] = {"anova",     "descritivas", "shapiro-wilk", "probabilidade",
                                      "estimacao", "testes",      "regressao",    "selecao",
                                      "kernel",    "bootstrap",   "plano"};

// One command per subcommand that runs as written from the program's folder, on the
// example tables shipped with it.
struct Example {
  const char* name;
  const char* command;
};
constexpr Example kExamples[] = {
    {"anova",
     "tolmex-batch anova --tabela examples/dic_feijao.fdt --modelo Cultivar --resposta Prod "
     "--opcao Cultivar:tukey"},
    {"descritivas",
     "tolmex-batch descritivas --tabela examples/dic_feijao.fdt --variavel Prod --por Cultivar"},
    {"shapiro-wilk",
     "tolmex-batch shapiro-wilk --tabela examples/dic_feijao.fdt --variavel Prod Peso100"},
    {"probabilidade", "tolmex-batch probabilidade t --gl 12 --p 0.025"},
    {"estimacao", "tolmex-batch estimacao proporcao --y 12 --n 40 --alfa 0.05"},
    {"testes", "tolmex-batch testes media --media 10.5 --n 16 --variancia 4 --h0 10"},
    {"regressao",
     "tolmex-batch regressao --tabela examples/dose_resposta_trigo.fdt --termo Dose Dose^2 "
     "--resposta Prod"},
    {"selecao",
     "tolmex-batch selecao --tabela examples/dose_resposta_trigo.fdt --termo Dose Dose^2 Dose^3 "
     "--resposta Prod --metodo backward"},
    {"kernel",
     "tolmex-batch kernel --tabela examples/dbc_milho.fdt --variavel Prod --kernel gaussiana"},
    {"bootstrap",
     "tolmex-batch bootstrap --tabela examples/dic_feijao.fdt --classe Cultivar --resposta Prod "
     "--procedimento tukey --semente 42"},
    {"plano",
     "tolmex-batch plano dbc --repeticoes 4 --fator Cultivar:5 --plano ensaio.fdt --semente 2026"},
    {"converter", "tolmex-batch converter examples/dbc_milho.fdt milho.ods"},
};

// A name missing from kMenuOrder gets a rank equal to the array's size, which places it after
// every listed name.
std::size_t MenuRank(const std::string& name) {
  const auto* it = std::find(std::begin(kMenuOrder), std::end(kMenuOrder), name);
  return static_cast<std::size_t>(it - std::begin(kMenuOrder));
}

}  // namespace

std::vector<const Subcommand*> SubcommandsInMenuOrder() {
  std::vector<const Subcommand*> subs;
  for (const Subcommand& s : Subcommands()) subs.push_back(&s);
  // stable_sort keeps unlisted subcommands, which all share one rank, in the order Subcommands()
  // gives them.
  std::stable_sort(subs.begin(), subs.end(), [](const Subcommand* a, const Subcommand* b) {
    return MenuRank(a->name) < MenuRank(b->name);
  });
  return subs;
}

// Returns null for a subcommand with no example, so the help prints no example line for it.
const char* SubcommandExample(const std::string& name) {
  for (const Example& e : kExamples)
    if (name == e.name) return e.command;
  return nullptr;
}

const std::string& GeneralHelpText() {
  // Built on the first call and kept for the rest of the program; the language initializes the
  // local static only once.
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
    const std::vector<const Subcommand*> subs = SubcommandsInMenuOrder();
    for (const Subcommand* s : subs) {
      std::string name = s->name;
      // Names are padded to 16 columns, or to two spaces past a longer name, so the summaries line
      // up: "anova" is followed by 11 spaces.
      name.resize(std::max<std::size_t>(name.size() + 2, 16), ' ');
      t += "  " + name + s->summary + "\n";
    }
    t += "\nExemplos (na pasta do programa, com as tabelas de exemplo):\n";
    for (const Subcommand* s : subs)
      if (const char* ex = SubcommandExample(s->name)) t += "  " + std::string(ex) + "\n";
    t += "\n"
         "Todo comando aceita --saida ARQ.txt|ARQ.rtf para gravar o relatório em um arquivo.\n"
         "\n"
         "Situação de saída: 0 relatório produzido; 2 argumentos errados, comando desconhecido,\n"
         "dados recusados ou pergunta sem resposta; 1 qualquer outra falha.\n";
    return t;
  }();
  return text;
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&]() -> int {
    if (args.empty())
      throw BatchRefusal("falta o comando (tolmex-batch --help mostra os comandos)");
    const std::string& first = args.front();
    // Only a help flag in first place prints the general help; after a command name it is passed
    // to that subcommand.
    if (first == "--help" || first == "-h") {
      out << GeneralHelpText();
      return kExitOk;
    }
    const Subcommand* sub = FindSubcommand(first);
    if (!sub)
      throw BatchRefusal("comando desconhecido \"" + first +
                         "\" (tolmex-batch --help mostra os comandos)");
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // A report file of unknown kind, or one that cannot be written (its folder missing or
    // closed), is refused before the subcommand reads or computes anything, whichever
    // subcommand it is.
    if (std::find(rest.begin(), rest.end(), "--help") == rest.end() &&
        std::find(rest.begin(), rest.end(), "-h") == rest.end())
      for (std::size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == "--saida" && rest[i + 1].rfind("--", 0) != 0) {
          // Called only for its refusal of an extension other than .txt or .rtf; the returned kind
          // is not used here.
          OutputKindOf(rest[i + 1]);
          CheckOutputFiles({{"--saida", rest[i + 1]}});
        }
    // rest leaves out the command name; RunAnovaCommand puts "anova" back before parsing.
    return sub->run(rest, out, err);
  });
}

}  // namespace tolmex::batch
