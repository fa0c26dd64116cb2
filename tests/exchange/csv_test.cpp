/*
 * Tests the CSV writer, the separator vote and the CSV reader, mostly as text in and text out.
 * WriteCsv turns a DataTable into a string. VoteCsvSeparator picks the field separator from one
 * line. ReadCsv returns an ImportResult holding the table, a message, the count of empty rows and
 * the emptied columns, or throws DataError. The fixture sets the dot number locale before and
 * after each test, because the writer tests switch locale and expect the same output in both. The
 * last test writes a table and reads it back to check that no cell changes.
 */
#include "data/exchange/csv.h"

#include <gtest/gtest.h>

#include "shell/number_locale.h"
#include "table_helpers.h"

namespace tolmex::data::exchange {
namespace {

using data::testing::ExpectSameCells;
using data::testing::MakeTable;
using shell::NumberLocale;

// Each is name, type and size; the size only matters for the text field.
const FieldDef kTrat{"trat", FieldType::ftString, 30};
const FieldDef kPeso{"peso", FieldType::ftFloat, 0};
const FieldDef kData{"data", FieldType::ftDateTime, 0};

class CsvTest : public ::testing::Test {
 protected:
  // Resetting in TearDown as well keeps a test that switched to the comma locale from affecting
  // the next one.
  void SetUp() override { shell::SetCurrentNumberLocale(NumberLocale::Dot()); }
  void TearDown() override { shell::SetCurrentNumberLocale(NumberLocale::Dot()); }
};

// ---- writer ----

TEST_F(CsvTest, WritesBomCrLfSemicolonsQuotedTextAndDecimalCommaInBothLocales) {
  // The expected text is the same in both locales, because numbers are always written with a
  // decimal comma.
  for (auto locale : {NumberLocale::Dot(), NumberLocale::Comma()}) {
    shell::SetCurrentNumberLocale(locale);
    DataTable t = MakeTable({kTrat, kPeso, kData},
                            {{std::string("a\"b"), 3.5, DateSerial(2024, 1, 15)},
                             {CellValue{}, CellValue{}, CellValue{}},
                             {std::string("x;y"), -1250.0, CellValue{}},
                             {std::string(""), 1e-7, DateSerial(1999, 12, 31)}});
    // Every text is quoted with inner quotes doubled, so an empty text becomes "" while a null
    // cell is written as nothing. Whole numbers lose their decimals and 1e-7 comes out as 1E-7.
    // Dates are day/month/year, and lines end in CR LF after a byte order mark.
    EXPECT_EQ(WriteCsv(t),
              "\xEF\xBB\xBFtrat;peso;data\r\n"
              "\"a\"\"b\";3,5;15/01/2024\r\n"
              ";;\r\n"
              "\"x;y\";-1250;\r\n"
              "\"\";1E-7;31/12/1999\r\n");
  }
}

TEST_F(CsvTest, DateColumnWithATimeOfDayWritesDateAndTime) {
  // One value with a time of day, 0.5 being noon, makes the whole column carry times, so the
  // midnight date is written with 00:00:00.
  DataTable t = MakeTable({kData}, {{DateSerial(2024, 3, 1) + 0.5}, {DateSerial(2024, 3, 2)}});
  EXPECT_EQ(WriteCsv(t), "\xEF\xBB\xBF" "data\r\n01/03/2024 12:00:00\r\n02/03/2024 00:00:00\r\n");
}

TEST_F(CsvTest, NamesAreWrittenUnchangedUnlessTheyWouldBreakTheHeader) {
  DataTable t = MakeTable({{"peso (kg)", FieldType::ftFloat, 0},
                           {"a;b", FieldType::ftFloat, 0},
                           {"peso,kg", FieldType::ftFloat, 0},
                           {"diz \"x\"", FieldType::ftString, 30}},
                          {});
  // Only ';', ',' and '"' force quotes around a name; spaces and parentheses stay bare.
  EXPECT_EQ(WriteCsv(t), "\xEF\xBB\xBFpeso (kg);\"a;b\";\"peso,kg\";\"diz \"\"x\"\"\"\r\n");
}

// ---- separator vote ----

TEST(CsvSeparator, HighestCountWinsEarlierOnATieSemicolonWhenNone) {
  struct Case {
    const char* line;
    char sep;
  } cases[] = {
      {"a,b;c", ';'},  {"a,b,c;d", ','},   {"a\tb\tc", '\t'}, {"a|b|c", '|'},
      {"abc", ';'},    {"", ';'},          {"a|b\tc", '\t'},  {"x;y;z,w,v,u", ','},
      // Separators inside quoted fields are text.
      {"\"a;b;c\",d", ','}, {"\"x,y,z\";w", ';'}, {"\"a\"\";b\",c", ','}, {"\"p,q\"", ';'},
  };
  // Only separators outside quotes are counted and the highest count wins. On a tie the cases show
  // ';' beating ',' and tab beating '|'. A line with none, even an empty one, gives ';'.
  for (const auto& c : cases) EXPECT_EQ(VoteCsvSeparator(c.line), c.sep) << c.line;
}

// ---- reader ----

struct ColumnExpect {
  std::string name;
  bool numeric;
};

// Text columns must come with a size of at least 100, whatever the length of their longest value.
void ExpectColumns(const DataTable& t, const std::vector<ColumnExpect>& cols) {
  ASSERT_EQ(t.FieldCount(), static_cast<int>(cols.size()));
  for (int c = 0; c < t.FieldCount(); ++c) {
    EXPECT_EQ(t.FieldName(c), cols[c].name);
    EXPECT_EQ(t.DataType(c) == FieldType::ftFloat, cols[c].numeric) << cols[c].name;
    if (!cols[c].numeric) {
      EXPECT_GE(t.Field(c).size, 100);
    }
  }
}

// A column is numeric only when every value in it is a number: one text makes it a text
// column, and the numbers read before that text keep the file's own writing.
TEST_F(CsvTest, HeaderNamesAndTypesFromEveryValue) {
  // The byte order mark is dropped, the quoted name is unquoted, the spaced name is trimmed, and
  // the empty third name becomes Campo3 after its 1-based position.
  auto r = ReadCsv("\xEF\xBB\xBF\"trat\"; peso ;;alt;cod\r\nA;3,5;x;;0123\r\nB;1.25;y;7;\"0456\"\r\n"
                   "C;abc;;1e3;0789\r\n");
  ASSERT_TRUE(r.read);
  // peso mixes 3,5 and 1.25 with abc, so it is text. alt holds an empty cell, 7 and 1e3, so it is
  // numeric, with the empty cell null and 1e3 read as 1000. cod stays text with its leading zeros.
  ExpectColumns(r.table,
                {{"trat", false}, {"peso", false}, {"Campo3", false}, {"alt", true}, {"cod", false}});
  DataTable want = MakeTable({{"trat", FieldType::ftString, 100},
                              {"peso", FieldType::ftString, 100},
                              {"Campo3", FieldType::ftString, 100},
                              {"alt", FieldType::ftFloat, 0},
                              {"cod", FieldType::ftString, 100}},
                             {{std::string("A"), std::string("3,5"), std::string("x"), CellValue{},
                               std::string("0123")},
                              {std::string("B"), std::string("1.25"), std::string("y"), 7.0,
                               std::string("0456")},
                              {std::string("C"), std::string("abc"), CellValue{}, 1000.0,
                               std::string("0789")}});
  ExpectSameCells(r.table, want);
  // Nothing is listed in emptied, because no cell was dropped to make a column numeric.
  EXPECT_TRUE(r.emptied.empty());
  EXPECT_EQ(r.message, "Importado com sucesso usando separador [\";\"]");
}

// With "," between fields a decimal comma must be quoted, so quotes do not make a text; with
// ";" they do (this program writes every text in quotes).
TEST_F(CsvTest, QuotedValuesAreTextsExceptWithTheCommaSeparator) {
  // With ',' as the separator, the quoted 1,5 reads as 1.5 and both columns are numeric.
  auto r = ReadCsv("a,b\n\"1,5\",2\n\"3,5\",\"4,5\"\n");
  ASSERT_TRUE(r.read);
  ExpectColumns(r.table, {{"a", true}, {"b", true}});
  ASSERT_EQ(r.table.RecordCount(), 2);
  EXPECT_EQ(r.table.GetFloat(0, 0), 1.5);
  EXPECT_EQ(r.table.GetFloat(1, 1), 4.5);
  EXPECT_EQ(r.message, "Importado com sucesso usando separador [\",\"]");
  // With ';' the quoted 12 and 13 make column a text, while the unquoted b stays numeric.
  r = ReadCsv("a;b\n\"12\";2\n\"13\";3\n");
  ExpectColumns(r.table, {{"a", false}, {"b", true}});
  EXPECT_EQ(r.table.GetString(1, 0), "13");
}

// Dates written by the export come back as a date column.
TEST_F(CsvTest, ColumnOfDatesIsReadAsDates) {
  // Column d mixes day/month/year and year-month-day, and both read as dates. Column t holds x, so
  // it stays text and its date keeps the form it was written in.
  auto r = ReadCsv("d;t\n15/03/2024;01/02/2024\n2024-03-16;x\n");
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.DataType(0), FieldType::ftDateTime);
  EXPECT_EQ(r.table.GetFloat(1, 0), DateSerial(2024, 3, 16));
  EXPECT_EQ(r.table.DataType(1), FieldType::ftString);
  EXPECT_EQ(r.table.GetString(0, 1), "01/02/2024");
}

TEST_F(CsvTest, BlankLinesAndLinesOfEmptyFieldsAddNoRows) {
  // Also every kind of line end, and a blank line before the sample.
  auto r = ReadCsv("x;y\r\n\r\n1;2\n\n   \r;\r\n ; \"\" \r\n3;4");
  ASSERT_TRUE(r.read);
  ExpectColumns(r.table, {{"x", true}, {"y", true}});
  DataTable want = MakeTable({kPeso, kPeso}, {{1.0, 2.0}, {3.0, 4.0}});
  ASSERT_EQ(r.table.RecordCount(), 2);
  EXPECT_EQ(r.table.GetFloat(1, 0), 3.0);
  EXPECT_EQ(r.table.GetFloat(1, 1), 4.0);
  // Five empty lines stood between the data (a blank line at the end is not counted).
  EXPECT_EQ(r.emptyRows, 5);
  // ImportMessage appends the empty-row count to the read message after a CR.
  EXPECT_EQ(ImportMessage(r), r.message + "\r5 linhas vazias no meio dos dados foram ignoradas.");
  // A trailing empty line is not between data rows, so nothing is counted.
  EXPECT_EQ(ReadCsv("x\n1\n\n").emptyRows, 0);
}

TEST_F(CsvTest, FieldsBeyondTheHeaderAreIgnoredAndMissingOnesAreEmpty) {
  // Row 1 has a fourth field past the header, which is dropped. Row 2 has one field, so its other
  // two cells are null.
  auto r = ReadCsv("a;b;\r\n1;2;3;4\r\n5\r\n");
  ASSERT_TRUE(r.read);
  // The separator at the end of the header adds a third, unnamed column.
  ExpectColumns(r.table, {{"a", true}, {"b", true}, {"Campo3", true}});
  ASSERT_EQ(r.table.RecordCount(), 2);
  EXPECT_EQ(r.table.GetFloat(0, 2), 3.0);
  EXPECT_EQ(r.table.GetFloat(1, 0), 5.0);
  EXPECT_TRUE(r.table.IsNull(1, 1));
  EXPECT_TRUE(r.table.IsNull(1, 2));
}

TEST_F(CsvTest, QuotedFieldsHoldSeparatorsQuotesAndLineBreaks) {
  // The quoted obs field spans a CR LF, which stays in the value, so three physical data lines
  // make two records.
  auto r = ReadCsv("nome;obs\r\n\"a;b\";\"linha 1\r\nlinha 2\"\r\n\"diz \"\"oi\"\"\";x\r\n");
  ASSERT_TRUE(r.read);
  ASSERT_EQ(r.table.RecordCount(), 2);
  EXPECT_EQ(r.table.GetString(0, 0), "a;b");
  EXPECT_EQ(r.table.GetString(0, 1), "linha 1\r\nlinha 2");
  EXPECT_EQ(r.table.GetString(1, 0), "diz \"oi\"");
}

TEST_F(CsvTest, QuoteNeverClosedEndsAtTheEndOfItsLine) {
  // The open quote on the second line swallows the ';' and stops at that line's end, so that row
  // has one value and the next line reads as a normal record. Column a turns text, hence "1" as a
  // string.
  auto r = ReadCsv("a;b\r\n\"x;y\r\n1;2\r\n");
  ASSERT_TRUE(r.read);
  ASSERT_EQ(r.table.RecordCount(), 2);
  EXPECT_EQ(r.table.GetString(0, 0), "x;y");
  EXPECT_TRUE(r.table.IsNull(0, 1));
  EXPECT_EQ(r.table.GetString(1, 0), "1");
  EXPECT_EQ(r.table.GetFloat(1, 1), 2.0);
}

TEST_F(CsvTest, NothingToImport) {
  // Empty input, a lone byte order mark and blank lines all give read false instead of a table.
  for (const char* text : {"", "\xEF\xBB\xBF", "\r\n", "\n\n  \r\n"}) {
    auto r = ReadCsv(text);
    EXPECT_FALSE(r.read) << '"' << text << '"';
  }
}

TEST_F(CsvTest, HeaderOnlyGivesColumnsWithoutRows) {
  auto r = ReadCsv("a;b\r\n");
  ASSERT_TRUE(r.read);
  // With no value to prove them numeric, both columns are text.
  ExpectColumns(r.table, {{"a", false}, {"b", false}});
  EXPECT_EQ(r.table.RecordCount(), 0);
}

TEST_F(CsvTest, RefusesInvalidUtf8NamingTheLine) {
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"a;b\r\n1;caf\xE9\r\n", "linha 2"},          // Latin-1 byte
      {"a\xC0\x80;b\r\n", "linha 1"},               // overlong
      {"a;b\n1;2\n3;\xED\xA0\x80\n", "linha 3"},    // surrogate
      {"a;b\n1;\xE2\x82", "linha 2"},               // cut sequence
  };
  for (const auto& c : cases) {
    try {
      ReadCsv(c.text);
      ADD_FAILURE() << "accepted " << c.line;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
    }
  }
}

