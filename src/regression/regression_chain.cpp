#include "regression/regression_chain.h"

#include "data/data_table.h"
#include "regression/regression_run.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::regression {

namespace {

// Closes the data table when the command ends, whatever happened (unsaved edits are offered
// for saving first).
struct CloseAtEnd {
  TableSource& source;
  ~CloseAtEnd() { source.CloseAsking(); }
};

template <typename Options, typename Compute>
bool RunChain(RegressionWindows& w, RegressionChainPorts& ports, Options&& showOptions,
              Compute&& compute) {
  CloseAtEnd closer{ports.source};
  w.trl1.Show();
  ports.host.ShowModal(w.trl1);
  if (!w.trl1.Confirmed() || w.state.tem_erro) return false;
  showOptions();
  ports.mainReport.ClearText();
  if (w.state.tem_erro) return false;
  bool ok;
  {
    shell::BusyCursor busy(ports.host);
    ok = compute();
  }
  // After a stop the report is shown as far as it was written (an empty one is not shown).
  if (ok || !ports.mainReport.Text().empty()) ports.host.ShowReport(ports.mainReport);
  return ok;
}

}  // namespace

bool RunRegressaoChain(RegressionWindows& w, RegressionChainPorts& ports) {
  return RunChain(
      w, ports,
      [&] {
        w.trl3.Show();
        ports.host.ShowModal(w.trl3);
      },
      [&] {
        return AjustaRegressao(w.state, ports.source.Table(), w.trl3.op, ports.mainReport, ports.prompter);
      });
}

bool RunSelecaoChain(RegressionWindows& w, RegressionChainPorts& ports) {
  return RunChain(
      w, ports,
      [&] {
        w.trl5.Show();
        ports.host.ShowModal(w.trl5);
      },
      [&] {
        const OpcoesSelecao op{w.trl5.metodo, w.trl5.Ed_alfa_p, w.trl5.Ed_alfa_e};
        return SelecionaModelo(w.state, ports.source.Table(), op, ports.mainReport, ports.prompter);
      });
}

}  // namespace tolmex::regression
