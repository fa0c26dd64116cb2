#pragma once
// "tolmex-batch testes": one hypothesis test from summary statistics.
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunTestesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& TestesHelpText();

}  // namespace tolmex::batch
