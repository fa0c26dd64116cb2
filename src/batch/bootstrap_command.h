#pragma once
// "tolmex-batch bootstrap": the bootstrap multiple comparisons from the command line. The
// options fill the window "Comparações múltiplas via bootstrap" as the person would, and
// the same window logic and computation run; the report is the main report's text.
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunBootstrapCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err);
const std::string& BootstrapHelpText();

}  // namespace tolmex::batch
