#pragma once
// What every subcommand of tolmex-batch shares: reading the table, the seed, and writing
// the report to standard output or to --saida.
#include <cstdint>
#include <ostream>
#include <string>

#include "batch/batch_options.h"
#include "data/data_table.h"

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

// "--semente N": a non-negative integer. Throws BatchRefusal.
std::uint64_t ParseSeed(const std::string& text);

// Writes the report: to `out` with LF line ends when `saida` is empty, else to the .txt
// (exact text, CR LF) or .rtf file (as the report window saves it). Throws BatchRefusal on
// a bad extension, std::runtime_error when writing fails.
void WriteReport(const std::string& saida, shell::Report& report, shell::Prompter& prompter,
                 std::ostream& out);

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
