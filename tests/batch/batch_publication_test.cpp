// The tables for publication through the batch runner: journal letters against base R
// (tests/batch/publicacao/oracle.R), the two-way table against the letters of the two
// splits, the equation against the report's regression block, and the report text before
// the block left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "anova/publication.h"
#include "batch/batch_run.h"
#include "batch/chart_files.h"
#include "shell/number_locale.h"
#include "temp_dir.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;

std::string SourceDir() {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return d ? d : ".";
}
std::string Fixture(const std::string& name) { return SourceDir() + "/tests/batch/publicacao/" + name; }
std::string Example(const std::string& name) { return SourceDir() + "/examples/" + name; }

struct Result {
  int status;
  std::string out, err;
};

Result RunAnova(std::vector<std::string> args) {
  args.insert(args.begin(), "anova");
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// The rows of the publication table whose title starts with `title`: first word -> the
// rest of the words, up to the closing rule.
std::map<std::string, std::vector<std::string>> TableRows(const std::string& report,
                                                          const std::string& title) {
  std::map<std::string, std::vector<std::string>> rows;
  const auto lines = Lines(report);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind(title, 0) != 0) ++i;
  EXPECT_LT(i, lines.size()) << "no table " << title;
  int rules = 0;
  for (++i; i < lines.size() && rules < 3; ++i) {
    if (!lines[i].empty() && lines[i].find_first_not_of('-') == std::string::npos) {
      ++rules;
      continue;
    }
    if (rules < 2) continue;  // headings
    auto w = Words(lines[i]);
    if (w.empty()) continue;
    const std::string key = w.front();
    w.erase(w.begin());
    rows[key] = w;
  }
  return rows;
}

// The text with its lines joined by blanks (footnotes are wrapped at 80 columns).
std::string Flat(std::string s) {
  for (std::size_t p; (p = s.find('\n')) != std::string::npos;) s.replace(p, 1, " ");
  return s;
}

class PublicationTest : public ::testing::Test {
 protected:
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
};

// ---------------------------------------------------------------- letters of main effects

struct MainEffectCase {
  const char* what;
  std::vector<std::string> args;
  std::string title;                          // of the table
  std::map<std::string, std::string> letters; // level -> letters, from oracle.R
};

class MainEffectLetters : public PublicationTest,
                          public ::testing::WithParamInterface<MainEffectCase> {};

