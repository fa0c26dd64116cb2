/*
 * Round-trip, schema and refusal tests for the table file, which SaveTableFile writes as an SQLite
 * database: tolmex_tabela holds key/value metadata such as the format tag and version,
 * tolmex_campos holds one row per field (position, name, stored column, type, size), and dados
 * holds one row per record. LoadTableFile reads it back; tests compare cells exactly, query the
 * schema with plain SQL and load a file built by hand through that layout. Foreign, damaged,
 * newer, malformed or oversized files must raise DataError and leave the target table closed with
 * no fields. Failed saves must keep the previous file untouched and leave no extra file, and a
 * replaced file keeps its permissions.
 */
#include "data/table_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "data_test_util.h"

using namespace tolmex::data;
using tolmex::datatest::ExpectSameTable;
using tolmex::datatest::ReadBytes;
using tolmex::datatest::TempDir;
using tolmex::datatest::WriteBytes;
namespace fs = std::filesystem;

namespace {

// Columns of every type, names that collide in SQLite, empty cells, accents, specials.
DataTable MixedTable() {
  // Peso, peso and PESO collide because SQLite column names ignore case, and rowid collides with
  // SQLite's built-in row id.
  DataTable t;
  t.AddField({"Trat", FieldType::ftString, 30});
  t.AddField({"Peso", FieldType::ftFloat});
  t.AddField({"peso", FieldType::ftFloat});
  t.AddField({"PESO", FieldType::ftString, 100});
  t.AddField({"rowid", FieldType::ftFloat});
  t.AddField({"Data", FieldType::ftDateTime});
  t.AddField({"a \"b\" (c)", FieldType::ftString, 5});
  t.Open();
  const double inf = std::numeric_limits<double>::infinity();
  // Values test exact double storage: negative zero, a tiny and the largest finite value, both
  // infinities, and 0.1 + 0.2, which is not exactly 0.3.
  const double vals[] = {1.5, -0.0, 1e-300, std::numeric_limits<double>::max(), inf, -inf,
                         0.1 + 0.2};
  for (int i = 0; i < 7; ++i) {
    const int r = t.AppendRow();
    // Row 2 leaves Trat empty, row 4 leaves Peso empty and row 0 leaves Data empty.
    if (i != 2) t.SetString(r, 0, i == 3 ? "Ação çé" : "T" + std::to_string(i));
    if (i != 4) t.SetFloat(r, 1, vals[i]);
    // Each row gets the negated next value, wrapping around: row 6 gets -1.5.
    t.SetFloat(r, 2, -vals[(i + 1) % 7]);
    // Even rows get i apostrophes before "x" (row 4: four apostrophes), which the SQL writer must
    // quote; odd rows stay empty.
    if (i % 2 == 0) t.SetString(r, 3, std::string(i, '\'') + "x");
    t.SetFloat(r, 4, i);
    if (i != 0) t.SetFloat(r, 5, 45000.25 + i);
    t.SetString(r, 6, i == 5 ? "" : "abcde");
  }
  return t;
}

}  // namespace

TEST(TableFile, RoundTripKeepsColumnsCellsAndRowOrder) {
  TempDir dir;
  const std::string path = dir.File("mista.fdt");
  DataTable a = MixedTable();
  SaveTableFile(a, path);
  DataTable b;
  LoadTableFile(path, b);
  ExpectSameTable(a, b);
  // A freshly loaded table is positioned on its first record.
  EXPECT_EQ(b.RecNo(), 1);
  // An empty text is not an empty cell.
  EXPECT_FALSE(b.IsNull(5, 6));
  EXPECT_EQ(b.GetString(5, 6), "");
}

TEST(TableFile, EmptyTableRoundTrips) {
  TempDir dir;
  DataTable a;
  a.AddField({"X", FieldType::ftFloat});
  a.Open();
  SaveTableFile(a, dir.File("vazia.fdt"));
  DataTable b;
  LoadTableFile(dir.File("vazia.fdt"), b);
  ExpectSameTable(a, b);
  // No rows, so the cursor starts at end of file.
  EXPECT_TRUE(b.Eof());
}

