#pragma once
// "tolmex-batch estimacao": a confidence interval from summary statistics, or the intervals
// of the columns of a table.
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunEstimacaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& EstimacaoHelpText();

}  // namespace tolmex::batch
