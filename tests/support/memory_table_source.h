#pragma once
// The program's table as the procedures' tests give it: "opening" a table copies `file` (the
// table the open dialog would give) or, when `path` is set, loads that table file; `cancel`
// stands for a person who cancels the dialog. Opens and closes are counted.
#include <string>
#include <utility>

#include "data/data_table.h"
#include "data/table_file.h"
#include "data/table_source.h"

namespace tolmex::testing {

class MemoryTableSource : public data::TableSource {
 public:
  MemoryTableSource() = default;
  explicit MemoryTableSource(data::DataTable opened, std::string fileName = {})
      : file(std::move(opened)), name(std::move(fileName)) {}
  // A source whose dialog opens the table file at `tablePath`.
  static MemoryTableSource OfFile(std::string tablePath, std::string fileName = {}) {
    MemoryTableSource s;
    s.path = std::move(tablePath);
    s.name = std::move(fileName);
    return s;
  }

  data::DataTable& Table() override { return table; }
  void LoadTable() override {
    ++loads;
    if (cancel) return;
    if (!path.empty())
      data::LoadTableFile(path, table);
    else
      table = file;
  }
  void CloseTable() override {
    ++closes;
    table.Close();
  }
  std::string FileName() const override { return name; }

  data::DataTable table;  // the table open now
  data::DataTable file;   // what opening gives
  std::string path;       // a table file opened instead of `file`
  std::string name;       // FileName()
  bool cancel = false;
  int loads = 0, closes = 0;
};

}  // namespace tolmex::testing
