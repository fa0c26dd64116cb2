// The batch runner as a whole: arguments in, report, messages and exit status out.
#include "batch/batch_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "data/exchange/csv.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/table_file.h"
#include "shell/number_locale.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Example tables are looked up under TOLMEX_SOURCE_DIR when it is set, and otherwise under the
// working folder ".", so the tests also run from the source root without the variable.
std::string SourceDir() {
  const char* d = std::getenv("TOLMEX_SOURCE_DIR");
  return d ? d : ".";
}
// With the variable unset, Example("dic_feijao.fdt") gives "./examples/dic_feijao.fdt".
std::string Example(const std::string& name) { return SourceDir() + "/examples/" + name; }

// The static lambda runs once per process, so every call returns the same folder. Files from
// different tests share it and need distinct names, for example niveis_Dose.fdt and
// niveis_Trat.fdt. Nothing here removes the folder.
std::string TempDir() {
  static const std::string dir = [] {
    // mkdtemp needs a template ending in six X characters and replaces them in place, so it is
    // given the writable buffer of t rather than a copy.
    std::string t = (std::filesystem::temp_directory_path() / "tolmex-batch-test-XXXXXX").string();
    return std::string(mkdtemp(t.data()));
  }();
  return dir;
}

// Reads in binary mode so that "\r\n" stays as written; the text-report test depends on seeing the
// carriage returns.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes in binary mode so that the CSV line endings given by each test reach the file unchanged.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

struct Result {
  int status;
  std::string out, err;
};

