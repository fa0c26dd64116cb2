// tolmex-batch descritivas: the same run through the menu chain with a scripted user and
// through the batch options gives the same report text; CSV and .fdt give the same report;
// each refusal exits with status 2 and says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "batch/batch_run.h"
#include "data/exchange/csv.h"
#include "data/table_file.h"
#include "descriptive/descriptive_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "temp_dir.h"
#include "example_files.h"

namespace tolmex::descriptive {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

using testing::Example;

// Drops each '\r' that directly precedes a '\n' and keeps every other character, so "a\r\nb\r"
// becomes "a\nb\r"; this lets the CRLF report text of the window path be compared with the batch
// output.
std::string Lf(const std::string& t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) r.push_back(t[i]);
  return r;
}

// Exit status of one batch run, with everything it wrote to the output and error streams.
struct BatchResult {
  int status;
  std::string out, err;
};

// Takes the arguments by value so that putting the subcommand name "descritivas" in front does not
// touch the caller's vector; both streams are captured in string streams instead of the console.
BatchResult Batch(std::vector<std::string> args) {
  args.insert(args.begin(), "descritivas");
  std::ostringstream out, err;
  const int rc = batch::Main(args, out, err);
  return {rc, out.str(), err.str()};
}

// Table source for the window path: each LoadTable reads the file at the stored path into the
// table this object owns, and CloseTable closes that same table.
class Source : public data::TableSource {
 public:
  explicit Source(std::string path) : path_(std::move(path)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { data::LoadTableFile(path_, table_); }
  void CloseTable() override { table_.Close(); }
  std::string FileName() const override { return {}; }

 private:
  std::string path_;
  data::DataTable table_;
};

// What the person does in the table window.
struct Person {
  // Column names to tick in the variable list, matched by exact text.
  std::vector<std::string> columns;
  // Typed into the decimals and alpha edits as text, so out-of-range or badly written values go
  // through the same reading as in the window.
  std::string decimais = "12", alfa = "0.05";
  // Name of the level column; when set, "by variável" is clicked and the level-choice dialog is
  // expected.
  std::optional<std::string> por;
  // First and last row texts written into the row-range dialog.
  std::optional<std::pair<std::string, std::string>> linhas;
  // passo is handed to the percentile dialog as it is and is used only when metodo is not 0.
  int metodo = 0, passo = 0;  // metodo 0: no percentiles
  int regra = -1;             // -1 none, 0 empirical, 1 Scott, 2 typed
  // Text answered to the "Número de classes" input; used only when regra is 2.
  std::string k;
};

// The menu chain with a scripted user; returns the text of the report window shown last.
std::string Gui(const std::string& file, const Person& p, const std::string& valores = {}) {
  ScriptedPrompter prompter;
  ScriptedWindowHost host;
  Source source(file);
  shell::AppState app(prompter, host);
  // Both the windows and the chain use the same scripted prompter and host, so every dialog and
  // message of the run is checked against one script.
  DescriptiveWindows w(ProcDescPorts{prompter, host, source, app.FormNotaRich, nullptr});
  DescriptiveChainPorts ports{prompter, host, app.FormNotaRich,
                              [&app]() -> shell::Report& { return app.NewRunReport(false); }};
  host.Expect(TDialogodeanal::kName, [&](shell::Form& f) {
    auto& d = static_cast<TDialogodeanal&>(f);
    // A non-empty sample selects the keyboard path; otherwise the dialog's Ok leads to the table
    // window.
    d.digitar = !valores.empty();
    d.Ok();
  });
  if (!valores.empty()) {
    host.Expect(TForm_Est_Desc::kName, [&](shell::Form& f) {
      auto& e = static_cast<TForm_Est_Desc&>(f);
      std::istringstream in(valores);
      // Reading with >> splits on whitespace, so a token such as "1e1" is typed as one value.
      for (std::string v; in >> v;) {
        e.Edit_elmtos = v;
        e.Acrescentar();
      }
      e.Finalizar();
    });
    // The chart window opened after "Finalizar" is closed at once so that the chain can go on to
    // show the report.
    host.Expect(TForm_est_Desc_graf::kName, [](shell::Form& f) { static_cast<TForm_est_Desc_graf&>(f).Sair(); });
  } else {
    host.Expect(TProcDesc::kName, [&](shell::Form& f) {
      auto& d = static_cast<TProcDesc&>(f);
      d.AbrirArquivo();
      // For each requested name, every list index whose text equals it is ticked; a name that is
      // not in the list ticks nothing.
      for (const auto& c : p.columns)
        for (std::size_t i = 0; i < d.LstVarArq.size(); ++i)
          if (d.LstVarArq[i] == c) d.selected.insert(static_cast<int>(i));
      d.Edit1 = p.decimais;
      d.EdAlpha = p.alfa;
      // Each click that opens a dialog is paired with one of the expectations registered below, so
      // a click without its expectation, or the other way round, fails VerifyDone.
      if (p.por) d.ClickByVariavel();
      if (p.linhas) d.ClickObsSelecionadas();
      if (p.metodo) d.SetPercentis(true);
      if (p.regra >= 0) d.SetDistFreq(true);
      d.Analisar();
    });
    if (p.por)
      host.Expect(TEscolhaVar::kName, [&](shell::Form& f) {
        auto& e = static_cast<TEscolhaVar&>(f);
        // Picks the item equal to the level name; when none matches, ByVar keeps whatever the
        // dialog set.
        for (std::size_t i = 0; i < e.items.size(); ++i)
          if (e.items[i] == *p.por) e.ByVar = static_cast<int>(i);
        e.Finalizar();
      });
    if (p.linhas)
      host.Expect(TObsSel::kName, [&](shell::Form& f) {
        auto& o = static_cast<TObsSel&>(f);
        o.ObsI = p.linhas->first;
        o.ObsF = p.linhas->second;
        o.Finalizar();
      });
    if (p.metodo)
      host.Expect(TPct_opt::kName, [&](shell::Form& f) {
        auto& o = static_cast<TPct_opt&>(f);
        o.metodo = p.metodo;
        o.passo = p.passo;
        o.Finalizar();
      });
    if (p.regra >= 0) {
      // Choosing the typed-k rule makes the dialog ask for k through the prompter, so the input
      // must be scripted before the dialog handler runs.
      if (p.regra == 2) prompter.ExpectInput("Número de classes", "k : número de classes", p.k);
      host.Expect(TDist_Freq::kName, [&](shell::Form& f) {
        auto& d = static_cast<TDist_Freq&>(f);
        // For regra 0 nothing is selected, so the dialog keeps its own initial rule.
        if (p.regra == 1) d.SelectScott();
        if (p.regra == 2) d.SelectKManual();
        d.Finalizar();
      });
    }
  }
  RunDescriptiveChain(w, ports);
  prompter.VerifyDone();
  host.VerifyDone();
  // Empty text when the chain showed no report, which the tests below reject with ASSERT_FALSE.
  return host.shownReports.empty() ? std::string() : host.shownReports.back()->Text();
}

TEST(DescritivasBatch, SameReportAsTheMenuChain) {
  struct Scenario {
    const char* name;
    std::string file;
    Person person;
    std::vector<std::string> args;
  };
  const std::string feijao = Example("dic_feijao.fdt"), milho = Example("dbc_milho.fdt");
  // The passo index pairs with the batch step as 1 with "2.5" and 2 with "1"; decimais "40" is
  // outside the accepted 0 to 19, so both paths fall back to the same default, and "0,1" checks
  // that the batch accepts a decimal comma.
  const Scenario scenarios[] = {
      {"all rows, percentiles, Scott", feijao, {{"Prod", "Peso100"}, "4", "0.05", {}, {}, 3, 1, 1, ""},
       {"--tabela", feijao, "--variavel", "Prod", "Peso100", "--decimais", "4", "--percentis", "3:2.5",
        "--frequencias", "scott"}},
      {"by level, typed k", milho, {{"Prod", "Altura", "Hibrido"}, "40", "0.1", "Hibrido", {}, 0, 0, 2, "3,0"},
       {"--tabela", milho, "--variavel", "Prod", "Altura", "Hibrido", "--decimais", "40", "--alfa", "0,1",
        "--por", "Hibrido", "--frequencias", "3,0"}},
      {"row range, empirical", milho, {{"Altura"}, "6", "0.05", {}, std::make_pair("5", "16"), 5, 2, 0, ""},
       {"--tabela", milho, "--variavel", "Altura", "--linhas", "5:16", "--decimais", "6", "--percentis", "5:1",
        "--frequencias", "empirico"}},
  };
  // For each scenario the window path and the batch path read the same file; the batch must exit
  // with 0 and print the window's text with CRLF turned into LF.
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const std::string gui = Gui(s.file, s.person);
    const BatchResult b = Batch(s.args);
    EXPECT_EQ(b.status, 0) << b.err;
    // An empty window report would make the comparison meaningless, so the test stops here instead
    // of comparing two empty strings.
    ASSERT_FALSE(gui.empty());
    EXPECT_EQ(b.out, Lf(gui));
  }
  // The keyboard path: the same sample typed value by value in the window and passed as one
  // --valores string.
  const std::string valores = "2.5 3.1 4 4.2 5 7.75 1e1";
  const BatchResult b = Batch({"--valores", valores});
  EXPECT_EQ(b.status, 0) << b.err;
  // An empty file name and a default Person are enough because a non-empty sample sends the chain
  // down the keyboard path.
  EXPECT_EQ(b.out, Lf(Gui("", {}, valores)));
}

