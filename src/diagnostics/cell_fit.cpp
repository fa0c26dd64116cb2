#include "diagnostics/cell_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace tolmex::diagnostics {

namespace {

std::size_t U(std::int64_t i) { return static_cast<std::size_t>(i); }

// Dense ids of the combinations of several code vectors, numbered in order of first
// appearance. `ids` enters as the ids of the earlier columns (all 0 at the start).
int Combine(std::vector<std::int32_t>& ids, int known, std::span<const std::int32_t> code) {
  std::int32_t top = 0;
  for (std::int32_t c : code) top = std::max(top, c);
  const std::int64_t L = static_cast<std::int64_t>(top) + 1;
  const std::int64_t keys = static_cast<std::int64_t>(std::max(known, 1)) * L;
  std::int32_t next = 0;
  const std::size_t n = ids.size();
  if (keys <= std::max<std::int64_t>(4 * static_cast<std::int64_t>(n), 1 << 16)) {
    std::vector<std::int32_t> map(U(keys), -1);
    for (std::size_t r = 0; r < n; ++r) {
      std::int32_t& m = map[U(ids[r] * L + code[r])];
      if (m < 0) m = next++;
      ids[r] = m;
    }
  } else {
    std::unordered_map<std::int64_t, std::int32_t> h;
    h.reserve(n);
    for (std::size_t r = 0; r < n; ++r) {
      auto [it, inserted] = h.try_emplace(ids[r] * L + code[r], next);
      if (inserted) ++next;
      ids[r] = it->second;
    }
  }
  return next;
}

}  // namespace

Cells GroupCells(const std::vector<std::span<const std::int32_t>>& rowCodes) {
  Cells c;
  c.factors = static_cast<int>(rowCodes.size());
  const std::size_t n = rowCodes.empty() ? 0 : rowCodes.front().size();
  c.ofRow.assign(n, 0);
  int known = n > 0 ? 1 : 0;
  for (const auto& code : rowCodes) known = Combine(c.ofRow, known, code);
  c.count = known;
  c.n.assign(U(c.count), 0.0);
  c.firstRow.assign(U(c.count), -1);
  c.codes.assign(U(c.count) * U(c.factors), 0);
  for (std::size_t r = 0; r < n; ++r) {
    const std::int32_t cell = c.ofRow[r];
    c.n[U(cell)] += 1;
    if (c.firstRow[U(cell)] < 0) {
      c.firstRow[U(cell)] = static_cast<std::int32_t>(r);
      for (int f = 0; f < c.factors; ++f) c.codes[U(cell) * U(c.factors) + U(f)] = rowCodes[U(f)][r];
    }
  }
  return c;
}

struct CellFit::Impl {
  int cells = 0;
  int terms = 0;                     // columns of a cell: the intercept and one per term
  std::vector<std::int32_t> active;  // kept-column index of term t in cell c, or -1
  std::vector<double> n;
  int rank = 0;
  Eigen::LLT<Eigen::MatrixXd> llt;
  Eigen::MatrixXd inverse;
  std::vector<double> leverage;

  std::span<const std::int32_t> Active(int c) const {
    return {active.data() + U(c) * U(terms), U(terms)};
  }
};

