// Values a procedure cannot compute with (infinities in a table file, sums or squares that
// overflow, extreme options) never give a report of "Nan" and "+Inf" with status 0: each
// procedure refuses them before any table, with its message on standard error and status 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "data/data_table.h"
#include "data/table_file.h"
#include "shell/number_locale.h"
#include "temp_dir.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Result {
  int status;
  std::string out, err;
};

Result RunBatch(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// Text that a report shows for a value that is not a finite number.
bool ShowsNonFinite(const std::string& text) {
  static const std::regex bad("nan|[+-]?inf(?![oe])", std::regex::icase);
  return std::regex_search(text, bad);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The tables of the cases, written once.
class Fixtures {
 public:
  Fixtures() {
    Write("ok.csv", "G;X;Y\nA;1;5\nB;2;2\nA;4;3\nB;5;4\nA;3;1\nB;7;2\n");
    Write("estreito.csv", "X\n1\n1.1\n1.2\n1.05\n");
    // 1e308 - 1e308 + 1e308 overflows the centred sums; 1e200 overflows the squares.
    Write("enorme.csv", "G;X;Y\nA;1e308;1\nB;-1e308;2\nA;1e308;3\nB;1;4\n");
    Write("quadrados.csv", "G;X;Y\nA;1;1\nB;2;2\nA;1e200;3\nB;3e200;4\n");
    Write("dose.csv", "Dose;Prod\n1;2\n2;4\n3;5\n4;7\n5;8\n6;9\n");
    Write("dois.csv", "Dose;Prod\n1;2\n2;4\n");
    Write("media_zero.csv", "G;X\nA;-1\nB;1\nA;-2\nB;2\n");
    Write("constante.csv", "G;X\nA;5\nB;5\nA;5\nB;5\n");
    // Deviations whose fourth powers underflow to 0.
    Write("minusculos.csv", "Y\n1e-83\n0\n");
    Write("tres.csv", "G;Y\nA;1\nA;2\nA;3\nB;4\nB;6\nB;5\nC;7\nC;9\nC;8\n");
    Table("infinito.fdt", {1, kInf, 3, 4, 5, 6});
    Table("menos_infinito.fdt", {1, 2, -kInf, 4, 5, 6});
  }
  static const Fixtures& Shared() {
    static const Fixtures files;
    return files;
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }

 private:
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.File(name), std::ios::binary) << text;
  }
  // G (A, B, ...), X as given, Y = row number: an .fdt keeps infinities, a spreadsheet does not.
  void Table(const std::string& name, const std::vector<double>& xs) {
    data::DataTable t;
    t.AddField({"G", data::FieldType::ftString, 10});
    t.AddField({"X", data::FieldType::ftFloat});
    t.AddField({"Y", data::FieldType::ftFloat});
    t.Open();
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const int row = t.AppendRow();
      t.SetString(row, 0, i % 2 ? "B" : "A");
      t.SetFloat(row, 1, xs[i]);
      t.SetFloat(row, 2, static_cast<double>(i + 1));
    }
    data::SaveTableFile(t, dir_.File(name));
  }
  testing::TempDir dir_;
};

struct Case {
  std::vector<std::string> args;  // "@name" is the path of fixture `name`
  int status;
  const char* err;  // on standard error
};

class BadValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
  static void Check(const std::vector<Case>& cases) {
    const Fixtures& files = Fixtures::Shared();
    for (const Case& c : cases) {
      std::vector<std::string> args;
      std::string shown;
      for (const std::string& a : c.args) {
        args.push_back(a.size() > 1 && a[0] == '@' ? files.Path(a.substr(1)) : a);
        shown += a + " ";
      }
      const Result r = RunBatch(args);
      EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
      EXPECT_THAT(r.err, HasSubstr(c.err)) << shown;
      if (r.status == kExitRefused) { EXPECT_EQ(r.out, "") << shown; }
      if (r.status == kExitOk) { EXPECT_FALSE(ShowsNonFinite(r.out)) << shown << "\n" << r.out; }
    }
  }
};

