/*
 * Tests the xlsx reader and writer against workbooks from a spreadsheet program, hand-built sheets
 * and tables written here. Workbooks from a spreadsheet program must read like their CSV source.
 * Other formats are refused with a message that names them. Written tables round-trip with their
 * types and cells in both number locales. MiniXlsx builds a one-sheet ZIP package from raw
 * sheetData, shared-string and style text, with C, V and Row writing the XML, so each test sets
 * exactly what the reader parses. The XlsxTest fixture puts the dot locale in place around every
 * test and removes its temporary workbook afterwards.
 */
#include "data/exchange/xlsx.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/exchange/csv.h"
#include "shell/format.h"
#include "data/exchange/zip_archive.h"
#include "shell/number_locale.h"
#include "table_helpers.h"

namespace tolmex::data::exchange {
namespace {

using data::testing::ExpectSameCells;
using data::testing::FixturePath;
using data::testing::MakeTable;
using shell::NumberLocale;

class XlsxTest : public ::testing::Test {
 protected:
  // Every test starts in the dot locale whatever an earlier test left. The output path sits in the
  // system temp directory and carries gtest's random seed.
  void SetUp() override {
    shell::SetCurrentNumberLocale(NumberLocale::Dot());
    path_ = (std::filesystem::temp_directory_path() /
             ("tolmex_xlsx_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ".xlsx"))
                .string();
  }
  // Restoring the dot locale here keeps the comma locale set by the round-trip test from reaching
  // later tests; std::filesystem::remove only returns false when a test wrote no file.
  void TearDown() override {
    shell::SetCurrentNumberLocale(NumberLocale::Dot());
    std::filesystem::remove(path_);
  }
  std::string path_;
};

// The SpreadsheetML main namespace, spliced into the root element of every part MiniXlsx writes.
const char kNs[] = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// A minimal workbook: one sheet with the given sheetData rows, optional shared strings and
// cell formats (numFmtId of each xf in order, with custom format codes).
std::string MiniXlsx(const std::string& rows, const std::vector<std::string>& shared = {},
                     const std::string& styles = "", bool date1904 = false) {
  // The workbook's sheet is reached through relationship rId7, whose absolute target names
  // folha.xml rather than sheet1.xml. The shared-strings target is relative to xl/. A reader has
  // to follow the relationships to find either part.
  std::vector<ZipEntry> e;
  e.push_back({"xl/workbook.xml",
               std::string("<workbook ") + kNs +
                   " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                   (date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
                   "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"});
  // The styles relationship is always declared even when no styles part is added below, so readers
  // also see workbooks whose styles target is absent.
  e.push_back({"xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/worksheet\" Target=\"/xl/worksheets/folha.xml\"/>"
               "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/sharedStrings\" Target=\"strings.xml\"/>"
               "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
               "relationships/styles\" Target=\"styles.xml\"/></Relationships>"});
  // The dimension always claims A1:Z9; UsedRangeTypesAndCellKinds gets three columns starting at
  // B, so the table's shape comes from the cells, not from this element.
  e.push_back({"xl/worksheets/folha.xml",
               std::string("<worksheet ") + kNs + "><dimension ref=\"A1:Z9\"/><sheetData>" + rows +
                   "</sheetData></worksheet>"});
  // Each shared string is the raw inner XML of its si element, so tests can pass rich-text runs
  // and phonetic rPh text; the part is written even when empty.
  std::string sst = std::string("<sst ") + kNs + ">";
  for (const auto& s : shared) sst += "<si>" + s + "</si>";
  e.push_back({"xl/strings.xml", sst + "</sst>"});
  if (!styles.empty()) e.push_back({"xl/styles.xml", std::string("<styleSheet ") + kNs + ">" + styles + "</styleSheet>"});
  return WriteZip(e);
}

// ---- reading files made by a spreadsheet program ----

TEST_F(XlsxTest, ReadsAWorkbookWrittenByASpreadsheetProgramLikeItsCsvSource) {
  // A workbook saved by a spreadsheet program, and the CSV it was made from.
  auto x = ReadXlsx(ReadFileBytes(FixturePath("ensaio.xlsx")));
  auto csv = ReadCsv(ReadFileBytes(FixturePath("ensaio.csv")));
  ASSERT_TRUE(x.read);
  ASSERT_EQ(x.table.FieldCount(), 6);
  // The date column comes through its cells' number format.
  EXPECT_EQ(x.table.DataType(5), FieldType::ftDateTime);
  ASSERT_EQ(x.table.RecordCount(), 4);
  // The fixture's dates include the leap day 29/02/2024 and a day in the previous year.
  const double dates[] = {DateSerial(2024, 1, 15), DateSerial(2024, 1, 15), DateSerial(2024, 2, 29),
                          DateSerial(2023, 12, 31)};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(x.table.GetFloat(r, 5), dates[r]);
  // Every other column as the CSV source reads.
  for (int c = 0; c < 5; ++c) {
    // Names, types and each cell as text must match column by column for the five non-date
    // columns.
    EXPECT_EQ(x.table.FieldName(c), csv.table.FieldName(c));
    EXPECT_EQ(x.table.DataType(c), csv.table.DataType(c));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(x.table.AsString(r, c), csv.table.AsString(r, c)) << r << "," << c;
  }
  // A text column read from xlsx is given width 255.
  EXPECT_EQ(x.table.Field(0).size, 255);
  EXPECT_EQ(x.message, "Importação de Excel concluída: 4 registros.");
}

// Each case must throw DataError whose text mentions the format: a real .xls (not a ZIP), a ZIP
// holding xl/workbook.bin, a ZIP with no workbook part at all, and plain text.
TEST_F(XlsxTest, RefusesXlsAndXlsbWithAClearMessage) {
  struct Case {
    std::string bytes;
    std::string mention;
  } cases[] = {
      {ReadFileBytes(FixturePath("ensaio.xls")), ".xls"},
      {WriteZip({{"xl/workbook.bin", "\x83\x01\x00", true}}), ".xlsb"},
      {WriteZip({{"content.xml", "<a/>", true}}), ".xlsx"},
      {"not a workbook at all, only some text", "ZIP"},
  };
  // Returning normally counts as a failure; the message check runs only on the thrown DataError.
  for (const auto& c : cases) {
    try {
      ReadXlsx(c.bytes);
      ADD_FAILURE() << "accepted " << c.mention;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mention), std::string::npos) << e.what();
    }
  }
}

// ---- writer ----

TEST_F(XlsxTest, RoundTripKeepsTypesAndCellsInBothLocales) {
  // The reader is given the same locale the writer ran under, for each of the two.
  for (auto locale : {NumberLocale::Dot(), NumberLocale::Comma()}) {
    shell::SetCurrentNumberLocale(locale);
    // Covers XML-special characters, a text "12" that must stay text, a large exponent, a
    // quarter-day time fraction, 01/03/1900 just after the 29/02/1900 that the 1900 date system
    // counts, and an empty cell in every column.
    DataTable t = MakeTable({{"trat", FieldType::ftString, 30},
                             {"peso", FieldType::ftFloat, 0},
                             {"quando", FieldType::ftDateTime, 0}},
                            {{std::string("ç & <b>"), 0.1, DateSerial(2024, 1, 15)},
                             {std::string("12"), -123456.789012345, DateSerial(1999, 12, 31) + 0.25},
                             {CellValue{}, 6.02214076e23, CellValue{}},
                             {std::string("d"), CellValue{}, DateSerial(1900, 3, 1)}});
    WriteXlsx(t, path_);
    auto r = ReadXlsx(ReadFileBytes(path_), locale);
    ASSERT_TRUE(r.read);
    // ExpectSameCells compares every cell, nulls included; the date type is checked on its own
    // below.
    ExpectSameCells(r.table, t);
    EXPECT_EQ(r.table.DataType(2), FieldType::ftDateTime);
  }
}

TEST_F(XlsxTest, SheetIsNamedDadosWithABoldHeaderRow) {
  DataTable t = MakeTable({{"a", FieldType::ftFloat, 0}, {"b", FieldType::ftString, 9}},
                          {{1.0, std::string("x")}});
  WriteXlsx(t, path_);
  // The written file is opened as a ZIP to check its parts directly.
  ZipReader zip(ReadFileBytes(path_));
  const std::string wb = *zip.Read("xl/workbook.xml");
  EXPECT_NE(wb.find("name=\"Dados\""), std::string::npos);
  // The writer names its sheet part sheet1.xml.
  const std::string sheet = *zip.Read("xl/worksheets/sheet1.xml");
  const std::string styles = *zip.Read("xl/styles.xml");
  // Header cells carry a style whose font is bold; data cells do not.
  const auto a1 = sheet.find("r=\"A1\"");
  ASSERT_NE(a1, std::string::npos);
  EXPECT_EQ(sheet.compare(a1, 12, "r=\"A1\" s=\"1\""), 0) << sheet.substr(a1, 40);
  // Some font in the styles part is bold; the header's style index is 1.
  EXPECT_NE(styles.find("<b/>"), std::string::npos);
  // Data cells carry no style attribute at all.
  EXPECT_EQ(sheet.find("r=\"A2\" s="), std::string::npos);
}

// A header plus 1048576 data rows is one row more than a sheet holds; the writer must throw before
// leaving any file behind.
TEST_F(XlsxTest, RefusesTablesBeyondASheet) {
  DataTable t = MakeTable({{"a", FieldType::ftFloat, 0}}, {});
  for (int r = 0; r < 1048576; ++r) t.AppendRow();
  EXPECT_THROW(WriteXlsx(t, path_), DataError);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

// ---- hand-made sheets ----

std::string C(const std::string& ref, const std::string& inner, const std::string& attrs = "") {
  // attrs is appended as-is, so it must start with a space.
  return "<c r=\"" + ref + "\"" + attrs + ">" + inner + "</c>";
}
std::string V(const std::string& v) { return "<v>" + v + "</v>"; }
std::string Row(int r, const std::string& cells) {
  return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
}

// Trace of the expected table: B3 is shared string 0, "nome". C3 is inline "inline", and D3 is
// missing, so its name is Campo3. Row 4 holds 1.5, boolean 1, and serial 45306 with style 1 (a
// date). Row 6 holds shared string 1, whose runs join into "rico" with the phonetic text left out,
// then an error cell and an ISO date cell. Row 7's second cell has no reference and lands in C.
TEST_F(XlsxTest, UsedRangeTypesAndCellKinds) {
  // The used range starts at B3; row 5 is empty and kept; the third column has no name.
  const std::string rows =
      Row(3, C("B3", V("0"), " t=\"s\"") + C("C3", "<is><t>inline</t></is>", " t=\"inlineStr\"")) +
      Row(4, C("B4", V("1.5")) + C("C4", V("1"), " t=\"b\"") + C("D4", V("45306"), " s=\"1\"")) +
      "<row r=\"5\"><c r=\"B5\" s=\"1\"/></row>" +
      Row(6, C("B6", V("1"), " t=\"s\"") + C("C6", V("#DIV/0!"), " t=\"e\"") +
                 C("D6", V("2024-02-29T12:00:00"), " t=\"d\"")) +
      Row(7, "<c r=\"B7\" t=\"str\"><v>fórmula</v></c><c><v>2E-3</v></c>");
  // Cell style 1 points at custom format 170, a date code with a locale prefix; style 0 is the
  // general format.
  const std::string styles =
      "<numFmts><numFmt numFmtId=\"170\" formatCode=\"[$-416]dd/mm/yyyy;@\"/></numFmts>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/></cellXfs>";
  auto r = ReadXlsx(MiniXlsx(rows, {"<t>nome</t>", "<r><t>ri</t></r><r><t>co</t></r><rPh><t>x</t></rPh>"},
                             styles));
  ASSERT_TRUE(r.read);
  ASSERT_EQ(r.table.FieldCount(), 3);
  EXPECT_EQ(r.table.FieldName(0), "nome");
  EXPECT_EQ(r.table.FieldName(1), "inline");
  EXPECT_EQ(r.table.FieldName(2), "Campo3");
  // A column is numeric only when every cell is a number: "rico" makes "nome" text.
  EXPECT_EQ(r.table.DataType(0), FieldType::ftString);
  // The boolean cell turns its column to text, shown as "VERDADEIRO".
  EXPECT_EQ(r.table.DataType(1), FieldType::ftString);  // a boolean is not a number
  EXPECT_EQ(r.table.DataType(2), FieldType::ftDateTime);
  // The empty row 5 is dropped, as every reader drops empty rows, and counted.
  ASSERT_EQ(r.table.RecordCount(), 3);
  EXPECT_EQ(r.emptyRows, 1);
  // FormatGeneral makes the expectation follow the current locale's way of writing 1.5.
  EXPECT_EQ(r.table.GetString(0, 0), shell::FormatGeneral(1.5));
  EXPECT_EQ(r.table.GetString(0, 1), "VERDADEIRO");
  EXPECT_EQ(r.table.GetFloat(0, 2), DateSerial(2024, 1, 15));
  EXPECT_EQ(r.table.GetString(1, 0), "rico");
  EXPECT_EQ(r.table.GetString(1, 1), "#DIV/0!");
  EXPECT_EQ(r.table.GetFloat(1, 2), DateSerial(2024, 2, 29) + 0.5);
  // A cell without a reference follows the one before it.
  EXPECT_EQ(r.table.GetString(2, 0), "fórmula");
  // The reference-less cell's 2E-3 is read as 0.002; D7 is missing and stays null.
  EXPECT_EQ(r.table.GetString(2, 1), shell::FormatGeneral(0.002));
  EXPECT_TRUE(r.table.IsNull(2, 2));
  EXPECT_EQ(r.message, "Importação de Excel concluída: 3 registros.");
}

// Under the comma locale the inline text "3,5" looks numeric but is a string cell, so column A
// becomes text and keeps both numbers as text.
TEST_F(XlsxTest, TextsAmongNumbersMakeATextColumnThatKeepsEveryCell) {
  const std::string rows = Row(1, C("A1", "<is><t>v</t></is>", " t=\"inlineStr\"")) +
                           Row(2, C("A2", V("1"))) +
                           Row(3, C("A3", "<is><t>3,5</t></is>", " t=\"inlineStr\"")) +
                           Row(4, C("A4", "<is><t>abc</t></is>", " t=\"inlineStr\"")) +
                           Row(5, C("A5", V("2.5")));
  auto r = ReadXlsx(MiniXlsx(rows), NumberLocale::Comma());
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.DataType(0), FieldType::ftString);
  ASSERT_EQ(r.table.RecordCount(), 4);
  EXPECT_EQ(r.table.GetString(1, 0), "3,5");
  EXPECT_EQ(r.table.GetString(2, 0), "abc");
  // No cell was lost in turning the column to text: emptied stays empty.
  EXPECT_TRUE(r.emptied.empty());
}

// Built-in format 14 marks style 1 as a date. In the 1900 system serial 45306 is 15/01/2024 and
// serial 1 is 01/01/1900. With date1904 the same serials count from 1904, which is 1462 days
// later: 1 becomes 02/01/1904 and 45306 becomes 16/01/2028.
TEST_F(XlsxTest, DateSystemsOfTheWorkbook) {
  const std::string rows = Row(1, C("A1", "<is><t>d</t></is>", " t=\"inlineStr\"")) +
                           Row(2, C("A2", V("45306"), " s=\"1\"")) + Row(3, C("A3", V("1"), " s=\"1\""));
  const std::string styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
  auto r1900 = ReadXlsx(MiniXlsx(rows, {}, styles));
  EXPECT_EQ(FormatDateSerial(r1900.table.GetFloat(0, 0), false), "15/01/2024");
  EXPECT_EQ(FormatDateSerial(r1900.table.GetFloat(1, 0), false), "01/01/1900");
  auto r1904 = ReadXlsx(MiniXlsx(rows, {}, styles, true));
  EXPECT_EQ(FormatDateSerial(r1904.table.GetFloat(0, 0), false), "16/01/2028");
  EXPECT_EQ(FormatDateSerial(r1904.table.GetFloat(1, 0), false), "02/01/1904");
}

// Neither no rows nor a row whose one cell has only a style is read; both give the empty-file
// message.
TEST_F(XlsxTest, EmptySheetSaysSo) {
  for (const std::string& rows : {std::string(), std::string("<row r=\"1\"><c r=\"A1\" s=\"0\"/></row>")}) {
    auto r = ReadXlsx(MiniXlsx(rows));
    EXPECT_FALSE(r.read);
    EXPECT_EQ(r.message, "O arquivo selecionado está vazio.");
  }
}

TEST_F(XlsxTest, RefusesDamagedSheetsAndHugeRanges) {
  const std::string cases[] = {
      Row(1, C("A1", V("1")) + C("XFD1048576", V("2"))),          // used range of 17e9 cells
      Row(1, C("A1", V("5"), " t=\"s\"")),                         // no such shared string
      Row(1, C("XFE1", V("1"))),                                   // beyond the last column
      Row(1, C("A1", V("1,5"))),                                   // not a number
      "<row r=\"99999999\"><c><v>1</v></c></row>",                 // beyond the last row
      "<row><c r=\"A1\"><v>1</v></c>",                             // broken XML
  };
  // The one shared string exists only at index 0, so index 5 has no match; every case must throw
  // DataError.
  for (const auto& rows : cases) EXPECT_THROW(ReadXlsx(MiniXlsx(rows, {"<t>a</t>"})), DataError) << rows;
}

// Built-in ids are judged with an empty code (14 and 22 dates; 0, 2 and 49 not). Custom ids are
// judged by their code. Quoted text ("m"), bracketed colours ([Red]) and exponents are not date
// letters. Elapsed [h], a [$-416] locale prefix and backslash-escaped dashes still leave date
// codes.
TEST(XlsxDateFormats, BuiltInIdsAndCodes) {
  struct Case {
    int id;
    const char* code;
    bool date;
  } cases[] = {
      {0, "", false},           {2, "", false},           {14, "", true},
      {22, "", true},           {49, "", false},          {164, "General", false},
      {165, "yyyy\\-mm\\-dd", true}, {166, "0.00", false},  {167, "[Red]0.00", false},
      {168, "0.0 \"m\"", false}, {169, "[h]:mm", true},    {170, "[$-416]d/m/yy;@", true},
      {171, "#,##0_);(#,##0)", false}, {172, "hh:mm:ss", true}, {173, "0.00E+00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDateNumberFormat(c.id, c.code), c.date) << c.id << " " << c.code;
}

}  // namespace
}  // namespace tolmex::data::exchange

namespace tolmex::data::exchange {
namespace {

// Workbooks carry control characters and line ends as "_xHHHH_": read as the characters they
// stand for, and a text that only looks like one comes back as it was.
TEST(XlsxTexts, EscapedCharactersRoundTrip) {
  // Covers a carriage return, a literal text shaped like an escape, an escaped underscore beside a
  // tab and a line end, and a broken escape after a non-ASCII letter; each must come back
  // unchanged.
  const DataTable t = testing::MakeTable(
      {{"Obs", FieldType::ftString, 40}},
      {{std::string("a\rb")}, {std::string("_x0041_")}, {std::string("x_x005F_y\tz\n")},
       {std::string("ç_xZZ")}});
  // The file is removed right after reading, before the assertions, so a failing check leaves
  // nothing behind.
  const std::string path = (std::filesystem::temp_directory_path() / "tolmex_escapes.xlsx").string();
  WriteXlsx(t, path);
  const auto r = ReadXlsx(ReadFileBytes(path), shell::NumberLocale::Dot());
  std::filesystem::remove(path);
  ASSERT_TRUE(r.read);
  testing::ExpectSameCells(r.table, t);
}

// With one file descriptor to spare, the library cannot create the workbook's file: its own
// "[ERROR]" lines stay off standard error and the failure is told in Portuguese.
TEST(XlsxWriterErrors, StayOffStandardErrorAndArePortuguese) {
  const DataTable t = testing::MakeTable({{"Y", FieldType::ftFloat, 0}}, {{1.0}});
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string path = dir + "/tolmex_sem_descritores.xlsx";
  const std::string captured = dir + "/tolmex_stderr_capturado.txt";
  // Buffered output is flushed first so it goes to the real standard error, not to the capture
  // file.
  std::fflush(stderr);
  // Descriptor 2 is saved here so it can be put back after the write.
  const int savedErr = ::dup(2);
  // From here on, anything written to descriptor 2 goes to the capture file.
  const int capture = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  ::dup2(capture, 2);
  ::close(capture);
  // dup returns the lowest free descriptor; closing it leaves that number as the count in use when
  // the in-use ones are contiguous.
  const int next = ::dup(0);  // the lowest free descriptor
  ::close(next);
  rlimit old{};
  ::getrlimit(RLIMIT_NOFILE, &old);
  // Example: if next is 5, the limit becomes 8 and only descriptors 5, 6 and 7 can still be
  // opened.
  rlimit tight = old;
  // The program's own set-aside of standard error takes two, the workbook's sheet one more.
  tight.rlim_cur = static_cast<rlim_t>(next) + 3;
  ::setrlimit(RLIMIT_NOFILE, &tight);
  // Stays empty when no DataError is thrown, which then fails the prefix check below.
  std::string message;
  try {
    WriteXlsx(t, path);
  } catch (const DataError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_NOFILE, &old);
  std::fflush(stderr);
  ::dup2(savedErr, 2);
  ::close(savedErr);
  // Reads everything the library and the program wrote to standard error during the write.
  std::ifstream in(captured);
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(captured);
  EXPECT_FALSE(std::filesystem::exists(path));
  // rfind with position 0 tests that the message starts with the Portuguese prefix.
  EXPECT_EQ(message.rfind("erro ao gravar a pasta de trabalho: ", 0), 0u) << message;
  EXPECT_EQ(err, "");
}

}  // namespace
}  // namespace tolmex::data::exchange
