/*
 * Exercises DataTable and its TextColumn storage: typed cells with nulls, comma-decimal parsing, a
 * 1-based row cursor, pending edits that are posted or cancelled, a change stamp, and shared text
 * storage. Most tests start from MakeTable, whose three rows give a text column, a float column
 * and one null cell.
 */
#include "data/data_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "shell/number_locale.h"

using namespace tolmex::data;

namespace {
// Rows hold T1, T2, T3; Peso is 0 for row 0, 3 for row 2 and never set for row 1, which is why
// cell (1, 1) reads as null.
DataTable MakeTable() {
  DataTable t;
  t.AddField({"Trat", FieldType::ftString, 30});
  t.AddField({"Peso", FieldType::ftFloat});
  t.Open();
  for (int i = 0; i < 3; ++i) {
    const int r = t.AppendRow();
    t.SetString(r, 0, "T" + std::to_string(i + 1));
    if (i != 1) t.SetFloat(r, 1, 1.5 * i);
  }
  return t;
}
}  // namespace

TEST(DataTable, CellsAndEmptyCells) {
  tolmex::shell::SetCurrentNumberLocale(tolmex::shell::NumberLocale::Dot());
  DataTable t = MakeTable();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_TRUE(t.IsNull(1, 1));
  EXPECT_EQ(t.AsString(1, 1), "");
  EXPECT_EQ(t.AsFloat(1, 1), 0.0);
  EXPECT_EQ(t.AsString(2, 1), "3");
  EXPECT_EQ(t.AsString(0, 0), "T1");
  // A text that is not a number throws DataError rather than reading as 0; only a null cell reads
  // as 0.0 and "".
  EXPECT_THROW(t.AsFloat(0, 0), DataError);
  t.SetString(0, 0, "3,5");
  EXPECT_DOUBLE_EQ(t.AsFloat(0, 0), 3.5);
  // A 40-character text is cut to the field's declared size of 30.
  t.SetString(0, 0, std::string(40, 'x'));
  EXPECT_EQ(t.GetString(0, 0).size(), 30u);
  EXPECT_EQ(t.FieldIndex("Peso"), 1);
  EXPECT_EQ(t.FieldIndex("peso"), -1);
}

TEST(DataTable, CursorWalksEveryRow) {
  DataTable t = MakeTable();
  int seen = 0;
  // RecNo is 1-based, so after the n-th Next it equals the count of rows seen.
  for (t.First(); !t.Eof(); t.Next()) {
    ++seen;
    EXPECT_EQ(t.RecNo(), seen);
  }
  EXPECT_EQ(seen, 3);
  t.Close();
  EXPECT_FALSE(t.Active());
  // After Close and Open the table has no row to stand on: First leaves Eof true and RecNo 0.
  t.Open();
  t.First();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 0);
}

