/*
 * Turns a data table and typed terms into the cross-product matrix of a regression. PreparaTermos
 * parses the terms, and UsedColumns and UsableRows pick the columns and the rows without empty
 * cells. The Check functions stop on a text response or on non-finite cells. Colunas copies the
 * needed numeric columns into arrays, and MontaXX evaluates each term on each row to sum the
 * products. Each failure is raised as RegressionStop, with a message naming the term or column and
 * a 1-based row.
 */
#include "regression/model_data.h"

#include <algorithm>
#include <cmath>

#include "data/data_table.h"
#include "shell/finite_values.h"

namespace tolmex::regression {

Termos PreparaTermos(const std::vector<std::string>& typed, const data::DataTable& table) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(table.FieldCount()));
  for (int c = 0; c < table.FieldCount(); ++c) names.push_back(table.FieldName(c));
  Termos t;
  t.typed = typed;
  for (const std::string& term : typed) t.translated.push_back(Traduz_Termo(term, names));
  // Parsing stops at the first bad term, and the message names the term as typed, not its
  // translation.
  for (std::size_t i = 0; i < typed.size(); ++i) {
    try {
      t.compiled.push_back(CompiledTerm::Parse(t.translated[i]));
    } catch (const TermParseError& e) {
      throw RegressionStop(std::string(e.what()) + " no termo: " + typed[i]);
    }
  }
  return t;
}

