#pragma once
// Small tables for tests, written column by column: Col("Trat", {"A", "B"}), Col("y", {1.5, 2}).
// kVazio in a numeric column is an empty cell (any other NaN is stored as a value, for tests
// of values that are not finite).
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/data_table.h"

namespace tolmex::testing {

// An empty cell: a NaN told from others by its payload.
inline const double kVazio = std::bit_cast<double>(std::uint64_t{0x7ff80000000e0b7aULL});
inline bool IsVazio(double v) { return std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(kVazio); }

struct Col {
  Col(std::string n, std::vector<double> v) : name(std::move(n)), num(std::move(v)) {}
  Col(std::string n, std::initializer_list<const char*> v) : name(std::move(n)), isText(true) {
    for (const char* s : v) text.emplace_back(s);
  }
  std::string name;
  std::vector<double> num;
  std::vector<std::string> text;
  bool isText = false;
  std::size_t size() const { return isText ? text.size() : num.size(); }
};

inline data::DataTable MakeTable(const std::vector<Col>& cols) {
  data::DataTable t;
  for (const auto& c : cols)
    t.AddField({c.name, c.isText ? data::FieldType::ftString : data::FieldType::ftFloat, c.isText ? 40 : 0});
  t.Open();
  const std::size_t rows = cols.empty() ? 0 : cols[0].size();
  for (std::size_t r = 0; r < rows; ++r) {
    const int row = t.AppendRow();
    for (std::size_t c = 0; c < cols.size(); ++c) {
      if (cols[c].isText)
        t.SetString(row, static_cast<int>(c), cols[c].text.at(r));
      else if (IsVazio(cols[c].num.at(r)))
        t.SetNull(row, static_cast<int>(c));
      else
        t.SetFloat(row, static_cast<int>(c), cols[c].num.at(r));
    }
  }
  return t;
}

}  // namespace tolmex::testing
