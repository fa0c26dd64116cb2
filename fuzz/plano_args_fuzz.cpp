// Fuzz target of the options of "tolmex-batch plano": the experimental plans (design, factors, replicates, first plot, plan and report files).
// The properties are those of subcommand_fuzz.h: a refused argument exits with status 2 and
// runs nothing; an accepted one never shows a value that is not a finite number.
#include <cstddef>
#include <cstdint>

#include "subcommand_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolmex::fuzz::RunSubcommandCase("plano", {}, data, size);
}
