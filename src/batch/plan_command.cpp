/*
 * Runs the "plano" subcommand without a screen, driving the plan windows and chain from
 * command-line options. ParsePlanOptions turns the arguments into a PlanOptions. RunPlan then
 * builds a PlanPrompter and a PlanHost that share those options by reference, wires them into the
 * application state and the plan context, and runs the plan chain. The prompter answers the save
 * dialog and the questions the windows ask. The host fills each modal window it is handed and
 * presses its OK button. The exit code follows from a refused window, an unanswered question or a
 * missing report, checked in that order, before the field book is written.
 */
#include "batch/plan_command.h"

#include <chrono>
#include <filesystem>
#include <optional>

#include "batch/batch_common.h"
#include "batch/batch_prompter.h"
#include "data/graph_form.h"
#include "plans/plans_chain.h"
#include "shell/app_state.h"
#include "shell/random.h"

namespace tolmex::batch {

namespace {

namespace fs = std::filesystem;

// One factor as given on the command line: the whole text, kept for error messages, and the two
// parts around its last colon.
struct FactorOption {
  std::string text, name, levels;
};

// Parsed options of one "plano" run; the defaults are those used when the option is absent (two
// repetitions, first plot 1, design DBC). `plot` and `sub` keep the factors in command-line order,
// which is the order the factor window receives them.
struct PlanOptions {
  bool help = false;
  plans::Delineamento design = plans::Delineamento::DBC;
  std::string repeticoes = "2";
  std::vector<FactorOption> plot, sub;
  std::optional<std::string> blocos, tamanho;
  std::string parcelaInicial = "1";
  std::string plano;
  bool sobrescrever = false;
  std::optional<std::uint64_t> semente;
  std::string saida;
};

// The split is at the last colon, so "A:B:3" gives name "A:B" and levels "3". Neither part is
// checked here; an empty name or bad level count is left to the factor window.
FactorOption ParseFactor(const std::string& option, const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos)
    throw BatchRefusal(option + " \"" + text + "\": use NOME:NIVEIS (por exemplo DOSE:4)");
  return {text, text.substr(0, colon), text.substr(colon + 1)};
}

PlanOptions ParsePlanOptions(const std::vector<std::string>& args) {
  PlanOptions o;
  std::size_t i = 0;
  // Help is taken only as the very first word here; later "--help" words are handled in the loop
  // below.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    o.help = true;
    return o;
  }
  // The first word must be the design, so an option in its place is refused before any option is
  // read.
  if (args.empty() || args[0].rfind("--", 0) == 0)
    throw BatchRefusal("plano: diga o delineamento: dic, dbc ou latice");
  if (args[0] == "dic") o.design = plans::Delineamento::DIC;
  else if (args[0] == "dbc") o.design = plans::Delineamento::DBC;
  else if (args[0] == "latice") o.design = plans::Delineamento::Latice;
  else throw BatchRefusal("plano: delineamento \"" + args[0] + "\" desconhecido: use dic, dbc ou latice");
  i = 1;
  bool sawPlano = false;
  while (i < args.size()) {
    std::string name = args[i++];
    std::optional<std::string> inlineValue;
    // "--name=value" is split only for words starting with "--"; the value can then come only from
    // this word, never from the next one.
    if (const std::size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // Reads the option's value from the inline part or from the next word, advancing `i`. A
    // trailing option with no word after it is refused by name.
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i >= args.size()) throw BatchRefusal("falta o valor de " + name);
      return args[i++];
    };
    const bool lattice = o.design == plans::Delineamento::Latice;
    auto onlyFor = [&](bool ok, const char* which) {
      if (!ok) throw BatchRefusal(name + " só se aplica a " + which);
    };
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--repeticoes") {
      o.repeticoes = value();
    } else if (name == "--fator" || name == "--fator-sub") {
      onlyFor(!lattice, "dic e dbc");
      auto& list = name == "--fator" ? o.plot : o.sub;
      list.push_back(ParseFactor(name, value()));
      // Factor options take a list. For example, "--fator A:2 B:3 --plano x" adds both A and B to
      // `plot`. The list stops at the next word starting with "--", and an inline "--fator=A:2"
      // takes exactly one factor.
      while (!inlineValue && i < args.size() && args[i].rfind("--", 0) != 0)
        list.push_back(ParseFactor(name, args[i++]));
    } else if (name == "--blocos") {
      onlyFor(lattice, "latice");
      o.blocos = value();
    } else if (name == "--tamanho") {
      onlyFor(lattice, "latice");
      o.tamanho = value();
    } else if (name == "--parcela-inicial") {
      o.parcelaInicial = value();
    } else if (name == "--plano") {
      o.plano = value();
      sawPlano = true;
    } else if (name == "--sobrescrever") {
      // A flag; "--sobrescrever=..." is refused rather than ignored.
      if (inlineValue) throw BatchRefusal("--sobrescrever não leva valor");
      o.sobrescrever = true;
    } else if (name == "--semente") {
      o.semente = ParseSeed(value());
    } else if (name == "--saida") {
      o.saida = value();
      // Called only for its check, so a bad output extension is refused while parsing, before
      // anything is generated.
      OutputKindOf(o.saida);
    } else {
      throw BatchRefusal("opção desconhecida \"" + name + "\" (tolmex-batch plano --help)");
    }
  }
  // With help requested, the missing --plano is not an error; every option seen was still checked
  // above.
  if (o.help) return o;
  if (!sawPlano || o.plano.empty()) throw BatchRefusal("falta --plano ARQ.fdt (o arquivo do plano)");
  return o;
}

