#pragma once
// Tables that procedures attach to their reports (shell/publication.h, e.g. the residuals of
// an analysis) written as spreadsheets through the table exchange writers.
#include <string>

#include "data/data_table.h"
#include "shell/publication.h"

namespace tolmex::data::exchange {

// The table as a data table: numeric columns as ftFloat (NaN: empty cell), text columns as
// ftString as wide as their longest level.
DataTable TableFromPlain(const shell::PlainTable& plain);

// Writes the table as XLSX, ODS or CSV (the writers of "&Exportar"); throws on failure.
void WritePlainTable(const shell::PlainTable& plain, const std::string& path, shell::PlainTableFormat format);

}  // namespace tolmex::data::exchange
