// What an import may take: cells and text bounded while the file is read (expanded repeats and
// shared strings counted), a caller's column limit checked before the rows, and the cells of
// numeric columns that were left empty reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/exchange/csv.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/exchange/zip_archive.h"
#include "data/table_file.h"
#include "shell/number_locale.h"
#include "table_helpers.h"

namespace tolmex::data::exchange {
namespace {

using testing::MakeTable;

// Opening of an ODS content.xml up to an open table named Dados; the test rows go between it and
// kOdsTail, which closes each element this one leaves open.
const char kOdsHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Dados\">";
const char kOdsTail[] =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

// Puts the rows between kOdsHead and kOdsTail as content.xml of a ZIP package, with a mimetype
// entry ahead of it and no manifest.
std::string OdsPackage(const std::string& rows) {
  return WriteZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                   {"content.xml", kOdsHead + rows + kOdsTail, true}});
}

// A workbook of one sheet whose shared strings are `strings`.
std::string XlsxPackage(const std::string& sheetData, const std::string& strings) {
  // Only three parts are given: a workbook naming sheet S, the sheet's data, and the shared
  // strings, where a cell's <v> is an index into the <si> list (so "<sst></sst>" when `strings` is
  // empty).
  return WriteZip(
      {{"xl/workbook.xml",
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
        "</sheets></workbook>"},
       {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
       {"xl/sharedStrings.xml", "<sst>" + strings + "</sst>"}});
}

// Turns the outcome of a read into one string to compare: the DataError message if one is thrown,
// else "accepted". Any other exception passes through and fails the test, so a refusal of another
// kind is not taken for a match.
std::string RefusalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const DataError& e) {
    return e.what();
  }
  return "accepted";
}

TEST(ImportLimits, SmallFilesThatWouldExpandBeyondTheLimitsAreRefused) {
  // One 64 KB text in a row repeated 100000 times: 6.4 GB of text from a package under 1 KB.
  const std::string text(65536, 'x');
  // Only the repeat count expands this text, so the limit has to count a repeated row's text once
  // per repeat: 65536 × 100000 = 6553600000 bytes, more than 2 GiB (2147483648).
  const std::string bomb = OdsPackage(
      "<table:table-row><table:table-cell><text:p>Nome</text:p></table:table-cell>"
      "</table:table-row><table:table-row table:number-rows-repeated=\"100000\">"
      "<table:table-cell><text:p>" + text + "</text:p></table:table-cell></table:table-row>");
  // Keeps the premise of the test: the package must stay tiny while what it expands to is huge.
  ASSERT_LT(bomb.size(), 1024u);
  // One shared text of 32 KB used by 100000 cells: 3.2 GB.
  std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  // Row 1 refers to string 0 (Nome), the header. Rows 2 to 100001 each refer to string 1, so
  // 100000 cells share the 32768-byte text: 32768 × 100000 = 3276800000 bytes, more than 2 GiB,
  // though the package stores it once.
  for (int r = 2; r <= 100001; ++r) sheet += "<row><c t=\"s\"><v>1</v></c></row>";
  const std::string shared =
      XlsxPackage(sheet, "<si><t>Nome</t></si><si><t>" + std::string(32768, 'y') + "</t></si>");
  // A numeric row of 60 cells repeated a million times: 60 million cells.
  std::string header;
  // Headers c0 to c59 give 60 columns, so the single repeated cell of the next row fills every
  // column.
  for (int c = 0; c < 60; ++c)
    header += "<table:table-cell><text:p>c" + std::to_string(c) + "</text:p></table:table-cell>";
  // 60 cells × 1000000 rows = 60000000 cells, more than 50 million; each cell holds only the value
  // 1, so the text limit is far away and the cell limit is what refuses it.
  const std::string cells = OdsPackage(
      "<table:table-row>" + header + "</table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1000000\">"
      "<table:table-cell table:number-columns-repeated=\"60\" office:value=\"1\"/></table:table-row>");

  // These reads take no ImportLimits, so the messages name the default limits: 2 GiB of text and
  // 50 million cells.
  EXPECT_EQ(RefusalOf([&] { ReadOds(bomb); }),
            "Planilha grande demais para ser importada (mais de 2 GiB de texto)");
  EXPECT_EQ(RefusalOf([&] { ReadXlsx(shared, shell::NumberLocale::Dot()); }),
            "Planilha grande demais para ser importada (mais de 2 GiB de texto)");
  EXPECT_EQ(RefusalOf([&] { ReadOds(cells); }),
            "Planilha grande demais para ser importada (mais de 50 milhões de células)");
}