TEST_F(BadValuesTest, DescriptiveStatistics) {
  Check({
      {{"descritivas", "--valores", "1e308 -1e308 1e308"}, 2,
       "A amostra digitada contém valores grandes demais: a soma passa do limite (valor 1)"},
      {{"descritivas", "--valores", "1e200 2e200 3e200"}, 2, "contém valores grandes demais: a soma passa do limite (valor 1)"},
      {{"descritivas", "--tabela", "@infinito.fdt", "--variavel", "X"}, 2,
       "A variável X contém valores não finitos (linha 2)"},
      {{"descritivas", "--tabela", "@menos_infinito.fdt", "--variavel", "X", "--por", "G"}, 2,
       "A variável X contém valores não finitos (linha 3)"},
      {{"descritivas", "--tabela", "@enorme.csv", "--variavel", "X", "--normalidade", "--teste", "t"}, 2,
       "A variável X contém valores grandes demais: a soma passa do limite (linha 1)"},
      {{"descritivas", "--tabela", "@quadrados.csv", "--variavel", "X", "--linhas", "1:3"}, 2,
       "A variável X contém valores grandes demais: a soma passa do limite (linha 3)"},
      // Rows outside the range are not analysed, so their values do not matter.
      {{"descritivas", "--tabela", "@quadrados.csv", "--variavel", "X", "--linhas", "1:2"}, 0, ""},
      // The window's clamping of the range, said on standard error.
      {{"descritivas", "--tabela", "@ok.csv", "--variavel", "X", "--linhas", "5:2"}, 0,
       "--linhas 5:2 fora da tabela ou invertido; analisadas as linhas 1 a 6"},
      {{"descritivas", "--tabela", "@ok.csv", "--variavel", "X", "--linhas", "0:100"}, 0,
       "analisadas as linhas 1 a 6"},
      {{"descritivas", "--tabela", "@ok.csv", "--variavel", "X", "--linhas", "x:3"}, 2,
       "I e F são números de linha"},
      {{"descritivas", "--tabela", "@ok.csv", "--variavel", "G"}, 2,
       "nenhuma das colunas escolhidas é numérica"},
  });
}

TEST_F(BadValuesTest, ShapiroWilkAndKernel) {
  Check({
      {{"shapiro-wilk", "--tabela", "@infinito.fdt", "--variavel", "X"}, 2,
       "A variável X contém valores não finitos (linha 2)"},
      {{"shapiro-wilk", "--tabela", "@enorme.csv", "--variavel", "Y", "X"}, 2,
       "A variável X contém valores grandes demais: a soma passa do limite (linha 1)"},
      {{"shapiro-wilk", "--tabela", "@ok.csv", "--variavel", "G"}, 2,
       "nenhuma das colunas escolhidas é numérica"},
      // The grid would reach past the largest double.
      {{"kernel", "--tabela", "@ok.csv", "--variavel", "X", "--h", "1e308", "--kernel", "uniforme"}, 2,
       "Erro na especificação de h"},
  });
}

TEST_F(BadValuesTest, RegressionAndSelection) {
  Check({
      {{"regressao", "--tabela", "@dose.csv", "--termo", "Dose", "Dose^400", "--resposta", "Prod"}, 2,
       "Erro no termo Dose^400, linha 3: valores não finitos"},
      {{"regressao", "--tabela", "@infinito.fdt", "--termo", "X", "--resposta", "Y"}, 2,
       "A variável X contém valores não finitos (linha 2)"},
      {{"regressao", "--tabela", "@quadrados.csv", "--termo", "Y", "--resposta", "X"}, 2,
       "A variável X contém valores grandes demais: a soma passa do limite (linha 3)"},
      {{"selecao", "--tabela", "@menos_infinito.fdt", "--termo", "X", "--resposta", "Y", "--metodo",
        "stepwise"},
       2, "A variável X contém valores não finitos (linha 3)"},
      // The limit of the model window and an empty term, said rather than refused in silence.
      {{"regressao", "--tabela", "@dose.csv", "--termo", "Dose", "", "--resposta", "Prod"}, 2,
       "--termo: o 2º termo está vazio"},
      {{"selecao", "--tabela", "@dose.csv", "--termo", " ", "--resposta", "Prod", "--metodo", "forward"}, 2,
       "--termo: o 1º termo está vazio"},
      // As many parameters as observations: the undefined values are dashes.
      {{"regressao", "--tabela", "@dois.csv", "--termo", "Dose", "--resposta", "Prod", "--blocos",
        "preditos"},
       0, ""},
  });
}

TEST_F(BadValuesTest, RegressionTakesAtMostOneHundredTerms) {
  std::vector<std::string> args = {"regressao", "--tabela", Fixtures::Shared().Path("dose.csv"),
                                   "--resposta", "Prod", "--termo"};
  for (int i = 1; i <= 100; ++i) args.push_back("Dose*" + std::to_string(i));
  // 100 terms pass the window (the fit then finds them collinear); 101 are refused with the limit.
  EXPECT_THAT(RunBatch(args).err, ::testing::Not(HasSubstr("no máximo")));
  args.push_back("Dose");
  const Result r = RunBatch(args);
  EXPECT_EQ(r.status, kExitRefused);
  EXPECT_THAT(r.err, HasSubstr("--termo: o modelo tem no máximo 100 termos (foram dados 101)"));
  EXPECT_EQ(r.out, "");
}

