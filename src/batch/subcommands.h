#pragma once
// The subcommands of tolmex-batch. Each procedure of the main menu has one; main() looks
// the first argument up here. A subcommand gets the arguments after its own name and
// returns the exit status (kExitOk, kExitFailure, kExitRefused).
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

using SubcommandRun = int (*)(const std::vector<std::string>& args, std::ostream& out,
                              std::ostream& err);

struct Subcommand {
  const char* name;     // "anova", "descritivas", ...
  const char* summary;  // one line of "tolmex-batch --help"
  const std::string& (*help)();  // the text of "tolmex-batch NAME --help"
  SubcommandRun run;
};

// Every subcommand, in the order of the help text.
const std::vector<Subcommand>& Subcommands();

// The subcommand called `name`, or null.
const Subcommand* FindSubcommand(const std::string& name);

}  // namespace tolmex::batch
