#pragma once
// tolmex-batch converter: a table from one file kind to another (.fdt, .csv, .ods, .xlsx),
// through the readers and writers of the data-table window's "Importar" and "Exportar".
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

int RunConverterCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
const std::string& ConverterHelpText();

}  // namespace tolmex::batch
