// Fuzz target of the options of "tolmex-batch descritivas": the descriptive statistics: percentiles, frequencies, normality and mean tests, by level or rows.
// The properties are those of subcommand_fuzz.h: a refused argument exits with status 2 and
// runs nothing; an accepted one never shows a value that is not a finite number.
#include <cstddef>
#include <cstdint>

#include "subcommand_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolmex::fuzz::RunSubcommandCase("descritivas", {{"dados.csv", "G;X;Y;Nome\nA;1.5;10;a\nB;2;;b\nA;2.5;12;c\nB;;13;d\nA;4;9;e\nB;3.25;11;f\nA;7;15;g\nB;1;8;h\n"}}, data, size);
}
