/*
 * Holds the helpers every batch subcommand shares: reading the --tabela file by its extension,
 * refusing a run whose chosen columns are all text, writing the report to standard output or a
 * .txt or .rtf file, checking every output path before the run starts, and parsing the seed and
 * the subcommand's arguments. SubcommandOptions parses the arguments once, in its constructor,
 * into an ordered list of (option, value) pairs; One, Required, All and Flag only search that
 * list. Refusals are thrown as BatchRefusal with Portuguese messages, which Guarded in the header
 * turns into exit status 2.
 */
#include "batch/batch_common.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <ostream>

#include "data/exchange/csv.h"
#include "data/exchange/exchange_common.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "data/table_file.h"
#include "shell/file_io.h"
#include "shell/number_locale.h"
#include "shell/report.h"
#include "shell/report_form.h"
#include "shell/text_utils.h"

namespace tolmex::batch {

namespace {

// Returns the extension with its dot, lowercased for ASCII letters only: "Dados/Tab.CSV" gives
// ".csv". It returns empty when there is no dot, or when the last dot comes before the last slash
// or backslash, as in "v1.2/tabela".
std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace

// Names that are not columns of the table are skipped. The function returns at the first existing
// numeric column and throws only when at least one named column exists and none of them is
// numeric. An empty list, or a list naming no existing column, passes.
void RequireNumericColumn(const data::DataTable& table, const std::vector<std::string>& names) {
  bool any = false;
  for (const std::string& name : names) {
    const int c = table.FieldIndex(name);
    if (c < 0) continue;
    if (data::IsNumeric(table.DataType(c))) return;
    any = true;
  }
  if (any) throw BatchRefusal("--variavel: nenhuma das colunas escolhidas é numérica");
}

// The lowercased extension picks the reader. .fdt goes through LoadTableFile with maxColumns.
// .csv, .ods and .xlsx are read as bytes and parsed with the import limits, and only .xlsx also
// gets the current number locale. Any other extension, including none, falls through to the final
// refusal.
data::DataTable ReadInputTable(const std::string& path, int maxColumns,
                               const std::string& tooWide, std::ostream* notes) {
  const std::string ext = LowerExtension(path);
  data::exchange::ImportLimits limits;
  // A zero or negative maxColumns keeps the default column limit of ImportLimits.
  if (maxColumns > 0) limits.columns = maxColumns;
  try {
    if (ext == ".fdt") {
      data::DataTable table;
      data::LoadTableFile(path, table, maxColumns);
      return table;
    }
    if (ext == ".csv" || ext == ".ods" || ext == ".xlsx") {
      const std::string bytes = data::exchange::ReadFileBytes(path);
      data::exchange::ImportResult r =
          ext == ".csv"   ? data::exchange::ReadCsv(bytes, limits)
          : ext == ".ods" ? data::exchange::ReadOds(bytes, limits)
                          : data::exchange::ReadXlsx(bytes, shell::CurrentNumberLocale(), limits);
      if (!r.read) throw BatchRefusal("--tabela \"" + path + "\": o arquivo não tem dados");
      if (notes && !r.emptied.empty())
        *notes << "tolmex-batch: " << data::exchange::EmptiedCellsNote(r) << '\n';
      if (notes && r.emptyRows > 0)
        *notes << "tolmex-batch: " << data::exchange::EmptyRowsNote(r) << '\n';
      return std::move(r.table);
    }
  } catch (const data::TooManyColumnsError&) {
    // Each CR in tooWide becomes LF, so a CR LF pair becomes two LFs.
    std::string message = tooWide;
    for (char& c : message)
      if (c == '\r') c = '\n';
    throw BatchRefusal("--tabela \"" + path + "\": " + message);
  } catch (const data::DataError& e) {
    throw BatchRefusal("--tabela \"" + path + "\": " + e.what());
  }
  throw BatchRefusal("--tabela \"" + path + "\": use um arquivo .fdt, .csv, .ods ou .xlsx");
}

void WriteReport(const std::string& saida, shell::Report& report, shell::Prompter& prompter,
                 std::ostream& out) {
  // An empty saida always means standard output, whatever OutputKindOf would return.
  switch (saida.empty() ? OutputKind::Stdout : OutputKindOf(saida)) {
    case OutputKind::Stdout: {
      const std::string& t = report.Text();
      std::string lf;
      lf.reserve(t.size());
      for (std::size_t i = 0; i < t.size(); ++i) {
        // A CR is dropped only when an LF follows it, so "a\r\nb" becomes "a\nb" and a lone CR is
        // kept.
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
        lf.push_back(t[i]);
      }
      out << lf;
      out.flush();
      // The stream state is checked after the flush, so a failed write to a closed pipe or a full
      // disk throws instead of being lost.
      if (!out) throw std::runtime_error("falha ao escrever o relatório na saída padrão");
      return;
    }
    case OutputKind::Text:
      shell::WriteFileAtomic(saida, report.Text());
      return;
    case OutputKind::Rtf: {
      // Saved as the report window saves it.
      report.NomeArq = saida;
      shell::TFormNotaRich window(report, prompter);
      window.Salvar();
      return;
    }
  }
}

// For each non-empty path, CheckSavable runs first, and its runtime_error is rethrown with the
// option's name. The save target is then resolved to an absolute, weakly canonical path and
// compared with every earlier one. "--saida out.txt" and a second option given "./out.txt" resolve
// to the same path and are refused together.
void CheckOutputFiles(const std::vector<OutputFile>& files) {
  namespace fs = std::filesystem;
  std::vector<std::pair<const OutputFile*, fs::path>> seen;
  for (const OutputFile& f : files) {
    if (f.path.empty()) continue;
    try {
      shell::CheckSavable(f.path);
    } catch (const std::runtime_error& e) {
      throw BatchRefusal(f.option + ": " + e.what());
    }
    std::error_code ec;
    fs::path real = fs::weakly_canonical(fs::absolute(shell::SaveTarget(f.path), ec), ec);
    // A single error_code serves both calls, so a failure in either one falls back to the path as
    // given, and that path is compared only as text.
    if (ec) real = f.path;
    for (const auto& [other, path] : seen)
      if (path == real)
        throw BatchRefusal(other->option + " e " + f.option + " nomeiam o mesmo arquivo \"" +
                           f.path + "\": use dois arquivos");
    seen.emplace_back(&f, real);
  }
}

void NoteReplaced(std::ostream& err, const std::string& option, const std::string& text,
                  const std::string& why, const std::string& used) {
  err << "tolmex-batch: " << option << " \"" << text << "\" " << why << ": usado " << used << '\n';
}

// The text is trimmed first. from_chars into an unsigned type takes only digits, so "-1", "+5",
// "42x" and values above 18446744073709551615 are all refused, while " 42 " gives 42.
std::uint64_t ParseSeed(const std::string& text) {
  const std::string_view s = shell::Trim(text);
  std::uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size())
    throw BatchRefusal("--semente \"" + text + "\": use um inteiro não negativo");
  return v;
}

// Each argument is tested in this order: help, flag, valued or list option. A name listed both as
// a flag and as a valued option therefore acts as a flag. "--help" or "-h" only sets help_, and
// parsing goes on, so an unknown argument is still refused. A value counts as an option only if it
// starts with "--" and is longer than two characters, so "-5" and "--" are taken as values.
// "--variavel A B --saida x" gives (--variavel,A), (--variavel,B), (--saida,x).
SubcommandOptions::SubcommandOptions(const std::vector<std::string>& args,
                                     std::initializer_list<const char*> valued,
                                     std::initializer_list<const char*> flags,
                                     std::string subcommand,
                                     std::initializer_list<const char*> lists)
    : subcommand_(std::move(subcommand)) {
  auto in = [](std::initializer_list<const char*> list, const std::string& a) {
    for (const char* n : list)
      if (a == n) return true;
    return false;
  };
  auto isOption = [](const std::string& a) { return a.size() > 2 && a[0] == '-' && a[1] == '-'; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      help_ = true;
    } else if (in(flags, a)) {
      given_.emplace_back(a, std::string());
    } else if (in(valued, a) || in(lists, a)) {
      if (i + 1 >= args.size() || isOption(args[i + 1]))
        throw BatchRefusal("a opção " + a + " ficou sem valor");
      given_.emplace_back(a, args[++i]);
      if (in(lists, a))
        while (i + 1 < args.size() && !isOption(args[i + 1])) given_.emplace_back(a, args[++i]);
    } else {
      throw BatchRefusal("argumento não reconhecido \"" + a + "\" (tolmex-batch " + subcommand_ +
                         " --help mostra as opções)");
    }
  }
}

// A list option given with two values is stored as two pairs, so One refuses it just as it refuses
// an option given twice.
std::optional<std::string> SubcommandOptions::One(const char* name) const {
  std::optional<std::string> v;
  for (const auto& [n, value] : given_) {
    if (n != name) continue;
    if (v) throw BatchRefusal(std::string("a opção ") + name + " foi dada mais de uma vez");
    v = value;
  }
  return v;
}

std::string SubcommandOptions::Required(const char* name) const {
  auto v = One(name);
  if (!v) throw BatchRefusal(std::string("falta ") + name + " (tolmex-batch " + subcommand_ +
                             " --help mostra as opções)");
  return *v;
}

std::vector<std::string> SubcommandOptions::All(const char* name) const {
  std::vector<std::string> r;
  for (const auto& [n, value] : given_)
    if (n == name) r.push_back(value);
  return r;
}

// This is true for any stored pair with that name, including a valued option.
bool SubcommandOptions::Flag(const char* name) const {
  for (const auto& g : given_)
    if (g.first == name) return true;
  return false;
}

}  // namespace tolmex::batch
