// tolmex-batch converter: every kind to every kind through the window's readers and writers,
// the import's messages and counts on standard error, no file replaced without
// --sobrescrever, and the output's kind always the one its extension names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/converter_command.h"
#include "data/exchange/csv.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/table_file.h"
#include "shell/number_locale.h"
#include "temp_dir.h"

namespace tolmex::batch {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out, err;
};

// The converter subcommand name is put in front, so callers pass only the input, the output and
// any options.
Result Convert(std::vector<std::string> args) {
  args.insert(args.begin(), "converter");
  std::ostringstream out, err;
  const int status = Main(args, out, err);
  return {status, out.str(), err.str()};
}

// A table with a text column of codes, numbers with an empty cell, and dates.
data::DataTable Sample() {
  data::DataTable t;
  // A text column holding codes with leading zeros such as "0123", which must stay texts rather
  // than become numbers.
  t.AddField({"Código", data::FieldType::ftString, 30});
  t.AddField({"Peso", data::FieldType::ftFloat, 0});
  t.AddField({"Data plantio", data::FieldType::ftDateTime, 0});
  t.Open();
  const char* codes[] = {"0123", "abc", "0045"};
  for (int i = 0; i < 3; ++i) {
    const int r = t.AppendRow();
    t.SetString(r, 0, codes[i]);
    // The second row ("abc") gets no Peso, which leaves an empty numeric cell.
    if (i != 1) t.SetFloat(r, 1, 2.5 * (i + 1));
    // The dates are consecutive days stored as date serials in a date-time column.
    t.SetFloat(r, 2, data::exchange::DateSerial(2024, 3, 15 + i));
  }
  return t;
}

// Compares column names, column types, row counts and every cell read with Get.
void ExpectSame(const data::DataTable& a, const data::DataTable& b, const std::string& what) {
  ASSERT_EQ(a.FieldCount(), b.FieldCount()) << what;
  for (int c = 0; c < a.FieldCount(); ++c) {
    EXPECT_EQ(a.FieldName(c), b.FieldName(c)) << what;
    EXPECT_EQ(a.DataType(c), b.DataType(c)) << what << " " << a.FieldName(c);
  }
  ASSERT_EQ(a.RecordCount(), b.RecordCount()) << what;
  for (int r = 0; r < a.RecordCount(); ++r)
    for (int c = 0; c < a.FieldCount(); ++c) EXPECT_EQ(a.Get(r, c), b.Get(r, c)) << what << " " << r << "," << c;
}

class ConverterTest : public ::testing::Test {
 protected:
  // The comma number locale is in force during each converter test, and TearDown sets the dot
  // locale back afterwards.
  void SetUp() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Comma()); }
  void TearDown() override { shell::SetCurrentNumberLocale(shell::NumberLocale::Dot()); }
  tolmex::testing::TempDir dir;
};

// .fdt to each spreadsheet kind and back: texts stay texts ("0123"), dates stay dates,
// numbers and empty cells are kept.
TEST_F(ConverterTest, EveryKindRoundTripsTextsDatesAndNumbers) {
  const std::string fdt = dir.File("ensaio.fdt");
  data::SaveTableFile(Sample(), fdt);
  for (const char* ext : {".csv", ".ods", ".xlsx", ".fdt"}) {
    const std::string mid = dir.File(std::string("meio") + ext);
    // ext + 1 skips the '.', so ".csv" gives "volta_csv.fdt".
    const std::string back = dir.File(std::string("volta_") + (ext + 1) + ".fdt");
    Result r = Convert({fdt, mid});
    ASSERT_EQ(r.status, kExitOk) << ext << r.err;
    // The import reports its counts of rows and columns on standard error, and standard output
    // stays empty.
    EXPECT_THAT(r.err, HasSubstr("3 registros e 3 colunas"));
    EXPECT_TRUE(r.out.empty());
    r = Convert({mid, back});
    ASSERT_EQ(r.status, kExitOk) << ext << r.err;
    data::DataTable t;
    data::LoadTableFile(back, t);
    // The table that comes back must match Sample exactly: the same types, the texts with their
    // leading zeros, the dates and the empty cell.
    ExpectSame(t, Sample(), ext);
  }
}

