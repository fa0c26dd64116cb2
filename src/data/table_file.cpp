/*
 * Reads and writes a DataTable as an SQLite database with three tables: tolmex_tabela holds
 * key/value pairs (format tag, version and the table's own properties), tolmex_campos holds one
 * row per field (position, name, stored column, type name, text size), and dados holds the cells,
 * one column per field. Saving builds the whole database in a temporary file beside the target,
 * forces it to disk and renames it over the target. Loading checks the file header, format tag,
 * version and field list before reading any row. Failures on both paths are raised through Fail as
 * DataError with a Portuguese reason.
 */
#include "data/table_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "data/exchange/exchange_common.h"
#include "shell/file_io.h"
#include "shell/text_utils.h"

namespace tolmex::data {

namespace fs = std::filesystem;

namespace {

// Value of the formato key; a file whose tag differs is refused as not a Tolmex table.
constexpr const char* kFormatTag = "tolmex-tabela";
// Largest tamanho accepted for a text field on load: 1 << 20 = 1,048,576.
constexpr int kMaxTextSize = 1 << 20;

// ---- small helpers ----

std::string Quote(const std::string& ident) {
  // Quotes an SQL identifier and doubles each embedded quote, so a field named a"b becomes "a""b"
  // and any name can serve as a column name.
  std::string out = "\"";
  for (char c : ident) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// Lowers only A–Z and leaves every other byte, UTF-8 ones included, unchanged, matching SQLite's
// ASCII-only case folding of identifiers.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiFold(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Name written to tolmex_campos.tipo; TypeFromName is its inverse on load.
const char* TypeName(FieldType t) {
  switch (t) {
    case FieldType::ftFloat: return "ftFloat";
    case FieldType::ftString: return "ftString";
    case FieldType::ftDateTime: return "ftDateTime";
  }
  // Reached only for a value outside the three enumerators, which is then written as ftFloat.
  return "ftFloat";
}

// An unknown name yields nullopt, which LoadTableFile turns into a refusal of that field.
std::optional<FieldType> TypeFromName(std::string_view s) {
  if (s == "ftFloat") return FieldType::ftFloat;
  if (s == "ftString") return FieldType::ftString;
  if (s == "ftDateTime") return FieldType::ftDateTime;
  return std::nullopt;
}

// Common disk and path errors get fixed Portuguese texts; any other errno falls back to
// shell::SystemErrorText.
std::string ErrnoText(int err) {
  switch (err) {
    case ENOSPC: return "não há espaço suficiente no disco";
    case EDQUOT: return "a cota de disco foi excedida";
    case EACCES:
    case EPERM: return "permissão negada";
    case EROFS: return "o disco é somente leitura";
    case ENOENT: return "a pasta não existe";
    case ENOTDIR: return "o caminho não é uma pasta";
    case EISDIR: return "o destino é uma pasta";
    case ENAMETOOLONG: return "o nome do arquivo é longo demais";
    case EIO: return "erro de leitura ou gravação no disco";
    default: return shell::SystemErrorText(err);
  }
}

// The reason of an SQLite failure, in Portuguese where the cause is a common one.
std::string SqliteText(sqlite3* db, int rc) {
  // Masks off the extended result code, so a variant such as SQLITE_IOERR_WRITE still maps to the
  // IOERR text.
  switch (rc & 0xff) {
    case SQLITE_FULL: return "não há espaço suficiente no disco";
    case SQLITE_NOTADB: return "o arquivo não é uma tabela do Tolmex (formato desconhecido)";
    case SQLITE_CORRUPT: return "o arquivo está danificado";
    case SQLITE_CANTOPEN: return "não foi possível abrir o arquivo";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "permissão negada";
    case SQLITE_IOERR: return "erro de leitura ou gravação no disco";
    case SQLITE_NOMEM: return "memória insuficiente";
    default: break;
  }
  // Without a connection, as after Close, only SQLite's generic text for the code is available.
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return "erro do SQLite: " + msg;
}

// Owns one connection: the destructor closes it with sqlite3_close_v2, while Close lets the writer
// see whether the final close failed and leaves nothing for the destructor.
class Db {
 public:
  Db() = default;
  ~Db() {
    if (db_) sqlite3_close_v2(db_);
  }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  sqlite3* get() const { return db_; }
  // Passed to sqlite3_open_v2, which can store a handle even when it fails; the destructor then
  // closes that handle.
  sqlite3** out() { return &db_; }
  // Closes and reports failure of the close itself.
  int Close() {
    int rc = SQLITE_OK;
    if (db_) rc = sqlite3_close(db_);
    db_ = nullptr;
    return rc;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Prepares one statement in its constructor and finalizes it in the destructor; callers check rc()
// before using get(), because a failed prepare leaves the statement null.
class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) : db_(db) {
    rc_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr);
  }
  ~Stmt() { sqlite3_finalize(st_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  int rc() const { return rc_; }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
  int rc_;
};

// No double-quoted string literals: an unknown quoted column must be an error, not a text.
void NoQuotedStrings(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

// Every failure in this file reaches the caller as DataError through here, except the
// TooManyColumnsError thrown by LoadTableFile.
[[noreturn]] void Fail(const std::string& reason) { throw DataError(reason); }

// Runs statements that return no rows; the first one that fails aborts with its reason.
void Exec(sqlite3* db, const std::string& sql) {
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(SqliteText(db, rc));
}

// Copies the cell's exact byte length, so embedded NUL bytes survive; a NULL cell gives an empty
// string.
std::string ColumnText(sqlite3_stmt* st, int i) {
  const auto* p = sqlite3_column_text(st, i);
  if (!p) return {};
  return std::string(reinterpret_cast<const char*>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
}

// Keys of tolmex_tabela that identify the file; the others are the table's properties.
bool IsReservedKey(std::string_view key) {
  return key == "formato" || key == "versao" || key == "programa";
}

// If a data column had one of these names, the name would refer to that column instead of the row
// id that the load's ORDER BY rowid relies on.
const std::set<std::string>& RowIdAliases() {
  static const std::set<std::string> s{"rowid", "oid", "_rowid_"};
  return s;
}

// Fails with `missing` unless sqlite_schema has an object of this name and its type is table, so a
// view or index under the expected name is refused too.
void CheckTableType(sqlite3* db, const char* name, const std::string& missing) {
  Stmt st(db, "SELECT type FROM sqlite_schema WHERE name = ?1");
  if (st.rc() != SQLITE_OK) Fail(SqliteText(db, st.rc()));
  sqlite3_bind_text(st.get(), 1, name, -1, SQLITE_STATIC);
  int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) Fail(missing);
  if (rc != SQLITE_ROW) Fail(SqliteText(db, rc));
  if (ColumnText(st.get(), 0) != "table") Fail(missing);
}

}  // namespace

// Example: fields "Idade", "idade", an empty third name and "rowid" give "Idade", "idade_2",
// "campo3" and "rowid_2"; the writer uses the result both for dados' columns and for
// tolmex_campos.coluna.
std::vector<std::string> StoredColumnNames(const std::vector<FieldDef>& defs) {
  std::vector<std::string> out;
  std::set<std::string> used;  // folded
  for (std::size_t i = 0; i < defs.size(); ++i) {
    std::string base = defs[i].name;
    // Names SQLite cannot hold as they are: empty, or with control characters.
    bool plain = !base.empty();
    for (unsigned char c : base)
      if (c < 0x20) plain = false;
    // The replacement name comes from the 1-based position, so the third field becomes campo3.
    if (!plain) base = "campo" + std::to_string(i + 1);
    std::string name = base;
    // Suffixes _2, _3, ... are appended to the base, never to a previous attempt, until the folded
    // name is neither already used nor a row-id alias.
    for (int k = 2; used.count(AsciiFold(name)) || RowIdAliases().count(AsciiFold(name)); ++k)
      name = base + "_" + std::to_string(k);
    used.insert(AsciiFold(name));
    out.push_back(std::move(name));
  }
  return out;
}

// ---------------------------------------------------------------- load

void LoadTableFile(const std::string& path, DataTable& table, int maxColumns) {
  // The table is closed before any check, so a refused file leaves it empty instead of holding its
  // previous contents.
  table.ClearFields();
  try {
    std::error_code ec;
    // The error_code overloads keep these checks from throwing; an error counts as not found or
    // not a regular file.
    if (path.empty() || !fs::exists(path, ec)) Fail("o arquivo não foi encontrado");
    if (!fs::is_regular_file(path, ec)) Fail("o caminho não é um arquivo");
    {
      // The 16-byte SQLite header is checked first, so a file of another kind is named as an
      // unknown format instead of surfacing as an SQLite error; the scope closes the stream before
      // SQLite opens the file.
      std::ifstream in(path, std::ios::binary);
      if (!in) Fail("não foi possível abrir o arquivo (" + ErrnoText(errno) + ")");
      char head[16] = {};
      in.read(head, sizeof head);
      if (in.gcount() != 16 || std::memcmp(head, "SQLite format 3\0", 16) != 0)
        Fail("o arquivo não é uma tabela do Tolmex (formato desconhecido)");
    }

    Db db;
    // Opened read-only, so loading cannot change the file.
    int rc = sqlite3_open_v2(path.c_str(), db.out(), SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) Fail(SqliteText(db.get(), rc));
    NoQuotedStrings(db.get());
    // Defensive mode, an untrusted schema and disabled triggers and views limit what the file's
    // own schema can run while it is read; cell_size_check makes SQLite check page cells as it
    // reads them.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_exec(db.get(), "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);

    const std::string notOurs = "o arquivo não é uma tabela do Tolmex";
    // Refuses the file before any query when tolmex_tabela is missing or is not a table.
    CheckTableType(db.get(), "tolmex_tabela", notOurs);

    // Identification and version.
    std::string format, version;
    DataTable::Properties props;
    {
      Stmt st(db.get(), "SELECT chave, valor FROM tolmex_tabela");
      if (st.rc() != SQLITE_OK) Fail(notOurs);
      // Rows come in the file's order, so a repeated key keeps its last value; a property key or
      // value that is not valid UTF-8 is dropped, not refused.
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const std::string key = ColumnText(st.get(), 0);
        if (key == "formato") format = ColumnText(st.get(), 1);
        else if (key == "versao") version = ColumnText(st.get(), 1);
        else if (!IsReservedKey(key) && !key.empty() && shell::IsValidUtf8(key)) {
          // Other keys are the table's properties; one that is not text is ignored.
          std::string value = ColumnText(st.get(), 1);
          if (shell::IsValidUtf8(value)) props[key] = std::move(value);
        }
      }
      if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
    }
    // A missing formato key leaves format empty and is refused here just like a wrong tag.
    if (format != kFormatTag) Fail(notOurs);
    auto ver = ParseDecimal(version);
    // The version must be a whole number from 1 to 1e9: "1" passes, while "1.5" and "0" fail.
    if (!ver || *ver < 1 || *ver != std::floor(*ver) || *ver > 1e9)
      Fail("a versão do formato do arquivo é inválida");
    // A whole version above kTableFileVersion, such as 2, is reported as coming from a newer
    // program instead of as damage.
    if (*ver > kTableFileVersion)
      Fail("o arquivo foi gravado por uma versão mais nova do Tolmex (formato " + version +
           "; esta versão lê até o formato " + std::to_string(kTableFileVersion) + ")");

    // Column definitions.
    CheckTableType(db.get(), "tolmex_campos", "a lista de campos do arquivo está ausente");
    // Both tables are checked before the field query, so an absent dados is reported before rows
    // are counted.
    CheckTableType(db.get(), "dados", "a tabela de dados do arquivo está ausente");
    std::vector<FieldDef> defs;
    std::vector<std::string> stored;
    {
      // With ORDER BY posicao the loop can demand positions 1, 2, 3, ... in turn, so a gap, a
      // repeat or a non-integer position fails.
      Stmt st(db.get(),
              "SELECT posicao, nome, coluna, tipo, tamanho FROM tolmex_campos ORDER BY posicao");
      if (st.rc() != SQLITE_OK) Fail("a lista de campos do arquivo é inválida");
      std::set<std::string> names;
      while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const auto pos = sqlite3_column_int64(st.get(), 0);
        if (sqlite3_column_type(st.get(), 0) != SQLITE_INTEGER ||
            pos != static_cast<sqlite3_int64>(defs.size()) + 1)
          Fail("a lista de campos do arquivo é inválida (posições)");
        FieldDef d;
        d.name = ColumnText(st.get(), 1);
        // coluna is the stored column name that the dados query quotes; it can differ from the
        // field name, as StoredColumnNames shows.
        std::string col = ColumnText(st.get(), 2);
        auto type = TypeFromName(ColumnText(st.get(), 3));
        if (!type) Fail("o campo " + std::to_string(pos) + " tem um tipo desconhecido");
        d.type = *type;
        if (!shell::IsValidUtf8(d.name) || col.empty())
          Fail("a lista de campos do arquivo é inválida (nomes)");
        // Names must be distinct byte for byte; names that differ only in case pass, since their
        // stored columns differ.
        if (!names.insert(d.name).second)
          Fail("o arquivo tem dois campos chamados \"" + d.name + "\"");
        // Only text fields read tamanho; the writer stores 0 for every other type.
        if (d.type == FieldType::ftString) {
          const auto size = sqlite3_column_int64(st.get(), 4);
          // A size of 0, a negative size or one above 1,048,576 is refused.
          if (size < 1 || size > kMaxTextSize)
            Fail("o campo \"" + d.name + "\" tem um tamanho inválido");
          d.size = static_cast<int>(size);
        }
        defs.push_back(std::move(d));
        stored.push_back(std::move(col));
      }
      if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
    }
    if (defs.empty()) Fail("o arquivo não tem campos");
    // A distinct exception type, thrown before any row is counted or read, so callers can tell
    // this refusal apart from damage.
    if (maxColumns > 0 && static_cast<int>(defs.size()) > maxColumns)
      throw TooManyColumnsError("a tabela tem mais de " + std::to_string(maxColumns) + " colunas");

    // Rows.
    sqlite3_int64 count = 0;
    {
      Stmt st(db.get(), "SELECT count(*) FROM dados");
      if (st.rc() != SQLITE_OK) Fail(SqliteText(db.get(), st.rc()));
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_ROW) Fail(SqliteText(db.get(), rc));
      count = sqlite3_column_int64(st.get(), 0);
    }
    // Row indices and Reserve use int, so the count must stay below INT_MAX.
    if (count < 0 || count >= std::numeric_limits<int>::max())
      Fail("o arquivo tem registros demais");
    // The same bound as an imported spreadsheet, before any row is read: empty cells take
    // no room in the file but do in memory.
    if (static_cast<double>(count) * static_cast<double>(defs.size()) >
        static_cast<double>(exchange::kMaxSheetCells))
      Fail("a tabela é grande demais para ser aberta (" + std::to_string(defs.size()) +
           " colunas × " + std::to_string(count) + " registros passam de " +
           std::to_string(exchange::kMaxSheetCells / 1'000'000) + " milhões de células)");

    std::string sql = "SELECT ";
    // Example: stored names a and b"c give SELECT "a", "b""c" FROM dados; the result columns
    // follow field order, so result column c is field c.
    for (std::size_t i = 0; i < stored.size(); ++i) sql += (i ? ", " : "") + Quote(stored[i]);
    // ORDER BY rowid returns rows in the order the writer inserted them.
    sql += " FROM dados ORDER BY rowid";
    Stmt st(db.get(), sql);
    if (st.rc() != SQLITE_OK) {
      // The plain ERROR class, which an unknown column gives now that double-quoted strings are
      // disabled, is reported as a mismatch between dados and the field list, together with
      // SQLite's own message.
      if ((st.rc() & 0xff) == SQLITE_ERROR)
        Fail("as colunas da tabela de dados não correspondem à lista de campos (" +
             std::string(sqlite3_errmsg(db.get())) + ")");
      Fail(SqliteText(db.get(), st.rc()));
    }

    // The table is set up only after every header check and the prepare have passed; any later
    // failure is undone by the catch below.
    table.SetFields(defs);
    table.SetProperties(std::move(props));
    table.Open();
    table.Reserve(static_cast<int>(count));
    const int nf = static_cast<int>(defs.size());
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      // Keeps the int row index in range even if the file yields more rows than count reported.
      if (table.RecordCount() >= std::numeric_limits<int>::max() - 1)
        Fail("o arquivo tem registros demais");
      const int row = table.AppendRow();
      for (int c = 0; c < nf; ++c) {
        const int t = sqlite3_column_type(st.get(), c);
        // A NULL cell gets no Set call.
        if (t == SQLITE_NULL) continue;
        // Binary data is refused in every field type.
        if (t == SQLITE_BLOB)
          Fail("o campo \"" + defs[c].name + "\" contém dados binários no registro " +
               std::to_string(row + 1));
        if (IsNumeric(defs[c].type)) {
          // Integers and reals go straight in; text must parse with ParseDecimal, or be blank
          // after trimming, in which case nothing is set for the cell.
          if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) {
            table.SetFloat(row, c, sqlite3_column_double(st.get(), c));
          } else {
            const std::string s = ColumnText(st.get(), c);
            auto v = ParseDecimal(s);
            if (!v && !shell::Trim(s).empty())
              Fail("o campo numérico \"" + defs[c].name + "\" contém o texto \"" + s +
                   "\" no registro " + std::to_string(row + 1));
            if (v) table.SetFloat(row, c, *v);
          }
        } else {
          // SQLite returns any non-NULL, non-blob value as text, numbers included; a null pointer
          // is taken as an empty view, and the bytes must be valid UTF-8.
          const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), c));
          const auto n = static_cast<std::size_t>(sqlite3_column_bytes(st.get(), c));
          std::string_view s(p ? p : "", p ? n : 0);
          if (!shell::IsValidUtf8(s))
            Fail("o campo \"" + defs[c].name + "\" tem um texto que não está em UTF-8 no registro " +
                 std::to_string(row + 1));
          table.SetString(row, c, s);
        }
      }
    }
    if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
    // Puts the cursor on the first record once all rows are in.
    table.First();
  } catch (...) {
    // Any exception, TooManyColumnsError included, leaves the table closed and then propagates
    // unchanged.
    table.ClearFields();
    throw;
  }
}

