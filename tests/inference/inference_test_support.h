#pragma once
// A program run for the estimation and test windows: the scripted ports, the state, a table
// source and the windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "inference/inference_chain.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/format.h"

namespace tolmex::inference::testsupport {

class MemoryTableSource : public TableSource {
 public:
  data::DataTable& Table() override { return table; }
  void LoadTable() override {
    ++loads;
    if (loaded.FieldCount() == 0) return;  // the person cancelled
    table = loaded;
  }
  void CloseTable() override { table.Close(); }
  data::DataTable table, loaded;
  int loads = 0;
};

struct Session {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app{prompter, host};
  MemoryTableSource source;
  InferenceWindows w{app, source};
};

// Compares two reports line by line. A line that differs may still pass when both end in a
// number after the same text, the numbers within one unit of the last printed place plus `tol`
// relative (to at least 1): the lines
// whose value comes from an approximation that the tolerance fits (R's value is the expected
// one). `tol` = 0 asks for the same text.
inline void ExpectReport(const std::string& got, const std::string& want, double tol = 0) {
  const auto split = [](const std::string& t) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t k; (k = t.find("\r\n", start)) != std::string::npos; start = k + 2)
      lines.push_back(t.substr(start, k - start));
    lines.push_back(t.substr(start));
    return lines;
  };
  const auto g = split(got), w = split(want);
  ASSERT_EQ(g.size(), w.size()) << testing::Visible(got);
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i] == w[i]) continue;
    const std::size_t cg = g[i].find_last_of(" :=["), cw = w[i].find_last_of(" :=[");
    const bool numeric = tol > 0 && cg == cw && cg != std::string::npos && g[i].substr(0, cg) == w[i].substr(0, cw);
    if (!numeric) {
      ADD_FAILURE() << "line " << i << "\n got:  " << g[i] << "\n want: " << w[i];
      continue;
    }
    const std::string token = w[i].substr(cw + 1);
    const double x = std::stod(g[i].substr(cg + 1)), y = std::stod(token);
    // One unit in the last printed place, as both were rounded for printing.
    const std::size_t dot = token.find('.');
    const double unit = dot == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(token.size() - dot - 1));
    EXPECT_NEAR(x, y, unit + tol * std::max(1.0, std::fabs(y))) << "line " << i << ": " << g[i];
  }
}

inline std::string L(const std::string& s) { return s + "\r\n"; }
inline std::string R() { return std::string(80, '-') + "\r\n"; }
inline std::string U() { return std::string(80, '_') + "\r\n"; }
inline std::string F(double x, int w, int d) { return shell::FormatFixed(x, w, d); }
inline std::string I(long long i, int w) { return shell::FormatInt(i, w); }

}  // namespace tolmex::inference::testsupport
