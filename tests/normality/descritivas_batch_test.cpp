// tolmex-batch descritivas with the normality tests and the tests on the mean: the report
// equals the menu chain's with a scripted user, and its numbers agree with R.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "batch/batch_run.h"
#include "data/table_file.h"
#include "descriptive/descriptive_chain.h"
#include "normality/sample_tests.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "memory_table_source.h"

namespace tolmex::normality {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

// Locates the example table under TOLMEX_SOURCE_DIR when that variable is set, otherwise relative
// to the working directory.
std::string Feijao() {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(d ? d : ".") + "/examples/dic_feijao.fdt";
}

// Drops each CR that is directly followed by LF, so "a\r\nb\r" becomes "a\nb\r"; a lone CR is
// kept.
std::string Lf(const std::string& t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) r.push_back(t[i]);
  return r;
}

struct BatchResult {
  int status;
  std::string out, err;
};

// Prepends the "descritivas" subcommand and captures the exit code and both output streams.
BatchResult Batch(std::vector<std::string> args) {
  args.insert(args.begin(), "descritivas");
  std::ostringstream out, err;
  const int rc = batch::Main(args, out, err);
  return {rc, out.str(), err.str()};
}

// An in-memory table source whose path points at the example file, for the window route.
struct Source : testing::MemoryTableSource {
  Source() {
    path = Feijao();
  }
};

// One analysis expressed twice: as the fields the forms are filled with, and as the equivalent
// batch options.
struct Choice {
  bool normalidade;
  std::string m0;  // as typed
  bool t, sinal, wilcoxon;
  Alternativa alt;
  std::vector<std::string> args;  // the same, as options
};

// Drives the menu chain with scripted forms and returns the text of the last report shown, or an
// empty string if none was shown.
std::string Gui(const Choice& c) {
  using namespace descriptive;
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  Source source;
  shell::AppState app(prompter, host);
  TTestMu_Mu0 form;
  NormalitySampleTests tests(form, host);
  DescriptiveWindows w(ProcDescPorts{prompter, host, source, app.FormNotaRich, &tests});
  DescriptiveChainPorts ports{prompter, host, app.FormNotaRich,
                              [&app]() -> shell::Report& { return app.NewRunReport(false); }};
  host.Expect(TDialogodeanal::kName, [](shell::Form& f) { static_cast<TDialogodeanal&>(f).Ok(); });
  // Opens the file, selects only the Prod column, and sets Edit1 to "10", the value the batch run
  // passes as --decimais.
  host.Expect(TProcDesc::kName, [&](shell::Form& f) {
    auto& p = static_cast<TProcDesc&>(f);
    p.AbrirArquivo();
    for (std::size_t i = 0; i < p.LstVarArq.size(); ++i)
      if (p.LstVarArq[i] == "Prod") p.selected.insert(static_cast<int>(i));
    p.Edit1 = "10";
    if (c.normalidade) p.SetTesteNormal(true);
    if (c.t || c.sinal || c.wilcoxon) p.SetTesteMuHo(true);
    p.Analisar();
  });
  // The mean-test form is expected only when some test on the mean is chosen, matching the
  // SetTesteMuHo call above.
  if (c.t || c.sinal || c.wilcoxon)
    host.Expect(TTestMu_Mu0::kName, [&](shell::Form& f) {
      auto& m = static_cast<TTestMu_Mu0&>(f);
      // m0 is entered exactly as typed, including the comma decimal "2600,5".
      m.MoEd = c.m0;
      m.Teste_t = c.t;
      m.Teste_Sinal = c.sinal;
      m.Teste_W = c.wilcoxon;
      m.alternativa = c.alt;
      m.Finalizar();
    });
  RunDescriptiveChain(w, ports);
  // Fails if any scripted form or prompt was left unconsumed.
  host.VerifyDone();
  prompter.VerifyDone();
  return host.shownReports.empty() ? std::string() : host.shownReports.back()->Text();
}

// The cases cover options in any order, --teste given several names or given twice, and both
// decimal separators.
TEST(DescritivasBatch, SameReportAsTheWindow) {
  const Choice cases[] = {
      {true, "0", false, false, false, Alternativa::Bilateral, {"--normalidade"}},
      {true, "2500", true, true, true, Alternativa::unimaior,
       {"--normalidade", "--m0", "2500", "--teste", "t", "sinal", "wilcoxon", "--alternativa",
        "maior"}},
      {false, "2600.5", false, true, false, Alternativa::Bilateral,
       {"--m0", "2600.5", "--teste", "sinal", "--alternativa", "diferente"}},
      {false, "2600,5", true, false, true, Alternativa::unimenor,
       {"--teste", "wilcoxon", "--teste", "t", "--m0", "2600,5", "--alternativa", "menor"}},
  };
  for (const Choice& c : cases) {
    std::vector<std::string> args{"--tabela", Feijao(), "--variavel", "Prod", "--decimais", "10"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const BatchResult b = Batch(args);
    ASSERT_EQ(b.status, 0) << b.err;
    // The batch output uses LF line ends, so the window report is compared after its CRLFs are
    // reduced.
    EXPECT_EQ(b.out, Lf(Gui(c)));
  }
}

// The number after `label` in the report.
double After(const std::string& report, const std::string& label) {
  // Returns NaN after a failed expectation, so one missing label does not stop the remaining
  // checks; stod skips the spaces before the number.
  const std::size_t at = report.find(label);
  EXPECT_NE(at, std::string::npos) << label;
  if (at == std::string::npos) return std::nan("");
  return std::stod(report.substr(at + label.size()));
}

TEST(DescritivasBatch, NumbersAgreeWithR) {
  const BatchResult b =
      Batch({"--tabela", Feijao(), "--variavel", "Prod", "--decimais", "10", "--normalidade",
             "--m0", "2500", "--teste", "t", "sinal", "wilcoxon", "--alternativa", "maior"});
  ASSERT_EQ(b.status, 0) << b.err;
  const std::string& r = b.out;
  // shapiro.test, ks.test(x, "pnorm", mean(x), sd(x)) and the tail series, t.test,
  // qt, binom.test, wilcox.test(exact = FALSE, correct = TRUE / FALSE), H1: m > 2500.
  struct Value {
    std::string label;
    double r;
  };
  const Value values[] = {
      {"W = ", 0.97644816568914117},
      {"pr<W = ", 0.88052292790500275},
      {"D = ", 0.083830101040167984},
      {"pr<D = ", 0.99828482525818518},
      {" tc = ", 1.7081971983607747},
      {" Pr > tc = ", 0.051943279443240301},
      {" t(p/2) = ", 2.0930240544083092},
      {" t(p) = ", 1.7291328115213689},
      {" Pr [S >= s]             = ", 0.13158798217773438},
      {"(T+): T+ = ", 146},
      {"P(Z>Zc) = Pr [T+ >= t+]  = ", 0.065270350330354887},
  };
  for (const Value& v : values) EXPECT_NEAR(After(r, v.label), v.r, 1e-9) << v.label;
  // The second P(Z>Zc) line: without the correction.
  const std::string second = r.substr(r.find("Zc = (T+ - Mt+)/(Vt+)^0.5"));
  EXPECT_NEAR(After(second, "P(Z>Zc) = Pr [T+ >= t+]  = "), 0.062929262369658595, 1e-9);
}

}  // namespace
}  // namespace tolmex::normality