TEST_F(BadValuesTest, KernelTypedBandwidthOnAConstantColumn) {
  const std::string table = Fixtures::Shared().Path("constante.csv");
  // The rules have no value on a constant column; a typed h is used as it is.
  Check({{{"kernel", "--tabela", table, "--variavel", "X"}, 2, "Erro na especificação de h"}});
  for (const char* points : {"", "50"}) {
    std::vector<std::string> args = {"kernel", "--tabela", table, "--variavel", "X", "--h", "1"};
    if (*points) args.insert(args.end(), {"--pontos", points});
    const Result r = RunBatch(args);
    EXPECT_EQ(r.status, kExitOk) << points << "\n" << r.err;
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("Erro na especificação de h")));
    EXPECT_THAT(r.out, HasSubstr("Density kernel estimator"));
    EXPECT_FALSE(ShowsNonFinite(r.out)) << r.out;
  }
}

TEST_F(BadValuesTest, EstimationOfTinyValuesHasItsMomentsAndNoNan) {
  // Two values 1e-83 and 0: the fourth powers of the deviations underflow. Skewness 0 and
  // kurtosis 1 (the moments of two points), the kurtosis interval collapsing to b + 6/(N + 1).
  const Result r = RunBatch({"estimacao", "--tabela", Fixtures::Shared().Path("minusculos.csv"), "--variavel", "Y"});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_FALSE(ShowsNonFinite(r.out)) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Coeficiente de assimetria - Normal=0:        0.000000"));
  EXPECT_THAT(r.out, HasSubstr("Coeficiente de curtose- normal=3:        1.000000"));
  EXPECT_THAT(r.out, HasSubstr("[        3.000000;         3.000000]"));
}

