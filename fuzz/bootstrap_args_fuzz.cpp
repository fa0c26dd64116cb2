// Fuzz target of the options of "tolmex-batch bootstrap": the bootstrap comparisons (procedure, control, resamples, level, decimals).
// The properties are those of subcommand_fuzz.h: a refused argument exits with status 2 and
// runs nothing; an accepted one never shows a value that is not a finite number.
#include <cstddef>
#include <cstdint>

#include "subcommand_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolmex::fuzz::RunSubcommandCase("bootstrap", {{"dados.csv", "G;N;Y\nA;1;1\nA;1;2\nA;1;3\nB;2;4\nB;2;6\nB;2;5\nC;3;7\nC;3;9\nC;3;8\n"}}, data, size);
}