TEST(DescritivasBatch, CsvAndTableFileGiveTheSameReport) {
  testing::TempDir dir;
  data::DataTable t;
  data::LoadTableFile(Example("dic_feijao.fdt"), t);
  const std::string csv = dir.File("feijao.csv");
  // Binary mode writes the CSV text byte for byte, so the .fdt and CSV runs differ only in the
  // table file they read.
  std::ofstream(csv, std::ios::binary) << data::exchange::WriteCsv(t);
  // "--percentis 2" gives a method without a step, so the step falls back to its default in both
  // runs.
  const std::vector<std::string> opts = {"--variavel", "Prod", "Peso100", "--por", "Cultivar", "--percentis", "2",
                                         "--frequencias", "scott"};
  std::vector<std::string> a = {"--tabela", Example("dic_feijao.fdt")}, b = {"--tabela", csv};
  a.insert(a.end(), opts.begin(), opts.end());
  b.insert(b.end(), opts.begin(), opts.end());
  const BatchResult ra = Batch(a), rb = Batch(b);
  EXPECT_EQ(ra.status, 0) << ra.err;
  EXPECT_EQ(rb.status, 0) << rb.err;
  // Guards against two empty outputs passing the equality below.
  EXPECT_FALSE(ra.out.empty());
  EXPECT_EQ(ra.out, rb.out);
}

