// Fuzz target of tolmex-batch as a whole: the input is a command line, one argument per line,
// run through every registered subcommand. The first line names the subcommand (any other
// text picks one by its bytes). A line "%%" ends the arguments: the lines after it are the
// table "entrada.csv" that every --tabela names (without it, --tabela names a missing file).
// Files can only be written in a fresh temporary folder, the working folder of the run.
// Whatever the arguments: no crash, a status of 0, 1 or 2, and a refusal (2) says why on
// standard error and leaves no report, neither on standard output nor in a file. A report
// (status 0) never shows a value that is not a finite number ("Nan", "+Inf"), but for the
// unbounded limit of a coefficient of variation's interval, which is written "+Inf".
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/subcommands.h"

namespace fs = std::filesystem;
using namespace tolmex::batch;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const fs::path& Sandbox() {
  static const fs::path dir = [] {
    std::string t = (fs::temp_directory_path() / "tolmex-batch-fuzz-XXXXXX").string();
    Check(mkdtemp(t.data()) != nullptr);
    fs::current_path(t);
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(Sandbox(), ec);
    });
    return fs::path(t);
  }();
  return dir;
}

constexpr const char* kTable = "entrada.csv";

// Nothing in the working folder but the input table.
bool SandboxEmpty() {
  for (const auto& e : fs::directory_iterator(Sandbox()))
    if (e.path().filename() != kTable) return false;
  return true;
}

// "nan", and with `inf` also "inf" (not that of "informe", "informação"), in any case.
bool ShowsNonFinite(std::string_view text, bool inf = true) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const char a = lower(text[i]), b = lower(text[i + 1]), c = lower(text[i + 2]);
    if (a == 'n' && b == 'a' && c == 'n') return true;
    if (inf && a == 'i' && b == 'n' && c == 'f') {
      const char d = i + 3 < text.size() ? lower(text[i + 3]) : ' ';
      if (d != 'o' && d != 'e') return true;
    }
  }
  return false;
}

void EmptySandbox() {
  for (const auto& e : fs::directory_iterator(Sandbox())) fs::remove_all(e.path());
}

// Keeps every file name inside the working folder: no separators, no "." or "..".
std::string Local(std::string a) {
  for (char& c : a)
    if (c == '/' || c == '\\') c = '_';
  if (a == "." || a == "..") a = "x";
  return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sandbox();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t nl = input.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? input.size() : nl;
    lines.emplace_back(input.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  const std::vector<Subcommand>& subs = Subcommands();
  std::vector<std::string> args;
  if (const Subcommand* s = FindSubcommand(lines.front())) {
    args.push_back(s->name);
  } else {
    std::size_t h = 0;
    for (unsigned char c : lines.front()) h = h * 31 + c;
    args.push_back(subs[h % subs.size()].name);
  }
  std::size_t end = 1;
  while (end < lines.size() && lines[end] != "%%") ++end;
  std::string table = "nao-existe_entrada.fdt";
  if (end < lines.size()) {
    std::string csv;
    for (std::size_t i = end + 1; i < lines.size(); ++i) csv += lines[i] + "\n";
    std::ofstream(Sandbox() / kTable, std::ios::binary) << csv;
    table = kTable;
  }
  bool tableNext = false;
  for (std::size_t i = 1; i < end; ++i) {
    std::string a = Local(lines[i]);
    if (tableNext)
      a = table;
    else if (a.rfind("--tabela=", 0) == 0)
      a = "--tabela=" + table;
    tableNext = a == "--tabela";
    args.push_back(a);
  }

  std::ostringstream out, err;
  const int status = Main(args, out, err);
  Check(status == kExitOk || status == kExitFailure || status == kExitRefused);
  if (status == kExitRefused) {
    Check(!err.str().empty());
    Check(out.str().empty());
    Check(SandboxEmpty());
  }
  if (status == kExitOk) Check(!out.str().empty() || !SandboxEmpty());
  // The estimation reports write an unbounded limit of the coefficient of variation as "+Inf".
  if (status == kExitOk) Check(!ShowsNonFinite(out.str(), args[0] != "estimacao"));
  EmptySandbox();
  return 0;
}
