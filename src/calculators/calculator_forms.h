#pragma once
// The chooser "Cálculo de Probabilidades" and the six calculators. Each "Calcular" checks
// the edits, shows the result in the dialog and appends a block to the main report; the
// report button moves the main report into the run report and the calculator stays open.
#include <array>
#include <string_view>

#include "shell/panel_form.h"

namespace tolmex::shell {
class AppState;
}

namespace tolmex::calculators {

// A calculator: a PanelForm that writes to the program's main report.
class CalculatorForm : public shell::PanelForm {
 public:
  CalculatorForm(shell::AppState& app, std::string name, std::string caption)
      : PanelForm(std::move(name), std::move(caption)), app_(app) {}

 protected:
  void Warn(const std::string& text);
  void Append(const std::string& text);
  void Report();  // the report button
  // The probability / quantile option buttons: show one edit, empty it, hide the other.
  void SwitchOption(const char* criticalEdit, const char* pEdit);
  shell::AppState& app_;
};

// The normal, t, chi-square and F calculators: an edit of the critical value or one of p, as
// the option buttons choose, a result, "Calcular" and the report button.
class ContinuousCalculator : public CalculatorForm {
 public:
  ContinuousCalculator(shell::AppState& app, std::string name, std::string caption,
                       const char* criticalEdit, const char* pEdit)
      : CalculatorForm(app, std::move(name), std::move(caption)),
        criticalEdit_(criticalEdit), pEdit_(pEdit) {}
  virtual void Calcular() = 0;

 protected:
  // The option buttons (probability, quantile), "Resultado:" and the two buttons.
  void AddOptionAndButtons(const char* probability, const char* quantile, const char* reportCaption);
  void OnButton(std::string_view id) override;
  void OnChoice(std::string_view id) override;

 private:
  const char* criticalEdit_;
  const char* pEdit_;
};

class TForm_Dist_Bin : public CalculatorForm {
 public:
  static constexpr const char* kName = "TForm_Dist_Bin";
  explicit TForm_Dist_Bin(shell::AppState& app);
  void Calcular();
  void DistribuicaoCompleta();

 protected:
  void OnButton(std::string_view id) override;
};

class TForm_Dist_Poi : public CalculatorForm {
 public:
  static constexpr const char* kName = "TForm_Dist_Poi";
  explicit TForm_Dist_Poi(shell::AppState& app);
  void Calcular();
  void DistribuicaoCompleta();

 protected:
  void OnButton(std::string_view id) override;
};

class TForm_Calc_Prob4 : public ContinuousCalculator {
 public:
  static constexpr const char* kName = "TForm_Calc_Prob4";
  explicit TForm_Calc_Prob4(shell::AppState& app);
  void Calcular() override;
};

class TForm_Calc_t : public ContinuousCalculator {
 public:
  static constexpr const char* kName = "TForm_Calc_t";
  explicit TForm_Calc_t(shell::AppState& app);
  void Calcular() override;
};

class TForm_Calc_Qui : public ContinuousCalculator {
 public:
  static constexpr const char* kName = "TForm_Calc_Qui";
  explicit TForm_Calc_Qui(shell::AppState& app);
  void Calcular() override;

 protected:
  void OnChoice(std::string_view id) override;
};

class TForm_Calc_F : public ContinuousCalculator {
 public:
  static constexpr const char* kName = "TForm_Calc_F";
  explicit TForm_Calc_F(shell::AppState& app);
  void Calcular() override;
};

// The chooser: "Ok" empties the main report, writes the title of the chosen distribution
// and shows its calculator.
class TForm_Calc_Prb : public CalculatorForm {
 public:
  static constexpr const char* kName = "TForm_Calc_Prb";
  static constexpr std::array<const char*, 6> kTitles = {
      "Cálculo de probabilidade para a Binomial",
      "Cálculo de probabilidade para a Poisson",
      "Cálculo de probabilidade para a Normal",
      "Cálculo de probabilidade para a distribuição de t",
      "Cálculo de probabilidade para qui-quadrado",
      "Cálculo de probabilidade para a distribuição F"};
  TForm_Calc_Prb(shell::AppState& app, std::array<shell::PanelForm*, 6> calculators);
  // A new run of the command: its first choice empties the main report.
  void StartRun();

 protected:
  void OnButton(std::string_view id) override;

 private:
  std::array<shell::PanelForm*, 6> calculators_;
  bool firstChoice_ = true;
};

// The windows of the command, created once.
struct CalculatorWindows {
  explicit CalculatorWindows(shell::AppState& app);
  TForm_Dist_Bin bin;
  TForm_Dist_Poi poi;
  TForm_Calc_Prob4 normal;
  TForm_Calc_t t;
  TForm_Calc_Qui qui;
  TForm_Calc_F f;
  TForm_Calc_Prb chooser;
};

// "&Cálculo de probabilidade": a new run report (the main report is not emptied), then the
// chooser, modally.
void RunCalculatorsChain(CalculatorWindows& windows, shell::AppState& app);

}  // namespace tolmex::calculators