TEST(DataTable, PendingEditsArePostedOnMoveAndDroppedOnCancel) {
  DataTable t = MakeTable();
  t.First();
  // The edit lives only in the current record buffer; CurrentValue shows it while the stored cell
  // still holds 0.
  t.SetCurrentValue(1, std::string("7,25"));
  EXPECT_EQ(t.GetState(), DataTable::State::dsEdit);
  EXPECT_DOUBLE_EQ(t.GetFloat(0, 1), 0.0);  // not yet posted
  EXPECT_DOUBLE_EQ(std::get<double>(t.CurrentValue(1)), 7.25);
  // Moving the cursor posts the pending edit, so row 0 now stores 7.25.
  t.Next();
  EXPECT_DOUBLE_EQ(t.GetFloat(0, 1), 7.25);
  EXPECT_THROW(t.SetCurrentValue(1, std::string("abc")), DataError);
  t.Append();
  EXPECT_EQ(t.RecordCount(), 4);
  t.Cancel();
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(ParseDecimalTest, Cases) {
  EXPECT_EQ(ParseDecimal(" 3,5 "), 3.5);
  EXPECT_EQ(ParseDecimal("-1e3"), -1000.0);
  EXPECT_EQ(ParseDecimal("+2."), 2.0);
  // Mixing a comma and a point yields no value, as do empty, "nan" and an exponent with no digits.
  EXPECT_FALSE(ParseDecimal("1,234.5"));
  EXPECT_FALSE(ParseDecimal(""));
  EXPECT_FALSE(ParseDecimal("abc"));
  EXPECT_FALSE(ParseDecimal("nan"));
  EXPECT_FALSE(ParseDecimal("1e"));
}

TEST(DataTable, ChangeStampFollowsEveryChangeButNotCursorMoves) {
  DataTable t = MakeTable();
  auto stamp = t.ChangeCount();
  t.First();
  t.Next();
  // A pending edit leaves the stamp alone; only Post changes it.
  t.SetCurrentValue(1, 2.0);  // pending: not a change of the stored table yet
  EXPECT_EQ(t.ChangeCount(), stamp);
  t.Post();
  EXPECT_NE(t.ChangeCount(), stamp);
  const std::vector<std::function<void(DataTable&)>> changes = {
      [](DataTable& x) { x.SetNull(0, 1); },
      [](DataTable& x) { x.SetString(0, 0, "Z"); },
      [](DataTable& x) { x.AppendRow(); },
      [](DataTable& x) { x.DeleteRow(0); },
      [](DataTable& x) { x.RenameField(0, "Tratamento"); },
  };
  for (const auto& change : changes) {
    stamp = t.ChangeCount();
    change(t);
    EXPECT_NE(t.ChangeCount(), stamp);
  }
  EXPECT_EQ(t.FieldName(0), "Tratamento");
  EXPECT_EQ(t.RecordCount(), 3);  // renaming keeps the rows
  // A table moved into another carries a stamp never seen before.
  stamp = t.ChangeCount();
  DataTable other = MakeTable();
  const auto otherStamp = other.ChangeCount();
  // Move assignment takes the source's stamp, which differs from every stamp t had.
  t = std::move(other);
  EXPECT_NE(t.ChangeCount(), stamp);
  EXPECT_EQ(t.ChangeCount(), otherStamp);
}

// Text cells share their texts: many rows holding one long text keep one copy, copies of the
// table are independent, and overwriting, deleting and self-assigning keep every cell right.
TEST(TextColumn, RepeatedTextsAreStoredOnceAndCellsStayRight) {
  const std::string longText(60000, 'a');
  TextColumn c;
  for (int i = 0; i < 1000; ++i) c.push_back_empty();
  for (std::size_t i = 0; i < 1000; ++i) c.set(i, i % 2 ? std::string_view(longText) : "B");
  // The empty text from push_back_empty stays counted even after every cell is overwritten.
  EXPECT_EQ(c.distinct(), 3u);  // "", "B" and the long text

  TextColumn copy = c;
  c.set(1, "novo");
  c.set(0, c.at(0));  // a cell set to its own text
  c.erase(3);
  EXPECT_EQ(copy.at(1), longText);
  EXPECT_EQ(copy.size(), 1000u);
  EXPECT_EQ(c.at(0), "B");
  EXPECT_EQ(c.at(1), "novo");
  // Erasing row 3 shifts the later rows up by one.
  EXPECT_EQ(c.at(3), "B");  // was row 4
  EXPECT_EQ(c.size(), 999u);

  // Releasing the last use of a text frees it; its slot is reused by the next new text.
  for (std::size_t i = 0; i < c.size(); ++i) c.set(i, "B");
  // With the long text no longer used, only "" and "B" remain.
  EXPECT_EQ(c.distinct(), 2u);
  c.set(5, "outro");
  c.insert_empty(0);
  EXPECT_EQ(c.at(0), "");
  EXPECT_EQ(c.at(6), "outro");
  EXPECT_EQ(c.distinct(), 3u);
  TextColumn moved = std::move(copy);
  EXPECT_EQ(moved.at(999), longText);
  // Setting a text the column already holds reuses it, so the count stays at 3.
  moved.set(0, longText);
  EXPECT_EQ(moved.distinct(), 3u);
}

TEST(DataTable, CopiedTableKeepsItsOwnTexts) {
  DataTable t = MakeTable();
  // Both the copy constructor and copy assignment leave each table's texts unaffected by later
  // edits to the other.
  DataTable u = t;
  t.SetString(0, 0, "T2");
  t.SetString(1, 0, "mudado");
  EXPECT_EQ(u.GetString(0, 0), "T1");
  EXPECT_EQ(u.GetString(1, 0), "T2");
  u = t;
  t.DeleteRow(0);
  EXPECT_EQ(u.GetString(0, 0), "T2");
  EXPECT_EQ(u.GetString(1, 0), "mudado");
  EXPECT_EQ(t.GetString(0, 0), "mudado");
}
