#pragma once
// The program's data table (the data-table window's) as the model window sees it.
#include <string>

#include "anova/model_form.h"
#include "data/graph_form.h"

namespace tolmex::anova {

class GraphTableSource : public TableSource {
 public:
  explicit GraphTableSource(data::TGraphForm& g) : g_(g) {}
  data::DataTable& Table() override { return g_.Table1; }
  // Through the form, so that the grid (editable as after "&Abrir"), its columns and the
  // status bar follow at once.
  void LoadTable() override { g_.LoadTable(); }
  void CloseTable() override {
    if (g_.Table1.Active()) g_.CloseTable();
  }
  std::string FileName() const override { return g_.FCurrentFileName; }
  bool ConfirmDiscardEdits() override { return g_.ConfirmDiscardEdits(); }

 private:
  data::TGraphForm& g_;
};

}  // namespace tolmex::anova
