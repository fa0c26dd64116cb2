#pragma once
// The batch runner: dispatches to the subcommands; "anova" reads the table, drives the
// analysis-of-variance chain with the options, and writes the report.
#include <ostream>
#include <string>
#include <vector>

#include "batch/batch_common.h"
#include "batch/batch_options.h"

namespace tolmex::batch {

// The "anova" subcommand: the arguments after its name.
int RunAnovaCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Subcommand;

// The text of "tolmex-batch --help": every subcommand with its summary, in the order of
// the main menu, and one example command for each.
const std::string& GeneralHelpText();

// The registered subcommands in the order of the main menu.
std::vector<const Subcommand*> SubcommandsInMenuOrder();

// The example command of "tolmex-batch --help" for the subcommand `name` (it starts with
// "tolmex-batch" and reads the tables of examples/), or null when it has none.
const char* SubcommandExample(const std::string& name);

// The whole program: arguments after the program name; the report goes to `out` (or to
// --saida), the boxes' texts to `err`. Returns the exit status.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tolmex::batch