// Main receives string streams in place of standard output and standard error. The arguments start
// with the subcommand, not the program name.
Result RunBatch(std::vector<std::string> args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

class BatchRunTest : public ::testing::Test {
 protected:
  // The dot number locale makes decimals such as "0.01" in the options parse as numbers. It also
  // fixes how the report prints numbers, and the expected texts depend on that.
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
};

// ---------------------------------------------------------------- refusals

struct Refusal {
  const char* what;
  // A word starting with "@" is replaced by the path of that example table before the run.
  std::vector<std::string> args;  // after "anova"
  const char* message;            // on standard error
};

class RefusalTest : public BatchRunTest, public ::testing::WithParamInterface<Refusal> {};

// Every refusal must give kExitRefused, contain its message on standard error and leave standard
// output empty, so no part of a report is printed before the check fails.
TEST_P(RefusalTest, ExitsWithStatus2BeforeAnythingRuns) {
  const Refusal& c = GetParam();
  std::vector<std::string> args = {"anova"};
  for (const auto& a : c.args)
    args.push_back(a.rfind("@", 0) == 0 ? Example(a.substr(1)) : a);
  const Result r = RunBatch(args);
  EXPECT_EQ(r.status, kExitRefused) << c.what << "\n" << r.err;
  EXPECT_THAT(r.err, HasSubstr(c.message)) << c.what;
  EXPECT_EQ(r.out, "") << c.what;
}

// One model line and no response, so each case adds its own --resposta or a further --modelo.
const std::vector<std::string> kDic = {"--tabela", "@dic_feijao.fdt", "--modelo", "Cultivar"};
// Model lines are numbered from 1, so the third line, "erro=Bloco*Preparo", is the error line that
// the case "3:tukey" targets.
const std::vector<std::string> kSplit = {
    "--tabela", "@parcela_subdividida_soja.fdt", "--modelo", "Bloco", "--modelo", "Preparo",
    "--modelo", "erro=Bloco*Preparo", "--modelo", "Cultivar", "--modelo", "Preparo*Cultivar",
    "--resposta", "Prod"};
// Has no "erro=" line, which is why the case that puts a vc= list on it is refused with "mais de
// um erro".
const std::vector<std::string> kFactorial = {
    "--tabela", "@fatorial_dbc_arroz.fdt", "--modelo", "Bloco", "--modelo", "Fonte",
    "--modelo", "Irrig", "--modelo", "Fonte*Irrig", "--resposta", "Prod"};

// base is taken by value, so the shared constants such as kDic stay unchanged when cases append to
// them.
std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// With kDic there is a single model line, so "2:tukey" is out of range. The "eighth option" case
// gives Cultivar eight options. The first contrast has six coefficients for Cultivar's five
// levels. The split contrast has four coefficients for Preparo's three levels. The regression case
// lists eleven terms.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"missing table", {"--tabela", "/nao/existe.fdt", "--resposta", "Y"}, "--tabela"},
        Refusal{"table of unknown kind", {"--tabela", "dados.txt", "--resposta", "Y"},
                ".fdt, .csv, .ods ou .xlsx"},
        Refusal{"model name that is no column",
                With(kDic, {"--modelo", "Trat", "--resposta", "Prod"}),
                "Erro: nome desconhecido em, \nTrat\n\"Trat\" não é uma coluna da tabela."},
        Refusal{"duplicate model lines",
                With(kDic, {"--modelo", "Cultivar", "--resposta", "Prod"}),
                "Erro: Fontes de variação duplicadas em, \nCultivar\nCultivar!"},
        Refusal{"unbalanced parenthesis",
                With(kDic, {"--modelo", "Rep(Cultivar", "--resposta", "Prod"}),
                "Erro: Faltando parênteses em, \nRep(Cultivar!"},
        Refusal{"response that is no column", With(kDic, {"--resposta", "Altura"}),
                "não há essa coluna"},
        Refusal{"response that is a factor", With(kDic, {"--resposta", "Cultivar"}),
                "Esta variável já foi usada como fonte de variação"},
        Refusal{"response chosen twice", With(kDic, {"--resposta", "Prod", "--resposta", "Prod"}),
                "Esta variável já foi selecionada"},
        Refusal{"text response",
                {"--tabela", "@fatorial_dbc_arroz.fdt", "--modelo", "Bloco", "--resposta",
                 "Fonte"},
                "Esta variável não é numérica, e \nnão pode ser analisada!"},
        Refusal{"option on a source not in the model",
                With(kDic, {"--resposta", "Prod", "--opcao", "Rep:tukey"}),
                "não é uma linha do modelo"},
        Refusal{"option by a number beyond the model",
                With(kDic, {"--resposta", "Prod", "--opcao", "2:tukey"}),
                "não é uma linha do modelo"},
        Refusal{"option on an error line", With(kSplit, {"--opcao", "3:tukey"}),
                "Essa fonte de variação é erro e não se pode fazer teste!"},
        Refusal{"eighth option of a source",
                With(kDic, {"--resposta", "Prod", "--opcao", "Cultivar:tukey", "--opcao",
                            "Cultivar:snk", "--opcao", "Cultivar:lsd", "--opcao",
                            "Cultivar:bonferroni", "--opcao", "Cultivar:tukey:0.01", "--opcao",
                            "Cultivar:snk:0.01", "--opcao", "Cultivar:lsd:0.01", "--opcao",
                            "Cultivar:scott-knott"}),
                "Limite de opções para essa FV foi ultrapassado!"},
        Refusal{"split on a main effect",
                With(kSplit, {"--opcao", "Cultivar:tukey:desdobrar=Cultivar"}),
                "só vale em interações"},
        Refusal{"interaction without the factor to split",
                With(kSplit, {"--opcao", "Preparo*Cultivar:tukey"}), "falta desdobrar=FATOR"},
        Refusal{"split factor not in the source",
                With(kSplit, {"--opcao", "Preparo*Cultivar:tukey:desdobrar=Bloco"}),
                "não é fator de"},
        Refusal{"complex variance with a single error",
                With(kFactorial, {"--opcao", "Fonte*Irrig:tukey:desdobrar=Fonte:vc=1,2,1,2"}),
                "mais de um erro"},
        Refusal{"complex variance order beyond the errors",
                With(kSplit, {"--opcao", "Preparo*Cultivar:tukey:desdobrar=Preparo:vc=3,1,1,2"}),
                "Favor alterar valores pois esses possuem erros"},
        Refusal{"complex variance with equal orders",
                With(kSplit, {"--opcao", "Preparo*Cultivar:tukey:desdobrar=Preparo:vc=2,2,1,2"}),
                "Favor alterar valores pois esses possuem erros"},
        Refusal{"contrast longer than the levels",
                With(kDic, {"--resposta", "Prod", "--opcao",
                            "Cultivar:contrastes:coef=1 1 1 1 1 -5"}),
                "mas \"Cultivar\" tem 5 níveis"},
        Refusal{"contrast that does not add up to zero",
                With(kDic, {"--resposta", "Prod", "--opcao", "Cultivar:contrastes:coef=1 1 -1"}),
                "Esse não é um contraste, pois não soma zero!"},
        Refusal{"coefficient that is no number",
                With(kDic, {"--resposta", "Prod", "--opcao", "Cultivar:contrastes:coef=1 x -1"}),
                "Erro no coeficiente 2"},
        Refusal{"split contrast longer than the split factor's levels",
                With(kSplit, {"--opcao",
                              "Preparo*Cultivar:contrastes:desdobrar=Preparo:coef=1 1 -1 -1"}),
                "mas \"Preparo\" tem 3 níveis"},
        Refusal{"eleven regression terms",
                {"--tabela", "@dose_resposta_trigo.fdt", "--modelo", "Bloco", "--modelo", "Dose",
                 "--resposta", "Prod", "--opcao", "Dose:regressao:termos=1,2,3,4,5,6,7,8,9,10,11"},
                "Modelo com mais de 10 parâmetros, ou sem parâmetro!"},
        // Levels that are not numbers (out-of-range ones are replaced by the tests, with a note).
        Refusal{"level that is no number",
                With(kDic, {"--resposta", "Prod", "--opcao", "Cultivar:tukey:abc"}),
                "nível de significância errado!"},
        Refusal{"level with a thousands separator",
                With(kDic, {"--resposta", "Prod", "--opcao", "Cultivar:tukey:0.000,1"}),
                "nível de significância errado!"},
        Refusal{"unknown regression term",
                {"--tabela", "@dose_resposta_trigo.fdt", "--modelo", "Bloco", "--modelo", "Dose",
                 "--resposta", "Prod", "--opcao", "Dose:regressao:termos=X,X^7"},
                "termo de regressão desconhecido"}));

