// Fuzz target of tolmex-batch shapiro-wilk: the input is a command line, one argument per
// line. Any arguments end in a report (status 0) or a refusal (status 2) with a message;
// nothing escapes and nothing crashes. --tabela and --saida are left out (no file access).
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch_fuzz_support.h"
#include "batch/shapiro_command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args = tolmex::fuzz::Lines(input);
  for (const std::string& a : args)
    if (a == "--tabela" || a == "--saida") return 0;
  std::ostringstream out, err;
  const int status = tolmex::batch::RunShapiroWilkCommand(args, out, err);
  if (status == 0 && out.str().empty()) std::abort();
  if (status == 2 && err.str().empty()) std::abort();
  if (status != 0 && status != 2) std::abort();
  return 0;
}
