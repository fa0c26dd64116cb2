// Workbooks written by the program open in a common spreadsheet program with their contents:
// LibreOffice, when installed, converts our .ods and .xlsx to CSV (skipped otherwise).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "batch/batch_run.h"
#include "data/exchange/ods.h"
#include "data/table_file.h"
#include "data/exchange/xlsx.h"
#include "shell/file_io.h"
#include "shell/number_locale.h"
#include "table_helpers.h"
#include "temp_dir.h"

namespace tolmex::data::exchange {
namespace {

// LibreOffice's CSV (asked for in UTF-8): comma-separated, text quoted when it holds a comma
// or a quote.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          fields.back() += '"';
          ++i;
        } else if (c == '"') {
          quoted = false;
        } else {
          fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(fields);
  }
  return rows;
}

TEST(SpreadsheetInterop, LibreOfficeReadsOurOdsAndXlsx) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "libreoffice is not installed";
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  tolmex::testing::TempDir dir;
  const DataTable t =
      testing::MakeTable({{"Tratamento", FieldType::ftString, 30},
                          {"Peso", FieldType::ftFloat, 0},
                          {"Obs", FieldType::ftString, 30}},
                         {{std::string("Adubação, alta"), 3.5, std::string("a \"b\"")},
                          {std::string("ç q"), -12.0, CellValue{}},
                          {std::string("C"), 1234.25, std::string("<x>&")}});
  shell::WriteFileAtomic(dir.File("tabela.ods"), WriteOds(t));
  WriteXlsx(t, dir.File("planilha.xlsx"));
  const std::string folder = dir.path().string();
  const std::string cmd =
      "cd '" + folder + "' && timeout 300 libreoffice -env:UserInstallation=file://" +
      dir.File("perfil") +
      " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" + folder +
      "' tabela.ods planilha.xlsx >/dev/null 2>&1";
  const int rc = std::system(cmd.c_str());
  const std::vector<std::vector<std::string>> want = {{"Tratamento", "Peso", "Obs"},
                                                      {"Adubação, alta", "3.5", "a \"b\""},
                                                      {"ç q", "-12", ""},
                                                      {"C", "1234.25", "<x>&"}};
  for (const char* name : {"tabela.csv", "planilha.csv"}) {
    const std::string csv = dir.File(name);
    if (rc != 0 || !std::filesystem::exists(csv))
      GTEST_SKIP() << "libreoffice could not convert (no spreadsheet filter installed?)";
    EXPECT_EQ(ParseCsv(shell::ReadWholeFile(csv)), want) << name;
  }
}

// Runs LibreOffice on `files` in `dir`, converting them to `filter`; false when it could not.
bool LibreOfficeConvert(const tolmex::testing::TempDir& dir, const std::string& filter,
                        const std::string& files) {
  const std::string folder = dir.path().string();
  const std::string cmd = "cd '" + folder + "' && timeout 300 libreoffice -env:UserInstallation=file://" +
                          dir.File("perfil") + " --headless --convert-to '" + filter + "' --outdir '" +
                          folder + "' " + files + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A text column of codes and a date column: LibreOffice shows the codes as written and the
// dates as dates (not day numbers) in our .ods and .xlsx; a sheet LibreOffice saves from our
// .ods comes back through the converter with the codes as text and the dates as dates.
TEST(SpreadsheetInterop, TextColumnsAndDatesKeepTheirKindThroughLibreOffice) {
  if (std::system("command -v libreoffice >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "libreoffice is not installed";
  shell::SetCurrentNumberLocale(shell::NumberLocale::Dot());
  tolmex::testing::TempDir dir;
  const DataTable t = testing::MakeTable(
      {{"Código", FieldType::ftString, 30}, {"Data plantio", FieldType::ftDateTime, 0}},
      {{std::string("0123"), DateSerial(2024, 3, 15)}, {std::string("0045"), DateSerial(2024, 3, 16)}});
  data::SaveTableFile(t, dir.File("ensaio.fdt"));
  std::ostringstream out, err;
  ASSERT_EQ(batch::Main({"converter", dir.File("ensaio.fdt"), dir.File("ensaio.ods")}, out, err), 0)
      << err.str();
  ASSERT_EQ(batch::Main({"converter", dir.File("ensaio.fdt"), dir.File("planilha.xlsx")}, out, err), 0)
      << err.str();
  if (!LibreOfficeConvert(dir, "csv:Text - txt - csv (StarCalc):44,34,76", "ensaio.ods planilha.xlsx"))
    GTEST_SKIP() << "libreoffice could not convert";
  const std::vector<std::vector<std::string>> want = {
      {"Código", "Data plantio"}, {"0123", "15/03/2024"}, {"0045", "16/03/2024"}};
  for (const char* name : {"ensaio.csv", "planilha.csv"})
    EXPECT_EQ(ParseCsv(shell::ReadWholeFile(dir.File(name))), want) << name;

  // LibreOffice's own workbook of our sheet, back to a table.
  std::filesystem::rename(dir.File("ensaio.ods"), dir.File("calc.ods"));
  ASSERT_TRUE(LibreOfficeConvert(dir, "xlsx", "calc.ods"));
  ASSERT_EQ(batch::Main({"converter", dir.File("calc.xlsx"), dir.File("volta.fdt")}, out, err), 0)
      << err.str();
  DataTable back;
  data::LoadTableFile(dir.File("volta.fdt"), back);
  ASSERT_EQ(back.FieldCount(), 2);
  EXPECT_EQ(back.DataType(0), FieldType::ftString);
  EXPECT_EQ(back.DataType(1), FieldType::ftDateTime);
  ASSERT_EQ(back.RecordCount(), 2);
  EXPECT_EQ(back.GetString(0, 0), "0123");
  EXPECT_EQ(back.GetFloat(1, 1), DateSerial(2024, 3, 16));
}

}  // namespace
}  // namespace tolmex::data::exchange
