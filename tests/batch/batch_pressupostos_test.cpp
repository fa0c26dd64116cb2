// "PRESSUPOSTOS DA ANÁLISE" through the batch runner: where the block goes, what the options
// refuse, and the residuals file (checked against R in scripts/crosscheck/pressupostos.R and
// tests/diagnostics).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/chart_files.h"
#include "temp_dir.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Resolves a file under examples/ in the directory named by TOLMEX_SOURCE_DIR, falling back to "."
// when the variable is unset, so the tests also run from the source root without it.
std::string Example(const std::string& name) {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return std::string(d ? d : ".") + "/examples/" + name;
}

// Holds the exit status and both streams of one run, so a test can compare reports and print err
// when an assertion fails.
struct Result {
  int status;
  std::string out, err;
};

// Runs Main in-process with string streams in place of the console; the first argument names the
// command, "anova" or "regressao".
Result Batch(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// A block design on dbc_milho.fdt with Bloco and Hibrido; each test appends its own options
// through With.
const std::vector<std::string> kDbc = {"anova", "--tabela", Example("dbc_milho.fdt"), "--modelo", "Bloco",
                                       "--modelo", "Hibrido", "--resposta", "Prod"};

// Takes the vector by value, so the constant kDbc is copied and never changed.
std::vector<std::string> With(std::vector<std::string> a, std::initializer_list<std::string> more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

std::string Read(const std::string& path) {
  // Binary mode keeps the "\r\n" line ends of the residuals file, which the header split and the
  // count of '\n' rely on.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The block follows each analysis's table (the untransformed one and each transformation),
// before the tests of means; the report before it is unchanged.
TEST(BatchPressupostos, BlockAfterEveryTable) {
  const auto plain = Batch(With(kDbc, {"--opcao", "Hibrido:tukey"}));
  const auto r = Batch(With(kDbc, {"--opcao", "Hibrido:tukey", "--transformacao", "Prod=ln", "--pressupostos"}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto table = r.out.find("TABELA DE ANÁLISE DE VARIÂNCIA");
  const auto block = r.out.find("PRESSUPOSTOS DA ANÁLISE");
  ASSERT_NE(block, std::string::npos);
  // The report up to the first analysis table must match, byte for byte, the run without
  // --pressupostos.
  EXPECT_EQ(r.out.substr(0, table), plain.out.substr(0, table));
  EXPECT_LT(table, block);
  EXPECT_LT(block, r.out.find("Teste Tukey para a FV Hibrido"));
  // Searching past the first block finds a second one, which belongs to the ln transformation.
  EXPECT_NE(r.out.find("PRESSUPOSTOS DA ANÁLISE", block + 1), std::string::npos);  // ln(Y) too
  EXPECT_THAT(r.out, HasSubstr("Não-aditividade de Tukey (1 GL)"));
  EXPECT_THAT(plain.out, Not(HasSubstr("PRESSUPOSTOS")));
}

TEST(BatchPressupostos, LevelAndGroupsOptions) {
  // The level is given with a decimal comma, "0,10", and is reported as 10%; the groups value "1"
  // here yields the four groups of Bloco.
  const auto r = Batch(With(kDbc, {"--pressupostos", "--nivel-pressupostos", "0,10", "--pressupostos-grupos", "1"}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("grupos de Bloco (4 grupos)"));
  EXPECT_THAT(r.out, HasSubstr("  Ao nível de 10%, "));
  // Each case must be refused: a level or groups option without --pressupostos, a level above 1,
  // and a groups name that is neither Bloco nor Hibrido.
  for (const auto& bad : {std::vector<std::string>{"--nivel-pressupostos", "0.05"},
                          std::vector<std::string>{"--pressupostos", "--nivel-pressupostos", "1.5"},
                          std::vector<std::string>{"--pressupostos", "--pressupostos-grupos", "Altura"},
                          std::vector<std::string>{"--pressupostos-grupos", "Bloco"}}) {
    auto args = kDbc;
    args.insert(args.end(), bad.begin(), bad.end());
    const auto refused = Batch(args);
    // bad.back() names the failing case in the message.
    EXPECT_EQ(refused.status, kExitRefused) << bad.back() << refused.err;
  }
}

TEST(BatchPressupostos, ResidualsFiles) {
  testing::TempDir dir;
  const std::string anova = dir.File("anova.csv"), reg = dir.File("reg.csv");
  // --residuos writes its file even without --pressupostos.
  ASSERT_EQ(Batch(With(kDbc, {"--residuos", anova})).status, kExitOk);
  const std::string a = Read(anova);
  EXPECT_EQ(a.substr(0, a.find("\r\n")),
            "Linha;Bloco;Hibrido;Observado;Ajustado;Residuo;Residuo_estudentizado_externamente;Variavel;Analise");
  // There are 25 line ends: one for the header and one for each of the 24 plots.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 25);  // header and 24 plots
  // --termo takes two values here, Dose and Dose^2.
  const auto r = Batch({"regressao", "--tabela", Example("dose_resposta_trigo.fdt"), "--termo", "Dose", "Dose^2",
                      "--resposta", "Prod", "--pressupostos", "--residuos", reg});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Resíduos do ajuste da regressão"));
  // The regression block has no homogeneity test; it reports the residuals of the regression fit
  // instead.
  EXPECT_THAT(r.out, Not(HasSubstr("Homogeneidade")));
  const std::string g = Read(reg);
  // Row 14 is the one outlier; its externally studentized residual as R's rstudent gives it.
  EXPECT_THAT(g, HasSubstr("\r\n14;3772;"));
  // The row shows the observed value, the fitted value and the studentized residual; the raw
  // residual is 3772 − 3332.057143 = 439.942857.
  EXPECT_THAT(r.out, HasSubstr("      14      3772.000000      3332.057143       3.8090\n"));
}

// --graficos with --pressupostos (no --publicacao needed): four charts of each analysis under
// residuos_NN_*, after the charts for publication when both are asked; three for a regression.
TEST(BatchPressupostos, GraficosWritesTheResidualCharts) {
  testing::TempDir dir;
  std::vector<std::string> written;
  // A recorder replaces the chart writer, so nothing is drawn, and returning true reports each
  // chart as written. The setting outlives this test, so it is cleared at the end.
  SetChartFileWriter([&](const shell::PublicationChart& c, const std::string& base) {
    written.push_back(std::filesystem::path(base).filename().string());
    EXPECT_FALSE(c.title.empty());
    return true;
  });
  const std::string folder = dir.File("g");
  auto r = Batch(With(kDbc, {"--transformacao", "Prod=ln", "--pressupostos", "--graficos", folder}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // The untransformed analysis is numbered 01 and ln(Prod) is 02. Each one gets its fitted,
  // normal, histogram and box charts in that order.
  const std::vector<std::string> anova = {"residuos_01_ajustados", "residuos_01_normal", "residuos_01_histograma",
                                          "residuos_01_caixas",    "residuos_02_ajustados", "residuos_02_normal",
                                          "residuos_02_histograma", "residuos_02_caixas"};
  EXPECT_EQ(written, anova);
  EXPECT_THAT(r.err, HasSubstr("residuos_02_caixas.png, .svg, .pdf: Resíduos por grupo de Hibrido: Prod - "));

  written.clear();
  r = Batch(With(kDbc, {"--opcao", "Hibrido:tukey", "--publicacao", "--pressupostos", "--graficos", folder}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // With both options, the four residual charts are written before the publication chart
  // grafico_01.
  EXPECT_EQ(written, (std::vector<std::string>{"residuos_01_ajustados", "residuos_01_normal",
                                               "residuos_01_histograma", "residuos_01_caixas", "grafico_01"}));

  written.clear();
  r = Batch({"regressao", "--tabela", Example("dose_resposta_trigo.fdt"), "--termo", "Dose", "Dose^2", "--resposta",
             "Prod", "--pressupostos", "--graficos", folder});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // A regression has no groups, so it gets no box chart.
  EXPECT_EQ(written, (std::vector<std::string>{"residuos_01_ajustados", "residuos_01_normal",
                                               "residuos_01_histograma"}));
  // Both cases are refused: --graficos without --publicacao or --pressupostos, for an anova and
  // for a regression.
  for (const auto& bad : {With(kDbc, {"--graficos", folder}),
                          std::vector<std::string>{"regressao", "--tabela", Example("dose_resposta_trigo.fdt"),
                                                   "--termo", "Dose", "--resposta", "Prod", "--graficos", folder}}) {
    const auto refused = Batch(bad);
    EXPECT_EQ(refused.status, kExitRefused);
    EXPECT_THAT(refused.err, HasSubstr("--graficos só vale com"));
  }
  SetChartFileWriter({});
}

// The guide's worked example is the program's own block, line for line.
TEST(BatchPressupostos, GuideExampleIsTheProgramsBlock) {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  std::string page = Read(std::string(d ? d : ".") + "/docs/guia/pressupostos.html");
  // Adding 6 skips the characters of "<pre>\n"; only the first <pre> on the page is taken.
  const auto b = page.find("<pre>\n") + 6, e = page.find("</pre>");
  std::string guide = page.substr(b, e - b);
  // The entities are decoded one after another, with &amp; last, so a written "&amp;gt;" stays
  // "&gt;" instead of turning into ">".
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"&gt;", ">"}, {"&lt;", "<"}, {"&amp;", "&"}})
    for (std::size_t at; (at = guide.find(from)) != std::string::npos;) guide.replace(at, from.size(), to);
  const auto r = Batch(With(kDbc, {"--pressupostos"}));
  ASSERT_EQ(r.status, kExitOk);
  const std::string rule(80, '-');
  // rfind takes the last block in the report. The 80-dash rule and the centred title anchor its
  // start.
  const auto start = r.out.rfind(rule + "\n\n                          PRESSUPOSTOS DA ANÁLISE");
  ASSERT_NE(start, std::string::npos);
  std::string block = r.out.substr(start);
  while (!block.empty() && block.back() == '\n') block.pop_back();
  while (!guide.empty() && guide.back() == '\n') guide.pop_back();
  // Trailing newlines have been trimmed on both sides, so only the content of the block is
  // compared.
  EXPECT_EQ(guide, block);
}

}  // namespace
}  // namespace tolmex::batch
