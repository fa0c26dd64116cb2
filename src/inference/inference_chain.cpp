/*
 * Builds every inference window once and opens the estimation or hypothesis dialogs modally. Each
 * run first clears the main report and starts a new run report.
 */
#include "inference/inference_chain.h"

#include "shell/app_state.h"

namespace tolmex::inference {

// The initializers follow the member declaration order, so each window passed by reference here is
// already constructed.
InferenceWindows::InferenceWindows(shell::AppState& app, data::TableSource& source)
    : estPar2(app), estPar1(app, estPar2), estDesc1(app), selVarClass(app),
      estPar4(app, source, estDesc1, selVarClass, estPar2, estPar1), hipo2(app), hipo1(app, hipo2) {}

void RunEstimationChain(InferenceWindows& w, shell::AppState& app) {
  app.FormNotaRich.ClearText();
  app.NewRunReport();
  w.estPar1.Reopen();
  app.host().ShowModal(w.estPar1);
  if (w.estPar1.Arquivo()) {
    w.estPar4.Reopen();
    app.host().ShowModal(w.estPar4);
  }
}

void RunHypothesisChain(InferenceWindows& w, shell::AppState& app) {
  app.FormNotaRich.ClearText();
  app.NewRunReport();
  w.hipo1.Reopen();
  app.host().ShowModal(w.hipo1);
}

}  // namespace tolmex::inference
