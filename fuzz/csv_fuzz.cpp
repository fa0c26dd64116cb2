// CSV reader on arbitrary bytes: either a table or a DataError, never a crash or a hang;
// what it reads is written back and read again, with the same column names and, unless a column
// came back with another type (the import types a column by its first data row), the same cells:
// texts byte for byte, numbers to the 15 digits they are written with.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "data/exchange/csv.h"

namespace {
using tolmex::data::DataTable;

// Lower limits than the program's, so that a run explores inputs instead of filling memory
// (the limits are checked the same way at any size).
const tolmex::data::exchange::ImportLimits kLimits{2'000'000, std::uint64_t{64} << 20,
                                                  tolmex::data::exchange::kMaxColumns};
using tolmex::data::FieldType;

bool EmptyRow(const DataTable& t, int r) {
  for (int c = 0; c < t.FieldCount(); ++c)
    if (!t.IsNull(r, c) && !(t.DataType(c) == FieldType::ftString && t.GetString(r, c).empty()))
      return false;
  return true;
}

bool SameCell(const DataTable& a, int ra, const DataTable& b, int rb, int c) {
  if (a.DataType(c) == FieldType::ftString) return a.GetString(ra, c) == b.GetString(rb, c);
  if (a.IsNull(ra, c) != b.IsNull(rb, c)) return false;
  if (a.IsNull(ra, c)) return true;
  const double x = a.GetFloat(ra, c), y = b.GetFloat(rb, c);
  return std::fabs(x - y) <= 1e-14 * std::fabs(x);
}

// Rows that hold no cell (their only texts did not fit numeric columns) are not written back.
bool SameCells(const DataTable& a, const DataTable& b) {
  int rb = 0;
  for (int r = 0; r < a.RecordCount(); ++r) {
    if (EmptyRow(a, r)) continue;
    if (rb >= b.RecordCount()) return false;
    for (int c = 0; c < a.FieldCount(); ++c)
      if (!SameCell(a, r, b, rb, c)) return false;
    ++rb;
  }
  return rb == b.RecordCount();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolmex::data;
  try {
    auto r = exchange::ReadCsv(std::string_view(reinterpret_cast<const char*>(data), size), kLimits);
    if (r.read) {
      auto again = exchange::ReadCsv(exchange::WriteCsv(r.table));
      if (!again.read || again.table.FieldCount() != r.table.FieldCount()) __builtin_trap();
      bool retyped = false;
      for (int c = 0; c < r.table.FieldCount(); ++c) {
        if (again.table.FieldName(c) != r.table.FieldName(c)) __builtin_trap();
        retyped = retyped || again.table.DataType(c) != r.table.DataType(c);
      }
      if (!retyped && !SameCells(r.table, again.table)) __builtin_trap();
    }
  } catch (const DataError&) {
  }
  return 0;
}