TEST_P(MainEffectLetters, EqualTheReferenceLetters) {
  const MainEffectCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.push_back("--publicacao");
  const Result r = RunAnova(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = TableRows(r.out, c.title);
  ASSERT_EQ(rows.size(), c.letters.size()) << r.out;
  for (const auto& [level, letters] : c.letters) {
    ASSERT_TRUE(rows.count(level)) << level;
    const auto& w = rows.at(level);
    ASSERT_EQ(w.size(), 3u) << level;  // mean, letters, standard error
    EXPECT_EQ(w[1], letters) << c.what << " " << level;
  }
}

const std::vector<std::string> kDic = {"--tabela", Fixture("dic.csv"), "--modelo", "Trat",
                                       "--resposta", "Y", "--opcao", "Trat:tukey"};
const std::vector<std::string> kFat = {"--tabela", Fixture("fat34.csv"), "--modelo", "Bloco",
                                       "--modelo", "A", "--modelo", "B", "--modelo", "A*B",
                                       "--resposta", "Y", "--opcao", "A:tukey", "--opcao",
                                       "B:tukey"};
const std::vector<std::string> kSplit = {
    "--tabela", Fixture("parcela.csv"), "--modelo", "Bloco", "--modelo", "P", "--modelo",
    "erro=Bloco*P", "--modelo", "C", "--modelo", "P*C", "--resposta", "Y", "--opcao", "C:tukey"};

INSTANTIATE_TEST_SUITE_P(
    Trials, MainEffectLetters,
    ::testing::Values(
        MainEffectCase{"one-way", kDic, "Médias de Y por Trat",
                       {{"T1", "c"}, {"T2", "bc"}, {"T3", "bc"}, {"T4", "b"}, {"T5", "b"}, {"T6", "a"}}},
        MainEffectCase{"factorial A", kFat, "Médias de Y por A", {{"A1", "c"}, {"A2", "b"}, {"A3", "a"}}},
        MainEffectCase{"factorial B", kFat, "Médias de Y por B",
                       {{"B1", "c"}, {"B2", "b"}, {"B3", "a"}, {"B4", "b"}}},
        MainEffectCase{"split plot, subplot factor", kSplit, "Médias de Y por C",
                       {{"C1", "c"}, {"C2", "b"}, {"C3", "a"}, {"C4", "b"}}}));

// ---------------------------------------------------------------- the two-way table

TEST_F(PublicationTest, TwoWayTableHoldsTheLettersOfBothSplits) {
  std::vector<std::string> args = kFat;
  for (const char* s : {"A*B:tukey:desdobrar=A", "A*B:tukey:desdobrar=B"}) {
    args.push_back("--opcao");
    args.push_back(s);
  }
  args.push_back("--publicacao");
  const Result r = RunAnova(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Uppercase: A within each B (down a column); lowercase: B within each A (along a row).
  const std::map<std::string, std::string> aWithinB[4] = {
      {{"A1", "b"}, {"A2", "a"}, {"A3", "a"}}, {{"A1", "b"}, {"A2", "a"}, {"A3", "a"}},
      {{"A1", "b"}, {"A2", "a"}, {"A3", "a"}}, {{"A1", "c"}, {"A2", "b"}, {"A3", "a"}}};
  const std::map<std::string, std::map<std::string, std::string>> bWithinA = {
      {"A1", {{"B1", "b"}, {"B2", "b"}, {"B3", "a"}, {"B4", "b"}}},
      {"A2", {{"B1", "b"}, {"B2", "a"}, {"B3", "a"}, {"B4", "b"}}},
      {"A3", {{"B1", "b"}, {"B2", "a"}, {"B3", "a"}, {"B4", "a"}}}};
  const auto rows = TableRows(r.out, "Médias de Y para A*B");
  ASSERT_EQ(rows.size(), 3u) << r.out;
  for (const auto& [a, lower] : bWithinA) {
    const auto& w = rows.at(a);
    ASSERT_EQ(w.size(), 8u) << a;  // four cells of "mean letters"
    for (int b = 0; b < 4; ++b) {
      const std::string B = "B" + std::to_string(b + 1);
      std::string upper = aWithinB[b].at(a);
      for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
      EXPECT_EQ(w[static_cast<std::size_t>(2 * b + 1)], upper + lower.at(B)) << a << " " << B;
    }
  }
  EXPECT_THAT(Flat(r.out), HasSubstr("mesma letra maiúscula na coluna e minúscula na linha não diferem "
                               "entre si pelo teste de Tukey a 5% de probabilidade"));
}

TEST_F(PublicationTest, OneSplitOnlyLeavesTheOtherLetterOutAndSaysSo) {
  std::vector<std::string> args = kFat;
  args.insert(args.end(), {"--opcao", "A*B:tukey:desdobrar=B", "--publicacao"});
  const Result r = RunAnova(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto rows = TableRows(r.out, "Médias de Y para A*B");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.at("A2")[1], "b");  // B1 within A2, lowercase only
  EXPECT_THAT(Flat(r.out), HasSubstr("o desdobramento de A dentro de B não foi pedido"));
}

// ---------------------------------------------------------------- the report is kept

TEST_F(PublicationTest, ReportBeforeTheBlockIsUnchangedAndDecimalsFollowTheChoice) {
  const Result plain = RunAnova(kDic);
  std::vector<std::string> args = kDic;
  args.insert(args.end(), {"--publicacao", "--casas", "3"});
  const Result pub = RunAnova(args);
  ASSERT_EQ(plain.status, kExitOk);
  ASSERT_EQ(pub.status, kExitOk) << pub.err;
  ASSERT_EQ(pub.out.substr(0, plain.out.size()), plain.out);
  const std::string block = pub.out.substr(plain.out.size());
  EXPECT_THAT(block, HasSubstr("TABELA PARA PUBLICAÇÃO"));
  const auto rows = TableRows(block, "Médias de Y por Trat");
  const std::string mean = rows.at("T1")[0];
  EXPECT_EQ(mean.size() - mean.find('.') - 1, 3u) << mean;
  // Default: the data have one decimal, the table three; the comma where the user has it.
  shell::SetCurrentNumberLocale(shell::NumberLocale::Comma());
  args = kDic;
  args.push_back("--publicacao");
  const Result comma = RunAnova(args);
  const auto crows = TableRows(comma.out, "Médias de Y por Trat");
  const std::string cmean = crows.at("T1")[0];
  ASSERT_NE(cmean.find(','), std::string::npos) << cmean;
  EXPECT_EQ(cmean.size() - cmean.find(',') - 1, 3u) << cmean;
}

TEST_F(PublicationTest, CasasWithoutPublicacaoOrOutOfRangeIsRefused) {
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--casas", "2"},
        std::vector<std::string>{"--publicacao", "--casas", "11"},
        std::vector<std::string>{"--publicacao", "--casas", "dois"}}) {
    std::vector<std::string> args = kDic;
    args.insert(args.end(), extra.begin(), extra.end());
    const Result r = RunAnova(args);
    EXPECT_EQ(r.status, kExitRefused) << extra.back();
    EXPECT_THAT(r.err, HasSubstr("--casas"));
  }
}

