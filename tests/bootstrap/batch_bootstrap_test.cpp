// tolmex-batch bootstrap: the same run through the menu chain with a scripted user and
// through the command line gives the same report text; refusals exit with status 2 and the
// window's message on standard error; without --semente the seed is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "batch/bootstrap_command.h"
#include "batch/subcommands.h"
#include "bootstrap/mcp_form.h"
#include "data/table_file.h"
#include "scripted_prompter.h"
#include "shell/random.h"
#include "shell/report.h"
#include "temp_dir.h"
#include "example_files.h"

namespace tolmex::batch {
namespace {

using tolmex::testing::ScriptedPrompter;
using tolmex::testing::ScriptedWindowHost;

using testing::Example;

// The bootstrap comparisons are run once through the TMCPMain form with a scripted host and once
// through the "bootstrap" subcommand. Both runs use the same table, columns, procedure, resample
// count, level, decimals and seed, and must give the same report text. Fixing the seed on the form
// and passing --semente on the command line makes the two runs draw the same resamples. Each
// refusal must exit with status 2, write the message to standard error and leave standard output
// empty, and this includes a refusal the form writes into its report. Without --semente the
// command prints the seed it used, and rerunning with that seed reproduces the output with an
// empty standard error.
class FileSource : public bootstrap::FonteTabela {
 public:
  explicit FileSource(std::string path) : path_(std::move(path)) {}
  data::DataTable& Table() override { return t_; }
  void LoadTable() override { data::LoadTableFile(path_, t_); }
  void CloseTable() override { t_.Close(); }
  // While the table is active this returns the path itself, not a fixed name.
  std::string FileName() const override { return t_.Active() ? path_ : std::string(); }
  // Editing the table has no effect in these tests.
  void EditTable() override {}

 private:
  std::string path_;
  data::DataTable t_;
};

struct Saida {
  int status;
  std::string out, err;
};

// The subcommand is looked up on every call, and EXPECT_NE records a failure if it is not
// registered.
Saida Batch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const Subcommand* s = FindSubcommand("bootstrap");
  EXPECT_NE(s, nullptr);
  const int st = s->run(args, out, err);
  return {st, out.str(), err.str()};
}

// Drops a carriage return only when a line feed follows it, matching the batch output's LF line
// ends.
std::string Lf(const std::string& crlf) {
  std::string s;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) s += crlf[i];
  return s;
}

// Returns the index of the first exact match of n in v, or -1 when there is none. It turns column
// names into the form's list indexes.
int Col(const std::vector<std::string>& v, const std::string& n) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == n) return static_cast<int>(i);
  return -1;
}

