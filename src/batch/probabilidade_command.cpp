/*
 * Runs one calculation of a probability calculator from command-line words. Run checks the options
 * against the chosen distribution first, before any window exists. It then registers, by form
 * name, a handler for each calculator window and runs the calculator chain. The chooser handler
 * picks the distribution's option index and presses OK. Each calculator handler fills its edits in
 * a fixed order and presses its calculate and exit buttons, and the run's result is handed to
 * FinishPanelRun.
 */
#include "batch/probabilidade_command.h"

#include <memory>

#include "batch/batch_common.h"
#include "batch/panel_batch.h"
#include "calculators/calculator_forms.h"
#include "shell/app_state.h"
#include "shell/plain_number.h"

namespace tolmex::batch {

namespace {

// One distribution: its command word, the index picked in the chooser's "Distribuicao" list, and
// the option and flag names it accepts.
struct Dist {
  const char* word;
  int option;  // in the chooser
  std::set<std::string> allowed;
};

// Built once; the option indices run 0 to 5 in list order, matching the chooser's items.
const std::vector<Dist>& Dists() {
  static const std::vector<Dist> d = {
      {"binomial", 0, {"n", "p", "y", "evento", "completa", "confirmar"}},
      {"poisson", 1, {"k", "y", "evento", "completa", "confirmar"}},
      {"normal", 2, {"media", "variancia", "xc", "p"}},
      {"t", 3, {"gl", "nc", "tc", "p"}},
      {"qui2", 4, {"gl", "nc", "x2c", "p"}},
      {"f", 5, {"gl1", "gl2", "fc", "p"}},
  };
  return d;
}

// Maps --evento to the "Evento" chooser index: igual 0, maior 1, ate 2. Any other word is refused.
int EventOption(const std::string& word) {
  if (word == "igual") return 0;
  if (word == "maior") return 1;
  if (word == "ate") return 2;
  throw BatchRefusal("--evento \"" + word + "\": use igual, maior ou ate");
}

// Exactly one of the two options that pick the calculator's option buttons.
bool ProbabilityOption(const SimpleArgs& a, const char* critical) {
  // True means the critical value was given (a probability is computed); false means --p was given
  // (a quantile is computed). Giving both, or neither, is refused.
  const bool c = a.Has(critical), p = a.Has("p");
  if (c == p)
    throw BatchRefusal(std::string("dê --") + critical + " (probabilidade) ou --p (quantil), uma delas");
  return c;
}

// Exactly one positional word is accepted, and it must be a distribution word.
int Run(const SimpleArgs& a, std::ostream& out, std::ostream& err) {
  if (a.words.size() != 1)
    throw BatchRefusal("dê a distribuição: binomial, poisson, normal, t, qui2 ou f");
  const Dist* dist = nullptr;
  for (const Dist& d : Dists())
    if (a.words[0] == d.word) dist = &d;
  if (!dist) throw BatchRefusal("distribuição desconhecida \"" + a.words[0] + "\"");
  // "saida" is accepted for every distribution, so a distribution's `allowed` set never lists it.
  // For example, "--k" with "binomial" is refused here.
  for (const auto& [k, v] : a.values)
    if (k != "saida" && !dist->allowed.count(k))
      throw BatchRefusal("--" + k + " não se aplica à distribuição " + dist->word);
  for (const auto& f : a.flags)
    if (!dist->allowed.count(f)) throw BatchRefusal("--" + f + " não se aplica à distribuição " + dist->word);
  // A bad output extension is refused before any window runs.
  if (a.Has("saida")) OutputKindOf(a.Get("saida"));
  // The edits of the F degrees of freedom drop every character that is not a digit, so that
  // "1e300" would be read as 1300: here such a text is a mistake.
  for (const char* gl : {"gl1", "gl2"})
    if (a.Has(gl)) {
      const std::string& v = a.Get(gl);
      // Only digits pass, so "-3", "1.5" and "" are all refused.
      if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos)
        throw BatchRefusal("--" + std::string(gl) + " \"" + v + "\": use um número inteiro, só com algarismos");
    }

