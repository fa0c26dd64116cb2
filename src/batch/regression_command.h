#pragma once
// The "regressao" and "selecao" subcommands: the model window, the options and the fit (or
// the selection) of the regression commands, driven by the options.
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunRegressaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSelecaoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& RegressaoHelpText();
const std::string& SelecaoHelpText();

}  // namespace tolmex::batch
