#pragma once
// "tolmex-batch descritivas": the descriptive statistics of table columns (all rows, a row
// range or by level) or of a typed sample, through the same windows' forms and chain as the
// menu command.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tolmex::batch {

struct DescritivasOptions {
  std::string tabela;
  std::vector<std::string> variaveis;
  std::optional<std::string> por;
  std::optional<std::pair<std::string, std::string>> linhas;  // the texts of the two edits
  std::optional<std::string> decimais, alfa;
  std::optional<int> metodoPercentil;  // 1..5
  int passoPercentil = 0;              // 0: 5 %, 1: 2.5 %, 2: 1 %
  std::optional<std::string> frequencias;  // "empirico", "scott" or the typed k
  bool normalidade = false;
  std::optional<std::string> m0, alternativa;
  std::vector<std::string> testes;
  std::optional<std::string> valores;
  std::string saida;
};

// Parses the arguments after "descritivas". Throws BatchRefusal.
DescritivasOptions ParseDescritivasOptions(const std::vector<std::string>& args);

int RunDescriptiveCommand(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err);
const std::string& DescriptiveHelpText();

}  // namespace tolmex::batch