  // Options that hold one number: a text that is not one is refused, naming the option.
  for (const char* real : {"p", "k", "media", "variancia", "xc", "gl", "nc", "tc", "x2c", "fc"})
    if (a.Has(real)) NumberOption(std::string("--") + real, a.Get(real));
  // --n and --y must be plain integers; other numeric options only need to parse as a number.
  for (const char* whole : {"n", "y"})
    if (a.Has(whole) && !shell::PlainInteger(a.Get(whole)))
      throw BatchRefusal("--" + std::string(whole) + " \"" + a.Get(whole) + "\": use um número inteiro");

  PanelBatchPrompter prompter(err);
  // With --confirmar, the window's "Continua assim mesmo?" question is answered Yes. Every other
  // question is left unanswered.
  const bool confirm = a.flags.count("confirmar") > 0;
  prompter.SetQuestionHandler([confirm](const std::string& text) -> std::optional<shell::Answer> {
    if (confirm && text.find("Continua assim mesmo?") != std::string::npos) return shell::Answer::Yes;
    return std::nullopt;
  });
  PanelBatchHost host;
  shell::AppState app(prompter, host);
  auto w = std::make_unique<calculators::CalculatorWindows>(app);

  // The chooser picks the distribution by its index, so a wrong index in Dists() would open
  // another calculator.
  host.On(calculators::TForm_Calc_Prb::kName, [&](shell::PanelForm& f) {
    f.Choose("Distribuicao", dist->option);
    f.Press("BitBtn_OK");
  });
  // The returned handler ends the binomial and Poisson windows. With --completa it presses
  // "Button1" and refuses --y and --evento. Without it, --y is required and --evento defaults to
  // "igual". It then presses the given calculate button and always finishes with "Btn_Sair". The
  // edit and button names differ between the two windows, hence the parameters.
  const bool complete = a.flags.count("completa") > 0;
  const auto discrete = [&](const char* yEdit, const char* calc) {
    return [&a, complete, yEdit, calc](shell::PanelForm& f) {
      if (complete) {
        if (a.Has("y") || a.Has("evento")) throw BatchRefusal("--completa não leva --y nem --evento");
        f.Press("Button1");
      } else {
        if (!a.Has("y")) throw BatchRefusal("dê --y (com --evento) ou --completa");
        f.SetText(yEdit, a.Get("y"));
        f.Choose("Evento", EventOption(a.Get("evento", "igual")));
        f.Press(calc);
      }
      f.Press("Btn_Sair");
    };
  };
  // Checked before the chain runs, so --confirmar without --completa never reaches a window.
  if (!complete && a.flags.count("confirmar")) throw BatchRefusal("--confirmar só vale com --completa");
  // The binomial's own edits are filled before the shared part; here "--p" is the success
  // probability, not a quantile level.
  host.On(calculators::TForm_Dist_Bin::kName, [&, next = discrete("Edt_y", "Btn_calc")](shell::PanelForm& f) {
    f.SetText("Edt_n", a.Get("n"));
    f.SetText("Edt_P", a.Get("p"));
    next(f);
  });
  host.On(calculators::TForm_Dist_Poi::kName, [&, next = discrete("Edit_y", "Btn_Calc")](shell::PanelForm& f) {
    f.SetText("Edit_k", a.Get("k"));
    next(f);
  });
  // The continuous calculators: the option buttons first (they empty the edits), then the
  // edits, "Calcular" and the report button.
  const auto continuous = [&](const char* critical, const char* criticalEdit, const char* pEdit,
                              std::function<void(shell::PanelForm&)> fill) {
    // `fill` sets the distribution's parameter edits after the option buttons are chosen. The
    // critical value or --p then goes into its edit, and "Calcular" is pressed.
    return [&a, critical, criticalEdit, pEdit, fill](shell::PanelForm& f) {
      const bool probability = ProbabilityOption(a, critical);
      f.Choose("Opcao", probability ? 0 : 1);
      fill(f);
      if (probability) f.SetText(criticalEdit, a.Get(critical));
      else f.SetText(pEdit, a.Get("p"));
      f.Press("Bt_calcular");
      f.Press("Bt_sair");
    };
  };
  host.On(calculators::TForm_Calc_Prob4::kName, continuous("xc", "Ed_xc", "Ed_p", [&](shell::PanelForm& f) {
            // Absent options give the standard normal: mean "0", variance "1".
            f.SetText("Ed_med", a.Get("media", "0"));
            f.SetText("Ed_var", a.Get("variancia", "1"));
          }));
  host.On(calculators::TForm_Calc_t::kName, continuous("tc", "Ed_tc", "Ed_pr", [&](shell::PanelForm& f) {
            f.SetText("Ed_GL", a.Get("gl"));
            // Without --nc the noncentrality edit gets "0".
            f.SetText("lambda", a.Get("nc", "0"));
          }));
  // The chi-square quantile is central: a noncentrality with --p would be ignored.
  if (dist->word == std::string("qui2") && a.Has("nc") && a.Has("p"))
    throw BatchRefusal("--nc não se aplica a --p: o quantil de qui-quadrado é central");
  // Reached only when the earlier check passed, so with --p this window never gets a nonzero --nc.
  host.On(calculators::TForm_Calc_Qui::kName, continuous("x2c", "Ed_x2c", "Ed_pr", [&](shell::PanelForm& f) {
            f.SetText("Ed_GL", a.Get("gl"));
            f.SetText("lambda", a.Get("nc", "0"));
          }));
  host.On(calculators::TForm_Calc_F::kName, continuous("fc", "Ed_fc", "Ed_p", [&](shell::PanelForm& f) {
            // Both degrees of freedom were checked above to be digits only.
            f.SetText("Ed_v1", a.Get("gl1"));
            f.SetText("Ed_v2", a.Get("gl2"));
          }));

