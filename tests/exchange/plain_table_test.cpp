// The residuals table of a report written as a spreadsheet through the exchange writers and
// read back by the importers: names, text and numeric columns, empty cells.
#include "data/exchange/plain_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/exchange/csv.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "temp_dir.h"

namespace tolmex::data::exchange {
namespace {

// Three rows: Linha and the residual column hold numbers, Hibrido holds codes that its own Code
// gives for each text, and the residual of the second row is NAN.
shell::PlainTable Residuals() {
  shell::PlainTable t;
  t.columns.resize(3);
  t.columns[0].name = "Linha";
  t.columns[0].numbers = {1, 2, 4};
  t.columns[1].name = "Hibrido";
  t.columns[1].codes = {t.columns[1].Code("H1"), t.columns[1].Code("Híbrido 2"), t.columns[1].Code("H1")};
  t.columns[2].name = "Residuo_estudentizado_externamente";
  t.columns[2].numbers = {-0.125, NAN, 3.5e-7};
  return t;
}

TEST(PlainTable, WrittenAsXlsxOdsAndCsvAndReadBack) {
  testing::TempDir dir;
  const struct {
    const char* file;
    shell::PlainTableFormat format;
  } cases[] = {{"r.xlsx", shell::PlainTableFormat::Xlsx},
               {"r.ods", shell::PlainTableFormat::Ods},
               {"r.csv", shell::PlainTableFormat::Csv}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.File(c.file);
    WritePlainTable(Residuals(), path, c.format);
    const std::string bytes = ReadFileBytes(path);
    // Each format is read back by its own importer, which finds the column types again from the
    // file.
    const ImportResult r = c.format == shell::PlainTableFormat::Xlsx ? ReadXlsx(bytes)
                           : c.format == shell::PlainTableFormat::Ods ? ReadOds(bytes)
                                                                       : ReadCsv(bytes);
    ASSERT_TRUE(r.read);
    const DataTable& t = r.table;
    ASSERT_EQ(t.FieldCount(), 3);
    ASSERT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.FieldName(2), "Residuo_estudentizado_externamente");
    EXPECT_EQ(t.DataType(1), FieldType::ftString);
    EXPECT_EQ(t.GetString(1, 1), "Híbrido 2");
    // Linha keeps 4 in the third row, so the gap after 2 is not renumbered.
    EXPECT_EQ(t.GetFloat(2, 0), 4);
    EXPECT_DOUBLE_EQ(t.GetFloat(0, 2), -0.125);
    // The NAN written for the second row must read back as a null cell, not as a number.
    EXPECT_TRUE(t.IsNull(1, 2));
    EXPECT_DOUBLE_EQ(t.GetFloat(2, 2), 3.5e-7);
  }
}

}  // namespace
}  // namespace tolmex::data::exchange
