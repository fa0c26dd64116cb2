#pragma once
// The "&Planos experimentais" command: the plan-type dialog, then the DIC/DBC dialog (whose
// factor dialog builds the plan) or the lattice dialog; the field book written into the main
// report becomes the run report's text, shown at the end.
#include <functional>

#include "plans/plan_forms.h"

namespace tolmex::plans {

// The windows of the plans, created once and kept between runs.
struct PlanWindows {
  explicit PlanWindows(PlanContext& c) : ctx(c), dicVar(c), dic(c, dicVar), lat(c) {}
  PlanContext& ctx;
  TForm_Plan_Exp planExp;
  TForm_DIC_Var dicVar;
  TForm_Dic dic;
  TForm_LAT lat;
};

struct PlanChainPorts {
  // Creates the run report of this command and makes it current.
  std::function<shell::Report&()> newRunReport;
};

// Runs the chain; returns the run report when it was shown, else null.
shell::Report* RunPlanChain(PlanWindows& windows, PlanChainPorts& ports);

}  // namespace tolmex::plans