// ---------------------------------------------------------------- transformed analyses

// Every transformation offered: the main-effect table of the transformed analysis keeps the
// transformed means and adds their back-transformation with the same letters; values from
// base R (tapply of the transformed Y of fat34.csv, then the inverse).
TEST_F(PublicationTest, TransformedAnalysisAddsBackTransformedMeansWithItsLetters) {
  struct Case {
    std::string code, scale;
    std::vector<double> transformed, back;  // A1, A2, A3
  } cases[] = {
      {"raiz", "√(Y)", {6.441387429, 6.731584486, 6.94500891}, {41.49147201, 45.31422969, 48.23314877}},
      {"raiz+0.5", "√(Y + 0.5)", {6.480105501, 6.76864299, 6.980931979}, {41.4917673, 45.31452793, 48.2334113}},
      {"raiz+1", "√(Y + 1)", {6.51859308, 6.805499228, 7.016670749}, {41.49205575, 45.31481975, 48.2336684}},
      {"log10", "log₁₀(Y)", {1.617697976, 1.655972398, 1.683116452}, {41.46655694, 45.28687965, 48.20770453}},
      {"ln", "ln(Y)", {3.724887245, 3.813017358, 3.875518853}, {41.46655694, 45.28687965, 48.20770453}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<std::string> args = kFat;
    args.insert(args.end(), {"--transformacao", "Y=" + c.code, "--publicacao"});
    const Result r = RunAnova(args);
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const std::size_t first = r.out.find("TABELA PARA PUBLICAÇÃO");
    const std::size_t second = r.out.find("TABELA PARA PUBLICAÇÃO", first + 1);
    ASSERT_NE(second, std::string::npos);
    // The untransformed analysis has no back-transformed column.
    EXPECT_EQ(r.out.substr(first, second - first).find("retransformada"), std::string::npos);
    const std::string block = r.out.substr(second);
    const auto rows = TableRows(block, "Médias de Y por A");
    const char* levels[] = {"A1", "A2", "A3"};
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(rows.count(levels[i])) << block;
      const auto& w = rows.at(levels[i]);
      ASSERT_EQ(w.size(), 5u) << levels[i];  // mean, letters, standard error, back-transformed, letters
      EXPECT_NEAR(std::stod(w[0]), c.transformed[static_cast<std::size_t>(i)], 5e-5);  // four decimals
      EXPECT_NEAR(std::stod(w[3]), c.back[static_cast<std::size_t>(i)], 5e-4);         // the data's 1 + 2
      EXPECT_EQ(w[4], w[1]);
    }
    EXPECT_THAT(Flat(block), HasSubstr("Análise dos dados transformados em " + c.scale));
  }
}

// ---------------------------------------------------------------- regression equation