// ---------------------------------------------------------------- save

namespace {

// For a file, open and fsync errors fail, except EINVAL from fsync; for a folder, a failed open is
// skipped and the fsync result is ignored, so this never throws.
void FsyncPath(const std::string& p, bool dir) {
  int fd = ::open(p.c_str(), (dir ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    if (dir) return;  // some file systems do not allow it; the data are already written
    Fail(ErrnoText(errno));
  }
  int r = ::fsync(fd);
  // errno is captured before close can overwrite it.
  int err = errno;
  ::close(fd);
  if (r != 0 && !dir && err != EINVAL) Fail(ErrnoText(err));
}

// Opened READWRITE without CREATE, so `file` must already exist; SaveTableFile creates it with
// mkstemp.
void WriteDatabase(const DataTable& table, const std::string& file) {
  Db db;
  int rc = sqlite3_open_v2(file.c_str(), db.out(), SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) Fail(SqliteText(db.get(), rc));
  NoQuotedStrings(db.get());
  // Large pages for large tables (fewer pages to write and read), small ones otherwise.
  const double cells = static_cast<double>(table.RecordCount()) * table.FieldCount();
  // Example: 20,000 records × 6 fields = 120,000 cells, above 100,000, so pages are 64 KiB; the
  // page size is set before any table exists, while SQLite can still apply it.
  Exec(db.get(), std::string("PRAGMA page_size=") + (cells > 100000 ? "65536" : "4096"));
  // No journal and no syncing while writing: the file is a fresh temporary that replaces the
  // target only after it is complete and fsynced.
  Exec(db.get(),
       "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
       "PRAGMA locking_mode=EXCLUSIVE; PRAGMA application_id=" +
           std::to_string(kTableFileApplicationId) +
           "; PRAGMA user_version=" + std::to_string(kTableFileVersion) + ";");
  Exec(db.get(), "BEGIN");
  Exec(db.get(),
       "CREATE TABLE tolmex_tabela (chave TEXT PRIMARY KEY, valor TEXT NOT NULL);"
       "CREATE TABLE tolmex_campos (posicao INTEGER PRIMARY KEY, nome TEXT NOT NULL,"
       " coluna TEXT NOT NULL, tipo TEXT NOT NULL, tamanho INTEGER NOT NULL);");
  // The reserved keys go in first; the property loop skips those names, so the primary key of
  // tolmex_tabela cannot see them twice.
  Exec(db.get(), std::string("INSERT INTO tolmex_tabela VALUES ('formato', '") + kFormatTag +
                     "'), ('versao', '" + std::to_string(kTableFileVersion) +
                     "'), ('programa', 'Tolmex')");
  {
    Stmt st(db.get(), "INSERT INTO tolmex_tabela VALUES (?1, ?2)");
    if (st.rc() != SQLITE_OK) Fail(SqliteText(db.get(), st.rc()));
    // An empty key is skipped, matching the loader, which ignores empty keys; SQLITE_TRANSIENT
    // makes SQLite copy each bound text.
    for (const auto& [key, value] : table.GetProperties()) {
      if (key.empty() || IsReservedKey(key)) continue;
      sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st.get(), 2, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT);
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
      // Reset lets the same prepared statement run again, and the next binds replace the old ones.
      sqlite3_reset(st.get());
    }
  }

  const auto& defs = table.FieldDefs();
  const auto stored = StoredColumnNames(defs);
  {
    Stmt st(db.get(), "INSERT INTO tolmex_campos VALUES (?1, ?2, ?3, ?4, ?5)");
    if (st.rc() != SQLITE_OK) Fail(SqliteText(db.get(), st.rc()));
    for (std::size_t i = 0; i < defs.size(); ++i) {
      sqlite3_bind_int64(st.get(), 1, static_cast<sqlite3_int64>(i + 1));
      sqlite3_bind_text(st.get(), 2, defs[i].name.data(), static_cast<int>(defs[i].name.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(st.get(), 3, stored[i].data(), static_cast<int>(stored[i].size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(st.get(), 4, TypeName(defs[i].type), -1, SQLITE_STATIC);
      // Non-text fields store 0 as their size, which the loader never reads.
      sqlite3_bind_int64(st.get(), 5, defs[i].type == FieldType::ftString ? defs[i].size : 0);
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
      sqlite3_reset(st.get());
    }
  }

  // Text fields become TEXT columns and other types REAL, with one ? each: fields Nome (text) and
  // Idade give CREATE TABLE dados ("Nome" TEXT, "Idade" REAL) and VALUES (?, ?).
  std::string create = "CREATE TABLE dados (";
  std::string insert = "INSERT INTO dados VALUES (";
  for (std::size_t i = 0; i < defs.size(); ++i) {
    create += (i ? ", " : "") + Quote(stored[i]) +
              (defs[i].type == FieldType::ftString ? " TEXT" : " REAL");
    insert += (i ? ", ?" : "?");
  }
  Exec(db.get(), create + ")");
  {
    Stmt st(db.get(), insert + ")");
    if (st.rc() != SQLITE_OK) Fail(SqliteText(db.get(), st.rc()));
    const int nf = table.FieldCount();
    const int nr = table.RecordCount();
    for (int r = 0; r < nr; ++r) {
      for (int c = 0; c < nf; ++c) {
        if (table.IsNull(r, c)) {
          sqlite3_bind_null(st.get(), c + 1);
        } else if (IsNumeric(defs[c].type)) {
          sqlite3_bind_double(st.get(), c + 1, table.GetFloat(r, c));
        } else {
          const std::string& s = table.GetString(r, c);
          // SQLITE_STATIC uses the table's string in place without copying; it only has to last
          // until the step below.
          sqlite3_bind_text(st.get(), c + 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
      }
      rc = sqlite3_step(st.get());
      if (rc != SQLITE_DONE) Fail(SqliteText(db.get(), rc));
      sqlite3_reset(st.get());
    }
  }
  Exec(db.get(), "COMMIT");
  // Closing explicitly turns a failed final close into an error instead of leaving the close to
  // the destructor.
  rc = db.Close();
  if (rc != SQLITE_OK) Fail(SqliteText(nullptr, rc));
}

}  // namespace

// Refuses a closed table, one with no fields and an empty path before touching the disk.
void SaveTableFile(const DataTable& table, const std::string& path) {
  if (!table.Active()) Fail("a tabela não está aberta");
  if (table.FieldCount() == 0) Fail("a tabela não tem campos");
  if (path.empty()) Fail("nenhum nome de arquivo foi dado");

  std::error_code ec;
  fs::path target(path);
  // A symlink is resolved so that the rename replaces the file it points to, not the link; if
  // resolution fails, the link path itself is used.
  if (fs::is_symlink(target, ec)) {
    auto real = fs::canonical(target, ec);
    if (!ec) target = real;
  }
  if (fs::is_directory(target, ec)) Fail("o destino é uma pasta");
  // What saves killed before their rename left beside this target.
  shell::RemoveStaleTemporaries(target.string());
  fs::path dir = target.parent_path();
  // A bare file name has no parent, so the temporary goes in the current folder, which is the
  // target's folder.
  if (dir.empty()) dir = ".";

  // Permissions of the new file: those of the file it replaces, or the usual ones.
  mode_t mode = 0;
  // Example: with no existing file and the common umask 022, the new file gets 0666 & ~022 = 0644.
  struct stat sb {};
  if (::stat(target.c_str(), &sb) == 0) {
    // The replaced file's permission bits carry over, setuid, setgid and sticky included.
    mode = sb.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is set to 0 and restored at once.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  // Example: /d/t.fdt gives /d/.t.fdt.XXXXXX, a hidden temporary in the target's folder; mkstemp
  // creates it with mode 0600, and fchmod then applies `mode`.
  std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp rewrites the X's in its argument, so it needs a writable NUL-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) Fail(ErrnoText(errno));
  const std::string tmp(buf.data());
  ::fchmod(fd, mode);
  ::close(fd);
  // The rename runs only after the temporary is complete and fsynced; on any failure the temporary
  // and a possible journal beside it are removed and the target is left as it was.
  try {
    WriteDatabase(table, tmp);
    FsyncPath(tmp, false);
    if (::rename(tmp.c_str(), target.c_str()) != 0) Fail(ErrnoText(errno));
  } catch (...) {
    ::unlink(tmp.c_str());
    ::unlink((tmp + "-journal").c_str());
    throw;
  }
  // Syncs the folder so that the rename itself reaches the disk; for a folder this call never
  // throws.
  FsyncPath(dir.string(), true);
}

}  // namespace tolmex::data