// The coef= pre-check counts a factor's levels as the analysis does: an empty numeric cell
// is level 0, and texts equal in their first 30 characters are one level.
TEST_F(BatchRunTest, ContrastPreCheckCountsLevelsAsTheAnalysis) {
  // Each case has one more coefficient than the number of levels the analysis counts, so the
  // refusal message states that count.
  struct Case {
    const char* what;
    data::FieldDef factor;
    std::vector<data::CellValue> levels;
    const char* coef;
    const char* message;
  };
  // The two long texts differ only at their 31st character, so together they count as one level.
  // With "Controle" that makes 2 levels against 3 coefficients.
  const std::string a30 = "Tratamento com adubo orgânico ";  // 30 characters
  // In the first case the empty cell counts as level 0, which is distinct from 1 and 2. That gives
  // 3 levels, and "1 1 1 -3" has four coefficients.
  const std::vector<Case> cases = {
      {"empty numeric cell", {"Dose", data::FieldType::ftFloat}, {1.0, 2.0, {}}, "1 1 1 -3",
       "mas \"Dose\" tem 3 níveis"},
      {"texts cut to 30 characters", {"Trat", data::FieldType::ftString, 60},
       {a30 + "A", a30 + "B", std::string("Controle")}, "1 1 -2", "mas \"Trat\" tem 2 níveis"},
  };
  for (const Case& c : cases) {
    data::DataTable t;
    t.AddField(c.factor);
    t.AddField({"Y", data::FieldType::ftFloat});
    t.Open();
    // Three replicates of each level, with Y = 10 + level index + 0.5·rep. For example, level 2 in
    // replicate 1 gives 12.5, so the response is never constant.
    for (int rep = 0; rep < 3; ++rep)
      for (std::size_t l = 0; l < c.levels.size(); ++l) {
        const int r = t.AppendRow();
        // Set takes a CellValue, so the {} entry leaves that row's factor cell empty.
        t.Set(r, 0, c.levels[l]);
        t.SetFloat(r, 1, 10.0 + static_cast<double>(l) + 0.5 * rep);
      }
    // The factor's name is part of the file name, so the two cases do not overwrite each other in
    // the shared TempDir.
    const std::string path = TempDir() + "/niveis_" + c.factor.name + ".fdt";
    data::SaveTableFile(t, path);
    // For the first case the option becomes "Dose:contrastes:coef=1 1 1 -3".
    const Result r = RunBatch({"anova", "--tabela", path, "--modelo", c.factor.name, "--resposta",
                               "Y", "--opcao",
                               c.factor.name + ":contrastes:coef=" + std::string(c.coef)});
    EXPECT_EQ(r.status, kExitRefused) << c.what << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.what;
  }
}