Colunas::Colunas(const data::DataTable& table, const std::vector<int>& needed) {
  const int count = table.FieldCount();
  // There is one slot per table field, so 1-based column c sits at c−1. Slots for text columns and
  // for columns not in `needed` stay null, and out-of-range numbers are skipped.
  ptrs_.assign(static_cast<std::size_t>(count), nullptr);
  store_.reserve(needed.size());
  const int rows = table.RecordCount();
  for (int c : needed) {
    if (c < 1 || c > count || table.DataType(c - 1) == data::FieldType::ftString) continue;
    std::vector<double> v(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
      v[static_cast<std::size_t>(r)] = table.IsNull(r, c - 1) ? 0.0 : table.GetFloat(r, c - 1);
    store_.push_back(std::move(v));
    ptrs_[static_cast<std::size_t>(c) - 1] = store_.back().data();
  }
}

// Collects the response and the columns of the chosen terms, then sorts them and drops duplicates.
// For example, response 3 with terms reading {2,3} and {2} gives {2,3}.
std::vector<int> UsedColumns(const Termos& t, int response, const std::vector<int>& which) {
  std::vector<int> cols{response};
  auto add = [&](std::size_t i) {
    const auto& c = t.compiled[i].Columns();
    cols.insert(cols.end(), c.begin(), c.end());
  };
  if (which.empty())
    for (std::size_t i = 0; i < t.compiled.size(); ++i) add(i);
  else
    for (int i : which) add(static_cast<std::size_t>(i));
  std::sort(cols.begin(), cols.end());
  cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
  return cols;
}

// A row is dropped as soon as one listed column is empty. Column numbers outside the table are
// ignored rather than counted as empty.
std::vector<int> UsableRows(const data::DataTable& table, const std::vector<int>& columns,
                            int& excluded) {
  std::vector<int> rows;
  const int n = table.RecordCount();
  rows.reserve(static_cast<std::size_t>(n));
  excluded = 0;
  for (int r = 0; r < n; ++r) {
    bool empty = false;
    for (int c : columns)
      if (c >= 1 && c <= table.FieldCount() && table.IsNull(r, c - 1)) {
        empty = true;
        break;
      }
    if (empty)
      ++excluded;
    else
      rows.push_back(r);
  }
  return rows;
}

std::string ExcludedRowsMessage(int excluded) {
  return std::to_string(excluded) + " linhas com células vazias foram excluídas";
}

void CheckResponse(const data::DataTable& table, int response, const std::vector<int>& rows) {
  if (table.DataType(response - 1) != data::FieldType::ftString) return;
  // The message cites the first usable row, 1-based, and row 1 when no row is usable.
  const int row = rows.empty() ? 1 : rows.front() + 1;
  throw RegressionStop("Erro na resposta " + table.FieldName(response - 1) + ", linha " +
                       std::to_string(row) + ": " + EvalErrorText(EvalError::ColunaTexto));
}

void CheckFiniteColumns(const data::DataTable& table, const std::vector<int>& used,
                        const std::vector<int>& rows) {
  for (int c : used) {
    // Columns are checked in `used` order and rows in order, each column with its own FiniteSums.
    // The error reported is therefore the first bad row of the earliest bad column.
    if (c < 1 || c > table.FieldCount() || !data::IsNumeric(table.DataType(c - 1))) continue;
    shell::FiniteSums sums;
    for (int r : rows)
      if (const double x = table.GetFloat(r, c - 1); !sums.Add(x))
        throw RegressionStop(shell::UnusableValueMessage(table.FieldName(c - 1), r + 1, x));
  }
}

namespace {

[[noreturn]] void TermNotFinite(const Termos& t, std::size_t i, int row) {
  throw RegressionStop("Erro no termo " + t.typed[i] + ", linha " + std::to_string(row + 1) +
                       ": valores não finitos");
}

}  // namespace

double TermValue(const Termos& t, std::size_t i, const Colunas& cols, int row) {
  EvalError err = EvalError::None;
  const double v = t.compiled[i].Evaluate(cols.Pointers(), cols.Count(), row, err);
  if (err != EvalError::None)
    throw RegressionStop("Erro no termo " + t.typed[i] + ", linha " + std::to_string(row + 1) +
                         ": " + EvalErrorText(err));
  // An evaluation that reports no error can still yield inf or NaN, and that too stops the run.
  if (!std::isfinite(v)) TermNotFinite(t, i, row);
  return v;
}

namespace {

// The sums of MontaXX with every value of column r (0-based: intercept, terms, response)
// multiplied by inv[r]; the largest absolute value of each column goes to `maxAbs`.
CrossProducts Acumula(const Termos& t, const Colunas& cols, int response, const std::vector<int>& rows,
                      const std::vector<double>& inv, std::vector<double>& maxAbs) {
  const int p0 = static_cast<int>(t.compiled.size());
  const int N = p0 + 2;
  CrossProducts out{Matriz(N), static_cast<int>(rows.size())};
  const double* y = cols.Column(response);
  // Blocks of rows: the terms are evaluated for a block, then each sum A[r][c] goes on
  // over the block's rows in order, so every sum runs row after row as in one pass.
  constexpr std::size_t kBlock = 1024;
  // Holds one block of values column by column: column r starts at r·kBlock, so each inner sum
  // reads contiguous memory. Index 0 is the intercept, 1 to p0 are the terms, and N−1 is the
  // response.
  std::vector<double> x(static_cast<std::size_t>(N) * kBlock);
  std::vector<double> acc(static_cast<std::size_t>(N) * static_cast<std::size_t>(N), 0.0);
  // Sums about the means: each block's own (about the block's means), merged into the
  // running ones by the pairwise update of Chan, Golub and LeVeque.
  std::vector<double> mean(static_cast<std::size_t>(N), 0.0), bmean(static_cast<std::size_t>(N));
  std::vector<double> cen(static_cast<std::size_t>(N) * static_cast<std::size_t>(N), 0.0);
  double count = 0;
  // Terms whose sums of squares overflow would give a table of "Nan"; the cross products
  // are bounded by those sums.
  std::vector<shell::FiniteSums> sums(static_cast<std::size_t>(p0));
  for (std::size_t b = 0; b < rows.size(); b += kBlock) {
    const std::size_t len = std::min(kBlock, rows.size() - b);
    double* x1 = x.data();
    for (std::size_t k = 0; k < len; ++k) x1[k] = 1.0;
    // Row by row and term by term, so that the first error met is the one of the earliest
    // row (and, within it, of the earliest term).
    for (std::size_t k = 0; k < len; ++k) {
      const int row = rows[b + k];
      for (int i = 0; i < p0; ++i) {
        const double v = TermValue(t, static_cast<std::size_t>(i), cols, row);
        // Each term's running sum of squares must stay finite. A term whose squares overflow stops
        // the run at the row where the sum first does.
        if (!sums[static_cast<std::size_t>(i)].Add(v)) TermNotFinite(t, static_cast<std::size_t>(i), row);
        double& m = maxAbs[static_cast<std::size_t>(i) + 1];
        m = std::max(m, std::fabs(v));
        // maxAbs records unscaled magnitudes, while x holds the value times inv. On the first pass
        // inv is all ones.
        x[static_cast<std::size_t>(i + 1) * kBlock + k] = v * inv[static_cast<std::size_t>(i) + 1];
      }
      double& m = maxAbs[static_cast<std::size_t>(N) - 1];
      m = std::max(m, std::fabs(y[row]));
      x[static_cast<std::size_t>(N - 1) * kBlock + k] = y[row] * inv[static_cast<std::size_t>(N) - 1];
    }
    for (int r = 0; r < N; ++r) {
      const double* xr = x.data() + static_cast<std::size_t>(r) * kBlock;
      for (int c = r; c < N; ++c) {
        const double* xc = x.data() + static_cast<std::size_t>(c) * kBlock;
        double s = acc[static_cast<std::size_t>(r) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c)];
        for (std::size_t k = 0; k < len; ++k) s += xr[k] * xc[k];
        acc[static_cast<std::size_t>(r) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c)] = s;
      }
    }
    const double nb = static_cast<double>(len);
    for (int r = 1; r < N; ++r) {
      const double* xr = x.data() + static_cast<std::size_t>(r) * kBlock;
      double s = 0;
      for (std::size_t k = 0; k < len; ++k) s += xr[k];
      bmean[static_cast<std::size_t>(r)] = s / nb;
    }
    // Weight of the between-means correction dr·dc·w. On the first block count is 0, so w is 0 and
    // cen gets only the block's own centred sums. Example: 1024 rows so far and a block of 512
    // give w = 1024·512/1536 ≈ 341.3.
    const double w = count * nb / (count + nb);
    for (int r = 1; r < N; ++r) {
      const double* xr = x.data() + static_cast<std::size_t>(r) * kBlock;
      const double mr = bmean[static_cast<std::size_t>(r)];
      const double dr = mr - mean[static_cast<std::size_t>(r)];
      for (int c = r; c < N; ++c) {
        const double* xc = x.data() + static_cast<std::size_t>(c) * kBlock;
        const double mc = bmean[static_cast<std::size_t>(c)];
        double s = 0;
        for (std::size_t k = 0; k < len; ++k) s += (xr[k] - mr) * (xc[k] - mc);
        const double dc = mc - mean[static_cast<std::size_t>(c)];
        cen[static_cast<std::size_t>(r) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c)] += s + dr * dc * w;
      }
    }
    // Means move only after cen is updated, because the correction needs the deltas against the
    // old means. Example: an old mean of 10 over 1024 rows and a block mean of 13 over 512 rows
    // give 10 + 3·512/1536 = 11.
    for (int r = 1; r < N; ++r)
      mean[static_cast<std::size_t>(r)] += (bmean[static_cast<std::size_t>(r)] - mean[static_cast<std::size_t>(r)]) * nb / (count + nb);
    count += nb;
  }
  out.C = Matriz(N);
  // Only the upper triangle was accumulated, and it is mirrored into A and C. C's row and column 1
  // (the intercept) stay 0.
  for (int r = 1; r <= N; ++r)
    for (int c = r; c <= N; ++c) {
      const double s = acc[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c - 1)];
      out.A(r, c) = s;
      out.A(c, r) = s;
      if (r >= 2) {
        const double v = cen[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(N) + static_cast<std::size_t>(c - 1)];
        out.C(r, c) = v;
        out.C(c, r) = v;
      }
    }
  return out;
}

