#pragma once
// What every subcommand of tolmex-batch shares: reading the table, the seed, and writing
// the report to standard output or to --saida.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch_options.h"
#include "data/data_table.h"
#include "data/table_source.h"

namespace tolmex::shell {
class Prompter;
class Report;
}  // namespace tolmex::shell

namespace tolmex::batch {

// The table named by --tabela: a table file (.fdt) or a spreadsheet read with the import
// rules (.csv, .ods, .xlsx); nothing is saved. Throws BatchRefusal when it cannot be read.
// With `maxColumns` a wider table is refused with `tooWide` before its rows are read. The
// note on cells left empty by the import goes to `notes`.
data::DataTable ReadInputTable(const std::string& path, int maxColumns = 0,
                               const std::string& tooWide = {}, std::ostream* notes = nullptr);

// Refuses a run whose --variavel names only text columns (the windows skip text columns, so
// the report would be empty): at least one of the named columns that exist must be numeric.
void RequireNumericColumn(const data::DataTable& table, const std::vector<std::string>& names);

// The data table of a run: the table read from --tabela, opened by the window's "Abrir
// arquivo" (or its like); its file name is the path as given.
class BatchTableSource : public data::TableSource {
 public:
  BatchTableSource(data::DataTable table, std::string path)
      : loaded_(std::move(table)), path_(std::move(path)) {}
  data::DataTable& Table() override { return table_; }
  void LoadTable() override { table_ = loaded_; }
  void CloseTable() override {
    if (table_.Active()) table_.Close();
  }
  std::string FileName() const override { return table_.Active() ? path_ : std::string(); }
  const data::DataTable& Loaded() const { return loaded_; }

 private:
  data::DataTable loaded_;
  data::DataTable table_;
  std::string path_;
};

// "--semente N": a non-negative integer. Throws BatchRefusal.
std::uint64_t ParseSeed(const std::string& text);

// Writes the report: to `out` with LF line ends when `saida` is empty, else to the .txt
// (exact text, CR LF) or .rtf file (as the report window saves it). Throws BatchRefusal on
// a bad extension, std::runtime_error when writing fails.
void WriteReport(const std::string& saida, shell::Report& report, shell::Prompter& prompter,
                 std::ostream& out);

// A file a run writes: the option that names it and its path (empty: not written).
struct OutputFile {
  std::string option, path;
};

// Refuses the run (BatchRefusal) unless every file can be written now: each one's folder
// exists and takes new files, no path is a folder, and no two name the same file. Called
// before anything is read, computed or written, so that a run writing several files never
// replaces one of them and then fails on another.
void CheckOutputFiles(const std::vector<OutputFile>& files);

// One line on `err` for a value that the window replaces without a word, saying what is used
// instead: tolmex-batch: --alfa "2" está fora de 0 a 0.5: usado 0.05
void NoteReplaced(std::ostream& err, const std::string& option, const std::string& text,
                  const std::string& why, const std::string& used);

// The options of a subcommand: "--name value" pairs and flags, in the order given. Any other
// argument is refused with a Portuguese message naming the subcommand's help.
class SubcommandOptions {
 public:
  // `valued`: options followed by one value; `flags`: options alone; `lists`: options
  // followed by one or more values, up to the next option ("--variavel A B C"). A value
  // missing, or that is itself an option ("--tabela --saida"), is refused.
  SubcommandOptions(const std::vector<std::string>& args, std::initializer_list<const char*> valued,
                    std::initializer_list<const char*> flags, std::string subcommand,
                    std::initializer_list<const char*> lists = {});
  bool Help() const { return help_; }
  // The value of an option given at most once (refused when given twice).
  std::optional<std::string> One(const char* name) const;
  // The same, refused when missing ("falta --name").
  std::string Required(const char* name) const;
  // Every value of a repeatable option, in order.
  std::vector<std::string> All(const char* name) const;
  bool Flag(const char* name) const;

 private:
  std::vector<std::pair<std::string, std::string>> given_;
  std::string subcommand_;
  bool help_ = false;
};

// Runs `body` and turns what it throws into an exit status, with the message on `err`
// prefixed by "tolmex-batch: ": BatchRefusal -> 2, anything else -> 1.
template <typename F>
int Guarded(std::ostream& err, F&& body);

}  // namespace tolmex::batch

#include <new>
#include <stdexcept>

namespace tolmex::batch {
template <typename F>
int Guarded(std::ostream& err, F&& body) {
  try {
    return body();
  } catch (const BatchRefusal& e) {
    err << "tolmex-batch: " << e.what() << '\n';
    return kExitRefused;
  } catch (const std::bad_alloc&) {
    err << "tolmex-batch: Memória insuficiente para concluir a análise\n";
    return kExitFailure;
  } catch (const std::exception& e) {
    err << "tolmex-batch: " << e.what() << '\n';
    return kExitFailure;
  }
}
}  // namespace tolmex::batch
