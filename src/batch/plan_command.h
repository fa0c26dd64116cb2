#pragma once
// The "plano" subcommand of tolmex-batch: completely randomized, block and lattice plans,
// built by the same windows and chain as "&Planos experimentais".
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& PlanHelpText();

}  // namespace tolmex::batch
