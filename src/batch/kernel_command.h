#pragma once
// tolmex-batch kernel: the kernel density estimate of a table column, through the same
// windows and chain as "Estimador kernel de densidades".
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunKernelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& KernelHelpText();

}  // namespace tolmex::batch
