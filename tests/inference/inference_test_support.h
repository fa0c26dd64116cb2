#pragma once
// A program run for the estimation and test windows: the scripted ports, the state, a table
// source and the windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "inference/inference_chain.h"
#include "memory_table_source.h"
#include "scripted_prompter.h"
#include "shell/app_state.h"
#include "shell/format.h"

namespace tolmex::inference::testsupport {

using testing::MemoryTableSource;

struct Session {
  testing::ScriptedPrompter prompter;
  testing::ScriptedWindowHost host;
  shell::AppState app{prompter, host};
  MemoryTableSource source;
  InferenceWindows w{app, source};
};

// Compares two reports line by line. A line that differs may still pass when its text
// outside the numbers is the same and each number is within one unit of its last printed
// place plus `tol` relative (to at least 1): lines whose values come from an approximation
// that the tolerance fits (R's value is the expected one). `tol` = 0 asks for the same text.
inline std::vector<std::string> SplitNumbers(const std::string& line, std::vector<std::string>& numbers) {
  static const std::regex number(R"([-+]?[0-9]+\.?[0-9]*([eE][-+]?[0-9]+)?)");
  std::vector<std::string> text;
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it) {
    text.push_back(line.substr(last, static_cast<std::size_t>(it->position()) - last));
    numbers.push_back(it->str());
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  text.push_back(line.substr(last));
  return text;
}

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
    std::vector<std::string> gn, wn;
    // Blanks belong to the right-aligned fields: compare the text without them.
    auto gt = SplitNumbers(g[i], gn), wt = SplitNumbers(w[i], wn);
    for (auto* v : {&gt, &wt})
      for (auto& piece : *v) piece.erase(std::remove(piece.begin(), piece.end(), ' '), piece.end());
    if (tol <= 0 || gt != wt || gn.size() != wn.size()) {
      ADD_FAILURE() << "line " << i << "\n got:  " << g[i] << "\n want: " << w[i];
      continue;
    }
    for (std::size_t k = 0; k < gn.size(); ++k) {
      const double x = std::stod(gn[k]), y = std::stod(wn[k]);
      const std::size_t dot = wn[k].find('.');
      const double unit = dot == std::string::npos ? 1 : std::pow(10.0, -static_cast<double>(wn[k].size() - dot - 1));
      EXPECT_NEAR(x, y, unit + tol * std::max(1.0, std::fabs(y))) << "line " << i << ": " << g[i];
    }
  }
}

inline std::string L(const std::string& s) { return s + "\r\n"; }
inline std::string R() { return std::string(80, '-') + "\r\n"; }
inline std::string U() { return std::string(80, '_') + "\r\n"; }
inline std::string F(double x, int w, int d) { return shell::FormatFixed(x, w, d); }
inline std::string I(long long i, int w) { return shell::FormatInt(i, w); }

}  // namespace tolmex::inference::testsupport
