/*
 * Tests the ODS writer and reader: BuildOdsContent and WriteOds against exact XML and ZIP layout,
 * ReadOdsContent on hand-built content.xml (repeats, groups, spans, notes, whitespace elements,
 * bad counts, limits), and ReadOds on packages, a fixture and round trips in both number locales.
 * The fixture sets the Dot number locale before and after each test, because the text the writer
 * shows for floats depends on it. Str, Flt and Row build the cell and row markup that kHead and
 * kTail wrap into a whole document.
 */
#include "data/exchange/ods.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/exchange/csv.h"
#include "data/exchange/zip_archive.h"
#include "shell/number_locale.h"
#include "table_helpers.h"

namespace tolmex::data::exchange {
namespace {

using data::testing::ExpectSameCells;
using data::testing::FixturePath;
using data::testing::MakeTable;
using shell::NumberLocale;

class OdsTest : public ::testing::Test {
 protected:
  // Set in both SetUp and TearDown, so that each test starts from Dot and a test that switches to
  // Comma leaves no locale behind.
  void SetUp() override { shell::SetCurrentNumberLocale(NumberLocale::Dot()); }
  void TearDown() override { shell::SetCurrentNumberLocale(NumberLocale::Dot()); }
};

// The writer test compares BuildOdsContent with kHead + rows + kTail byte for byte, so this
// opening must match the writer's exactly.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Dados\">";
const char kTail[] = "</table:table></office:spreadsheet></office:body></office:document-content>";

// A string-typed cell; t goes in as it is, so callers pass text already escaped for XML.
std::string Str(const std::string& t) {
  return "<table:table-cell office:value-type=\"string\"><text:p>" + t +
         "</text:p></table:table-cell>";
}
// v is the stored value the reader uses and t the text shown; they differ where the locale writes
// a comma, as in Flt("3.5", "3,5").
std::string Flt(const std::string& v, const std::string& t) {
  return "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" + t +
         "</text:p></table:table-cell>";
}
std::string Row(const std::string& cells) { return "<table:table-row>" + cells + "</table:table-row>"; }

// ---- writer ----

TEST_F(OdsTest, ContentIsOneLineWithTypedCellsAndEscapedText) {
  // The Comma locale changes only the text shown for floats (3,5); office:value keeps the dot.
  shell::SetCurrentNumberLocale(NumberLocale::Comma());
  // Row 2 holds a null float and row 3 a null string; both must be written as empty string cells,
  // not left out, so the later cells keep their columns.
  DataTable t = MakeTable({{"nome <&>", FieldType::ftString, 30}, {"peso", FieldType::ftFloat, 0}},
                          {{std::string("12"), 3.5},
                           {std::string("a\"b'c&d"), CellValue{}},
                           {CellValue{}, -1e-9}});
  // -1e-9 comes out as -1E-9, both as the value and as the text shown.
  const std::string want = std::string(kHead) +
                           Row(Str("nome &lt;&amp;&gt;") + Str("peso")) +
                           // A text column stays text, also where it holds digits.
                           Row(Str("12") + Flt("3.5", "3,5")) +
                           Row(Str("a&quot;b&apos;c&amp;d") + Str("")) +
                           Row(Str("") + Flt("-1E-9", "-1E-9")) + kTail;
  EXPECT_EQ(BuildOdsContent(t), want);
}

// Local file headers of a ZIP archive in file order: name and compression method.
std::vector<std::pair<std::string, int>> LocalEntries(const std::string& zip) {
  std::vector<std::pair<std::string, int>> out;
  std::size_t p = 0;
  auto u16 = [&](std::size_t at) {
    // Each byte goes through unsigned char first, so a byte above 0x7F does not sign-extend into
    // the upper bits.
    return static_cast<unsigned>(static_cast<unsigned char>(zip[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(zip[at + 1])) << 8;
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Walks the local headers from offset 0 while each begins with the local header signature and
  // its 30-byte fixed part fits; it stops at the first record that does not, such as the central
  // directory.
  while (p + 30 <= zip.size() && zip.compare(p, 4, "PK\x03\x04") == 0) {
    // Little-endian fields of the fixed header: method at 8, compressed size at 18, name length at
    // 26, extra length at 28. The next header follows the name, the extra field and csize bytes of
    // data, so this relies on the local header holding the real compressed size.
    const unsigned method = u16(p + 8), csize = u32(p + 18), nlen = u16(p + 26), xlen = u16(p + 28);
    out.emplace_back(zip.substr(p + 30, nlen), static_cast<int>(method));
    p += 30 + nlen + xlen + csize;
  }
  return out;
}

TEST_F(OdsTest, PackageHasMimetypeStoredFirstThenContentAndManifestDeflated) {
  DataTable t = MakeTable({{"x", FieldType::ftFloat, 0}}, {{1.0}, {2.0}});
  const std::string pkg = WriteOds(t);
  const auto entries = LocalEntries(pkg);
  // Three entries in this order: mimetype with method 0 (stored), and content.xml and the manifest
  // with method 8 (deflate).
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (std::pair<std::string, int>{"mimetype", 0}));
  EXPECT_EQ(entries[1], (std::pair<std::string, int>{"content.xml", 8}));
  EXPECT_EQ(entries[2], (std::pair<std::string, int>{"META-INF/manifest.xml", 8}));
  // The mimetype's bytes follow its header directly, readable without inflating.
  EXPECT_EQ(pkg.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
  // ZipReader reads the same entries and inflates them, a second way to the bytes besides
  // LocalEntries.
  ZipReader zip(pkg);
  EXPECT_EQ(*zip.Read("content.xml"), BuildOdsContent(t));
  EXPECT_EQ(*zip.Read("META-INF/manifest.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
            "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
            "<manifest:file-entry manifest:full-path=\"/\" "
            "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" "
            "manifest:media-type=\"text/xml\"/></manifest:manifest>");
}

// ---- reader ----

TEST_F(OdsTest, ReadsASheetWrittenByASpreadsheetProgramLikeItsCsvSource) {
  // Calc wrote the first data row's two equal numbers as one repeated cell.
  auto ods = ReadOds(ReadFileBytes(FixturePath("ensaio.ods")));
  auto csv = ReadCsv(ReadFileBytes(FixturePath("ensaio.csv")));
  ASSERT_TRUE(ods.read);
  ASSERT_TRUE(csv.read);
  ExpectSameCells(ods.table, csv.table);
  EXPECT_EQ(ods.table.FieldName(3), "altura");
  // altura must come back numeric from the ODS, even where one cell element stands for two
  // numbers.
  EXPECT_EQ(ods.table.DataType(3), FieldType::ftFloat);
  EXPECT_EQ(ods.table.GetFloat(0, 3), 12.5);
  // The message a successful ODS read reports.
  EXPECT_EQ(ods.message, "ODS Importado!");
}

// One hand-written sheet and what it must read as: name and numeric flag of each column, and the
// AsString of each cell, row by row.
struct ContentCase {
  const char* what;
  std::string rows;
  std::vector<std::string> names;
  std::vector<bool> numeric;
  std::vector<std::vector<std::string>> cells;  // AsString of every cell
};

TEST_F(OdsTest, ContentCases) {
  // One cell element that stands for three cells holding x.
  const std::string R3 = "<table:table-cell table:number-columns-repeated=\"3\"><text:p>x</text:p></table:table-cell>";
  // The cases show that missing cells at the end of a row read as empty; that types come from the
  // first data row, with repeated cells counted; that a repeat stops at the last header column;
  // that an empty first name becomes Coluna1 while an empty later one ends the header; that empty
  // rows, even repeated 1048000 times, add nothing; that a covered cell keeps its column; that bad
  // repeat counts read as one.
  const ContentCase cases[] = {
      {"repeated cell fills three columns",
       Row(Str("a") + Str("b") + Str("c") + Str("d")) + Row(Str("t") + R3) +
           Row(Flt("1", "1") + Str("y")),
       {"a", "b", "c", "d"}, {false, false, false, false},
       {{"t", "x", "x", "x"}, {"1", "y", "", ""}}},
      {"repeated cells in the sample row give the later columns their types",
       Row(Str("a") + Str("b") + Str("c")) +
           Row("<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"float\" "
               "office:value=\"2.5\"><text:p>2,5</text:p></table:table-cell>" + Flt("7", "7")),
       {"a", "b", "c"}, {true, true, true}, {{"2.5", "2.5", "7"}}},
      {"empty first name is named, an empty later name ends the header",
       Row(Str("") + Str("b") + Str("") + Str("d")) + Row(Str("1,5") + Str("z") + Str("q") + Str("w")),
       {"Coluna1", "b"}, {false, false}, {{"1,5", "z"}}},
      {"repeated rows with content are read each time, empty rows never; a text makes the column text",
       Row(Str("n")) +
           "<table:table-row table:number-rows-repeated=\"3\">" + Flt("4", "4") + "</table:table-row>" +
           "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell/></table:table-row>" +
           Row(Str("abc")) + Row(Flt("5", "5")),
       {"n"}, {false}, {{"4"}, {"4"}, {"4"}, {"abc"}, {"5"}}},
      {"rows inside header-row and row groups",
       "<table:table-header-rows>" + Row(Str("h")) + "</table:table-header-rows>"
       "<table:table-row-group>" + Row(Str("g1")) + "<table:table-row-group>" + Row(Str("g2")) +
           "</table:table-row-group></table:table-row-group>",
       {"h"}, {false}, {{"g1"}, {"g2"}}},
      {"notes are not text; spaces, tabs and paragraphs are",
       Row(Str("a") + Str("b")) +
           Row("<table:table-cell><office:annotation><text:p>nota</text:p></office:annotation>"
               "<text:p>um<text:s text:c=\"2\"/>dois<text:tab/>tres</text:p><text:p>quatro</text:p>"
               "</table:table-cell>" + Str("<text:span>x</text:span> <text:span>y</text:span>")),
       {"a", "b"}, {false, false}, {{"um  dois\ttres\nquatro", "x y"}}},
      {"covered cells keep their column positions",
       Row(Str("a") + Str("b") + Str("c")) +
           Row("<table:table-cell table:number-columns-spanned=\"2\"><text:p>m</text:p></table:table-cell>"
               "<table:covered-table-cell/>" + Str("k")),
       {"a", "b", "c"}, {false, false, false}, {{"m", "", "k"}}},
      {"a text among numbers makes the column text: no cell is lost",
       Row(Str("v") + Str("w")) + Row(Flt("1", "1") + Str("a")) + Row(Str("abc") + Str("")),
       {"v", "w"}, {false, false}, {{"1", "a"}, {"abc", ""}}},
      {"numbers and dates of the sheet give numeric and date columns",
       Row(Str("x") + Str("d")) +
           Row(Flt("2", "2") + "<table:table-cell office:value-type=\"date\" "
               "office:date-value=\"2024-03-15\"><text:p>15/03/2024</text:p></table:table-cell>"),
       {"x", "d"}, {true, false}, {{"2", "45366"}}},
      {"huge repetition in a data row stops at the last column",
       Row(Str("a") + Str("b")) +
           Row("<table:table-cell table:number-columns-repeated=\"2000000000\"><text:p>9</text:p>"
               "</table:table-cell>"),
       {"a", "b"}, {false, false}, {{"9", "9"}}},
      {"bad repetition counts read as one",
       Row(Str("a") + Str("b")) +
           Row("<table:table-cell table:number-columns-repeated=\"-4\"><text:p>1</text:p></table:table-cell>"
               "<table:table-cell table:number-columns-repeated=\"x\"><text:p>2</text:p></table:table-cell>"),
       {"a", "b"}, {false, false}, {{"1", "2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's rows are wrapped into a whole content document and read without a ZIP package.
    auto r = ReadOdsContent(kHead + c.rows + kTail);
    ASSERT_TRUE(r.read);
    ASSERT_EQ(r.table.FieldCount(), static_cast<int>(c.names.size()));
    for (int col = 0; col < r.table.FieldCount(); ++col) {
      EXPECT_EQ(r.table.FieldName(col), c.names[col]);
      // Only ftFloat counts as numeric here, so the date column of its case must not be ftFloat.
      EXPECT_EQ(r.table.DataType(col) == FieldType::ftFloat, c.numeric[col]) << c.names[col];
    }
    ASSERT_EQ(r.table.RecordCount(), static_cast<int>(c.cells.size()));
    for (int row = 0; row < r.table.RecordCount(); ++row)
      for (int col = 0; col < r.table.FieldCount(); ++col)
        EXPECT_EQ(r.table.AsString(row, col), c.cells[row][col]) << row << "," << col;
  }
}

TEST_F(OdsTest, LocalNamesMatchWithAnyPrefixAndCase) {
  // Names match on their local part whatever the prefix and case, and the cell's number 3 comes
  // from its value attribute, not from the text "três".
  auto r = ReadOdsContent(
      "<doc xmlns:t=\"urn:x\"><t:TABLE><t:Table-Row><t:table-CELL><p>n</p></t:table-CELL>"
      "</t:Table-Row><t:table-row><t:table-cell value=\"3\"><p>três</p></t:table-cell>"
      "</t:table-row></t:TABLE></doc>");
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.FieldName(0), "n");
  EXPECT_EQ(r.table.GetFloat(0, 0), 3.0);
}

TEST_F(OdsTest, NothingToImport) {
  // No table, a table with no row, and a header row with no cell: each returns read == false
  // instead of throwing.
  for (std::string xml : {std::string("<a><b/></a>"), std::string(kHead) + kTail,
                          std::string(kHead) + Row("") + kTail}) {
    EXPECT_FALSE(ReadOdsContent(xml).read) << xml;
  }
  // A ZIP package without content.xml.
  EXPECT_FALSE(ReadOds(WriteZip({{"mimetype", "x", false}})).read);
}

TEST_F(OdsTest, RefusesBrokenFilesAndSheetsBeyondTheLimits) {
  // huge: 100000 header columns in one repeated cell, refused as a DataError.
  const std::string huge =
      std::string(kHead) +
      Row("<table:table-cell table:number-columns-repeated=\"100000\"><text:p>n</text:p></table:table-cell>") +
      kTail;
  // manyRows: 99999999 rows of one cell, more than the 50 million cells the default allows.
  const std::string manyRows = std::string(kHead) + Row(Str("a")) +
                               "<table:table-row table:number-rows-repeated=\"99999999\">" + Str("1") +
                               "</table:table-row>" + kTail;
  EXPECT_THROW(ReadOdsContent(huge), DataError);
  EXPECT_THROW(ReadOdsContent(manyRows), DataError);
  // A row that is never closed is broken XML.
  EXPECT_THROW(ReadOdsContent(std::string(kHead) + "<table:table-row>"), DataError);
  // The same name twice in the header is refused.
  EXPECT_THROW(ReadOdsContent(kHead + Row(Str("a") + Str("a")) + kTail), DataError);
  // Bytes that begin with the ZIP signature but are no archive, and empty input, are refused, not
  // read as nothing to import.
  EXPECT_THROW(ReadOds("PK\x03\x04 this is not an archive at all, really not"), DataError);
  EXPECT_THROW(ReadOds(""), DataError);
}

// The sheet is read as a stream, never as a tree: a million elements of no interest in the
// header row cost no memory and the cells after them are read.
TEST_F(OdsTest, ManyElementsStreamByWithoutATree) {
  // A million empty elements of 4 bytes each: 4 MB of markup the reader has to pass over inside
  // the header row.
  const std::size_t elements = 1000000;
  std::string xml = std::string(kHead) + "<table:table-row>";
  // Reserved up front so that a million appends do not keep reallocating the string.
  xml.reserve(xml.size() + elements * 4 + 1000);
  for (std::size_t i = 0; i < elements; ++i) xml += "<a/>";
  xml += Str("Nome") + "</table:table-row>" + Row(Str("x")) + kTail;
  const ImportResult r = ReadOdsContent(xml);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.FieldName(0), "Nome");
  EXPECT_EQ(r.table.AsString(0, 0), "x");
}

TEST_F(OdsTest, ZipEntriesNeverInflateBeyondTheLimit) {
  // 5000 bytes of 'a', deflated; the second argument of Read caps how large the inflated entry may
  // be.
  const std::string pkg = WriteZip({{"content.xml", std::string(5000, 'a'), true}});
  ZipReader zip(pkg);
  // A cap equal to the size reads and one byte less throws, so the cap is inclusive.
  EXPECT_EQ(zip.Read("content.xml", 5000)->size(), 5000u);
  EXPECT_THROW(zip.Read("content.xml", 4999), DataError);
  // An entry the archive lacks gives a result that tests false, not an error.
  EXPECT_FALSE(zip.Read("other.xml"));
}

TEST_F(OdsTest, RoundTripKeepsEveryCellInBothLocales) {
  // The locale sets how the writer shows floats; the read must give back the same cells under
  // either one.
  for (auto locale : {NumberLocale::Dot(), NumberLocale::Comma()}) {
    shell::SetCurrentNumberLocale(locale);
    // Escaping (ç, &, quotes, <b>), a comma inside text, many significant digits, a large
    // exponent, and nulls in both a float and a string column.
    DataTable t = MakeTable({{"trat", FieldType::ftString, 30},
                             {"peso", FieldType::ftFloat, 0},
                             {"obs <&>", FieldType::ftString, 30}},
                            {{std::string("ç & \"ã\" <b>"), 0.1, std::string("x,y")},
                             {std::string("b"), -123456.789012345, std::string("'q'")},
                             {std::string("c"), 6.02214076e23, CellValue{}},
                             {std::string("d"), CellValue{}, std::string("12")}});
    auto r = ReadOds(WriteOds(t));
    ASSERT_TRUE(r.read);
    ExpectSameCells(r.table, t);
  }
}

// Line breaks of both kinds come back; control characters XML cannot hold are dropped when
// read, so a sheet read with them can be written back.
TEST_F(OdsTest, LineBreaksSurviveAndControlCharactersAreDropped) {
  // \r\n, a lone \r and a lone \n must each come back as they were, not turned into one kind.
  DataTable t = MakeTable({{"obs", FieldType::ftString, 30}},
                          {{std::string("a\r\nb\rc\nd")}});
  auto r = ReadOds(WriteOds(t));
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.AsString(0, 0), "a\r\nb\rc\nd");

  auto c = ReadOdsContent(std::string(kHead) + Row(Str("no\x05me")) + Row(Str("x\x01y")) + kTail);
  ASSERT_TRUE(c.read);
  EXPECT_EQ(c.table.FieldName(0), "nome");
  EXPECT_EQ(c.table.AsString(0, 0), "xy");
  // Writing the cleaned table and reading it again gives xy once more, so what was dropped does
  // not come back.
  EXPECT_EQ(ReadOds(WriteOds(c.table)).table.AsString(0, 0), "xy");
}

}  // namespace
}  // namespace tolmex::data::exchange
