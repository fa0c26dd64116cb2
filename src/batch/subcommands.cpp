#include "batch/subcommands.h"

#include "batch/batch_cli.h"
#include "batch/batch_run.h"
#include "batch/bootstrap_command.h"

namespace tolmex::batch {

const std::vector<Subcommand>& Subcommands() {
  // One line per procedure; keep the order of the main menu.
  static const std::vector<Subcommand> all = {
      {"anova", "análise de variância", &HelpText, &RunAnovaCommand},
      {"bootstrap", "comparações múltiplas via bootstrap", &BootstrapHelpText, &RunBootstrapCommand},
  };
  return all;
}

const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& s : Subcommands())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace tolmex::batch