CellFit::CellFit(const Cells& cells, const std::vector<std::vector<int>>& termsIn) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  // Terms as sorted factor sets; a term whose set lies inside another's spans nothing new.
  std::vector<std::vector<int>> sets;
  for (auto t : termsIn) {
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    if (!t.empty()) sets.push_back(t);
  }
  std::vector<std::vector<int>> kept;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    bool inside = false;
    for (std::size_t j = 0; j < sets.size() && !inside; ++j) {
      if (i == j) continue;
      const bool sub = std::includes(sets[j].begin(), sets[j].end(), sets[i].begin(), sets[i].end());
      // Equal sets: keep the first only.
      inside = sub && (sets[j].size() > sets[i].size() || j < i);
    }
    if (!inside) kept.push_back(sets[i]);
  }
  m.cells = cells.count;
  m.terms = static_cast<int>(kept.size()) + 1;
  m.n = cells.n;
  // Columns: 0 the intercept, then the cells of each kept term.
  std::vector<std::int32_t> column(U(m.cells) * U(m.terms), 0);
  int p = 1;
  for (std::size_t t = 0; t < kept.size(); ++t) {
    std::vector<std::int32_t> ids(U(m.cells), 0);
    int known = m.cells > 0 ? 1 : 0;
    std::vector<std::int32_t> code(U(m.cells));
    for (int f : kept[t]) {
      for (int c = 0; c < m.cells; ++c) code[U(c)] = cells.codes[U(c) * U(cells.factors) + U(f)];
      known = Combine(ids, known, code);
    }
    if (p + known > kMaxParameters)
      throw ModelTooLarge("o modelo tem mais de " + std::to_string(kMaxParameters) + " parâmetros");
    for (int c = 0; c < m.cells; ++c) column[U(c) * U(m.terms) + t + 1] = p + ids[U(c)];
    p += known;
  }
  // X'X from the cells: every cell adds its count to the pairs of its columns.
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(p, p);
  for (int c = 0; c < m.cells; ++c) {
    const std::int32_t* col = column.data() + U(c) * U(m.terms);
    for (int a = 0; a < m.terms; ++a)
      for (int b = 0; b < m.terms; ++b) G(col[a], col[b]) += m.n[U(c)];
  }
  // Columns aliased with earlier ones are dropped in column order (as lm does): a Cholesky
  // factor built column by column, a pivot below 1e-9 of its diagonal marks the alias.
  Eigen::MatrixXd L = Eigen::MatrixXd::Zero(p, p);
  std::vector<int> keep;
  std::vector<std::int32_t> where(U(p), -1);
  for (int j = 0; j < p; ++j) {
    double d = G(j, j);
    for (int k : keep) d -= L(j, k) * L(j, k);
    if (!(d > 1e-9 * G(j, j))) continue;
    const double s = std::sqrt(d);
    L(j, j) = s;
    for (int i = j + 1; i < p; ++i) {
      double v = G(i, j);
      for (int k : keep) v -= L(i, k) * L(j, k);
      L(i, j) = v / s;
    }
    where[U(j)] = static_cast<std::int32_t>(keep.size());
    keep.push_back(j);
  }
  m.rank = static_cast<int>(keep.size());
  Eigen::MatrixXd K(m.rank, m.rank);
  for (int a = 0; a < m.rank; ++a)
    for (int b = 0; b < m.rank; ++b) K(a, b) = G(keep[U(a)], keep[U(b)]);
  m.llt.compute(K);
  m.inverse = m.llt.solve(Eigen::MatrixXd::Identity(m.rank, m.rank));
  m.active.assign(column.size(), -1);
  for (std::size_t i = 0; i < column.size(); ++i) m.active[i] = where[U(column[i])];
  m.leverage.assign(U(m.cells), 0.0);
  for (int c = 0; c < m.cells; ++c) {
    const auto act = m.Active(c);
    double h = 0;
    for (std::int32_t a : act)
      if (a >= 0)
        for (std::int32_t b : act)
          if (b >= 0) h += m.inverse(a, b);
    m.leverage[U(c)] = h;
  }
}

CellFit::~CellFit() = default;
CellFit::CellFit(CellFit&&) noexcept = default;
CellFit& CellFit::operator=(CellFit&&) noexcept = default;

int CellFit::Rank() const { return impl_->rank; }

const std::vector<double>& CellFit::Leverage() const { return impl_->leverage; }

std::vector<double> CellFit::Fitted(std::span<const double> means) const {
  const Impl& m = *impl_;
  // Centred on the weighted mean (the intercept is in the model), so the sums keep digits.
  double total = 0, centre = 0;
  for (int c = 0; c < m.cells; ++c) {
    total += m.n[U(c)];
    centre += (means[U(c)] - centre) * m.n[U(c)] / total;
  }
  Eigen::VectorXd rhs = Eigen::VectorXd::Zero(m.rank);
  for (int c = 0; c < m.cells; ++c) {
    const double v = m.n[U(c)] * (means[U(c)] - centre);
    for (std::int32_t a : m.Active(c))
      if (a >= 0) rhs(a) += v;
  }
  const Eigen::VectorXd beta = m.llt.solve(rhs);
  std::vector<double> fitted(U(m.cells), centre);
  for (int c = 0; c < m.cells; ++c)
    for (std::int32_t a : m.Active(c))
      if (a >= 0) fitted[U(c)] += beta(a);
  return fitted;
}

}  // namespace tolmex::diagnostics
