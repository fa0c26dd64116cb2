// Fuzz target of tolmex-batch as a whole: the input is a command line, one argument per line,
// run through every registered subcommand. The first line names the subcommand (any other
// text picks one by its bytes). Tables are never found (every --tabela names a missing file)
// and files can only be written in a fresh temporary folder, the working folder of the run.
// Whatever the arguments: no crash, a status of 0, 1 or 2, and a refusal (2) says why on
// standard error and leaves no report, neither on standard output nor in a file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

bool SandboxEmpty() { return fs::is_empty(Sandbox()); }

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
  bool tableNext = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string a = Local(lines[i]);
    if (tableNext)
      a = "nao-existe_entrada.fdt";
    else if (a.rfind("--tabela=", 0) == 0)
      a = "--tabela=nao-existe_entrada.fdt";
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
  EmptySandbox();
  return 0;
}
