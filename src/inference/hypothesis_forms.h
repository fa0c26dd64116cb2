#pragma once
// "Decisão estatística" (TForm_Teste_Hipo1) and "Testes de hipóteses" (TForm_Teste_Hipo2).
#include <array>
#include <string_view>

#include "inference/inference_form.h"

namespace tolmex::inference {

class TForm_Teste_Hipo2 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Teste_Hipo2";
  enum Parametro { Media, Proporcao, Variancia, Diferenca };
  static constexpr std::array<const char*, 4> kTitles = {
      "Hipóteses sobre médias", "Hipóteses sobre proporções", "Hipóteses sobre variâncias",
      "Hipóteses sobre diferenças de médias"};
  explicit TForm_Teste_Hipo2(shell::AppState& app);

  // Activation: empties the main report, labels Ed_Hip, shows the parameter's edits and
  // writes its title.
  void Activate(int parametro);
  int Parametro() const { return parametro_; }
  void Calcular();
  void Relatorio();

 protected:
  void OnButton(std::string_view id) override;
  void OnClose() override { ShowParameter(-1); }

 private:
  int parametro_ = Media;
};

class TForm_Teste_Hipo1 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Teste_Hipo1";
  TForm_Teste_Hipo1(shell::AppState& app, TForm_Teste_Hipo2& second);

 protected:
  void OnButton(std::string_view id) override;

 private:
  TForm_Teste_Hipo2& second_;
};

}  // namespace tolmex::inference
