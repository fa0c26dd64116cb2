/*
 * Runs the analysis of variance command as a chain of modal windows that share one AnovaState,
 * followed by the computation. The main report is cleared and a new run report is made first. Each
 * later window is shown only while st.tem_erro stays false, and an unfinished model window
 * (press_fim false) counts as an error. The computation copies the table into the scratch table
 * and runs RunAnova under a busy guard, and the scratch table is cleared whether it returns or
 * throws.
 */
#include "anova/anova_chain.h"

#include "anova/anova_run.h"
#include "data/data_table.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::anova {

// Members are built in declaration order, so state and every window handed to a later one (varComp
// to opcao, opcao to opcoes, opcaoTransf to transf) must stay declared before it in AnovaWindows.
AnovaWindows::AnovaWindows(anova::TableSource& source, shell::Prompter& prompter,
                           shell::WindowHost& host)
    : modelo(state, source, prompter),
      varComp(state, prompter),
      opcao(state, prompter, host, varComp),
      opcoes(state, prompter, host, opcao),
      regressao(prompter),
      variaveis(state, source.Table(), prompter),
      opcaoTransf(state),
      transf(state, prompter, host, opcaoTransf) {}

namespace {
// Restores the cursor and the grid whatever happens in the computation.
struct BusyGuard {
  // The grid's controls are disabled before the host turns busy, and the destructor undoes both in
  // reverse order, even when RunAnova throws.
  BusyGuard(shell::WindowHost& h, data::DataTable& t) : host(h), table(t) {
    table.DisableControls();
    host.SetBusy(true);
  }
  ~BusyGuard() {
    host.SetBusy(false);
    table.EnableControls();
  }
  shell::WindowHost& host;
  data::DataTable& table;
};
}  // namespace

void RunAnovaChain(AnovaWindows& w, AnovaChainPorts& ports) {
  anova::AnovaState& st = w.state;
  ports.mainReport.ClearText();
  shell::Report& run = ports.newRunReport();

  w.modelo.SetReport(&run);
  w.modelo.Show();
  ports.host.ShowModal(w.modelo);
  if (!st.press_fim) st.tem_erro = true;  // the model was not finished
  if (!st.tem_erro) {
    w.opcoes.Show();
    ports.host.ShowModal(w.opcoes);
  }
  if (!st.tem_erro) anova::AskRegressionModels(st, ports.host, w.regressao);
  if (!st.tem_erro) {
    w.variaveis.Show();
    ports.host.ShowModal(w.variaveis);
  }
  if (!st.tem_erro) {
    w.transf.Show();
    ports.host.ShowModal(w.transf);
  }
  if (st.tem_erro) return;

  data::DataTable& table = ports.source.Table();
  {
    BusyGuard busy(ports.host, table);
    try {
      if (anova::CopyToScratch(st, table, ports.prompter) && !st.tem_erro) {
        anova::AnovaContext ctx{st, table, run, ports.prompter, &ports.host, ports.contrasts,
                                ports.procedures ? ports.procedures : anova::DefaultProcedures()};
        anova::RunAnova(ctx);
      }
    } catch (...) {
      st.aq_tab1.Clear();
      throw;
    }
    st.aq_tab1.Clear();  // the scratch table lives in memory only: nothing to delete
  }
  ports.host.ShowReport(run);
}

}  // namespace tolmex::anova
