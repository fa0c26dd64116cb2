#pragma once
// The computations of the two commands over the open table: the fit and report of every
// selected response, and the model selection.
#include <string>
#include <vector>

#include "regression/model_form.h"
#include "regression/report.h"

namespace tolmex::data {
class DataTable;
}
namespace tolmex::shell {
class Prompter;
class Report;
}  // namespace tolmex::shell

namespace tolmex::regression {

// Fits the model of `st` for every selected response and appends the reports. A stop
// (a term that cannot be evaluated, too few rows) shows its message and ends the run with
// the report as far as it was written; returns false then.
bool AjustaRegressao(RegressionState& st, const data::DataTable& table, const OpcoesRelatorio& op,
                     shell::Report& report, shell::Prompter& prompter);

// The selection options.
struct OpcoesSelecao {
  Metodo metodo = Metodo::Backward;
  std::string alfaPermanencia = "0.05";  // as typed
  std::string alfaEntrada = "0.05";
};

// Runs the chosen selection for every selected response. Returns false after a stop.
bool SelecionaModelo(RegressionState& st, const data::DataTable& table, const OpcoesSelecao& op,
                     shell::Report& report, shell::Prompter& prompter);

}  // namespace tolmex::regression
