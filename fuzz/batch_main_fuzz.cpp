// Fuzz target of tolmex-batch as a whole: the input is a command line, one argument per line,
// run through every registered subcommand. The first line names the subcommand (any other
// text picks one by its bytes). A line "%%" ends the arguments: the lines after it are the
// table "entrada.csv" that every --tabela names (without it, --tabela names a missing file).
// Files can only be written in a fresh temporary folder, the working folder of the run.
// Whatever the arguments: no crash, a status of 0, 1 or 2, and a refusal (2) says why on
// standard error and leaves no report, neither on standard output nor in a file. A report
// (status 0) never shows a value that is not a finite number ("Nan", "+Inf"), but for the
// unbounded limit of a coefficient of variation's interval, which is written "+Inf".
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_run.h"
#include "batch/subcommands.h"
#include "batch_fuzz_support.h"

using namespace tolmex::batch;
using namespace tolmex::fuzz;

namespace {

constexpr const char* kTable = "entrada.csv";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sandbox();
  const std::vector<std::string> lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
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
    Check(SandboxFiles({kTable}).empty());
  }
  if (status == kExitOk) Check(!out.str().empty() || !SandboxFiles({kTable}).empty());
  // The estimation reports write an unbounded limit of the coefficient of variation as "+Inf".
  if (status == kExitOk) Check(!ShowsNonFinite(out.str(), args[0] != "estimacao"));
  EmptySandbox();
  return 0;
}
