#include "descriptive/descriptive_chain.h"

#include "shell/finite_values.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::descriptive {

DescriptiveWindows::DescriptiveWindows(ProcDescPorts ports)
    : estDesc(ports.prompter), dist(ports.prompter), proc(ports, escolha, obsSel, pct, dist, hist) {}

void RelatorioTeclado(DescriptiveWindows& w, DescriptiveChainPorts& p, shell::Report& run) {
  const std::vector<double> x = w.estDesc.Values();
  if (x.size() < 2) return;
  // Values whose sums overflow would give a table of "Nan" and "-Inf".
  if (const auto bad = shell::FirstUnusableValue(x.data(), x.size())) {
    p.prompter.Warning("A amostra digitada " + shell::UnusableValueText(x[*bad]) + " (valor " +
                       std::to_string(*bad + 1) + ")");
    return;
  }
  Tabela_Classes classes;
  const KeyboardStats s = AnalisaTeclado(x, classes);
  p.mainReport.AppendText(KeyboardReport(x, s, classes));
  // The main report moves into the run report, which is shown.
  run.AppendText(p.mainReport.Text());
  p.mainReport.ClearText();
  p.host.ShowReport(run);
  w.graf.classes = std::move(classes);
  p.host.ShowModal(w.graf);
  // In front again once the chart is closed.
  p.host.ShowReport(run);
}

void RunDescriptiveChain(DescriptiveWindows& w, DescriptiveChainPorts& p) {
  shell::Report& run = p.newRunReport();
  w.estDesc.Reset();
  p.mainReport.ClearText();
  p.host.ShowModal(w.dialogo);
  if (w.dialogo.digitar) {
    // "Finalizar" with fewer than two values says so and keeps what was typed; the close box
    // gives up.
    for (;;) {
      w.estDesc.finalizado = false;
      p.host.ShowModal(w.estDesc);
      if (w.estDesc.Values().size() >= 2 || !w.estDesc.finalizado) break;
      p.prompter.Warning(kPoucosValores);
    }
    RelatorioTeclado(w, p, run);
  } else {
    w.proc.Activate();
    p.host.ShowModal(w.proc);
  }
}

}  // namespace tolmex::descriptive
