#pragma once
// What the tests of means, the splitting of interactions and the regression on levels hand
// over, while they print their blocks, to the tables and charts for publication of the
// analysis now running. Plain values only: the block is built from these, never computed
// again.
#include <cstdint>
#include <string>
#include <vector>

namespace tolmex::anova {

struct PubMean {
  std::string label;
  double media = 0;
  double n = 0;
  std::string letters;  // journal letters: "a" for the group holding the largest mean
  double se = -1;       // standard error of an adjusted mean; -1: sqrt(qm / n)
};

// One test of means: on a main effect, or on a factor within one combination of the other
// factors of an interaction (split).
struct PubTest {
  int fv = 0, slot = 0;
  std::int32_t code = 0;
  double alpha = 0.05;     // the level the test used
  double kWaller = 100;    // Waller-Duncan
  double qm = 0;           // the error mean square the test used
  std::string factor;      // the tested factor's column
  std::vector<PubMean> means;  // in the order of the factor's levels
  bool split = false;
  std::vector<std::string> others;     // split: the other factors ...
  std::vector<std::string> condition;  // ... and their levels in this combination
};

// Regression on the levels of a main effect, or of a factor within one combination of the
// other factors of an interaction (split): the model with every chosen term.
struct PubRegression {
  int fv = 0, slot = 0;
  std::string factor;
  bool split = false;
  std::vector<std::string> others;     // split: the other factors ...
  std::vector<std::string> condition;  // ... and their levels in this combination
  std::vector<int> terms;                // term codes
  std::vector<double> estimate, prT;     // b0 .. bp
  std::vector<bool> collinear;           // per parameter
  double R2 = 0;                         // in %
  std::vector<double> x, means;          // levels and observed means
  std::vector<double> estimated;         // the model's estimated means
};

struct PublicationRecord {
  std::vector<PubTest> tests;
  std::vector<PubRegression> regressions;
  void Clear() {
    tests.clear();
    regressions.clear();
  }
};

}  // namespace tolmex::anova
