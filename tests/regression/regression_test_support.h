#pragma once
// Small builders shared by the regression tests.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "table_builder.h"

namespace tolmex::regression::testdata {

using testing::Col;
using testing::kVazio;
using testing::MakeTable;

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
