/*
 * Turns a shell::PlainTable into a DataTable and passes it to the XLSX, ODS or CSV writer the
 * caller picks. Text columns become ftString fields as wide, in UTF-8 characters, as their longest
 * level. Other columns keep the FieldDef default type. Cells are filled by row index. A column
 * shorter than the table's row count, or holding a non-finite number, leaves that cell unset.
 */
#include "data/exchange/plain_table.h"

#include <algorithm>
#include <cmath>

#include "data/exchange/csv.h"
#include "data/exchange/exchange_common.h"
#include "data/exchange/ods.h"
#include "data/exchange/xlsx.h"
#include "shell/text_utils.h"

namespace tolmex::data::exchange {

DataTable TableFromPlain(const shell::PlainTable& plain) {
  DataTable t;
  std::vector<FieldDef> defs;
  for (const auto& c : plain.columns) {
    FieldDef d;
    d.name = c.name;
    if (c.text()) {
      d.type = FieldType::ftString;
      // Starting at 1 gives a width even to a column whose levels are all empty or that has none.
      d.size = 1;
      for (const auto& l : c.levels) d.size = std::max(d.size, static_cast<int>(shell::Utf8Length(l)));
    }
    defs.push_back(std::move(d));
  }
  t.SetFields(std::move(defs));
  t.Open();
  const std::size_t rows = plain.rows();
  t.Reserve(static_cast<int>(rows));
  for (std::size_t r = 0; r < rows; ++r) {
    const int row = t.AppendRow();
    for (std::size_t k = 0; k < plain.columns.size(); ++k) {
      const auto& c = plain.columns[k];
      const int col = static_cast<int>(k);
      if (c.text()) {
        // codes[r] picks the row's level by index into levels.
        if (r < c.codes.size()) t.SetString(row, col, c.levels[static_cast<std::size_t>(c.codes[r])]);
      } else if (r < c.numbers.size() && std::isfinite(c.numbers[r])) {
        t.SetFloat(row, col, c.numbers[r]);
      }
    }
  }
  return t;
}

void WritePlainTable(const shell::PlainTable& plain, const std::string& path, shell::PlainTableFormat format) {
  const DataTable t = TableFromPlain(plain);
  switch (format) {
    case shell::PlainTableFormat::Xlsx: WriteXlsx(t, path); break;
    case shell::PlainTableFormat::Ods: WriteFileAtomic(path, WriteOds(t)); break;
    case shell::PlainTableFormat::Csv: WriteFileAtomic(path, WriteCsv(t)); break;
  }
}

}  // namespace tolmex::data::exchange
