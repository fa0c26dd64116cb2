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

#include "batch/batch_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* commands[] = {"probabilidade", "estimacao", "testes"};
  std::vector<std::string> args{commands[data[0] % 3]};
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t nl = input.find('\n', start);
    const std::size_t end = nl == std::string_view::npos ? input.size() : nl;
    args.emplace_back(input.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  for (const std::string& a : args)
    if (a.find("completa") != std::string::npos || a.find("tabela") != std::string::npos ||
        a.find("saida") != std::string::npos)
      return 0;
  std::ostringstream out, err;
  const int status = tolmex::batch::Main(args, out, err);
  if (status < 0 || status > 2) std::abort();
  return 0;
}