// An unknown subcommand is refused with status 2 and a Portuguese message.
TEST_F(BatchRunTest, UnknownSubcommandExitsWithStatus2) {
  // The three words cover an accented name that is not a subcommand, the right name in the wrong
  // case (names are case-sensitive), and an option placed where the subcommand belongs.
  for (const char* name : {"regressão", "ANOVA", "--tabela"}) {
    // The table t.fdt need not exist, because the message checked here is about the name.
    const Result r = RunBatch({name, "--tabela", "t.fdt"});
    EXPECT_EQ(r.status, kExitRefused) << name;
    EXPECT_THAT(r.err, HasSubstr(std::string("comando desconhecido \"") + name + "\"")) << name;
    EXPECT_EQ(r.out, "") << name;
  }
}

// ---------------------------------------------------------------- reports

TEST_F(BatchRunTest, ReportOnStandardOutputWithLineFeeds) {
  const std::string table = Example("dic_feijao.fdt");
  const Result r = RunBatch({"anova", "--tabela", table, "--modelo", "Cultivar", "--resposta",
                             "Prod", "--opcao", "Cultivar:tukey"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // The report must begin with this header followed by the table's path exactly as given, with
  // line feeds only; rfind(..., 0) == 0 is a starts-with test.
  EXPECT_EQ(r.out.rfind("Arquivo analisado:\n\n" + table + "\n\n", 0), 0u) << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("\r")));
  EXPECT_THAT(r.out, HasSubstr("Cultivar"));
  EXPECT_THAT(r.out, HasSubstr("Tukey"));
  // The closing question of the model window was answered on standard error.
  EXPECT_THAT(r.err, HasSubstr("Quer encerrar o quadro de análise de variância? [Sim]"));
}

