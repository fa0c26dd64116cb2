#pragma once
// Access to the program's one data table, as the procedures see it: its opening (a file
// chosen by the person), its closing and its file name. The program's source is the
// data-table window's form; tests and the batch runner give their own.
#include <string>

#include "data/data_table.h"

namespace tolmex::data {

class TGraphForm;

class TableSource {
 public:
  virtual ~TableSource() = default;
  virtual DataTable& Table() = 0;
  // Opens a table file chosen by the person (does nothing when the person cancels).
  virtual void LoadTable() = 0;
  // The same for a procedure that takes at most `maxColumns` columns: a file whose header
  // already tells more is refused with `message` before its rows are read (a wide file is
  // never loaded whole only to be refused). Sources that hold their table already just load.
  virtual void LoadTableOfAtMost(int maxColumns, const std::string& message) { LoadTable(); }
  virtual void CloseTable() = 0;
  virtual std::string FileName() const = 0;
  // Before the table is closed or replaced: offers to save its unsaved edits; false when
  // the person cancelled (the table then stays open).
  virtual bool ConfirmDiscardEdits() { return true; }
  // Closes the table when it is open, offering first to save its unsaved edits. False when
  // the person cancelled: the table then stays open with its edits.
  bool CloseAsking() {
    if (!Table().Active()) return true;
    if (!ConfirmDiscardEdits()) return false;
    CloseTable();
    return true;
  }
};

// The data-table window's table: opening and closing go through its form, so the grid
// (editable as after "&Abrir"), its columns and status bar follow at once.
class GraphTableSource : public TableSource {
 public:
  explicit GraphTableSource(TGraphForm& g) : g_(g) {}
  DataTable& Table() override;
  void LoadTable() override;
  void LoadTableOfAtMost(int maxColumns, const std::string& message) override;
  void CloseTable() override;
  std::string FileName() const override;
  bool ConfirmDiscardEdits() override;

 private:
  TGraphForm& g_;
};

}  // namespace tolmex::data
