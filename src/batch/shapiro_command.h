#pragma once
// The "shapiro-wilk" subcommand: the three commands of the "Shapiro &Wilk" submenu.
//   shapiro-wilk --tabela ARQ --variavel NOME...   W and Pr<W of the columns
//   shapiro-wilk --coeficientes N                  the coefficients a(i)
//   shapiro-wilk --n N --w W                       Pr<W of a typed W
// each with [--saida ARQ.txt|ARQ.rtf].
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunShapiroWilkCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);
const std::string& ShapiroWilkHelpText();

}  // namespace tolmex::batch
