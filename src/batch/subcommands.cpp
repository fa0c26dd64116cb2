/*
 * Holds the table of batch subcommands and the lookup by name. Each entry pairs a name with its
 * summary line, a function that returns its help text and its run function. The table is a
 * function-local static built on the first call, so the pointers FindSubcommand returns stay valid
 * to the end of the program.
 */
#include "batch/subcommands.h"

#include "batch/batch_cli.h"
#include "batch/batch_run.h"
#include "batch/estimacao_command.h"
#include "batch/probabilidade_command.h"
#include "batch/testes_command.h"
#include "batch/regression_command.h"
#include "batch/bootstrap_command.h"
#include "batch/plan_command.h"
#include "batch/descriptive_command.h"
#include "batch/shapiro_command.h"
#include "batch/kernel_command.h"
#include "batch/converter_command.h"

namespace tolmex::batch {

const std::vector<Subcommand>& Subcommands() {
  // One line per procedure; keep the order of the main menu.
  static const std::vector<Subcommand> all = {
      {"anova", "análise de variância", &HelpText, &RunAnovaCommand},
      {"descritivas", "estatísticas descritivas", &DescriptiveHelpText, &RunDescriptiveCommand},
      {"shapiro-wilk", "teste de normalidade de Shapiro-Wilk", &ShapiroWilkHelpText,
       &RunShapiroWilkCommand},
      {"probabilidade", "calculadoras de probabilidade", &ProbabilidadeHelpText, &RunProbabilidadeCommand},
      {"estimacao", "intervalos de confiança", &EstimacaoHelpText, &RunEstimacaoCommand},
      {"testes", "testes de hipóteses", &TestesHelpText, &RunTestesCommand},
      {"regressao", "regressão linear", &RegressaoHelpText, &RunRegressaoCommand},
      {"selecao", "seleção de modelos de regressão", &SelecaoHelpText, &RunSelecaoCommand},
      {"kernel", "estimativa kernel de densidades", &KernelHelpText, &RunKernelCommand},
      {"bootstrap", "comparações múltiplas via bootstrap", &BootstrapHelpText, &RunBootstrapCommand},
      {"plano", "planos experimentais: DIC, DBC e látices", &PlanHelpText, &RunPlanCommand},
      {"converter", "converte tabelas entre .fdt, .csv, .ods e .xlsx", &ConverterHelpText,
       &RunConverterCommand},
  };
  return all;
}

// Scans the entries in turn, comparing each name as text. The first match wins, and an unknown
// name gives nullptr.
const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand& s : Subcommands())
    if (name == s.name) return &s;
  return nullptr;
}

}  // namespace tolmex::batch
