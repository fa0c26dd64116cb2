// Fuzz target of tolmex-batch shapiro-wilk: the input is a command line, one argument per
// line. Any arguments end in a report (status 0) or a refusal (status 2) with a message;
// nothing escapes and nothing crashes. --tabela and --saida are left out (no file access).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/shapiro_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t nl = input.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? input.size() : nl;
    args.emplace_back(input.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (const std::string& a : args)
    if (a == "--tabela" || a == "--saida") return 0;
  std::ostringstream out, err;
  const int status = tolmex::batch::RunShapiroWilkCommand(args, out, err);
  if (status == 0 && out.str().empty()) std::abort();
  if (status == 2 && err.str().empty()) std::abort();
  if (status != 0 && status != 2) std::abort();
  return 0;
}