TEST(ImportLimits, CellsAndTextAreCountedWhileReading) {
  // Lower limits, so that the count on each row can be seen at work.
  struct Case {
    const char* what;
    // Filled in the order cells, bytes of text, columns, as the messages of the cases below show.
    ImportLimits limits;
    std::string csv;
    const char* refusal;  // nullptr: read
  };
  // A header a;b;c and four rows of three give 4 × 3 = 12 data cells, so 12 reads and 11 refuses;
  // with 15 cells counted the 12 case would fail, so the header is not counted. Only x, y, z and w
  // add to the text, 4 bytes, so 4 reads and 3 refuses; the numbers and header names add nothing.
  const std::string fourRows = "a;b;c\n1;x;2\n3;y;4\n5;z;6\n7;w;8\n";
  const std::vector<Case> cases = {
      {"12 cells", {12, 1000, kMaxColumns}, fourRows, nullptr},
      {"11 cells", {11, 1000, kMaxColumns}, fourRows,
       "Planilha grande demais para ser importada (mais de 11 células)"},
      {"4 bytes of text", {100, 4, kMaxColumns}, fourRows, nullptr},
      {"3 bytes of text", {100, 3, kMaxColumns}, fourRows,
       "Planilha grande demais para ser importada (mais de 3 bytes de texto)"},
      // Blank rows are dropped and hold no cell.
      {"blank rows", {12, 1000, kMaxColumns}, "a;b;c\n1;x;2\n;;\n;;\n;;\n3;y;4\n5;z;6\n7;w;8\n",
       nullptr},
  };
  for (const Case& c : cases) {
    const std::string got = RefusalOf([&] { ReadCsv(c.csv, c.limits); });
    // A null refusal means the read must succeed, which RefusalOf reports as "accepted"; c.what
    // names the failing case.
    EXPECT_EQ(got, c.refusal ? c.refusal : "accepted") << c.what;
  }
}

// Kept as rows, these blank lines would be 16384 × 10000 = 163840000 empty cells, more than the 50
// million cells refused above, so a successful read with no records shows they are dropped before
// any cell is counted.
TEST(ImportLimits, AWideHeaderOverManyBlankLinesTakesNoMemory) {
  // 16384 columns over 10000 lines with no value: nothing to keep.
  std::string csv;
  // Builds "c0;c1;…;c16383", one header line with ';' between names.
  for (int c = 0; c < 16384; ++c) csv += (c ? ";c" : "c") + std::to_string(c);
  csv += "\n";
  csv += std::string(10000, '\n');
  const ImportResult r = ReadCsv(csv);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.FieldCount(), 16384);
  EXPECT_EQ(r.table.RecordCount(), 0);
}

TEST(ImportLimits, ACallersColumnLimitIsCheckedBeforeTheRows) {
  DataTable wide;
  // 61 float columns, one more than the limit of 60 set below, and one row whose first cell is 1.
  for (int c = 0; c < 61; ++c) wide.AddField({"c" + std::to_string(c), FieldType::ftFloat, 0});
  wide.Open();
  wide.SetFloat(wide.AppendRow(), 0, 1.0);
  const std::string dir = std::filesystem::temp_directory_path().string();
  // The .fdt and .xlsx go through files because SaveTableFile and WriteXlsx take a path; CSV and
  // ODS are written to strings.
  SaveTableFile(wide, dir + "/tolmex_61_colunas.fdt");
  WriteXlsx(wide, dir + "/tolmex_61_colunas.xlsx");
  const std::string xlsx = ReadFileBytes(dir + "/tolmex_61_colunas.xlsx");
  // Only the column limit is lowered; cells and text keep the default-constructed values, so on
  // these one-row files only the column check can refuse.
  ImportLimits sixty;
  sixty.columns = 60;
  const std::vector<std::pair<const char*, std::function<void()>>> readers = {
      {"csv", [&] { ReadCsv(WriteCsv(wide), sixty); }},
      {"ods", [&] { ReadOds(WriteOds(wide), sixty); }},
      {"xlsx", [&] { ReadXlsx(xlsx, shell::NumberLocale::Dot(), sixty); }},
      {"fdt", [&] {
         DataTable t;
         // LoadTableFile takes the column limit as a plain number, not as an ImportLimits.
         LoadTableFile(dir + "/tolmex_61_colunas.fdt", t, 60);
       }},
  };
  for (const auto& [name, read] : readers) {
    // Each of the four formats must refuse with this type, not just some DataError.
    EXPECT_THROW(read(), TooManyColumnsError) << name;
  }
  // Without the limit the same files are read.
  EXPECT_EQ(ReadCsv(WriteCsv(wide)).table.FieldCount(), 61);
  EXPECT_EQ(ReadXlsx(xlsx, shell::NumberLocale::Dot()).table.FieldCount(), 61);
  std::filesystem::remove(dir + "/tolmex_61_colunas.fdt");
  std::filesystem::remove(dir + "/tolmex_61_colunas.xlsx");
}