// The import's message and counts go to standard error, as the window shows them; the
// content follows the output's extension.
TEST_F(ConverterTest, MessagesCountsAndKindOfTheOutput) {
  const std::string csv = dir.File("dados.csv");
  // Uses "\r\n" line endings, an empty line ";" between the rows, and a blank line at the end.
  // Only the middle line is counted as ignored, leaving 2 records, and "1,5" is read as 1.5.
  std::ofstream(csv, std::ios::binary) << "Trat;Y\r\nA;1,5\r\n;\r\nB;2\r\n\r\n";
  Result r = Convert({csv, dir.File("dados.ods")});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  // Each message is prefixed with "tolmex-batch: ", and the four lines must appear in this order
  // with nothing else.
  EXPECT_EQ(r.err,
            "tolmex-batch: Importado com sucesso usando separador [\";\"]\n"
            "tolmex-batch: 1 linha vazia no meio dos dados foi ignorada.\n"
            "tolmex-batch: 2 registros e 2 colunas lidos de \"" + csv + "\".\n"
            "tolmex-batch: Arquivo ODS exportado com sucesso!\n");
  std::ifstream in(dir.File("dados.ods"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto ods = data::exchange::ReadOds(bytes);
  ASSERT_TRUE(ods.read);
  EXPECT_EQ(ods.table.GetFloat(0, 1), 1.5);
  r = Convert({dir.File("dados.ods"), dir.File("dados.xlsx")});
  ASSERT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Exportação para Excel concluída com sucesso!"));
  std::ifstream x(dir.File("dados.xlsx"), std::ios::binary);
  std::string xb((std::istreambuf_iterator<char>(x)), {});
  // The .xlsx output begins with "PK", which is the start of a zip archive.
  EXPECT_EQ(xb.substr(0, 2), "PK");
  EXPECT_TRUE(data::exchange::ReadXlsx(xb).read);
}

TEST_F(ConverterTest, RefusalsWriteNothing) {
  const std::string fdt = dir.File("t.fdt");
  data::SaveTableFile(Sample(), fdt);
  // An existing file with known contents, used to check that a refusal leaves it untouched.
  std::ofstream(dir.File("existe.csv")) << "antigo";
  // The cases are: an output that already exists, an output extension that is not accepted, a
  // missing input, an old .xls input, no output given, and an unknown option.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{fdt, dir.File("existe.csv")}, "já existe (use --sobrescrever"},
      {{fdt, dir.File("saida.txt")}, "use a extensão .fdt, .csv, .ods ou .xlsx"},
      {{dir.File("nada.csv"), dir.File("n.fdt")}, "o arquivo não existe"},
      {{dir.File("velho.xls"), dir.File("n.fdt")}, "salve a planilha como .xlsx"},
      {{fdt}, "use: tolmex-batch converter ENTRADA SAIDA"},
      {{fdt, dir.File("a.csv"), "--opcao"}, "--opcao"},
  };
  for (const Case& c : cases) {
    const Result r = Convert(c.args);
    EXPECT_EQ(r.status, kExitRefused) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // After the refusals, existe.csv still says "antigo", and neither saida.txt nor n.fdt was
  // created.
  std::ifstream in(dir.File("existe.csv"));
  std::string old((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(old, "antigo");
  EXPECT_FALSE(fs::exists(dir.File("saida.txt")));
  EXPECT_FALSE(fs::exists(dir.File("n.fdt")));
  // With --sobrescrever the file is replaced.
  EXPECT_EQ(Convert({fdt, dir.File("existe.csv"), "--sobrescrever"}).status, kExitOk);
  // The converter's --help must print exactly ConverterHelpText().
  const Result help = Convert({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_EQ(help.out, ConverterHelpText());
}

}  // namespace
}  // namespace tolmex::batch