// `path`, with "." + `ext` added when its name has no extension and `ext` is not empty.
std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  // Only the file name's own extension counts, not a dot in a directory name. For example,
  // "ensaio" with "fdt" gives "ensaio.fdt", while "ensaio.txt" and any path with empty `ext` are
  // returned unchanged.
  if (ext.empty() || fs::path(path).filename().has_extension()) return path;
  return path + "." + ext;
}

// The answering prompter: the save dialog takes --plano (with the dialog's default suffix
// and its own overwrite question), the questions of the plans get their answers.
class PlanPrompter : public BatchPrompter {
 public:
  // `o` is held by reference and must outlive the prompter.
  PlanPrompter(std::ostream& err, const PlanOptions& o) : BatchPrompter(err), o_(o) {
    // Answers only two kinds of question. The factor confirmation is always answered Yes, and any
    // "já existe" question is answered Yes only with --sobrescrever. Every other question returns
    // nullopt, which leaves it unanswered; RunPlan refuses the run when Unforeseen() then holds
    // anything.
    SetQuestionHandler([this](const std::string& text) -> std::optional<shell::Answer> {
      if (text == plans::kConfirmaFatores) return shell::Answer::Yes;
      if (text.find("já existe") != std::string::npos && o_.sobrescrever) return shell::Answer::Yes;
      return std::nullopt;
    });
  }
  // The request's default extension decides the suffix, so the same --plano can give a different
  // file per design.
  std::optional<shell::FileDialogResult> SaveFile(const shell::FileDialogRequest& r) override {
    const std::string path = WithDefaultExtension(o_.plano, r.defaultExt);
    std::error_code ec;
    // When the error_code overload of exists fails, it reports false, so the overwrite question is
    // skipped. AskYesNo goes through the handler above, whose "já existe" text gets Yes only with
    // --sobrescrever. Any other answer cancels the save by returning nullopt.
    if (r.overwritePrompt && fs::exists(path, ec) &&
        AskYesNo(path + " já existe. Deseja substituí-lo? (--sobrescrever)", {}) != shell::Answer::Yes)
      return std::nullopt;
    return shell::FileDialogResult{path, 1};
  }

 private:
  const PlanOptions& o_;
};

