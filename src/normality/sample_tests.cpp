/*
 * Plugs the normality tests and the tests on the mean into the descriptive analysis through
 * SampleTestsPort. Values copies each sample's first column. The blocks are appended to that
 * sample's report using its statistics, alpha and decimals D. The choice of tests, m0 and
 * alternative comes from the TTestMu_Mu0 form that MeanTestsTicked shows.
 */
#include "normality/sample_tests.h"

#include <cmath>
#include <vector>

#include "normality/mean_tests.h"
#include "normality/normality_block.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/window_host.h"

namespace tolmex::normality {

namespace {
// The sorted values of the sample's first column.
std::vector<double> Values(const descriptive::Matrizes& m) {
  std::vector<double> x(static_cast<std::size_t>(m.nl));
  for (int i = 0; i < m.nl; ++i) x[static_cast<std::size_t>(i)] = m(i, 0);
  return x;
}
}  // namespace

void NormalitySampleTests::MeanTestsTicked() {
  form_.Activate();
  host_.ShowModal(form_);
}

std::optional<double> NormalitySampleTests::CountingMean() const {
  // m0 is handed over only when the form's NeedsCounts is true.
  if (form_.NeedsCounts()) return form_.m0;
  return std::nullopt;
}

void NormalitySampleTests::Normality(descriptive::AmostraAnalisada& s) {
  const std::vector<double> x = Values(s.amostra);
  s.report.AppendText(NormalityBlock(x, s.estat.media, s.estat.variancia, s.D));
}

void NormalitySampleTests::MeanTests(descriptive::AmostraAnalisada& s) {
  const descriptive::Estat_Amostra& e = s.estat;
  const double m0 = form_.m0;
  const Alternativa alt = form_.alternativa;
  if (form_.Teste_t) {
    // With dp > 0, an m0 far enough from the mean overflows tc to infinity. StudentT runs here
    // only to test for that, and runs again inside TTestBlock. With n < 2 the check is skipped and
    // the block prints its heading alone.
    if (e.n >= 2 && !std::isfinite(StudentT(e.n, e.media, e.dp, m0, alt, s.alpha).tc)) {
      if (prompter_)
        prompter_->Warning("Valor de m0 inválido: " + form_.MoEd + " (m0 = " + shell::FormatGeneral(m0) +
                           ") está tão longe da média que a estatística t não é representável");
    } else {
      s.report.AppendText(TTestBlock(e.n, e.media, e.dp, m0, alt, s.alpha, s.D));
    }
  }
  if (form_.Teste_Sinal) s.report.AppendText(SignTestBlock(e.n_maior, e.n_dif, m0, alt, s.D));
  if (form_.Teste_W) s.report.AppendText(WilcoxonBlock(Values(s.amostra), m0, alt, s.D));
}

}  // namespace tolmex::normality
