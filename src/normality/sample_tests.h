#pragma once
// The normality tests and the tests on the mean as the descriptive analysis runs them on
// each sample: the blocks after the basic statistics and the percentiles.
#include <optional>

#include "descriptive/sample_tests.h"
#include "normality/ttest_mu_form.h"

namespace tolmex::shell {
class Prompter;
class WindowHost;
}

namespace tolmex::normality {

class NormalitySampleTests : public descriptive::SampleTestsPort {
 public:
  // `prompter` receives the refusal of an m0 the t statistic cannot represent.
  NormalitySampleTests(TTestMu_Mu0& form, shell::WindowHost& host, shell::Prompter* prompter = nullptr)
      : form_(form), host_(host), prompter_(prompter) {}

  bool NormalityAvailable() const override { return true; }
  bool MeanTestsAvailable() const override { return true; }
  // Shows TTestMu_Mu0.
  void MeanTestsTicked() override;
  std::optional<double> CountingMean() const override;
  void Normality(descriptive::AmostraAnalisada& s) override;
  // The blocks of the chosen tests in the order t, sign, Wilcoxon. An m0 so far from the mean
  // that the t statistic overflows is refused (warning naming m0) and its block left out.
  void MeanTests(descriptive::AmostraAnalisada& s) override;

 private:
  TTestMu_Mu0& form_;
  shell::WindowHost& host_;
  shell::Prompter* prompter_;
};

}  // namespace tolmex::normality
