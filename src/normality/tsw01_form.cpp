/*
 * Keeps the state of TSW01 across showings. Activate reloads the table and lists its columns with
 * none selected, Select marks lines, and Finalizar or Cancelar close the form and record whether
 * it was accepted.
 */
#include "normality/tsw01_form.h"

#include "data/data_table.h"

namespace tolmex::normality {

void TSW01::Activate() {
  // Both flags are reset so that the result of an earlier showing is not read as this one's.
  closed_ = accepted_ = false;
  SW_LB.clear();
  Selected.clear();
  // Cancelled when asked about unsaved edits: the edited table is the one analysed.
  if (source_.CloseAsking()) source_.LoadTable();
  data::DataTable& t = source_.Table();
  // With no active table, SW_LB stays empty and n keeps its last value.
  if (!t.Active()) return;
  for (int c = 0; c < t.FieldCount(); ++c) SW_LB.push_back(t.FieldName(c));
  Selected.assign(SW_LB.size(), false);
  n = t.RecordCount();
  t.First();
}

void TSW01::Select(int line, bool on) {
  if (line < 0 || line >= static_cast<int>(Selected.size())) return;
  Selected[static_cast<std::size_t>(line)] = on;
}

void TSW01::Finalizar() {
  accepted_ = true;
  closed_ = true;
}

void TSW01::Cancelar() {
  accepted_ = false;
  closed_ = true;
}

}  // namespace tolmex::normality
