// Fuzz target of the options of the calculators, estimation and tests subcommands: the input
// is a command line, one argument per line, run as "probabilidade", "estimacao" or "testes"
// (the first byte picks). Every run ends with status 0, 1 or 2 and nothing escapes. Files
// are never read or written, and the complete tables (whose size the input could make huge)
// are left out.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch_fuzz_support.h"
#include "batch/batch_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* commands[] = {"probabilidade", "estimacao", "testes"};
  std::vector<std::string> args{commands[data[0] % 3]};
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::string& line : tolmex::fuzz::Lines(input)) args.push_back(std::move(line));
  for (const std::string& a : args)
    if (a.find("completa") != std::string::npos || a.find("tabela") != std::string::npos ||
        a.find("saida") != std::string::npos)
      return 0;
  std::ostringstream out, err;
  const int status = tolmex::batch::Main(args, out, err);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
