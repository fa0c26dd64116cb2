// Fuzz target of the options of "tolmex-batch regressao": the multiple regression (terms, responses, report blocks).
// The properties are those of subcommand_fuzz.h: a refused argument exits with status 2 and
// runs nothing; an accepted one never shows a value that is not a finite number.
#include <cstddef>
#include <cstdint>

#include "subcommand_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tolmex::fuzz::RunSubcommandCase("regressao", {{"dados.csv", "x;z;y;g\n1;2;3.1;A\n2;1;4.9;B\n3;5;7.2;A\n4;3;8.8;B\n5;8;11.1;A\n6;2;12.9;B\n7;9;15.2;A\n"}}, data, size);
}
