// tolmex-batch shapiro-wilk against the menu commands run by a scripted user: the same report
// text (CR LF aside), and the refusals with status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_run.h"
#include "data/data_table.h"
#include "data/exchange/csv.h"
#include "normality/normality_chain.h"
#include "normality/shapiro_wilk.h"
#include "scripted_prompter.h"
#include "shell/report.h"
#include "temp_dir.h"

namespace tolmex::normality {
namespace {

using testing::ScriptedPrompter;
using testing::ScriptedWindowHost;

// Twelve rows separated by semicolons, three of them with Altura empty. The menu path parses these
// bytes through CsvSource, and the batch path reads the copy written to the temporary folder, so
// both work from the same table.
constexpr const char* kCsv =
    "Peso;Altura;Cultivar\n12.1;1.2;IAC\n13.4;2.5;BR\n11.8;;IAC\n15.2;2.5;BR\n14.9;3.1;IAC\n"
    "10.3;7.9;BR\n12.7;0.4;IAC\n13.9;;BR\n16.4;2.2;IAC\n11.1;8.8;BR\n12.2;1.1;IAC\n14.4;;BR\n";

// Drops a CR only when an LF follows it directly, so a lone CR survives: "a\r\nb\r" becomes
// "a\nb\r". This lets the menu report text be compared with the batch output.
std::string Lf(const std::string& crlf) {
  std::string r;
  for (std::size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) r.push_back(crlf[i]);
  return r;
}

// Holds the exit status of one batch call with its captured standard output and standard error.
struct Batch {
  int status;
  std::string out, err;
};

// Takes the arguments by value so the subcommand name can be put in front without touching the
// caller's vector. For example, {"--n", "25", "--w", "0.93"} runs as {"shapiro-wilk", "--n", "25",
// "--w", "0.93"}.
Batch RunBatch(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.insert(args.begin(), "shapiro-wilk");
  const int st = batch::Main(args, out, err);
  return {st, out.str(), err.str()};
}

// Parses the held bytes only when LoadTable is called, and keeps the result in the public table.
// It reports an empty file name.
class CsvSource : public TableSource {
 public:
  explicit CsvSource(const std::string& bytes) : bytes_(bytes) {}
  data::DataTable& Table() override { return table; }
  void LoadTable() override { table = data::exchange::ReadCsv(bytes_).table; }
  void CloseTable() override { table.Close(); }
  std::string FileName() const override { return {}; }
  data::DataTable table;