// The coefficient lines "b0  estimate  se  t  p" of the last model of the report's block.
std::vector<double> ReportEstimates(const std::string& report, int count) {
  std::vector<double> est;
  const auto lines = Lines(report);
  for (const auto& l : lines) {
    const auto w = Words(l);
    if (w.size() == 5 && w[0].size() == 2 && w[0][0] == 'b' && std::isdigit(w[0][1])) {
      const int i = w[0][1] - '0';
      if (i == 0) est.clear();
      est.push_back(std::stod(w[1]));
    }
  }
  EXPECT_EQ(static_cast<int>(est.size()), count);
  return est;
}

// The coefficients of an equation "ŷ = b0 ± |b1|**x ± |b2|**x²" in order, with their signs.
std::vector<double> EquationCoefficients(const std::string& eq) {
  std::vector<double> got;
  double sign = 1;
  std::istringstream in(eq);
  for (std::string w; in >> w;) {
    if (w == "ŷ" || w == "=") continue;
    if (w == "+") { sign = 1; continue; }
    if (w == "−") { sign = -1; continue; }
    if (w.rfind("−", 0) == 0) { sign = -1; w = w.substr(std::string("−").size()); }
    got.push_back(sign * std::stod(w));
    sign = 1;
  }
  return got;
}

TEST_F(PublicationTest, EquationCoefficientsEqualTheReportBlock) {
  const Result r = RunAnova({"--tabela", Example("dose_resposta_trigo.fdt"), "--modelo", "Bloco",
                             "--modelo", "Dose", "--resposta", "Prod", "--opcao",
                             "Dose:regressao:termos=X,X^2", "--publicacao"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const auto est = ReportEstimates(r.out.substr(0, r.out.find("TABELA PARA PUBLICAÇÃO")), 3);
  const std::size_t at = r.out.find("ŷ = ");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string eq = r.out.substr(at);
  eq = eq.substr(0, eq.find("   R²"));
  const std::vector<double> got = EquationCoefficients(eq);
  ASSERT_EQ(got.size(), est.size()) << eq;
  for (std::size_t i = 0; i < est.size(); ++i)
    EXPECT_NEAR(got[i], est[i], 1e-4 * std::fabs(est[i])) << i << ": " << eq;
  EXPECT_THAT(r.out, HasSubstr("R² = "));
}

// Regression of the dose within each cultivar (tests/batch/publicacao/doses_cultivar.R):
// per cultivar, the equation row of the table equals the report's block of that cultivar
// and R's lm of the cell means on poly(Dose, degree, raw = TRUE); the chart holds one curve
// per cultivar through the observed means.
TEST_F(PublicationTest, SplitRegressionEquationsEqualTheReportBlocksAndR) {
  struct Case {
    std::string termos;
    std::map<std::string, std::vector<double>> reference;  // cultivar -> lm coefficients
    std::map<std::string, double> r2;                       // cultivar -> R² in %
  } cases[] = {
      {"X",
       {{"Media", {2.6805, 0.00688}}, {"Precoce", {2.5915, 0.00602}}, {"Tardia", {1.8485, 0.01569}}},
       {{"Media", 78.7164}, {"Precoce", 55.2657}, {"Tardia", 98.8689}}},
      {"X,X^2",
       {{"Media", {2.419785714, 0.01730857143, -5.214285714e-05}},
        {"Precoce", {2.1365, 0.02422, -9.1e-05}},
        {"Tardia", {1.892785714, 0.01391857143, 8.857142857e-06}}},
       {{"Media", 94.5415}, {"Precoce", 99.4649}, {"Tardia", 98.9792}}},
  };
  const std::vector<std::string> cultivars = {"Media", "Precoce", "Tardia"};  // codification order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.termos);
    std::vector<shell::PublicationChart> charts;
    SetChartFileWriter([&](const shell::PublicationChart& ch, const std::string&) {
      charts.push_back(ch);
      return true;
    });
    const std::string folder = (std::filesystem::temp_directory_path() / "tolmex-graficos-split").string();
    const Result r = RunAnova({"--tabela", Fixture("doses_cultivar.csv"), "--modelo", "Bloco", "--modelo",
                               "Cultivar", "--modelo", "Dose", "--modelo", "Cultivar*Dose", "--resposta", "Prod",
                               "--opcao", "Cultivar*Dose:regressao:desdobrar=Dose:termos=" + c.termos, "--opcao",
                               "Cultivar*Dose:tukey:desdobrar=Cultivar", "--publicacao", "--graficos", folder});
    SetChartFileWriter({});
    ASSERT_EQ(r.status, kExitOk) << r.err;
    const std::size_t blockAt = r.out.find("TABELA PARA PUBLICAÇÃO");
    ASSERT_NE(blockAt, std::string::npos);
    const std::string report = r.out.substr(0, blockAt);
    const auto rows = TableRows(r.out, "Regressão de Prod em função de Dose dentro de cada nível de Cultivar");
    const std::size_t terms = c.reference.begin()->second.size();
    const std::string marker = "desdobramento de Dose dentro da codificação:";
    std::size_t at = report.find(marker);
    for (const auto& cultivar : cultivars) {
      SCOPED_TRACE(cultivar);
      // The report's block of this cultivar: from its codification to the next one.
      ASSERT_NE(at, std::string::npos);
      const std::size_t next = report.find(marker, at + 1);
      const std::string block = report.substr(at, next == std::string::npos ? std::string::npos : next - at);
      at = next;
      const std::vector<double> est = ReportEstimates(block, static_cast<int>(terms));
      ASSERT_TRUE(rows.count(cultivar)) << r.out.substr(blockAt);
      std::vector<std::string> words = rows.at(cultivar);
      const double r2 = std::stod(words.back());
      words.pop_back();
      std::string eq;
      for (const auto& w : words) eq += w + " ";
      const std::vector<double> got = EquationCoefficients(eq);
      ASSERT_EQ(got.size(), terms) << eq;
      const auto& ref = c.reference.at(cultivar);
      for (std::size_t i = 0; i < terms; ++i) {
        // The block prints six decimals; the equation five significant digits.
        EXPECT_NEAR(got[i], est[i], 5e-7 + 1e-4 * std::fabs(est[i])) << i << ": " << eq;
        EXPECT_NEAR(got[i], ref[i], 1e-4 * std::fabs(ref[i])) << i << ": " << eq;
      }
      const std::size_t r2At = block.rfind("R^2 = ");
      ASSERT_NE(r2At, std::string::npos);
      EXPECT_NEAR(r2, std::stod(block.substr(r2At + 6)), 1e-9);
      EXPECT_NEAR(r2, c.r2.at(cultivar), 0.006);
    }
    EXPECT_THAT(Flat(r.out.substr(blockAt)),
                HasSubstr("o desdobramento de Dose dentro de Cultivar foi feito por regressão"));
    // The chart: one curve per cultivar through its observed means, in the table's order.
    const auto curves = std::find_if(charts.begin(), charts.end(), [](const shell::PublicationChart& ch) {
      return ch.kind == shell::PublicationChart::Kind::Curves;
    });
    ASSERT_NE(curves, charts.end());
    ASSERT_EQ(curves->curves.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const auto& curve = curves->curves[k];
      EXPECT_EQ(curve.name, "Cultivar " + cultivars[k]);
      EXPECT_EQ(curve.x, (std::vector<double>{0, 50, 100, 150, 200}));
      EXPECT_THAT(curve.equation, HasSubstr("R² = "));
      ASSERT_FALSE(curve.curveX.empty());
      // The sampled curve starts at the fitted value of the smallest dose.
      EXPECT_NEAR(curve.curveY.front(), c.reference.at(cultivars[k])[0], 1e-6);
    }
  }
}

// ---------------------------------------------------------------- --graficos

TEST_F(PublicationTest, GraficosWritesOneFileSetPerChartOfTheRun) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / "tolmex-graficos-test" / "sub").string();
  std::filesystem::remove_all(folder);
  std::vector<std::pair<std::string, std::string>> written;  // base name, title
  SetChartFileWriter([&](const shell::PublicationChart& c, const std::string& base) {
    written.emplace_back(std::filesystem::path(base).filename().string(), c.title);
    return true;
  });
  std::vector<std::string> args = kFat;
  args.insert(args.end(), {"--opcao", "A*B:tukey:desdobrar=A", "--opcao", "A*B:tukey:desdobrar=B",
                           "--publicacao", "--graficos", folder});
  const Result r = RunAnova(args);
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"grafico_01", "Médias de Y por A"}, {"grafico_02", "Médias de Y por B"},
      {"grafico_03", "Médias de Y para A*B"}};
  EXPECT_EQ(written, expected);
  EXPECT_THAT(r.err, HasSubstr("grafico_03.png, .svg, .pdf: Médias de Y para A*B"));

  // A writer that fails, and none at all: the run is not a success.
  SetChartFileWriter([](const shell::PublicationChart&, const std::string&) { return false; });
  EXPECT_EQ(RunAnova(args).status, kExitFailure);
  SetChartFileWriter({});
  const Result none = RunAnova(args);
  EXPECT_EQ(none.status, kExitFailure);
  EXPECT_THAT(none.err, HasSubstr("gráficos indisponíveis"));
  // Without the tables there are no charts to draw: refused before anything runs.
  std::vector<std::string> bad = kDic;
  bad.insert(bad.end(), {"--graficos", folder});
  const Result refused = RunAnova(bad);
  EXPECT_EQ(refused.status, kExitRefused);
  EXPECT_THAT(refused.err, HasSubstr("--graficos só vale com --publicacao"));
}

