#pragma once
// The "&Estatísticas descritivas" command: the choice of the data source, then either the
// typed sample with its report and chart, or the table window, which makes one report
// window per "Analisar". Runs over the WindowHost and the Prompter, so the whole chain runs
// in a test with a scripted user and in the batch runner.
#include <functional>

#include "descriptive/descriptive_forms.h"

namespace tolmex::descriptive {

// The windows of the procedure, created once and kept between runs.
struct DescriptiveWindows {
  DescriptiveWindows(ProcDescPorts ports);
  TDialogodeanal dialogo;
  TForm_Est_Desc estDesc;
  TEscolhaVar escolha;
  TObsSel obsSel;
  TPct_opt pct;
  TDist_Freq dist;
  THistogramaPol hist;
  TForm_est_Desc_graf graf;
  TProcDesc proc;
};

struct DescriptiveChainPorts {
  shell::Prompter& prompter;
  shell::WindowHost& host;
  shell::Report& mainReport;
  // Creates the run report of this command (numbered, the window's default font size) and
  // makes it current.
  std::function<shell::Report&()> newRunReport;
};

void RunDescriptiveChain(DescriptiveWindows& windows, DescriptiveChainPorts& ports);

// The typed sample's report into the main report, moved into `run` and shown, then its
// chart; fewer than two values: the warning only.
void RelatorioTeclado(DescriptiveWindows& w, DescriptiveChainPorts& ports, shell::Report& run);

}  // namespace tolmex::descriptive
