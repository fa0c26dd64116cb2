#pragma once
// "tolmex-batch probabilidade": one calculation of a probability calculator.
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunProbabilidadeCommand(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);
const std::string& ProbabilidadeHelpText();

}  // namespace tolmex::batch
