#pragma once
// The "&Regressão linear" and "Se&leção de modelos" commands: the model window, the
// options, then the fit (or the selection) into the main report, which is shown at the end.
// The data table is closed when the command ends, also after "Cancelar".
#include "regression/model_form.h"

namespace tolmex::shell {
class Prompter;
class Report;
class WindowHost;
}  // namespace tolmex::shell

namespace tolmex::regression {

// The windows of both commands, created once and kept between runs.
struct RegressionWindows {
  RegressionWindows(TableSource& source, shell::Prompter& prompter)
      : trl1(state, source, prompter), trl5(prompter) {}
  RegressionState state;
  TRL1 trl1;
  TRL3 trl3;
  TRL5 trl5;
};

struct RegressionChainPorts {
  shell::Prompter& prompter;
  shell::WindowHost& host;
  TableSource& source;
  shell::Report& mainReport;
};

// Both return true when the computation ran to its end (false: cancelled, refused or
// stopped with a message).
bool RunRegressaoChain(RegressionWindows& w, RegressionChainPorts& ports);
bool RunSelecaoChain(RegressionWindows& w, RegressionChainPorts& ports);

}  // namespace tolmex::regression
