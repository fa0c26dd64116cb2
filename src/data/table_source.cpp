/*
 * Connects TableSource to the data-table window's form: each member forwards to the form's table,
 * file name, load, close or confirm, and CloseTable acts only while the table is active.
 */
#include "data/table_source.h"

#include "data/graph_form.h"

namespace tolmex::data {

DataTable& GraphTableSource::Table() { return g_.Table1; }
void GraphTableSource::LoadTable() { g_.LoadTable(); }
void GraphTableSource::LoadTableOfAtMost(int maxColumns, const std::string& message) {
  g_.LoadTable(maxColumns, message);
}
void GraphTableSource::CloseTable() {
  if (g_.Table1.Active()) g_.CloseTable();
}
std::string GraphTableSource::FileName() const { return g_.FCurrentFileName; }
bool GraphTableSource::ConfirmDiscardEdits() { return g_.ConfirmDiscardEdits(); }

}  // namespace tolmex::data
