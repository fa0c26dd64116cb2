#pragma once
// The "E&stimação" and "&Testes de hipóteses" commands and their windows.
#include "inference/estimation_forms.h"
#include "inference/hypothesis_forms.h"

namespace tolmex::inference {

struct InferenceWindows {
  InferenceWindows(shell::AppState& app, data::TableSource& source);
  TForm_est_par2 estPar2;
  TForm_Est_Par1 estPar1;
  TForm_Est_Desc1 estDesc1;
  TForm_Sel_VarClass selVarClass;
  TForm_Est_Par4 estPar4;
  TForm_Teste_Hipo2 hipo2;
  TForm_Teste_Hipo1 hipo1;
};

// Empties the main report, creates the run report and shows "Estimação de parâmetros"; with
// "Arquivo" chosen, then the table path's "Estimação de parâmetros".
void RunEstimationChain(InferenceWindows& w, shell::AppState& app);
// Empties the main report, creates the run report and shows "Decisão estatística".
void RunHypothesisChain(InferenceWindows& w, shell::AppState& app);

}  // namespace tolmex::inference