TEST(DescritivasBatch, Refusals) {
  const std::string feijao = Example("dic_feijao.fdt");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--tabela", feijao, "--variavel", "Nada"}, "a coluna \"Nada\" não existe"},
      {{"--tabela", feijao, "--variavel", "Prod", "--por", "Nada"}, "a coluna \"Nada\" não existe"},
      {{"--tabela", feijao}, "falta --variavel"},
      {{"--variavel", "Prod"}, "falta --tabela"},
      {{"--tabela", feijao, "--variavel", "Prod", "--percentis", "6"}, "método é um número de 1 a 5"},
      {{"--tabela", feijao, "--variavel", "Prod", "--percentis", "1:3"}, "o passo é 5, 2.5 ou 1"},
      {{"--tabela", feijao, "--variavel", "Prod", "--linhas", "3"}, "--linhas: use I:F"},
      {{"--tabela", feijao, "--variavel", "Prod", "--linhas", "1:3", "--por", "Rep"}, "não se combinam"},
      {{"--tabela", feijao, "--variavel", "Prod", "--teste", "z"}, "--teste \"z\": use t, sinal ou wilcoxon"},
      {{"--tabela", feijao, "--variavel", "Prod", "--m0", "3"}, "falta --teste"},
      {{"--tabela", feijao, "--variavel", "Prod", "--teste", "t", "--alternativa", "x"}, "use diferente, maior ou menor"},
      {{"--tabela", feijao, "--variavel", "Prod", "--decimais"}, "ficou sem valor"},
      {{"--tabela", feijao, "--variavel", "Prod", "--xyz"}, "argumento não reconhecido"},
      {{"--valores", "1 2", "--tabela", feijao}, "não se combina"},
      {{"--valores", "1 abc"}, "O valor deve ser um número real"},
      {{"--valores", "7"}, "Digite pelo menos dois valores"},
      {{"--tabela", "/nao/existe.fdt", "--variavel", "Prod"}, "--tabela"},
  };
  // Every refusal must exit with status 2, contain its message as a substring of the error text,
  // and print nothing on the output stream.
  for (const Case& c : cases) {
    const BatchResult r = Batch(c.args);
    EXPECT_EQ(r.status, 2) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(DescritivasBatch, FallbacksOfTheEditsAreTheWindowsOnes) {
  const std::string feijao = Example("dic_feijao.fdt");
  // A bad typed k returns to the empirical rule silently, as in the window.
  const BatchResult bad = Batch({"--tabela", feijao, "--variavel", "Prod", "--frequencias", "1e9"});
  EXPECT_EQ(bad.status, 0) << bad.err;
  EXPECT_NE(bad.out.find("Método empírico"), std::string::npos);
  // 25 is outside the 0 to 19 decimals accepted by ReadDecimals, so the output must equal that of
  // the run that gives no --decimais.
  const BatchResult d = Batch({"--tabela", feijao, "--variavel", "Prod", "--decimais", "25"});
  const BatchResult d12 = Batch({"--tabela", feijao, "--variavel", "Prod"});
  EXPECT_EQ(d.out, d12.out);
}

}  // namespace
}  // namespace tolmex::descriptive
