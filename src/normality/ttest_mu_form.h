#pragma once
// TTestMu_Mu0: the choice of the tests on the mean, m0 and the alternative, kept for the
// program's life. m0 changes only through "Finalizar".
#include <string>
#include <string_view>

#include "normality/mean_tests.h"
#include "shell/form.h"

namespace tolmex::normality {

class TTestMu_Mu0 : public shell::Form {
 public:
  static constexpr const char* kName = "TTestMu_Mu0";
  static constexpr const char* kCaption = "Teste de hipótese H0: M = m0";
  std::string_view FormName() const override { return kName; }

  // Controls.
  std::string MoEd = "0";
  bool Teste_t = false;
  bool Teste_W = false;
  bool Teste_Sinal = false;
  Alternativa alternativa = Alternativa::Bilateral;

  // The value the tests use: the edit read by "Finalizar" ("0" when it is not a number).
  double m0 = 0;

  // Shown again: the controls keep their state.
  void Activate() { closed_ = false; }
  void Finalizar();
  // Closed by the close box or Escape: m0 keeps its last value.
  void Fechar() { closed_ = true; }
  bool Closed() const { return closed_; }

  // The sign or the Wilcoxon test is chosen: they need the counts around m0.
  bool NeedsCounts() const { return Teste_Sinal || Teste_W; }

 private:
  bool closed_ = false;
};

}  // namespace tolmex::normality
