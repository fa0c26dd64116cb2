#pragma once
// A split plot in blocks as a plan writes it, with a response typed afterwards: Parcelas
// (from `firstPlot`), Blocos (2), A (plot factor, 2 levels), B (subplot factor, 2 levels),
// Prod; the table keeps its plan.
#include "data/plan_design.h"

namespace tolmex::testing {

inline data::PlanDesign SplitPlotDesign() {
  data::PlanDesign d;
  d.kind = data::DesignKind::DBC;
  d.parcelas = "Parcelas";
  d.blocos = "Blocos";
  d.fatoresParcela = {"A"};
  d.fatoresSubparcela = {"B"};
  d.semente = 2026;
  return d;
}

inline data::DataTable SplitPlotPlanTable(int firstPlot = 1) {
  data::DataTable t;
  for (const char* n : {"Parcelas", "Blocos", "A", "B", "Prod"})
    t.AddField({n, data::FieldType::ftFloat});
  data::WriteDesign(t, SplitPlotDesign());
  t.Open();
  int p = firstPlot;
  for (int b = 1; b <= 2; ++b)
    for (int a = 1; a <= 2; ++a)
      for (int s = 1; s <= 2; ++s) {
        const int r = t.AppendRow();
        t.SetFloat(r, 0, p++);
        t.SetFloat(r, 1, b);
        t.SetFloat(r, 2, a);
        t.SetFloat(r, 3, s);
        t.SetFloat(r, 4, 10 * a + s + 0.5 * b);
      }
  return t;
}

}  // namespace tolmex::testing