// Texts among numbers keep their column text in every format: no cell is emptied.
TEST(ImportLimits, TextsAmongNumbersKeepTheirColumnTextInEveryFormat) {
  // Y and Z are text columns that mostly hold digits beside x, -, ? and one null. The import must
  // keep them text, not make them numeric and empty the cells that are not numbers.
  const DataTable t = MakeTable(
      {{"Trat", FieldType::ftString, 10}, {"Y", FieldType::ftString, 10}, {"Z", FieldType::ftString, 10}},
      {{std::string("A"), std::string("1"), std::string("2")},
       {std::string("B"), std::string("x"), std::string("3")},
       {std::string("C"), std::string("2"), std::string("?")},
       {std::string("D"), std::string("-"), CellValue{}}});
  // A workbook types by the kind of cell: the same table with numbers where they are numbers.
  auto text = [](const std::string& ref, const std::string& v) {
    // An inline string keeps its text in the sheet, so the shared strings, left empty below, are
    // never used.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + v + "</t></is></c>";
  };
  auto number = [](const std::string& ref, const std::string& v) {
    // A cell with no t attribute holds a number in <v>.
    return "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
  };
  // Row 5 has no C5, so Z of D is empty, like the null in t.
  const std::string sheet =
      "<row r=\"1\">" + text("A1", "Trat") + text("B1", "Y") + text("C1", "Z") + "</row>" +
      "<row r=\"2\">" + text("A2", "A") + number("B2", "1") + number("C2", "2") + "</row>" +
      "<row r=\"3\">" + text("A3", "B") + text("B3", "x") + number("C3", "3") + "</row>" +
      "<row r=\"4\">" + text("A4", "C") + number("B4", "2") + text("C4", "?") + "</row>" +
      "<row r=\"5\">" + text("A5", "D") + text("B5", "-") + "</row>";
  // The xlsx sheet is built by hand, so that its cell kinds differ from cell to cell; csv and ods
  // come from the writers.
  const std::vector<std::pair<const char*, ImportResult>> results = {
      {"csv", ReadCsv(WriteCsv(t))},
      {"ods", ReadOds(WriteOds(t))},
      {"xlsx", ReadXlsx(XlsxPackage(sheet, ""), shell::NumberLocale::Dot())},
  };
  for (const auto& [name, r] : results) {
    ASSERT_TRUE(r.read) << name;
    ASSERT_EQ(r.table.RecordCount(), 4) << name;
    // emptied lists each column whose cells the import left empty, with a count; here it must be
    // empty, and so must the note made from it.
    EXPECT_TRUE(r.emptied.empty()) << name;
    EXPECT_EQ(EmptiedCellsNote(r), "") << name;
    // Columns 1 and 2 each mix texts with numbers, so both must come back as text; the type of
    // column 0 is not checked.
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(r.table.DataType(c), FieldType::ftString) << name;
    // Cells are compared as text, so the xlsx numbers 1, 2 and 3 must read back as "1", "2" and
    // "3".
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(r.table.AsString(row, c), t.AsString(row, c)) << name;
  }
}

TEST(ImportLimits, TheNoteNamesAtMostTwentyColumns) {
  ImportResult r;
  // 25 columns with one emptied cell each; the note names only the first twenty, so it ends after
  // c20 with an ellipsis and never names c21.
  for (int c = 1; c <= 25; ++c) r.emptied.emplace_back("c" + std::to_string(c), 1);
  // A 100-character first name shows how long names are cut: the note keeps 60 of its characters,
  // then an ellipsis, then the count.
  r.emptied[0].first = std::string(100, 'n');
  const std::string note = EmptiedCellsNote(r);
  EXPECT_NE(note.find("c20 (1), …."), std::string::npos) << note;
  EXPECT_EQ(note.find("c21"), std::string::npos) << note;
  EXPECT_NE(note.find(std::string(60, 'n') + "… (1)"), std::string::npos) << note;
  // A result with no emptied columns gives no note at all.
  EXPECT_EQ(EmptiedCellsNote(ImportResult{}), "");
}

TEST(ImportLimits, TextsThatAreNotUtf8AreRefused) {
  // XML whose bytes are not UTF-8 is damaged; its texts would come back changed from a save.
  const std::string bad = "a\xff\xfe";
  // The same bytes that are not UTF-8 go into an xlsx cell of type str and into an ods paragraph;
  // both readers must refuse with the same message.
  const std::string sheet = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nome</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"str\"><v>" + bad + "</v></c></row>";
  const std::string ods = OdsPackage(
      "<table:table-row><table:table-cell><text:p>Nome</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell><text:p>" + bad + "</text:p></table:table-cell></table:table-row>");
  const std::string refusal = "a planilha contém texto que não é UTF-8 válido.";
  EXPECT_EQ(RefusalOf([&] { ReadXlsx(XlsxPackage(sheet, ""), shell::NumberLocale::Dot()); }), refusal);
  EXPECT_EQ(RefusalOf([&] { ReadOds(ods); }), refusal);
}

}  // namespace
}  // namespace tolmex::data::exchange
