#pragma once
// The program's data table as estimation sees it: the GUI's data-table window, or the table
// of a batch run.
#include "data/data_table.h"

namespace tolmex::inference {

class TableSource {
 public:
  virtual ~TableSource() = default;
  virtual data::DataTable& Table() = 0;
  // Asks for a table file and loads it (does nothing when the person cancels).
  virtual void LoadTable() = 0;
  virtual void CloseTable() = 0;
};

}  // namespace tolmex::inference
