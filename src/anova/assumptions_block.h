#pragma once
// The block "PRESSUPOSTOS DA ANÁLISE" after the table of each analysis, when asked for:
// the residuals of the model with every line as a fixed term and the tests on them.
#include "anova/procedures.h"

namespace tolmex::anova {

// Appends the block of response v under analysis t (right after its table) when
// st.pressupostos is set; collects the residuals in st.residuos when st.guardaResiduos is.
void AppendAssumptionsBlock(AnovaContext& ctx, int v, int t);

}  // namespace tolmex::anova
