#pragma once
// Small builders shared by the regression tests.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_table.h"

namespace tolmex::regression::testdata {

inline const double kVazio = std::numeric_limits<double>::quiet_NaN();  // an empty cell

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

// A table; NaN in a numeric column is an empty cell.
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
      else if (std::isnan(cols[c].num.at(r)))
        t.SetNull(row, static_cast<int>(c));
      else
        t.SetFloat(row, static_cast<int>(c), cols[c].num.at(r));
    }
  }
  return t;
}

// Lines of a report (CR LF separated).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t b = 0;
  for (std::size_t e; (e = text.find("\r\n", b)) != std::string::npos; b = e + 2) out.push_back(text.substr(b, e - b));
  if (b < text.size()) out.push_back(text.substr(b));
  return out;
}

// The numbers of a line after `skip` characters.
inline std::vector<double> Numbers(const std::string& line, std::size_t skip = 0) {
  std::istringstream in(line.substr(skip));
  std::vector<double> v;
  std::string w;
  while (in >> w) {
    try {
      std::size_t used = 0;
      const double d = std::stod(w, &used);
      if (used == w.size()) v.push_back(d);
    } catch (...) {
    }
  }
  return v;
}

}  // namespace tolmex::regression::testdata