// The headless host: fills each plan window from the options and presses its buttons. A
// window that refuses what it was given marks the run as refused.
class PlanHost : public shell::WindowHost {
 public:
  // Options, prompter and stream are all held by reference; the host must not outlive them.
  PlanHost(const PlanOptions& o, PlanPrompter& p, std::ostream& err) : o_(o), p_(p), err_(err) {}
  void ShowModal(shell::Form& form) override {
    const std::string_view name = form.FormName();
    // Windows are told apart by FormName, and each name is cast to its own form type. A window
    // whose name is not listed sets `refused` and is left as it is.
    if (name == plans::TForm_Plan_Exp::kName) {
      auto& f = static_cast<plans::TForm_Plan_Exp&>(form);
      f.escolha = o_.design;
      f.Bt_OkClick();
    } else if (name == plans::TForm_Dic::kName) {
      auto& f = static_cast<plans::TForm_Dic&>(form);
      f.Ed_nr = o_.repeticoes;
      // The window is given the counts of plot and subplot factors. The names and levels go later
      // to the factor window, one per OK press.
      f.Ed_NFP = std::to_string(o_.plot.size());
      f.Ed_NFS = std::to_string(o_.sub.size());
      f.Ed_Pn = o_.parcelaInicial;
      f.Bt_OkClick();
      if (!f.Closed()) Refuse(f);
    } else if (name == plans::TForm_DIC_Var::kName) {
      auto& f = static_cast<plans::TForm_DIC_Var&>(form);
      // Plot factors come first, then subplot factors. The index `i` therefore tells which option
      // a factor came from, as the message below uses.
      std::vector<FactorOption> all = o_.plot;
      all.insert(all.end(), o_.sub.begin(), o_.sub.end());
      for (std::size_t i = 0; i < all.size(); ++i) {
        // The count of messages shown before this press tells whether pressing OK showed a new
        // warning.
        const std::size_t shown = p_.Shown().size();
        f.Ed_Nome = all[i].name;
        f.Ed_Nivel = all[i].levels;
        f.Bt_OkClick();
        // `Ok_Fat` is read from index 1, so factor `i` of `all` is entry i + 1. On the first
        // factor that is not accepted the loop stops, and the remaining factors are never entered.
        if (!f.Ok_Fat[i + 1]) {
          // The window's own warning names the factor by its position: name the option too.
          const bool incomplete = p_.Shown().size() == shown ||
                                  p_.Shown().back().find(plans::kFatorIncompleto) != std::string::npos;
          if (incomplete)
            err_ << "tolmex-batch: " << (i < o_.plot.size() ? "--fator" : "--fator-sub") << " \""
                 << all[i].text << "\": o nome não pode ser vazio e o número de níveis deve ser "
                 << "um inteiro de pelo menos 2\n";
          break;
        }
      }
      // A factor window still open after the loop means not every factor was accepted, so the run
      // is refused and the window closed.
      if (!f.Closed()) Refuse(f);
    } else if (name == plans::TForm_LAT::kName) {
      auto& f = static_cast<plans::TForm_LAT&>(form);
      f.Ed_nr = o_.repeticoes;
      f.Ed_K = o_.blocos.value_or("");
      f.Ed_V = o_.tamanho.value_or("");
      f.Ed_Pn = o_.parcelaInicial;
      f.Bt_OkClick();
      if (!f.Closed()) Refuse(f);
    } else {
      // An unknown window is neither filled nor closed; only the refusal is recorded.
      err_ << "tolmex-batch: janela inesperada " << name << "\n";
      refused = true;
    }
  }
  // Only the last report shown is kept; the pointer does not own it.
  void ShowReport(shell::Report& report) override { shown = &report; }
  void ShowReportModal(shell::Report& report) override { shown = &report; }

  bool refused = false;
  shell::Report* shown = nullptr;

 private:
  // Marks the run refused and closes the window the way its message box would, so the chain can go
  // on without hanging.
  void Refuse(plans::PlanForm& f) {
    refused = true;
    f.ClosedByBox();
  }
  const PlanOptions& o_;
  PlanPrompter& p_;
  std::ostream& err_;
};

// The plan file as the save dialog gives it: DIC and DBC add ".fdt" to a name without one.
std::string PlanFile(const PlanOptions& o) {
  // Latice gets an empty suffix, so its --plano name is used as given. DIC and DBC get "fdt",
  // matching what PlanPrompter::SaveFile builds from the dialog's default.
  return WithDefaultExtension(o.plano, o.design == plans::Delineamento::Latice ? "" : "fdt");
}