 private:
  std::string bytes_;
};

TEST(ShapiroBatch, SameReportAsTheMenuCommands) {
  testing::TempDir dir;
  const std::string csv = (std::filesystem::path(dir.path()) / "ensaio.csv").string();
  std::ofstream(csv) << kCsv;

  // A case pairs the batch arguments with the menu command and the scripted answers that should
  // give the same report. The columns are used only by the case that runs ShapiroAplicar.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    void (*command)(TSW01&, ShapiroPorts&);
    std::vector<std::string> inputs;   // typed into the input boxes
    std::vector<int> columns;          // selected in TSW01
    bool largeNotice;
  };
  // Each menu input matches a batch option by value. The 5002 case is the one expected to raise
  // the large-sample notice, both through the prompter and on the batch's standard error.
  const Case cases[] = {
      {"columns", {"--tabela", csv, "--variavel", "Altura", "Cultivar", "Peso"}, &ShapiroAplicar,
       {}, {0, 1, 2}, false},
      {"coefficients", {"--coeficientes", "11"}, &ShapiroCalcularAi, {"11"}, {}, false},
      {"coefficients, large", {"--coeficientes", "5002"}, &ShapiroCalcularAi, {"5002"}, {},
       true},
      {"probability", {"--n", "25", "--w", "0.93"}, &ShapiroProbabilidade, {"25", "0.93"}, {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh prompter, window host, report and form are built for every case, so expectations and
    // report text from one case cannot reach the next.
    ScriptedPrompter prompter;
    ScriptedWindowHost host;
    shell::Report main;
    CsvSource source(kCsv);
    TSW01 form(source);
    ShapiroPorts ports{prompter, host, main};
    // The inputs are matched by position. The first answers the size prompt and the second the W
    // prompt, so the one-input coefficient cases expect only the size prompt.
    const char* titles[][2] = {{kSwSizeTitle, kSwSizePrompt}, {kSwWTitle, kSwWPrompt}};
    for (std::size_t i = 0; i < c.inputs.size(); ++i)
      prompter.ExpectInput(titles[i][0], titles[i][1], c.inputs[i]);
    if (c.largeNotice) prompter.ExpectMessage(kSwLargeNMessage);
    // Only the column command opens TSW01 through the host. The callback selects the three listed
    // indices, matching the three columns named by --variavel, and then calls Finalizar.
    if (c.command == &ShapiroAplicar)
      host.Expect(TSW01::kName, [&](shell::Form& f) {
        for (int col : c.columns) static_cast<TSW01&>(f).Select(col, true);
        static_cast<TSW01&>(f).Finalizar();
      });
    c.command(form, ports);
    prompter.VerifyDone();
    host.VerifyDone();
    // The menu run must produce exactly one modal report before its text is compared with the
    // batch output.
    ASSERT_EQ(host.modalReports.size(), 1u);

    const Batch b = RunBatch(c.args);
    EXPECT_EQ(b.status, 0) << b.err;
    // The menu report's CR LF line ends are turned into LF before comparing. Every other byte must
    // match.
    EXPECT_EQ(b.out, Lf(main.Text()));
    // The notice must appear on standard error exactly when the case expects it, and never only on
    // standard output.
    EXPECT_EQ(b.err.find(kSwLargeNMessage) != std::string::npos, c.largeNotice) << b.err;
  }
}

TEST(ShapiroBatch, RefusalsExitTwoWithTheMessage) {
  testing::TempDir dir;
  const std::string csv = (std::filesystem::path(dir.path()) / "ensaio.csv").string();
  std::ofstream(csv) << kCsv;
  struct Case {
    std::vector<std::string> args;
    std::string message;  // part of standard error
  };
  // Each refusal must exit with 2, put the fragment on standard error and leave standard output
  // empty. The cases cover W at both ends, text where a number is expected, sizes too small and
  // too large, an unknown column, options that must come in pairs, mixed forms, a missing value, a
  // repeated option, an unsupported output and an unreadable table.
  const Case cases[] = {
      {{"--n", "10", "--w", "1.5"}, kSwWOutOfRange},
      {{"--n", "10", "--w", "0"}, kSwWOutOfRange},
      {{"--n", "10", "--w", "x"}, "--w: \"x\" não é um número"},
      {{"--n", "2", "--w", "0.9"}, kSwSizeAboveTwo},
      {{"--coeficientes", "0"}, kSwSizeAboveZero},
      {{"--coeficientes", "1000000000"}, kSwSizeTooLarge},
      {{"--coeficientes", "abc"}, "--coeficientes \"abc\""},
      {{"--tabela", csv, "--variavel", "Massa"}, "--variavel \"Massa\": não há essa coluna"},
      {{"--tabela", csv}, "--tabela e --variavel vão juntas"},
      {{"--n", "10"}, "--n e --w vão juntas"},
      {{"--coeficientes", "5", "--n", "5", "--w", "0.9"}, "use uma das formas"},
      {{"--coeficientes"}, "ficou sem valor"},
      {{"--coeficientes", "5", "--coeficientes", "6"}, "mais de uma vez"},
      {{"--coeficientes", "5", "--saida", "a.pdf"}, "--saida"},
      {{"--tabela", "nada.xyz", "--variavel", "Peso"}, "--tabela"},
      {{"--qualquer"}, "argumento não reconhecido"},
  };
  for (const Case& c : cases) {
    const Batch b = RunBatch(c.args);
    EXPECT_EQ(b.status, 2) << c.message;
    EXPECT_NE(b.err.find(c.message), std::string::npos) << b.err;
    // An empty standard output shows that a refusal leaves no partial report.
    EXPECT_TRUE(b.out.empty()) << c.message;
  }
}

}  // namespace
}  // namespace tolmex::normality
