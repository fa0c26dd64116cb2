// Fuzz target of the options of "tolmex-batch kernel": the kernel density estimate (kernel, bandwidth rule or value, grid points).
// The properties are those of subcommand_fuzz.h: a refused argument exits with status 2 and
// runs nothing; an accepted one never shows a value that is not a finite number.
#include <cstddef>
#include <cstdint>

#include "subcommand_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolmex::fuzz::RunSubcommandCase("kernel", {{"dados.csv", "X;Y;Nome\n1.5;5;a\n2;5;b\n2.5;5;c\n;5;d\n4;5;e\n3.25;5;f\n7;5;g\n"}}, data, size);
}
