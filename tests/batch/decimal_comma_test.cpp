// Options that hold one number take "," or "." as the decimal mark and give the same report
// either way; a text that is not a number stops the run naming the option; a number out of
// the window's range is replaced as the window replaces it, with one line on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "example_files.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;

// Runs the batch entry point in-process with captured streams and checks how options holding one
// number read their text. Each test calls Main through RunBatch, which returns the exit status and
// the full contents of both streams. It then either compares whole reports across spellings or
// looks for a message on the error stream. Status 0 marks a run that finished and status 2 one
// that was refused. The example table path is resolved once and shared by all three tests.
struct Result {
  int status;
  std::string out, err;
};

// Fresh streams on each call keep one run's text out of the next, so two reports can be compared
// as whole strings.
Result RunBatch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// Initialised at namespace scope, before any test runs, so every case that names a table reads the
// same file and reports can differ only through the option under test.
const std::string feijao = testing::Example("dic_feijao.fdt");

// Each pair differs only in the decimal mark of one option.
TEST(DecimalComma, CommaAndPointGiveTheSameReport) {
  // Each entry holds the comma spelling first and the point spelling second; they cover plain
  // options, a distribution subcommand, a table-based level, and a level written after the last
  // colon of an --opcao value.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
      {{"shapiro-wilk", "--n", "20", "--w", "0,95"}, {"shapiro-wilk", "--n", "20", "--w", "0.95"}},
      {{"probabilidade", "binomial", "--n", "10", "--p", "0,3", "--y", "2"},
       {"probabilidade", "binomial", "--n", "10", "--p", "0.3", "--y", "2"}},
      {{"probabilidade", "normal", "--media", "1,5", "--variancia", "2,25", "--xc", "0,5"},
       {"probabilidade", "normal", "--media", "1.5", "--variancia", "2.25", "--xc", "0.5"}},
      {{"descritivas", "--tabela", feijao, "--variavel", "Prod", "--alfa", "0,01"},
       {"descritivas", "--tabela", feijao, "--variavel", "Prod", "--alfa", "0.01"}},
      {{"testes", "media", "--media", "10,5", "--n", "12", "--variancia", "4", "--h0", "10"},
       {"testes", "media", "--media", "10.5", "--n", "12", "--variancia", "4", "--h0", "10"}},
      {{"anova", "--tabela", feijao, "--modelo", "Cultivar", "--resposta", "Prod", "--opcao",
        "Cultivar:tukey:0,01"},
       {"anova", "--tabela", feijao, "--modelo", "Cultivar", "--resposta", "Prod", "--opcao",
        "Cultivar:tukey:0.01"}},
  };
  // Checking that the comma run succeeded and printed something keeps two failed runs that both
  // print nothing from passing the equality check.
  for (const auto& [comma, point] : pairs) {
    const Result a = RunBatch(comma), b = RunBatch(point);
    EXPECT_EQ(a.status, 0) << comma[0] << ": " << a.err;
    EXPECT_EQ(a.out, b.out) << comma[0];
    EXPECT_FALSE(a.out.empty()) << comma[0];
  }
  // The level really is the one typed (it was read as 0 before).
  const Result d = RunBatch({"descritivas", "--tabela", feijao, "--variavel", "Prod", "--alfa", "0,05"});
  // Comparing with a run that leaves out --alfa shows that 0,05 is read as the level used when
  // none is given.
  EXPECT_EQ(d.out, RunBatch({"descritivas", "--tabela", feijao, "--variavel", "Prod"}).out);
}

// Texts carrying both marks, such as 1.000,5 and 1,000.5, and texts with two points are refused,
// not read as thousands separators; an integer option such as --n given 1,5 gets its own message,
// without the colon.
TEST(DecimalComma, NotANumberStopsTheRunNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"shapiro-wilk", "--n", "20", "--w", "1.000,5"}, "--w: \"1.000,5\" não é um número"},
      {{"probabilidade", "binomial", "--n", "10", "--p", "abc", "--y", "2"}, "--p: \"abc\" não é um número"},
      {{"probabilidade", "binomial", "--n", "1,5", "--p", "0,3", "--y", "2"}, "--n \"1,5\": use um número inteiro"},
      {{"descritivas", "--tabela", feijao, "--variavel", "Prod", "--alfa", "cinco"},
       "--alfa: \"cinco\" não é um número"},
      {{"testes", "media", "--media", "10", "--n", "12", "--variancia", "4", "--h0", "1.0,0"},
       "--h0: \"1.0,0\" não é um número"},
      {{"kernel", "--tabela", feijao, "--variavel", "Prod", "--h", "x"}, "--h: \"x\" não é um número"},
      {{"selecao", "--tabela", feijao, "--termo", "Peso100", "--resposta", "Prod", "--metodo",
        "backward", "--alfa-permanencia", "0.1.0"},
       "--alfa-permanencia: \"0.1.0\" não é um número"},
      {{"bootstrap", "--tabela", feijao, "--classe", "Cultivar", "--resposta", "Prod",
        "--procedimento", "tukey", "--alfa", "1,000.5"},
       "--alfa: \"1,000.5\" não é um número"},
  };
  // Status 2 together with empty standard output shows the refusal happens before any report is
  // written.
  for (const auto& c : cases) {
    const Result r = RunBatch(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << ": " << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args[0];
    EXPECT_TRUE(r.out.empty()) << c.args[0];
  }
}

// Each command replaces an out-of-range level in its own way: descritivas falls back to 0.05,
// anova's option level uses the test's own message, and bootstrap clamps to the nearer bound.
TEST(DecimalComma, OutOfRangeIsReplacedWithOneLine) {
  const Result d = RunBatch({"descritivas", "--tabela", feijao, "--variavel", "Prod", "--alfa", "0,7"});
  EXPECT_EQ(d.status, 0) << d.err;
  // The message echoes the text as typed, comma included, while the bounds and the value used are
  // printed with a point.
  EXPECT_THAT(d.err, HasSubstr("--alfa \"0,7\" fora de 0 a 0.5; usado 0.05"));
  EXPECT_EQ(d.out, RunBatch({"descritivas", "--tabela", feijao, "--variavel", "Prod"}).out);

  const Result a = RunBatch({"anova", "--tabela", feijao, "--modelo", "Cultivar", "--resposta", "Prod",
                             "--opcao", "Cultivar:tukey:0,6"});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_THAT(a.err, HasSubstr("nível de significância \"0,6\" fora do intervalo do teste; usado 0.05"));

  // The bootstrap level of 2 becomes 0.9999, the upper bound, rather than 0.05; only the status
  // and the warning are checked, not the report.
  const Result b = RunBatch({"bootstrap", "--tabela", feijao, "--classe", "Cultivar", "--resposta", "Prod",
                             "--procedimento", "tukey", "--alfa", "2", "--reamostras", "50", "--semente", "1"});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_THAT(b.err, HasSubstr("--alfa \"2\" fora de 0.0001 a 0.9999; usado 0.9999"));
}

}  // namespace
}  // namespace tolmex::batch
