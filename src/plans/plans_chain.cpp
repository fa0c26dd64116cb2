/*
 * Runs the plan command once by showing the plan-type dialog, then the DIC/DBC or lattice dialog,
 * each modally. Whatever those dialogs wrote into the main report is moved into a fresh run
 * report, which is then shown. The result is null on cancel, on abandonment, or when no text was
 * written.
 */
#include "plans/plans_chain.h"

#include "data/data_table.h"
#include "data/graph_form.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::plans {

shell::Report* RunPlanChain(PlanWindows& w, PlanChainPorts& ports) {
  PlanContext& ctx = w.ctx;
  // Clearing first means only this run's text is carried over.
  if (ctx.mainReport) ctx.mainReport->ClearText();
  shell::Report& run = ports.newRunReport();

  w.planExp.Show();
  ctx.host.ShowModal(w.planExp);
  if (!w.planExp.ok) return nullptr;

  // The windows persist between runs, so a flag left true from an earlier run would end this one
  // at once.
  w.dic.Abandonou = false;
  w.lat.finalizou = false;
  if (w.planExp.escolha == Delineamento::Latice) {
    w.lat.Show();
    ctx.host.ShowModal(w.lat);
  } else {
    w.dic.Show(w.planExp.escolha == Delineamento::DBC);
    ctx.host.ShowModal(w.dic);
  }
  if (w.dic.Abandonou || w.lat.finalizou) return nullptr;

  // A table the person was editing is not closed without asking about its edits.
  if (ctx.graph.Table1.Active() && ctx.graph.ConfirmDiscardEdits()) ctx.graph.CloseTable();
  if (ctx.mainReport) {
    run.SetText(ctx.mainReport->Text());
    ctx.mainReport->ClearText();
  }
  if (run.Text().empty()) return nullptr;
  ctx.host.ShowReport(run);
  return &run;
}

}  // namespace tolmex::plans