TEST(BootstrapBatch, SameReportAsTheMenuChain) {
  struct Case {
    // Every option is a string, as typed into an edit or passed as an argument. controle is empty
    // except for the control procedure.
    std::string file, classe, resposta, proc, controle, B, alfa, decimais;
    std::uint64_t seed;
  };
  const std::vector<Case> cases = {
      {"dic_feijao.fdt", "Cultivar", "Prod", "tukey", "", "700", "0.05", "6", 1},
      {"dic_feijao.fdt", "Cultivar", "Peso100", "snk", "", "600", "0.1", "6", 2},
      {"dbc_milho.fdt", "Hibrido", "Prod", "scott-knott", "", "500", "0.05", "6", 3},
      {"dose_resposta_trigo.fdt", "Dose", "Prod", "controle", "0", "800", "0.01", "2", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proc);
    const std::string path = Example(c.file);
    // The person at the window.
    FileSource source(path);
    ScriptedPrompter prompter;
    ScriptedWindowHost host;
    shell::Report report;
    shell::Random rnd;
    bootstrap::TMCPMain form(source, prompter, host, report, rnd);
    // The seed is fixed before the window opens, so the form draws the same sequence as --semente
    // with the same number.
    form.FixSeed(c.seed);
    host.Expect(bootstrap::TMCPMain::kName, [&](shell::Form&) {
      form.Activate();
      form.AbrirArq();
      // The indexes are looked up only after AbrirArq has opened the table.
      form.VarClassIndex = Col(form.VarClass, c.classe);
      form.VariaveisIndex = Col(form.Variaveis, c.resposta);
      form.CD = c.decimais;
      form.nsimboot = c.B;
      form.Ealpha = c.alfa;
      // The control procedure fills the control edit. Any procedure other than "tukey" or "snk" is
      // taken as Scott-Knott here.
      if (c.proc == "controle") {
        form.opcao = bootstrap::Opcao::Controle;
        form.Ed_no_co = c.controle;
      } else {
        form.opcao = bootstrap::Opcao::Multiplas;
        form.procedimento = c.proc == "tukey" ? bootstrap::Procedimento::Tukey
                            : c.proc == "snk" ? bootstrap::Procedimento::SNK
                                              : bootstrap::Procedimento::ScottKnott;
      }
      form.Analisar();
      form.Sair();
    });
    bootstrap::RunBootstrapChain(form, host, source);
    // The chain must end with an analysis done. The ASSERT skips the batch comparison if the
    // window refused or stopped.
    ASSERT_EQ(form.UltimoResultado().desfecho, bootstrap::Desfecho::Analisado);

    std::vector<std::string> args = {"--tabela", path, "--classe", c.classe, "--resposta",
                                     c.resposta, "--procedimento", c.proc, "--reamostras", c.B,
                                     "--alfa", c.alfa, "--decimais", c.decimais, "--semente",
                                     std::to_string(c.seed)};
    // --controle is added only for the control case, because any other procedure refuses it, as
    // the last refusal case shows.
    if (!c.controle.empty()) args.insert(args.end(), {"--controle", c.controle});
    const Saida r = Batch(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // With --semente given, nothing may be written to standard error, not even a seed notice.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, Lf(report.Text()));
  }
}

TEST(BootstrapBatch, Refusals) {
  const std::string feijao = Example("dic_feijao.fdt");
  // base has no --resposta, so the case with no extra arguments must be refused with "falta
  // --resposta".
  const std::vector<std::string> base = {"--tabela", feijao, "--classe", "Cultivar",
                                         "--procedimento", "tukey", "--semente", "1"};
  struct Case {
    std::vector<std::string> extra;
    std::string err;  // a line standard error must hold
  };
  // Both 0 and -5 fall outside the range 1 to 1000000 and get the same message.
  const std::vector<Case> cases = {
      {{"--resposta", "Prod", "--reamostras", "0"}, "Número de reamostragens deve estar entre 1 e 1000000\n"},
      {{"--resposta", "Prod", "--reamostras", "-5"}, "Número de reamostragens deve estar entre 1 e 1000000\n"},
      {{"--resposta", "Cultivar"}, "A variável resposta é a própria coluna de classes"},
      {{"--resposta", "Prod", "--alfa", "0,0,5"}, "--alfa: \"0,0,5\" não é um número"},
      {{"--resposta", "Nada"}, "--resposta \"Nada\": a tabela não tem essa coluna"},
      {{"--resposta", "Prod", "--opcao", "x"}, "argumento não reconhecido \"--opcao\""},
      {{"--resposta", "Prod", "--resposta", "Prod"}, "--resposta foi dada mais de uma vez"},
      {{}, "falta --resposta"},
      {{"--resposta", "Prod", "--controle", "Jalo"}, "--controle vale só com --procedimento controle"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Saida r = Batch(args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Refusals written in the report by the window are told on standard error too.
  testing::TempDir dir;
  // Every row of this table has class A, so there is only one treatment. The SNK run therefore
  // reaches the form's two-treatment check, and that check's report message must also appear on
  // standard error.
  const std::string csv = dir.File("um.csv");
  {
    std::ofstream f(csv);
    f << "T;Y\nA;1\nA;2\nA;3\n";
  }
  const Saida r = Batch({"--tabela", csv, "--classe", "T", "--resposta", "Y", "--procedimento",
                       "snk", "--semente", "3"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("São necessários pelo menos dois tratamentos\n"), std::string::npos) << r.err;
}

TEST(BootstrapBatch, SeedToldWithoutSemente) {
  const std::string feijao = Example("dic_feijao.fdt");
  const std::vector<std::string> args = {"--tabela", feijao, "--classe", "Cultivar",
                                         "--resposta", "Prod", "--procedimento", "controle",
                                         "--reamostras", "200"};
  const Saida r = Batch(args);
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 matches only at the start, so standard error must begin with "semente:
  // ".
  ASSERT_EQ(r.err.rfind("semente: ", 0), 0u) << r.err;
  // The seed text starts at offset 9, the length of "semente: ", and ends at the first newline.
  const std::string seed = r.err.substr(9, r.err.find('\n') - 9);
  std::vector<std::string> again = args;
  again.insert(again.end(), {"--semente", seed});
  const Saida r2 = Batch(again);
  EXPECT_EQ(r2.status, 0);
  // Passing the reported seed back must give identical output, with nothing on standard error.
  EXPECT_EQ(r2.out, r.out);
  EXPECT_EQ(r2.err, "");
}

TEST(BootstrapBatch, Help) {
  const Saida r = Batch({"--help"});
  EXPECT_EQ(r.status, 0);
  // The help text must be exactly BootstrapHelpText and must list the four procedures in its
  // usage.
  EXPECT_EQ(r.out, BootstrapHelpText());
  EXPECT_NE(r.out.find("--procedimento tukey|snk|scott-knott|controle"), std::string::npos);
}

}  // namespace
}  // namespace tolmex::batch
