#pragma once
// The ruled table shared by the field books of the plans.
#include <string>
#include <vector>

namespace tolmex::data {
class DataTable;
}

namespace tolmex::plans {

// 80 "-".
const std::string& RuleLine();

// Appends one line per row of `table`: the first widths.size() columns written x:w:0, each
// followed by a blank, then `cells` and CR LF, then the rule line. A line counter starts at
// 15 and grows by one per row; when it reaches a multiple of 30 and rows remain, it returns
// to 0 and two CR LF and `heading` are written again (after rows 15, 45, 75, ...).
// `heading` is written first as well.
void AppendRuledTable(std::string& out, const data::DataTable& table,
                      const std::vector<int>& widths, const std::string& heading,
                      const std::string& cells);

}  // namespace tolmex::plans
