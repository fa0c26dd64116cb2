#pragma once
// The least-squares fit of an analysis-of-variance model with every line as a fixed term,
// computed from the cells: the rows that share the levels of all the model's factors share
// one row of the design matrix, so they share fitted value and leverage, and the fit costs
// what the cells cost, whatever the number of rows.
//
// This is the only place that fits the model for the diagnostics: CellFit can be replaced by
// the results of another least-squares engine without touching the tests that read it.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace tolmex::diagnostics {

// Rows grouped by the combination of levels of all the model's factors.
struct Cells {
  int count = 0;
  int factors = 0;
  std::vector<std::int32_t> ofRow;  // cell of each row
  std::vector<double> n;            // rows of each cell
  std::vector<std::int32_t> codes;  // level code of factor f in cell c: codes[c * factors + f]
  std::vector<std::int32_t> firstRow;  // one row of each cell
};

// rowCodes[f][r]: 0-based level code of factor f in row r (every span the same length).
Cells GroupCells(const std::vector<std::span<const std::int32_t>>& rowCodes);

// Raised when the model has more parameters than a dense fit handles.
class ModelTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fit of y ~ intercept + every term, a term being a set of factor indices whose columns
// are the indicators of its cells (the same column space as R's lm with those terms).
class CellFit {
 public:
  static constexpr int kMaxParameters = 1500;
  // Throws ModelTooLarge beyond kMaxParameters columns (after dropping terms that another
  // term contains).
  CellFit(const Cells& cells, const std::vector<std::vector<int>>& terms);
  ~CellFit();
  CellFit(CellFit&&) noexcept;
  CellFit& operator=(CellFit&&) noexcept;

  // Parameters estimable: the rank of the design matrix.
  int Rank() const;
  // Fitted values per cell of a response whose cell means are `means` (each cell weighted by
  // its rows).
  std::vector<double> Fitted(std::span<const double> means) const;
  // Leverage of one row of each cell, x_c' (X'X)^- x_c.
  const std::vector<double>& Leverage() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolmex::diagnostics
