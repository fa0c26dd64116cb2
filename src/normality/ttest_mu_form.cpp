#include "normality/ttest_mu_form.h"

#include "normality/input_text.h"

namespace tolmex::normality {

void TTestMu_Mu0::Finalizar() {
  m0 = ParseDotNumber(MoEd).value_or(0.0);
  closed_ = true;
}

}  // namespace tolmex::normality