TEST_F(BatchRunTest, TextFileHoldsTheExactReportAndRtfTheSavedReport) {
  // This run is the reference; it is repeated below with --saida pointing to a .txt file and then
  // to an .rtf file.
  const std::vector<std::string> base = {"anova", "--tabela", Example("dbc_milho.fdt"),
                                         "--modelo", "Bloco", "--modelo", "Hibrido",
                                         "--resposta", "Prod", "--opcao", "Hibrido:snk"};
  const Result toStdout = RunBatch(base);
  ASSERT_EQ(toStdout.status, kExitOk) << toStdout.err;

  const std::string txt = TempDir() + "/milho.txt";
  // With --saida the report goes only to the file, and standard output stays empty.
  Result r = RunBatch(With(base, {"--saida", txt}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string text = ReadAll(txt);
  // The text file uses "\r\n" line endings, unlike standard output.
  EXPECT_THAT(text, HasSubstr("\r\n"));
  std::string lf = text;
  // Erasing the '\r' of each "\r\n" must give exactly the standard-output report, so the file
  // differs only in its line endings. Each pass searches again from the start.
  for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  EXPECT_EQ(lf, toStdout.out);

  const std::string rtf = TempDir() + "/milho.rtf";
  r = RunBatch(With(base, {"--saida", rtf}));
  ASSERT_EQ(r.status, kExitOk) << r.err;
  const std::string doc = ReadAll(rtf);
  // The .rtf output must begin with the RTF header "{\rtf".
  EXPECT_EQ(doc.rfind("{\\rtf", 0), 0u);
  EXPECT_THAT(doc, HasSubstr("Hibrido"));
}

TEST_F(BatchRunTest, CsvTableGivesTheReportOfTheSameTableFile) {
  // The dose-response example written as CSV by hand (";" and decimal commas).
  data::DataTable t;
  data::LoadTableFile(Example("dose_resposta_trigo.fdt"), t);
  // Semicolon separators and "\r\n" line endings, with the header taken from the three columns of
  // the table file.
  std::string csv = "Bloco;Dose;Prod\r\n";
  for (int r = 0; r < t.RecordCount(); ++r) {
    for (int c = 0; c < 3; ++c) {
      // Each cell's text has its '.' changed to ',' so that the CSV holds decimal commas.
      std::string cell = t.AsString(r, c);
      for (char& ch : cell)
        if (ch == '.') ch = ',';
      csv += cell + (c < 2 ? ";" : "\r\n");
    }
  }
  const std::string path = TempDir() + "/trigo.csv";
  WriteAll(path, csv);
  const std::vector<std::string> rest = {"--modelo", "Bloco", "--modelo", "Dose", "--resposta",
                                         "Prod", "--opcao", "Dose:regressao:termos=X,X^2"};
  const Result fromCsv = RunBatch(With({"anova", "--tabela", path}, rest));
  const Result fromFdt =
      RunBatch(With({"anova", "--tabela", Example("dose_resposta_trigo.fdt")}, rest));
  ASSERT_EQ(fromCsv.status, kExitOk) << fromCsv.err;
  ASSERT_EQ(fromFdt.status, kExitOk) << fromFdt.err;
  std::string a = fromCsv.out, b = fromFdt.out;
  // Each report names its own table. Replacing that path with "T" in both reports leaves only the
  // analysis to compare.
  a.replace(a.find(path), path.size(), "T");
  b.replace(b.find(Example("dose_resposta_trigo.fdt")), Example("dose_resposta_trigo.fdt").size(),
            "T");
  // Equal reports show that reading the CSV gave the same columns and numbers as the table file.
  EXPECT_EQ(a, b);
}

TEST_F(BatchRunTest, SpreadsheetsExportedByTheProgramGiveTheSameReport) {
  // Text factors and a split interaction, read back from each exchange format.
  data::DataTable t;
  data::LoadTableFile(Example("fatorial_dbc_arroz.fdt"), t);
  const std::string dir = TempDir();
  // CSV and ODS are produced as bytes and written with WriteFileAtomic, while WriteXlsx writes its
  // file itself.
  data::exchange::WriteFileAtomic(dir + "/arroz.csv", data::exchange::WriteCsv(t));
  data::exchange::WriteFileAtomic(dir + "/arroz.ods", data::exchange::WriteOds(t));
  data::exchange::WriteXlsx(t, dir + "/arroz.xlsx");
  const std::vector<std::string> rest = {
      "--modelo", "Bloco", "--modelo", "Fonte", "--modelo", "Irrig", "--modelo", "Fonte*Irrig",
      "--resposta", "Prod", "--opcao", "Fonte:tukey", "--opcao",
      "Fonte*Irrig:snk:desdobrar=Irrig"};
  // Runs the analysis on one file, checks the status, and replaces the first occurrence of the
  // path in the report with "T" so that reports from different files compare.
  auto report = [&](const std::string& path) {
    const Result r = RunBatch(With({"anova", "--tabela", path}, rest));
    EXPECT_EQ(r.status, kExitOk) << path << "\n" << r.err;
    std::string text = r.out;
    const std::size_t at = text.find(path);
    if (at != std::string::npos) text.replace(at, path.size(), "T");
    return text;
  };
  // The .fdt report is the reference; "Irrig" must appear in it, since the split on Irrig is
  // requested.
  const std::string fdt = report(Example("fatorial_dbc_arroz.fdt"));
  EXPECT_THAT(fdt, HasSubstr("Irrig"));
  for (const char* ext : {".csv", ".ods", ".xlsx"}) {
    // Each exchange format read back must give exactly the reference report.
    EXPECT_EQ(report(dir + "/arroz" + ext), fdt) << ext;
  }
}

TEST_F(BatchRunTest, TransformationOutsideItsDomainFailsWithThePartialReport) {
  // A zero response: its logarithm does not exist.
  const std::string path = TempDir() + "/zero.csv";
  // Treatment B has a zero response, and log10(0) is not defined.
  WriteAll(path, "Trat;Y\nA;1\nA;2\nB;0\nB;3\n");
  const Result r = RunBatch({"anova", "--tabela", path, "--modelo", "Trat", "--resposta", "Y",
                             "--transformacao", "Y=log10"});
  // This is kExitFailure, not kExitRefused: the arguments passed the checks, and the run stopped
  // partway. The report's start is already on standard output and standard error says it is
  // incomplete.
  EXPECT_EQ(r.status, kExitFailure) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Arquivo analisado:"));
  EXPECT_THAT(r.err, HasSubstr("incompleto"));
}

// ---------------------------------------------------------------- refused data

TEST_F(BatchRunTest, DataThatWouldGiveAWrongTableAreRefused) {
  // One-way layout, 4 treatments x 4 replicates.
  std::string oneWay = "Trat;Rep;Y\n";
  // Y = 10 + 2t + (3r + t) % 4. For example, t = 1 and r = 2 give 10 + 2 + 3 = 15. The Rep column
  // lets the models name Trat*Rep and Trat(Rep).
  for (int t = 0; t < 4; ++t)
    for (int r = 0; r < 4; ++r)
      oneWay += "T" + std::to_string(t + 1) + ";" + std::to_string(r + 1) + ";" +
                std::to_string(10 + 2 * t + (r * 3 + t) % 4) + "\n";
  // Values whose squares overflow a double.
  const std::string huge = "Trat;Y\nA;1\nA;2\nB;1e308\nB;-1e308\n";
  // A table file with an infinity in its third row.
  data::DataTable inf;
  inf.AddField({"Trat", data::FieldType::ftString, 10});
  inf.AddField({"Y", data::FieldType::ftFloat});
  inf.Open();
  // The infinity is the third value, which the expected message reports as "linha 3".
  const double ys[] = {1, 2, std::numeric_limits<double>::infinity(), 4};
  for (int i = 0; i < 4; ++i) {
    const int row = inf.AppendRow();
    // The first two rows are treatment A and the last two are treatment B.
    inf.SetString(row, 0, i < 2 ? "A" : "B");
    inf.SetFloat(row, 1, ys[i]);
  }
  data::SaveTableFile(inf, TempDir() + "/infinito.fdt");
  WriteAll(TempDir() + "/um_fator.csv", oneWay);
  // Every response cell is empty, which gives "Esta variável não tem valores".
  WriteAll(TempDir() + "/sem_valores.csv", "Trat;Y\nA;\nA;\nB;\nB;\n");
  // 61 columns: refused before the rows, which here would not even parse.
  std::string wide;
  // The header runs C0;C1;…;C60, which is 61 names, with no ';' before the first. The unclosed
  // quote in the next line means the refusal has to come from the header's column count alone.
  for (int c = 0; c < 61; ++c) wide += (c ? ";C" : "C") + std::to_string(c);
  WriteAll(TempDir() + "/larga.csv", wide + "\n\"nunca fechada\n");
  WriteAll(TempDir() + "/enorme.csv", huge);

  struct Case {
    const char* file;
    std::vector<std::string> model;
    const char* message;
  };
  // Trat*Rep and Rep*Trat are refused as the same source. Trat*Trat is refused for repeating a
  // factor. Trat(Rep) and Trat are refused as duplicates of each other.
  const std::vector<Case> cases = {
      {"um_fator.csv", {"Trat", "Trat*Rep", "Rep*Trat"},
       "Erro: Fontes de variação duplicadas em, \nTrat*Rep\nRep*Trat!"},
      {"um_fator.csv", {"Trat", "Trat*Trat"}, "Erro: fator repetido na fonte de variação Trat*Trat"},
      {"um_fator.csv", {"Rep", "Trat(Rep)", "Trat"},
       "Erro: Fontes de variação duplicadas em, \nTrat(Rep)\nTrat!"},
      {"infinito.fdt", {"Trat"}, "A variável resposta contém valores não finitos (linha 3)"},
      {"enorme.csv", {"Trat"}, "A variável resposta contém valores grandes demais: a soma passa do limite (linha 3)"},
      {"sem_valores.csv", {"Trat"}, "Esta variável não tem valores"},
      {"larga.csv", {"C1"}, "Tolmex não suporta arquivos com mais de 60 colunas"},
  };
  for (const Case& c : cases) {
    // Each case's model lines become --modelo arguments, and the response is always Y.
    std::vector<std::string> args = {"anova", "--tabela", TempDir() + "/" + c.file};
    for (const auto& m : c.model) args.insert(args.end(), {"--modelo", m});
    args.insert(args.end(), {"--resposta", "Y"});
    const Result r = RunBatch(args);
    EXPECT_EQ(r.status, kExitRefused) << c.message << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_EQ(r.out, "") << c.message;
    // Neither stream may contain "Nan", so no number is computed or printed for these data.
    EXPECT_THAT(r.out + r.err, Not(HasSubstr("Nan"))) << c.message;
  }
}

TEST_F(BatchRunTest, EmptyRowsDroppedByTheImportAreReportedAndColumnListsStayShort) {
  // The empty line between the data is dropped and said; empty responses stay empty.
  const std::string path = TempDir() + "/linha_vazia.csv";
  // The line ";" has both cells empty and is the one dropped by the import. "A;" and "B;" keep
  // their treatment, so they stay as rows and the report counts them as 2 excluded observations.
  WriteAll(path, "Trat;Y\nA;1\nA;\n;\nB;3\nB;\nC;5\nC;6\n");
  const Result r = RunBatch({"anova", "--tabela", path, "--modelo", "Trat", "--resposta", "Y"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.err, HasSubstr("1 linha vazia no meio dos dados foi ignorada."));
  EXPECT_THAT(r.out, HasSubstr("Observações excluídas (resposta vazia): 2"));

  // A response that is no column of a table of 30 columns: 20 names, then "…".
  std::string header = "Trat", row = "A";
  // Trat plus Coluna1 to Coluna29 makes 30 columns, with one data row of ones.
  for (int c = 1; c < 30; ++c) header += ";Coluna" + std::to_string(c), row += ";1";
  const std::string wide = TempDir() + "/trinta.csv";
  WriteAll(wide, header + "\n" + row + "\n");
  // "Peso" is no column, so the refusal lists the columns. The 20 names shown are Trat and Coluna1
  // to Coluna19, followed by "…", so Coluna20 must not appear.
  const Result w = RunBatch({"anova", "--tabela", wide, "--modelo", "Trat", "--resposta", "Peso"});
  EXPECT_EQ(w.status, kExitRefused);
  EXPECT_THAT(w.err, HasSubstr("Coluna19, …)"));
  EXPECT_THAT(w.err, Not(HasSubstr("Coluna20")));
}

}  // namespace
}  // namespace tolmex::batch