TEST_F(CsvTest, DuplicateColumnNameIsAnError) {
  // A repeated header name throws rather than being renamed.
  EXPECT_THROW(ReadCsv("a;b;a\r\n1;2;3\r\n"), DataError);
}

TEST_F(CsvTest, LongTextsAreNotCut) {
  // 250 characters is past the 100 that text columns are at least given.
  const std::string longText(250, 'x');
  auto r = ReadCsv("t\r\n" + longText + "\r\n");
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.table.GetString(0, 0), longText);
}

TEST_F(CsvTest, RoundTripKeepsEveryCellInBothLocales) {
  for (auto locale : {NumberLocale::Dot(), NumberLocale::Comma()}) {
    shell::SetCurrentNumberLocale(locale);
    // The names and texts hold separators, quotes, a line break and non-ASCII letters. obs has 12
    // among other texts, so it must stay text, and the null text and null number must come back
    // null.
    DataTable t = MakeTable(
        {kTrat, {"peso,kg|t", FieldType::ftFloat, 0}, {"obs, \"x\"", FieldType::ftString, 30}},
        {{std::string("ç; \"ã\""), 0.1, std::string("12a")},
         {std::string("b"), -123456.789012345, std::string("12")},
         {CellValue{}, 6.02214076e23, std::string("x,y")},
         {std::string("d"), CellValue{}, std::string("multi\nlinha")}});
    auto r = ReadCsv(WriteCsv(t));
    ASSERT_TRUE(r.read);
    ExpectSameCells(r.table, t);
  }
}

}  // namespace
}  // namespace tolmex::data::exchange
