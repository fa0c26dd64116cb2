#pragma once
// The data of a model: the terms parsed once, the rows that go into the fit, and the
// augmented cross-product matrix built from them (MontaXX).
#include <stdexcept>
#include <string>
#include <vector>

#include "regression/fit.h"
#include "regression/terms.h"

namespace tolmex::data {
class DataTable;
}

namespace tolmex::regression {

// A run stops with this message (shown in a warning box); the report keeps what was
// already written.
class RegressionStop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kGlInsuficientes = "Graus de liberdade do resíduo insuficientes";
inline constexpr const char* kMaisDe102 = "A tabela tem mais de 102 colunas";

// The terms of a model as typed, translated and parsed.
struct Termos {
  std::vector<std::string> typed;
  std::vector<std::string> translated;  // Lb_transf
  std::vector<CompiledTerm> compiled;
};

// Translates and parses every term before any row is read. Throws RegressionStop naming
// the term ("Erro de sintaxe no termo: x^^2").
Termos PreparaTermos(const std::vector<std::string>& typed, const data::DataTable& table);

// The numeric columns of the table as plain arrays, for the terms to read.
class Colunas {
 public:
  // Reads the columns (1-based positions) that `needed` names; text columns stay null.
  Colunas(const data::DataTable& table, const std::vector<int>& needed);
  const double* const* Pointers() const { return ptrs_.data(); }
  int Count() const { return static_cast<int>(ptrs_.size()); }
  const double* Column(int c) const { return ptrs_[static_cast<std::size_t>(c) - 1]; }

 private:
  std::vector<std::vector<double>> store_;
  std::vector<const double*> ptrs_;
};

// 1-based columns read by the terms of `t` (the subset `which`, 0-based; all when empty)
// and by the response.
std::vector<int> UsedColumns(const Termos& t, int response, const std::vector<int>& which = {});

// The 0-based rows of the table with no empty cell in `columns`; `excluded` gets how many
// were left out.
std::vector<int> UsableRows(const data::DataTable& table, const std::vector<int>& columns,
                            int& excluded);

// "<n> linhas com células vazias foram excluídas"
std::string ExcludedRowsMessage(int excluded);

// Checks that the response is a numeric column; throws RegressionStop otherwise.
void CheckResponse(const data::DataTable& table, int response, const std::vector<int>& rows);

// Checks the cells of the numeric columns `used` (1-based) over `rows`: a cell that is not a
// finite number, or at which the column's sum of squares overflows, throws RegressionStop
// with "A variável ... contém valores não finitos (linha N)".
void CheckFiniteColumns(const data::DataTable& table, const std::vector<int>& used,
                        const std::vector<int>& rows);

// Evaluates term `i` (0-based) on one row; throws RegressionStop on an error of the row, and
// on a value that is not a finite number.
double TermValue(const Termos& t, std::size_t i, const Colunas& cols, int row);

// Builds A for the terms of `t` (in order) and the response (1-based column) over `rows`,
// summing row after row in table order.
CrossProducts MontaXX(const Termos& t, const Colunas& cols, int response,
                      const std::vector<int>& rows);

}  // namespace tolmex::regression