int RunPlan(const PlanOptions& o, std::ostream& out, std::ostream& err) {
  // The plan and its field book: both are written, or neither (an old plan is not replaced
  // by one whose field book then cannot be written).
  CheckOutputFiles({{"--plano", PlanFile(o)}, {"--saida", o.saida}});
  // The windows take a negative first plot as 1, without a word.
  if (const auto np = plans::ParseInteger(o.parcelaInicial); np && *np < 0)
    NoteReplaced(err, "--parcela-inicial", o.parcelaInicial, "é negativo", "1");
  // Without --semente the seed comes from the clock and is printed to the error stream, so a run
  // can be repeated with --semente. The global generator is seeded before any window is built.
  std::uint64_t seed;
  if (o.semente) {
    seed = *o.semente;
  } else {
    seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    err << "semente: " << seed << "\n";
  }
  shell::GlobalRandom().Seed(seed);

  // Construction order matters: the prompter and host are passed to the application state and
  // graph, and all of them are bound into `ctx`.
  PlanPrompter prompter(err, o);
  PlanHost host(o, prompter, err);
  shell::AppState app(prompter, host);
  data::TGraphForm graph(prompter, host);
  plans::ShellPlanRandom random(shell::GlobalRandom());
  plans::PlanContext ctx{graph, prompter, host, &app.FormNotaRich, random, {}, false};
  plans::PlanWindows windows(ctx);
  plans::PlanChainPorts ports{[&app]() -> shell::Report& { return app.NewRunReport(); }};
  // The report comes from `app.NewRunReport()` through the ports; a null result means the chain
  // produced no plan.
  shell::Report* report = plans::RunPlanChain(windows, ports);
  // A refused window wins over an unanswered question, and both over a missing report. Both
  // refusals return kExitRefused, and only a missing report returns kExitFailure.
  if (host.refused) {
    err << "tolmex-batch: plano não gerado (entrada recusada)\n";
    return kExitRefused;
  }
  if (!prompter.Unforeseen().empty()) {
    err << "tolmex-batch: plano não gerado (pergunta sem resposta)\n";
    return kExitRefused;
  }
  if (!report) {
    err << "tolmex-batch: o plano não foi gerado\n";
    return kExitFailure;
  }
  // The field book goes to --saida, or to `out` when --saida is empty.
  WriteReport(o.saida, *report, prompter, out);
  return kExitOk;
}

}  // namespace

// Built once on first call; callers get a reference to the same string.
const std::string& PlanHelpText() {
  static const std::string text =
      "tolmex-batch plano: gera, casualiza e grava um plano experimental e escreve o caderno de\n"
      "campo, como \"Planos experimentais\" no menu Análise.\n"
      "\n"
      "Uso:\n"
      "  tolmex-batch plano dic|dbc --repeticoes R --fator NOME:NIVEIS... [--fator-sub NOME:NIVEIS...]\n"
      "                     [--parcela-inicial N] --plano ARQ.fdt [--sobrescrever] [--semente N]\n"
      "  tolmex-batch plano latice --repeticoes R --blocos S --tamanho K [--parcela-inicial N]\n"
      "                     --plano ARQ [--sobrescrever] [--semente N]\n"
      "  [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "  dic, dbc, latice     inteiramente casualizado, blocos casualizados, látice\n"
      "  --repeticoes R       repetições (dic), blocos (dbc) ou repetições do látice; padrão 2\n"
      "  --fator NOME:NIVEIS  fator das parcelas (repita ou liste vários); nome começando por letra\n"
      "  --fator-sub NOME:NIVEIS  fator das subparcelas (parcelas subdivididas)\n"
      "  --blocos S           número de blocos por repetição do látice\n"
      "  --tamanho K          parcelas por bloco (k = s nos látices quadrados, k < s retangulares)\n"
      "  --parcela-inicial N  número da primeira parcela; padrão 1\n"
      "  --plano ARQ          arquivo do plano (.fdt é acrescentado a um nome sem extensão)\n"
      "  --sobrescrever       substitui um arquivo existente (sem esta opção: situação 2)\n"
      "  --semente N          semente do sorteio; sem ela, \"semente: N\" sai na saída de erros\n"
      "  --saida ARQ          grava o caderno de campo em .txt ou .rtf em vez da saída padrão\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch plano dbc --repeticoes 4 --fator Irrigacao:2 --fator-sub Cultivar:3 \\\n"
      "      --plano ensaio.fdt --semente 2026\n";
  return text;
}

// Parsing and the run both happen inside Guarded, which is handed `err`. Help is printed to `out`
// and ends with kExitOk before anything is generated.
int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Guarded(err, [&] {
    const PlanOptions o = ParsePlanOptions(args);
    if (o.help) {
      out << PlanHelpText();
      return kExitOk;
    }
    return RunPlan(o, out, err);
  });
}

}  // namespace tolmex::batch