  // The window is kept in a unique_ptr made before the handlers, and lives until the run is
  // finished.
  calculators::RunCalculatorsChain(*w, app);
  return FinishPanelRun(prompter, host, a.Get("saida"), out, err);
}

}  // namespace

// Built once on first call; callers get a reference to the same string.
const std::string& ProbabilidadeHelpText() {
  static const std::string text =
      "tolmex-batch probabilidade: um cálculo das calculadoras de probabilidade.\n"
      "\n"
      "Uso:\n"
      "  probabilidade binomial --n N --p P (--y Y [--evento igual|maior|ate] | --completa [--confirmar])\n"
      "  probabilidade poisson --k K (--y Y [--evento igual|maior|ate] | --completa [--confirmar])\n"
      "  probabilidade normal [--media M] [--variancia V] (--xc X | --p P)\n"
      "  probabilidade t --gl V [--nc D] (--tc X | --p P)\n"
      "  probabilidade qui2 --gl V [--nc L] (--x2c X | --p P)\n"
      "  probabilidade f --gl1 V1 --gl2 V2 (--fc X | --p P)\n"
      "  [--saida ARQ.txt|ARQ.rtf]\n"
      "\n"
      "Os valores são lidos como nas janelas (vírgula ou ponto decimal). --evento: igual\n"
      "P(Y = y) (padrão), maior P(Y > y), ate P(Y <= y). Nas contínuas, --p é a probabilidade da cauda superior\n"
      "(P(X > xc) = p) cujo quantil se quer. --completa escreve a distribuição inteira; acima de\n"
      "n = 1000 (ou k = 10^6) só com --confirmar. Em qui2, --nc vale só com --x2c: o quantil\n"
      "(--p) é o da qui-quadrado central, e --nc com --p é recusado.\n"
      "\n"
      "Exemplo:\n"
      "  tolmex-batch probabilidade binomial --n 10 --p 0.3 --y 2 --evento ate\n"
      "  tolmex-batch probabilidade t --gl 12 --p 0.025\n";
  return text;
}

int RunProbabilidadeCommand(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err) {
  return Guarded(err, [&] {
    // Only the listed value options and flags are accepted. Which of them a given distribution may
    // use is checked later in Run.
    const SimpleArgs a = ParseSimpleArgs(
        args,
        {"n", "p", "y", "evento", "k", "media", "variancia", "xc", "gl", "nc", "tc", "x2c", "gl1",
         "gl2", "fc", "saida"},
        {"completa", "confirmar"});
    if (a.help) {
      out << ProbabilidadeHelpText();
      return kExitOk;
    }
    return Run(a, out, err);
  });
}

}  // namespace tolmex::batch
