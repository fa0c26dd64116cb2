// Fuzz target of the batch runner's option parser: the input is a command line, one
// argument per line. Any arguments either parse into options whose parts hold what the
// syntax allows, or are refused with BatchRefusal; nothing else may escape. Arguments refused
// by the parser make the whole runner exit with status 2 and write no report.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch_fuzz_support.h"
#include "batch/batch_cli.h"
#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/descriptive_command.h"
#include "shell/plain_number.h"

using namespace tolmex::batch;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args = tolmex::fuzz::Lines(input);
  try {
    const CommandLine cl = ParseCommandLine(args);
    if (!cl.help) {
      const BatchOptions& o = cl.options;
      Check(!o.tabela.empty() && !o.respostas.empty() && o.kWallerValue > 1);
      for (const OptionSpec& s : o.opcoes) {
        Check(s.code >= 0 && s.code <= 8 && !s.fv.empty());
        Check((s.code == 6) == !s.contrasts.empty());
        Check((s.code == 7) == !s.terms.empty());
        // An accepted level is a number (out-of-range ones are replaced by the test).
        if (s.alpha) Check(tolmex::shell::PlainReal(*s.alpha).has_value());
        for (const auto& c : s.contrasts) Check(c.size() >= 2);
      }
      for (const TransformSpec& t : o.transformacoes) {
        Check(t.codes.size() <= 5);
        for (int c : t.codes) Check(c >= 1 && c <= 5);
      }
    }
  } catch (const BatchRefusal&) {
    std::ostringstream out, err;
    Check(Main(args, out, err) == kExitRefused && out.str().empty() && !err.str().empty());
  }
  try {
    const DescritivasOptions d = ParseDescritivasOptions(args);
    Check(d.valores.has_value() || (!d.tabela.empty() && !d.variaveis.empty()));
    Check(!d.metodoPercentil || (*d.metodoPercentil >= 1 && *d.metodoPercentil <= 5));
    Check(d.passoPercentil >= 0 && d.passoPercentil <= 2);
    Check(!(d.por && d.linhas));
  } catch (const BatchRefusal&) {
  }
  // The single-option parsers on the whole input too.
  try {
    ParseOptionSpec(input);
  } catch (const BatchRefusal&) {
  }
  try {
    ParseTransformSpec(input);
  } catch (const BatchRefusal&) {
  }
  return 0;
}