TEST_F(PublicationTest, ReportAndChartsAreBothWrittenOrNeither) {
  // Outputs that cannot be written are refused before the analysis runs: no report file
  // without its charts, no charts without their report.
  tolmex::testing::TempDir dir;
  int drawn = 0;
  SetChartFileWriter([&](const shell::PublicationChart&, const std::string&) { return ++drawn > 0; });
  const std::string report = dir.File("r.txt"), charts = dir.File("graficos");
  const std::string notAFolder = dir.File("arquivo");
  { std::ofstream(notAFolder) << "x"; }
  struct Case {
    std::string saida, graficos, message;
  };
  const std::vector<Case> cases = {
      {report, notAFolder + "/sub", "não é uma pasta"},
      {report, notAFolder, "não é uma pasta"},
      {dir.File("falta/r.txt"), charts, "--saida: Não foi possível salvar o arquivo"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = kFat;
    args.insert(args.end(), {"--opcao", "A:tukey", "--publicacao", "--saida", c.saida, "--graficos", c.graficos});
    const Result r = RunAnova(args);
    EXPECT_EQ(r.status, kExitRefused) << c.graficos << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.graficos;
    EXPECT_FALSE(std::filesystem::exists(report)) << c.graficos;
    EXPECT_FALSE(std::filesystem::exists(charts)) << c.graficos;
    EXPECT_EQ(drawn, 0);
  }
  // Both writable: both written (a folder of charts is created with its parents).
  std::vector<std::string> args = kFat;
  args.insert(args.end(), {"--opcao", "A:tukey", "--publicacao", "--saida", report, "--graficos",
                           charts + "/a/b"});
  const Result ok = RunAnova(args);
  EXPECT_EQ(ok.status, kExitOk) << ok.err;
  EXPECT_TRUE(std::filesystem::exists(report));
  EXPECT_GT(drawn, 0);
  SetChartFileWriter({});
}

// ---------------------------------------------------------------- letters as a function

TEST(JournalLettersTest, RenameGroupsFromTheLargestMean) {
  struct Case {
    std::vector<double> sorted;                 // ascending
    std::vector<anova::Group> groups;           // as the tests form them
    std::vector<std::string> letters;           // by sorted position
  } cases[] = {
      {{1, 2, 3}, {{1, 1}, {2, 2}, {3, 3}}, {"c", "b", "a"}},
      {{1, 2, 3, 4}, {{1, 2}, {2, 3}, {3, 4}}, {"c", "bc", "ab", "a"}},
      {{1, 2, 3}, {{1, 3}}, {"a", "a", "a"}},
      {{1, 5, 6}, {{1, 1}, {2, 3}}, {"b", "a", "a"}},  // Scott-Knott partition
  };
  for (const auto& c : cases) {
    std::vector<anova::LevelMean> means;
    for (double m : c.sorted) means.push_back(anova::LevelMean{1, m, 0, 0, ""});
    EXPECT_EQ(anova::JournalLetters(means, c.groups), c.letters);
  }
}

}  // namespace
}  // namespace tolmex::batch
