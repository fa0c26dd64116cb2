// tolmex-batch regressao and selecao: the same report text as the menu commands driven by a
// scripted user, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "batch/regression_command.h"
#include "batch/subcommands.h"
#include "data/table_file.h"
#include "regression/regression_chain.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "example_files.h"

namespace tolmex::batch {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

using testing::Example;

// The regressao and selecao commands are run from command-line arguments and compared with the
// same analyses driven through the menu windows by a scripted user; the two report texts must
// match once CRLF becomes LF. FileSource feeds the example table to the window chain. Gui queues
// the TRL1 window, where terms and responses are given, and then either TRL5 (selection method and
// levels) or TRL3 (report options). It then runs the matching chain and returns the main report's
// text. The refusal cases go through FindSubcommand and check the status, a fragment of standard
// error and an empty standard output. The help check requires each command to name its common
// options.
class FileSource : public regression::TableSource {
 public:
  // The file is read only when LoadTable is called, so the table stays empty until the chain asks
  // for it.
  explicit FileSource(std::string path) : path_(std::move(path)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { data::LoadTableFile(path_, table_); }
  void CloseTable() override { table_.Close(); }
  // Gives a fixed name while the table is active and an empty string after CloseTable or before
  // any load.
  std::string FileName() const override { return table_.Active() ? "tabela" : ""; }

 private:
  std::string path_;
  data::DataTable table_;
};

// Drops a carriage return only when a line feed follows it, so "x\r\ny" becomes "x\ny".
std::string Lf(const std::string& crlf) {
  std::string out;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) out.push_back(crlf[i]);
  return out;
}

// One analysis described for both sides. terms, responses and the options feed the windows, and
// args holds the command line that follows the --tabela pair the test adds.
struct Scenario {
  const char* name;
  std::string file;
  std::vector<std::string> terms;
  std::vector<int> responses;  // 0-based in the column list
  bool selecao;
  // op is used only when selecao is false, while metodo and the two levels are used only when it
  // is true.
  regression::OpcoesRelatorio op;  // regressao
  regression::Metodo metodo = regression::Metodo::Backward;
  // The levels are strings because they are written straight into the window's edits. The
  // regressao scenarios pass empty strings, which are never read.
  std::string alfaP = "0.05", alfaE = "0.05";
  std::vector<std::string> args;  // after the subcommand
};

// The menu command with a scripted user; the main report's text.
std::string Gui(const Scenario& s) {
  FileSource source(Example(s.file));
  ScriptedPrompter p;
  ScriptedWindowHost host;
  shell::Report main;
  regression::RegressionWindows w(source, p);
  // TRL1 opens the file and types each term into the term edit one character at a time, pressing
  // Enter after each term to add it. It then marks the responses and fits.
  host.Expect("TRL1", [&](shell::Form& f) {
    auto& m = static_cast<regression::TRL1&>(f);
    m.Arquivo();
    for (const auto& t : s.terms) {
      for (char ch : t) m.Ed_Termo.push_back(ch);
      m.Enter();
    }
    // Responses are 0-based column indexes. The scenarios pair index 2 with "Prod" and index 0
    // with "Bloco" on the command line.
    for (int r : s.responses) m.SelectResponse(r, true);
    m.Ajustar();
  });
  // Only one follow-up window is queued, the one the chosen chain opens after TRL1.
  if (s.selecao)
    host.Expect("TRL5", [&](shell::Form& f) {
      auto& o = static_cast<regression::TRL5&>(f);
      o.SelectMetodo(s.metodo);
      o.Ed_alfa_p = s.alfaP;
      o.Ed_alfa_e = s.alfaE;
      o.Ok();
    });
  else
    host.Expect("TRL3", [&](shell::Form& f) {
      auto& o = static_cast<regression::TRL3&>(f);
      o.op = s.op;
      o.Continuar();
    });
  regression::RegressionChainPorts ports{p, host, source, main};
  // The chain must report success. host.VerifyDone checks that every queued window was opened, and
  // p.VerifyDone that every expected message was shown.
  const bool ok = s.selecao ? regression::RunSelecaoChain(w, ports) : regression::RunRegressaoChain(w, ports);
  EXPECT_TRUE(ok) << s.name;
  host.VerifyDone();
  p.VerifyDone();
  return main.Text();
}

TEST(RegressionBatch, SameReportAsTheMenuCommands) {
  const std::string f = "dose_resposta_trigo.fdt";
  // All seven report options are on, matching the seven names given to --blocos in the first
  // scenario.
  const regression::OpcoesRelatorio all{true, true, true, true, true, true, true};
  const std::vector<Scenario> scenarios = {
      {"regressao, every block", f, {"Dose", "Dose^2"}, {2}, false, all, {}, "", "",
       {"--termo", "Dose", "Dose^2", "--resposta", "Prod", "--blocos", "tipo1,tipo2,r2,xx,xx-inversa,preditos,padronizados"}},
      {"regressao, two responses, no block", f, {"Dose", "Dose*Bloco"}, {0, 2}, false, {}, {}, "", "",
       {"--termo", "Dose", "--termo", "Dose*Bloco", "--resposta", "Bloco", "Prod"}},
      {"selecao backward", f, {"Dose", "Dose^2", "Dose^3", "Bloco"}, {2}, true, {}, regression::Metodo::Backward, "0.10",
       "0.05", {"--termo", "Dose", "Dose^2", "Dose^3", "Bloco", "--resposta", "Prod", "--metodo", "backward",
                "--alfa-permanencia", "0.10"}},
      {"selecao forward", f, {"Dose", "Dose^2", "Dose^3", "Bloco"}, {2}, true, {}, regression::Metodo::Forward, "0.05",
       "0.2", {"--termo", "Dose", "Dose^2", "Dose^3", "Bloco", "--resposta", "Prod", "--metodo", "forward",
               "--alfa-entrada", "0.2"}},
      {"selecao stepwise", f, {"Dose", "Dose^2", "Dose^3", "Bloco"}, {2}, true, {}, regression::Metodo::Stepwise,
       "0.01", "0.2", {"--termo", "Dose", "Dose^2", "Dose^3", "Bloco", "--resposta", "Prod", "--metodo", "stepwise",
                       "--alfa-entrada", "0.2", "--alfa-permanencia", "0.01"}},
  };
  for (const auto& s : scenarios) {
    // Every command gets the example's path first, and the scenario's own arguments follow it.
    std::vector<std::string> args{"--tabela", Example(s.file)};
    args.insert(args.end(), s.args.begin(), s.args.end());
    std::ostringstream out, err;
    const int rc = s.selecao ? RunSelecaoCommand(args, out, err) : RunRegressaoCommand(args, out, err);
    EXPECT_EQ(rc, 0) << s.name << ": " << err.str();
    const std::string gui = Gui(s);
    // A nonempty report keeps the comparison from passing merely because both sides produced
    // nothing.
    EXPECT_FALSE(gui.empty()) << s.name;
    EXPECT_EQ(out.str(), Lf(gui)) << s.name;
  }
}

struct Refusal {
  const char* name;
  const char* command;
  std::vector<std::string> args;  // "@" is replaced by the example's path
  int status;
  std::string stderrHas;
};

TEST(RegressionBatch, RefusalsAndStops) {
  const std::vector<Refusal> cases = {
      {"no table", "regressao", {"--termo", "x", "--resposta", "y"}, 2, "falta --tabela"},
      {"no term", "regressao", {"--tabela", "@", "--resposta", "Prod"}, 2, "falta --termo"},
      {"unknown option", "regressao", {"--tabela", "@", "--termo", "Dose", "--resposta", "Prod", "--metodo", "forward"},
       2, "argumento não reconhecido \"--metodo\""},
      {"bad block", "regressao", {"--tabela", "@", "--termo", "Dose", "--resposta", "Prod", "--blocos", "tipo3"}, 2,
       "--blocos: \"tipo3\""},
      {"unknown response", "regressao", {"--tabela", "@", "--termo", "Dose", "--resposta", "Peso"}, 2,
       "--resposta \"Peso\""},
      {"bad method", "selecao", {"--tabela", "@", "--termo", "Dose", "--resposta", "Prod", "--metodo", "todos"}, 2,
       "--metodo"},
      {"bad level", "selecao",
       {"--tabela", "@", "--termo", "Dose", "--resposta", "Prod", "--metodo", "stepwise", "--alfa-entrada", "5%"}, 2,
       "--alfa-entrada: \"5%\" não é um número"},
      {"level out of range", "selecao",
       {"--tabela", "@", "--termo", "Dose", "--resposta", "Prod", "--metodo", "stepwise", "--alfa-entrada", "1,5"}, 2,
       "Nível de significância inválido"},
      {"syntax error", "regressao", {"--tabela", "@", "--termo", "Dose", "Dose^^2", "--resposta", "Prod"}, 2,
       "Erro de sintaxe no termo: Dose^^2"},
      {"zero divisor", "selecao",
       {"--tabela", "@", "--termo", "Dose", "1/Dose", "--resposta", "Prod", "--metodo", "backward"}, 2,
       "Erro no termo 1/Dose, linha 1: divisão por zero"},
      {"missing file", "regressao", {"--tabela", "/nao/existe.fdt", "--termo", "Dose", "--resposta", "Prod"}, 2,
       "--tabela"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    // Each "@" becomes the example table's full path, so the cases stay independent of where the
    // examples are stored.
    for (const auto& a : c.args) args.push_back(a == "@" ? Example("dose_resposta_trigo.fdt") : a);
    std::ostringstream out, err;
    // The subcommand is looked up by name, the same way the tool dispatches. The ASSERT stops the
    // test if the name is not registered.
    const Subcommand* sub = FindSubcommand(c.command);
    ASSERT_NE(sub, nullptr);
    const int rc = sub->run(args, out, err);
    EXPECT_EQ(rc, c.status) << c.name;
    EXPECT_NE(err.str().find(c.stderrHas), std::string::npos) << c.name << ": " << err.str();
    // Nothing was computed before these stops: no report text.
    EXPECT_EQ(out.str(), "") << c.name;
  }
}

// Both commands must exit 0 on --help and name the shared options and an "Exemplo" section. Only
// regressao is checked for --blocos.
TEST(RegressionBatch, HelpNamesEveryOption) {
  for (const char* cmd : {"regressao", "selecao"}) {
    std::ostringstream out, err;
    EXPECT_EQ(FindSubcommand(cmd)->run({"--help"}, out, err), 0);
    for (const char* opt : {"--tabela", "--termo", "--resposta", "--saida", "Exemplo"})
      EXPECT_NE(out.str().find(opt), std::string::npos) << cmd << " " << opt;
  }
  std::ostringstream out, err;
  FindSubcommand("regressao")->run({"--help"}, out, err);
  EXPECT_NE(out.str().find("--blocos"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::batch