TEST(TableFile, SchemaIsPlainSqlWithSuffixedCollidingNames) {
  TempDir dir;
  const std::string path = dir.File("t.fdt");
  SaveTableFile(MixedTable(), path);
  // Later spellings of a name get a suffix counting its occurrences: peso is the second Peso
  // (peso_2), PESO the third (PESO_3). rowid gets _2 because SQLite's own row id counts as the
  // first.
  EXPECT_EQ(StoredColumnNames(MixedTable().FieldDefs()),
            (std::vector<std::string>{"Trat", "Peso", "peso_2", "PESO_3", "rowid_2", "Data",
                                      "a \"b\" (c)"}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  auto one = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  };
  EXPECT_EQ(one("SELECT valor FROM tolmex_tabela WHERE chave = 'formato'"), "tolmex-tabela");
  EXPECT_EQ(one("SELECT valor FROM tolmex_tabela WHERE chave = 'versao'"), "1");
  // posicao is 1-based, so position 4 is PESO, stored as column PESO_3 with size 100.
  EXPECT_EQ(one("SELECT nome || '|' || coluna || '|' || tipo || '|' || tamanho FROM "
                "tolmex_campos WHERE posicao = 4"),
            "PESO|PESO_3|ftString|100");
  EXPECT_EQ(one("SELECT count(*) FROM dados"), "7");
  // Rows keep insertion order by rowid: offset 3 is the record built with i == 3.
  EXPECT_EQ(one("SELECT \"Trat\" FROM dados ORDER BY rowid LIMIT 1 OFFSET 3"), "Ação çé");
  EXPECT_EQ(one("SELECT count(*) FROM dados WHERE \"Peso\" IS NULL"), "1");
  // The date-time cell is stored as a SQLite real.
  EXPECT_EQ(one("SELECT typeof(\"Data\") FROM dados ORDER BY rowid LIMIT 1 OFFSET 1"), "real");
  sqlite3_close(db);
}

// A table written by another tool following the documented layout loads, with text
// numbers of numeric columns read as numbers and numbers of text columns read as text.
TEST(TableFile, ReadsTableWrittenByOtherTools) {
  TempDir dir;
  const std::string path = dir.File("r.fdt");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Field rows appear out of position order and the stored column cv differs from the field name
  // Cultivar; loading orders fields by posicao and uses nome. The dados columns have no declared
  // types.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE tolmex_tabela (chave TEXT, valor TEXT);"
                         "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                         "CREATE TABLE tolmex_campos (posicao INTEGER, nome TEXT, coluna TEXT,"
                         " tipo TEXT, tamanho INTEGER);"
                         "INSERT INTO tolmex_campos VALUES (2,'y','y','ftFloat',0),"
                         " (1,'Cultivar','cv','ftString',30);"
                         "CREATE TABLE dados (cv, y);"
                         "INSERT INTO dados VALUES ('BRS 1', 10), (7, '3,5'), (NULL, 2.25);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  DataTable t;
  LoadTableFile(path, t);
  ASSERT_EQ(t.FieldCount(), 2);
  EXPECT_EQ(t.FieldName(0), "Cultivar");
  EXPECT_EQ(t.DataType(0), FieldType::ftString);
  // The integer 7 in a text column comes back as the text "7".
  EXPECT_EQ(t.GetString(1, 0), "7");
  EXPECT_TRUE(t.IsNull(2, 0));
  EXPECT_EQ(t.GetFloat(0, 1), 10.0);
  // The text "3,5" in a numeric column is read with a decimal comma as 3.5.
  EXPECT_EQ(t.GetFloat(1, 1), 3.5);
  EXPECT_EQ(t.GetFloat(2, 1), 2.25);
}

namespace {
// Runs sql in a new database file at name and returns its path; a failing statement is reported
// together with the SQL.
std::string SqliteFile(const TempDir& dir, const std::string& name, const std::string& sql) {
  const std::string path = dir.File(name);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
  return path;
}
// The three tables a table file needs, empty, with dados holding a single REAL column x.
const char* kMeta =
    "CREATE TABLE tolmex_tabela (chave TEXT, valor TEXT);"
    "CREATE TABLE tolmex_campos (posicao INTEGER, nome TEXT, coluna TEXT, tipo TEXT, tamanho INTEGER);"
    "CREATE TABLE dados (x REAL);";
}  // namespace

TEST(TableFile, RefusesForeignDamagedAndNewerFiles) {
  TempDir dir;
  const std::string good = dir.File("boa.fdt");
  DataTable big;
  big.AddField({"Trat", FieldType::ftString, 30});
  big.AddField({"Y", FieldType::ftFloat});
  big.Open();
  // 20000 rows push the file past 200000 bytes, so the overwritten span from byte 70000 to 140000
  // lies well inside it.
  for (int i = 0; i < 20000; ++i) {
    const int r = big.AppendRow();
    big.SetString(r, 0, "trat" + std::to_string(i % 7));
    big.SetFloat(r, 1, i * 0.5);
  }
  SaveTableFile(big, good);
  const std::string bytes = ReadBytes(good);
  ASSERT_GT(bytes.size(), 200000u);

  std::string damaged = bytes;
  for (std::size_t i = 70000; i < 140000; ++i) damaged[i] = static_cast<char>(i * 7 + 3);

  struct Case {
    std::string name;
    std::string path;
    std::string reason;  // expected part of the message
  };
  const std::string notOurs = "o arquivo não é uma tabela do Tolmex";
  std::vector<Case> cases = {
      {"missing", dir.File("nao_existe.fdt"), "não foi encontrado"},
      {"empty", WriteBytes(dir.File("vazio.fdt"), ""), notOurs},
      {"text with .db extension", WriteBytes(dir.File("texto.db"), "Trat;Y\nA;1\n"), notOurs},
      {"folder", dir.File(""), "não é um arquivo"},
      {"truncated", WriteBytes(dir.File("cortado.fdt"), bytes.substr(0, bytes.size() / 2)),
       "danificado"},
      {"header only", WriteBytes(dir.File("cabecalho.fdt"), bytes.substr(0, 100)), ""},
      {"damaged pages", WriteBytes(dir.File("estragado.fdt"), damaged), ""},
      {"other program's database",
       SqliteFile(dir, "outro.sqlite", "CREATE TABLE clientes (nome TEXT); INSERT INTO clientes VALUES ('a');"),
       notOurs},
      {"wrong format tag",
       SqliteFile(dir, "tag.fdt", std::string(kMeta) + "INSERT INTO tolmex_tabela VALUES ('formato','x'),('versao','1');"),
       notOurs},
      {"newer version",
       SqliteFile(dir, "nova.fdt", std::string(kMeta) +
                                       "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','2');"
                                       "INSERT INTO tolmex_campos VALUES (1,'x','x','ftFloat',0);"),
       "versão mais nova do Tolmex (formato 2; esta versão lê até o formato 1)"},
      {"unknown type",
       SqliteFile(dir, "tipo.fdt", std::string(kMeta) +
                                       "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                                       "INSERT INTO tolmex_campos VALUES (1,'x','x','ftBlob',0);"),
       "tipo desconhecido"},
      {"missing column",
       SqliteFile(dir, "coluna.fdt", std::string(kMeta) +
                                         "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                                         "INSERT INTO tolmex_campos VALUES (1,'z','z','ftFloat',0);"),
       "não correspondem"},
      {"duplicate names",
       SqliteFile(dir, "dup.fdt", std::string(kMeta) +
                                      "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                                      "INSERT INTO tolmex_campos VALUES (1,'x','x','ftFloat',0),(2,'x','x','ftFloat',0);"),
       "dois campos"},
      {"text in numeric column",
       SqliteFile(dir, "texto_num.fdt", std::string(kMeta) +
                                            "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                                            "INSERT INTO tolmex_campos VALUES (1,'x','x','ftFloat',0);"
                                            "INSERT INTO dados VALUES (1),('abc');"),
       "contém o texto \"abc\" no registro 2"},
      {"data as a view",
       SqliteFile(dir, "visao.fdt",
                  "CREATE TABLE tolmex_tabela (chave TEXT, valor TEXT);"
                  "CREATE TABLE tolmex_campos (posicao INTEGER, nome TEXT, coluna TEXT, tipo TEXT, tamanho INTEGER);"
                  "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                  "INSERT INTO tolmex_campos VALUES (1,'x','x','ftFloat',0);"
                  "CREATE VIEW dados AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c;"),
       "tabela de dados do arquivo está ausente"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An open table with fields is the target, to show that a failed load still closes it and
    // clears its fields.
    DataTable t = MixedTable();
    try {
      LoadTableFile(c.path, t);
      ADD_FAILURE() << "loaded";
    } catch (const DataError& e) {
      // Only part of the message is checked: it must contain the case's reason.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.FieldCount(), 0);
  }
}

// A save that cannot be completed (here: the file-size limit stands in for a full disk)
// keeps the previous file and leaves no temporary file behind.
// A small file of many empty cells (2000 columns × 25,001 rows, 50,002,000 cells) is refused
// before its rows are read.
TEST(TableFile, RefusesMoreCellsThanAnImportBeforeReadingRows) {
  TempDir dir;
  // Rows first, then the columns: old rows keep their short records, as ALTER TABLE leaves them.
  std::string sql = std::string("BEGIN;") + kMeta +
                    "INSERT INTO tolmex_tabela VALUES ('formato','tolmex-tabela'),('versao','1');"
                    "INSERT INTO tolmex_campos VALUES (1,'x','x','ftFloat',0);"
                    "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 25001)"
                    " INSERT INTO dados (x) SELECT NULL FROM r;";
  // Columns 2 to 2000 are added one by one, each with its matching field row, making 2000 fields
  // in all.
  for (int c = 2; c <= 2000; ++c) {
    const std::string n = "c" + std::to_string(c);
    sql += "ALTER TABLE dados ADD COLUMN " + n + " REAL;INSERT INTO tolmex_campos VALUES (" +
           std::to_string(c) + ",'" + n + "','" + n + "','ftFloat',0);";
  }
  sql += "COMMIT;";
  const std::string path = SqliteFile(dir, "vazia.fdt", sql);
  // The limit is 2 MiB: the many empty cells take almost no space on disk.
  EXPECT_LT(fs::file_size(path), 2u << 20);
  DataTable t;
  try {
    LoadTableFile(path, t);
    ADD_FAILURE() << "read";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()),
              "a tabela é grande demais para ser aberta (2000 colunas × 25001 registros passam "
              "de 50 milhões de células)");
  }
  // Refused before reading, the table gets no fields.
  EXPECT_EQ(t.FieldCount(), 0);
}

TEST(TableFile, FailedSaveKeepsPreviousFile) {
  TempDir dir;
  const std::string path = dir.File("t.fdt");
  DataTable small = MixedTable();
  SaveTableFile(small, path);
  const std::string before = ReadBytes(path);

  DataTable big;
  big.AddField({"Y", FieldType::ftFloat});
  big.Open();
  // 200000 rows give a file far larger than the 256 KiB limit set below, so the save must fail
  // partway.
  for (int i = 0; i < 200000; ++i) big.SetFloat(big.AppendRow(), 0, i);

  // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it turns
  // the signal into a failed write.
  auto old = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit lim = saved;
  lim.rlim_cur = 256 * 1024;
  setrlimit(RLIMIT_FSIZE, &lim);
  std::string message;
  try {
    SaveTableFile(big, path);
  } catch (const DataError& e) {
    message = e.what();
  }
  // The limit and signal handler are restored before any check, so a failing expectation cannot
  // leave them in force.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old);

  EXPECT_FALSE(message.empty());
  EXPECT_EQ(ReadBytes(path), before);
  int files = 0;
  // Only t.fdt may remain in the folder: a failed save leaves no other file.
  for (auto& e : fs::directory_iterator(dir.Path())) ++files, (void)e;
  EXPECT_EQ(files, 1);

  // A missing parent folder and a table that was never opened both make the save throw.
  EXPECT_THROW(SaveTableFile(small, dir.File("nao/existe.fdt")), DataError);
  DataTable closed;
  EXPECT_THROW(SaveTableFile(closed, dir.File("x.fdt")), DataError);
}

TEST(TableFile, SaveReplacesExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.File("t.fdt");
  // The existing file is not a table; saving replaces it outright.
  WriteBytes(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SaveTableFile(MixedTable(), path);
  // The mode bits set before the save (owner read and write, group read) survive the replacement.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DataTable t;
  LoadTableFile(path, t);
  ExpectSameTable(MixedTable(), t);
}
