#pragma once
// The linear-model engine: least squares for models of crossed and nested factors, fitted
// from per-cell statistics (a cell is one combination of levels of every factor of the
// model), so that a table of 10^6 rows costs what its cells cost.
//
//   Model m;                      // factors (level counts) and terms in model order
//   CellStats cells(m.levels.size());
//   cells.AddCell(levels, n, mean, m2);   // n, mean, Welford M2 of the rows of one cell
//   LeastSquaresFit fit = LeastSquaresFit::Compute(m, cells);
//   fit.Terms()[i].ss[kTypeIII]; fit.ResidualSS(); fit.AdjustedMeansOf(i);
//
// Coding (class Coding): an intercept, then each term's columns in model order. A factor is
// coded to sum to zero over its levels present in the cells; an interaction is the product
// of its factors' codings, whatever other terms the model holds (so "A*B" alone is the
// interaction contrast, not the cell means); a nested term C*D(A) is the product coding of
// C and D within each level (combination) of its container A, over the levels present
// there, zero elsewhere (a label reused under two containers is two levels).
//
// Rank: the columns are tried in model order on the cross-product matrix scaled to a unit
// diagonal; a column whose part not explained by the accepted ones is below 1e-9 of its
// length is aliased (the order lm() resolves aliasing in). Types II and III are computed on
// the model reduced by aliasing. Everything is computed on the response centred at its
// mean; sums of squares are quadratic forms, never differences of totals.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolmex::linear {

// A term: the factors crossed in it and, for a nested term, the factors of its container.
// Factor sets of terms are compared with outer and nesting factors together (B(A) holds
// A and B).
struct Term {
  std::vector<int> outer;    // factor indices (into Model::levels)
  std::vector<int> nesting;  // container factors; empty for a crossed term
  bool errorStratum = false; // an error line of the model ("erro="): fitted as fixed here
};

struct Model {
  std::vector<std::int32_t> levels;  // per factor: level codes are 0 .. levels - 1
  std::vector<Term> terms;           // model order
};

// All factors of a term, outer first then nesting, each once.
std::vector<int> FactorsOf(const Term& t);
// The factor set of `big` contains that of `small` (equal sets contain each other).
bool Contains(const Term& big, const Term& small);

// Statistics of the cells that have observations.
class CellStats {
 public:
  CellStats() = default;
  explicit CellStats(int factors) : factors_(factors) {}
  int Factors() const { return factors_; }
  int Count() const { return static_cast<int>(n_.size()); }
  // One cell: its level code for every factor, its count, mean and sum of squared
  // deviations from the mean (Welford's M2).
  void AddCell(std::span<const std::int32_t> levels, double n, double mean, double m2);
  std::span<const std::int32_t> Levels(int cell) const {
    return {levels_.data() + static_cast<std::size_t>(cell) * static_cast<std::size_t>(factors_),
            static_cast<std::size_t>(factors_)};
  }
  double N(int c) const { return n_[static_cast<std::size_t>(c)]; }
  double Mean(int c) const { return mean_[static_cast<std::size_t>(c)]; }
  double M2(int c) const { return m2_[static_cast<std::size_t>(c)]; }
  double TotalN() const;
  double GrandMean() const;
  // Corrected total sum of squares: sum of M2 plus the cells' spread about the grand mean.
  double TotalSS() const;

 private:
  int factors_ = 0;
  std::vector<std::int32_t> levels_;
  std::vector<double> n_, mean_, m2_;
};

// One pass of Welford's algorithm over rows grouped in cells: cellOfRow[r] is the cell
// (0 .. cells - 1) of row r, y[r] its response.
struct Welford {
  double n = 0, mean = 0, m2 = 0;
  void Add(double y) {
    n += 1;
    const double d = y - mean;
    mean += d / n;
    m2 += d * (y - mean);
  }
};
std::vector<Welford> WelfordCells(std::span<const std::int32_t> cellOfRow, std::span<const double> y,
                                  int cells);

// The columns of a model: column 0 is the intercept, then each term's block.
class Coding {
 public:
  Coding(const Model& model, const CellStats& cells);
  int Columns() const { return columns_; }
  int Terms() const { return static_cast<int>(terms_.size()); }
  int TermBegin(int t) const { return terms_[static_cast<std::size_t>(t)].begin; }
  int TermEnd(int t) const { return terms_[static_cast<std::size_t>(t)].end; }
  // The term's coding of a combination of levels of all factors, written into
  // x[TermBegin .. TermEnd). False when the combination cannot be coded: a level not present
  // in the cells, or a nested term's container (or the level within it) absent.
  bool TermRow(int t, std::span<const std::int32_t> levels, double* x) const;
  // The whole row (Columns() values).
  bool Row(std::span<const std::int32_t> levels, std::span<double> x) const;
  // Levels (codes) of factor f present in the cells, ascending.
  const std::vector<std::int32_t>& Present(int f) const { return present_[static_cast<std::size_t>(f)]; }
  // Level `code` of factor `outer` is present within the container of `levels` for nested
  // term t (true for crossed terms when the level is present at all).
  bool PresentWithin(int t, int outerFactor, std::span<const std::int32_t> levels,
                     std::int32_t code) const;
  const Model& GetModel() const { return model_; }