// Columns whose largest value is below this are summed divided by a power of two: the
// product of two such values would leave the normal range of a double.
constexpr double kPequeno = 0x1p-500;

}  // namespace

CrossProducts MontaXX(const Termos& t, const Colunas& cols, int response, const std::vector<int>& rows) {
  const auto N = t.compiled.size() + 2;
  std::vector<double> inv(N, 1.0), maxAbs(N, 0.0);
  CrossProducts out = Acumula(t, cols, response, rows, inv, maxAbs);
  bool tiny = false;
  // The intercept at index 0 is never scaled. A column whose largest absolute value is nonzero but
  // below kPequeno gets inv = 2^−e, where maxAbs = m·2^e with m in [0.5, 1). Example: maxAbs =
  // 0.75·2^−600 gives e = −600 and inv = 2^600, so the column's scaled values stay below 1 in
  // magnitude.
  for (std::size_t r = 1; r < N; ++r)
    if (maxAbs[r] > 0 && maxAbs[r] < kPequeno) {
      int e = 0;
      std::frexp(maxAbs[r], &e);
      inv[r] = std::ldexp(1.0, -e);
      tiny = true;
    }
  // With no tiny column the first pass is the result, and escala stays empty, which means user
  // units.
  if (!tiny) return out;
  // The second pass evaluates every term again with the new scales, and its maxima are discarded.
  // escala keeps 1/inv at the 1-based index r+1, so unscaled columns and the intercept get 1.
  std::vector<double> again(N, 0.0);
  out = Acumula(t, cols, response, rows, inv, again);
  out.escala.assign(N + 1, 1.0);
  for (std::size_t r = 0; r < N; ++r) out.escala[r + 1] = 1 / inv[r];
  return out;
}

}  // namespace tolmex::regression
