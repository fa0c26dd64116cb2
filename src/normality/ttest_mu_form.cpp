/*
 * Finalizar parses the edit into m0, with 0 for text that is not a number, and closes the form.
 */
#include "normality/ttest_mu_form.h"

#include "shell/plain_number.h"

namespace tolmex::normality {

void TTestMu_Mu0::Finalizar() {
  m0 = shell::PlainReal(MoEd).value_or(0.0);
  closed_ = true;
}

}  // namespace tolmex::normality