TEST_F(BadValuesTest, ValuesTheWindowReplacesAreSaidOnStandardError) {
  const Fixtures& files = Fixtures::Shared();
  const std::vector<std::string> boot = {"bootstrap", "--tabela", files.Path("tres.csv"), "--classe", "G",
                                         "--resposta", "Y", "--semente", "1"};
  auto with = [](std::vector<std::string> a, std::initializer_list<const char*> more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const std::vector<std::string> desc = {"descritivas", "--tabela", files.Path("ok.csv"), "--variavel", "X"};
  struct Note {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // on standard error; none: no note at all
  };
  const std::vector<Note> notes = {
      {with(boot, {"--procedimento", "tukey", "--reamostras", "100", "--alfa", "2", "--decimais", "25"}),
       {"tolmex-batch: --alfa \"2\" fora de 0.0001 a 0.9999; usado 0.9999\n",
        "tolmex-batch: --decimais \"25\" fora de 0 a 15; usado 6\n"}},
      {with(boot, {"--procedimento", "tukey", "--reamostras", "100", "--alfa", "0.1", "--decimais", "2"}), {}},
      {with(boot, {"--procedimento", "controle", "--reamostras", "100"}), {}},
      {with(boot, {"--procedimento", "controle", "--controle", "B", "--reamostras", "100"}), {}},
      {with(desc, {"--alfa", "2", "--decimais", "25"}),
       {"tolmex-batch: --alfa \"2\" fora de 0 a 0.5; usado 0.05\n",
        "tolmex-batch: --decimais \"25\" fora de 0 a 19; usado 12\n"}},
      {with(desc, {"--alfa", "0.1", "--decimais", "3"}), {}},
  };
  for (const Note& n : notes) {
    const Result r = RunBatch(n.args);
    std::string shown;
    for (const std::string& a : n.args) shown += a + " ";
    EXPECT_EQ(r.status, kExitOk) << shown << "\n" << r.err;
    EXPECT_FALSE(r.out.empty()) << shown;
    for (const std::string& line : n.lines) EXPECT_THAT(r.err, HasSubstr(line)) << shown;
    if (n.lines.empty()) { EXPECT_THAT(r.err, ::testing::Not(HasSubstr("usado"))) << shown << r.err; }
  }
}

TEST_F(BadValuesTest, BootstrapComparisons) {
  const std::vector<std::string> rest = {"--classe", "G", "--resposta", "X", "--procedimento",
                                         "tukey", "--reamostras", "50", "--semente", "1"};
  auto args = [&](const char* table) {
    std::vector<std::string> a = {"bootstrap", "--tabela", table};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
  };
  Check({
      {args("@infinito.fdt"), 2, "A variável X contém valores não finitos (linha 2)"},
      {args("@menos_infinito.fdt"), 2, "A variável X contém valores não finitos (linha 3)"},
      {args("@enorme.csv"), 2, "A variável X contém valores grandes demais: a soma passa do limite (linha 1)"},
  });
  // Two values a treatment and a grand mean of 0: resamples without spread made the critical
  // difference "Nan" and the CV "+Inf"; both are now dashes.
  for (const char* procedure : {"tukey", "snk", "controle"}) {
    const Result r = RunBatch({"bootstrap", "--tabela", Fixtures::Shared().Path("media_zero.csv"),
                               "--classe", "G", "--resposta", "X", "--procedimento", procedure,
                               "--reamostras", "100", "--semente", "1"});
    EXPECT_EQ(r.status, 0) << procedure << "\n" << r.err;
    EXPECT_FALSE(ShowsNonFinite(r.out)) << procedure << "\n" << r.out;
    EXPECT_THAT(r.out, ::testing::ContainsRegex("CV: +-\n")) << procedure;
    EXPECT_THAT(r.out, ::testing::ContainsRegex("DMS[ a-z]*: +-")) << procedure;
  }
}

TEST_F(BadValuesTest, EstimationAndTests) {
  Check({
      {{"estimacao", "--tabela", "@infinito.fdt", "--variavel", "X"}, 2,
       "A variável X contém valores não finitos (linha 2)"},
      {{"estimacao", "--tabela", "@quadrados.csv", "--variavel", "X", "--classe", "G"}, 2,
       "A variável X contém valores grandes demais: a soma passa do limite (linha 3)"},
      {{"estimacao", "variancia", "--variancia", "1e308", "--n", "10"}, 2,
       "Valor inválido para a estatística amostral"},
      {{"estimacao", "variancia", "--variancia", "1", "--n", "2", "--alfa", "1e-300"}, 2,
       "Valor inválido para o nível de significância"},
      {{"estimacao", "diferenca", "--media1", "1e308", "--n1", "3", "--variancia1", "1e308", "--media2",
        "-1e308", "--n2", "3", "--variancia2", "1e308"},
       2, "Valores inválidos de médias, variâncias, n1, n2..."},
      {{"testes", "media", "--media", "1e308", "--n", "10", "--variancia", "1e-308", "--h0", "-1e308"}, 2,
       "Valores inválidos de médias, n, variâncias..."},
      {{"testes", "variancia", "--variancia", "1e308", "--n", "10", "--h0", "1e-308"}, 2,
       "Valores inválidos da variância, n..."},
      {{"testes", "diferenca", "--media1", "1e308", "--n1", "3", "--variancia1", "1e308", "--media2",
        "-1e308", "--n2", "3", "--variancia2", "1e308", "--h0", "0"},
       2, "Valores inválidos de médias, variâncias, n1, n2..."},
      {{"estimacao", "--tabela", "@ok.csv", "--variavel", "G"}, 2,
       "nenhuma das colunas escolhidas é numérica"},
      // m0 so far from the mean that t overflows: refused, naming m0.
      {{"descritivas", "--tabela", "@estreito.csv", "--variavel", "X", "--teste", "t", "--m0", "1e308"}, 2,
       "Valor de m0 inválido: 1e308"},
  });
  // A coefficient of variation whose upper limit has no finite value: said in words.
  const Result cv = RunBatch({"estimacao", "cv", "--cv", "0.5", "--n", "3"});
  EXPECT_EQ(cv.status, 0) << cv.err;
  EXPECT_THAT(cv.out, HasSubstr("; sem limite superior (*)]"));
  EXPECT_THAT(cv.out, HasSubstr("(*) Para esta estimativa"));
  EXPECT_THAT(cv.out, Not(HasSubstr("Inf")));
}

TEST_F(BadValuesTest, ProbabilityCalculators) {
  Check({
      {{"probabilidade", "t", "--gl", "1", "--nc", "1e300", "--tc", "1"}, 2,
       "Valor inválido de tc ou do pârametro de não-centralidade!"},
      {{"probabilidade", "f", "--gl1", "3", "--gl2", "3", "--fc", "1e308"}, 0, ""},
      // The edit keeps digits only: "1e300" would be read as 1300.
      {{"probabilidade", "f", "--gl1", "1e300", "--gl2", "3", "--fc", "1"}, 2,
       "--gl1 \"1e300\": use um número inteiro, só com algarismos"},
  });
  const Result r = RunBatch({"probabilidade", "f", "--gl1", "3", "--gl2", "3", "--fc", "1e308"});
  EXPECT_THAT(r.out, HasSubstr(") = 0.00000000000000"));
}

}  // namespace
}  // namespace tolmex::batch
