#pragma once
// The estimation dialogs: "Estimação de parâmetros" (TForm_Est_Par1, the parameter and the
// source of the data), "Estimação" (TForm_est_par2, typed statistics), the table path's
// "Estimação de parâmetros" (TForm_Est_Par4), the column list (TForm_Est_Desc1) and the
// classification column (TForm_Sel_VarClass).
#include <array>
#include <string_view>
#include <vector>

#include "inference/hypothesis_tests.h"
#include "inference/inference_form.h"
#include "data/table_source.h"

namespace tolmex::inference {

class TForm_est_par2 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_est_par2";
  enum Parametro { Media, Proporcao, Variancia, Desvio, Cv, Diferenca };
  static constexpr std::array<const char*, 6> kTitles = {
      "Estimação de médias", "Estimação de proporções", "Estimação de variâncias",
      "Estimação de desvio padrão", "Estimação de Coeficientes de Variação (CV)",
      "Estimação de diferenças de médias"};
  explicit TForm_est_par2(shell::AppState& app);

  // Activation: empties the main report, writes the parameter's title and shows its edits.
  void Activate(int parametro);
  void Calcular();
  void Relatorio();
  // The difference of two means from values handed over by the table path: the edits show
  // them (FormatSci text) and the computation takes the doubles.
  void CalcularDiferenca(const TwoSamples& s, double alpha);

 protected:
  void OnButton(std::string_view id) override;
  void OnClose() override { ShowParameter(-1); }

 private:
  void Single(int parametro);
  int parametro_ = Media;
};

class TForm_Est_Desc1 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Est_Desc1";
  explicit TForm_Est_Desc1(shell::AppState& app);
  // Lists the columns and the number of rows; nothing selected.
  void Prepare(const data::DataTable& table);
  // The columns chosen with "Ok", in column order (empty when the window was closed).
  const std::vector<int>& Chosen() const { return chosen_; }

 protected:
  void OnButton(std::string_view id) override;

 private:
  std::vector<int> chosen_;
};

class TForm_Sel_VarClass : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Sel_VarClass";
  explicit TForm_Sel_VarClass(shell::AppState& app);
  void Prepare(const data::DataTable& table);
  int Chosen() const { return chosen_; }  // -1: none

 protected:
  void OnButton(std::string_view id) override;

 private:
  int chosen_ = -1;
};

class TForm_Est_Par1;

class TForm_Est_Par4 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Est_Par4";
  TForm_Est_Par4(shell::AppState& app, data::TableSource& source, TForm_Est_Desc1& desc,
                 TForm_Sel_VarClass& varClass, TForm_est_par2& typed, TForm_Est_Par1& first);
  // The significance level used: the edit's number when strictly between 0 and 1, else 0.05.
  double Alpha() const;

 protected:
  void OnButton(std::string_view id) override;

 private:
  void MainParameters(data::DataTable& t, const std::vector<int>& columns);
  void Differences(data::DataTable& t, int classColumn, const std::vector<int>& columns);
  data::TableSource& source_;
  TForm_Est_Desc1& desc_;
  TForm_Sel_VarClass& varClass_;
  TForm_est_par2& typed_;
  TForm_Est_Par1& first_;
};

class TForm_Est_Par1 : public InferenceForm {
 public:
  static constexpr const char* kName = "TForm_Est_Par1";
  TForm_Est_Par1(shell::AppState& app, TForm_est_par2& typed);
  bool Arquivo() const { return Selected("Entrada") == 1; }

 protected:
  void OnButton(std::string_view id) override;
  void OnChoice(std::string_view id) override;

 private:
  TForm_est_par2& typed_;
};

}  // namespace tolmex::inference