 private:
  struct Container {
    std::vector<std::int32_t> key;                       // nesting levels
    std::vector<std::vector<std::int32_t>> posOfLevel;   // per outer factor: code -> position or -1
    std::vector<int> dims;                               // per outer factor: present levels - 1
    int begin = 0, size = 0;                             // column block (relative to the term)
  };
  struct TermCols {
    int begin = 0, end = 0;
    std::vector<int> dims;             // crossed: per outer factor, present levels - 1
    std::vector<Container> containers; // nested
  };
  int ContainerOf(int t, std::span<const std::int32_t> levels) const;
  Model model_;
  std::vector<std::vector<std::int32_t>> present_;
  std::vector<std::vector<std::int32_t>> posOfLevel_;  // per factor: code -> position or -1
  std::vector<TermCols> terms_;
  int columns_ = 1;
};

enum SsType : int { kTypeI = 1, kTypeII = 2, kTypeIII = 3 };

struct TermFit {
  int structuralDf = 0;  // columns of the term
  int df = 0;            // rank it adds in model order (its degrees of freedom)
  double ss[4] = {0, 0, 0, 0};  // by type: ss[kTypeI], ss[kTypeII], ss[kTypeIII]
  bool Aliased() const { return df == 0 && structuralDf > 0; }
};

// Estimates of linear functions of the parameters: values, whether each is estimable, and
// their covariance matrix divided by the error variance (row-major, count x count; rows and
// columns of non-estimable functions are zero).
struct Estimates {
  std::vector<double> value;
  std::vector<std::uint8_t> estimable;
  std::vector<double> cov;
  double Cov(std::size_t i, std::size_t j) const { return cov[i * value.size() + j]; }
};

// Adjusted means of a term (R's emmeans): for each combination of the term's factors (in
// FactorsOf order, ascending codes), the model's predictions averaged with equal weights
// over every combination of the other factors; a nested factor only over its levels within
// its container. combos holds the level codes of each mean.
struct AdjustedMeans {
  std::vector<int> factors;
  std::vector<std::vector<std::int32_t>> combos;
  std::vector<double> n;  // observations in each combination
  Estimates est;
};

class ModelTooLarge : public std::runtime_error {
 public:
  ModelTooLarge(int parameters, int limit)
      : std::runtime_error("model too large"), parameters(parameters), limit(limit) {}
  int parameters, limit;
};

struct FitOptions {
  double rankTolerance = 1e-9;
  int maxParameters = 2500;           // above: ModelTooLarge
  std::size_t maxGridRows = 4000000;  // reference grid of the adjusted means
};

class LeastSquaresFit {
 public:
  // Throws ModelTooLarge when the coding has more columns than options.maxParameters.
  static LeastSquaresFit Compute(const Model& model, const CellStats& cells, FitOptions options = {});

  const Coding& GetCoding() const;
  int Parameters() const;  // columns, the intercept included
  int Rank() const;
  const std::vector<TermFit>& Terms() const;
  // Columns (of the coding) left out as aliased, in model order.
  std::vector<int> AliasedColumns() const;
  double TotalSS() const;
  double N() const;
  double GrandMean() const;
  double ResidualSS() const;  // sum of M2 plus each cell's distance to its fitted value
  int ResidualDf() const;     // N - rank

  // Coefficients of the coding's columns (0 for aliased columns).
  std::vector<double> Coefficients() const;
  // Estimates of the functions whose coding rows are given (Columns() values each).
  Estimates Estimate(const std::vector<std::vector<double>>& rows) const;
  // The fitted value of a combination of levels of all factors, with its variance divided
  // by the error variance (the leverage of a row of that cell); estimable false when the
  // combination cannot be coded or its prediction is not estimable.
  struct Prediction {
    double value = 0, variance = 0;
    bool estimable = false;
  };
  Prediction Predict(std::span<const std::int32_t> levels) const;
  // Fitted value of every cell of the cell statistics, in their order.
  std::vector<double> FittedCells() const;
  // Adjusted means of term t. Throws std::length_error when the reference grid exceeds
  // options.maxGridRows.
  AdjustedMeans AdjustedMeansOf(int t) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace tolmex::linear
