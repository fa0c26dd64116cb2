/*
 * Builds the column coding of a model from its cell statistics, and holds those statistics. The
 * Coding constructor scans the cells with observations to find each factor's present levels. For
 * nested terms it also finds the containers and the outer levels present in each, and it gives
 * every term a column block after the intercept. TermRow and Row then code any level combination
 * into those blocks through Product.
 */
#include <algorithm>
#include <map>

#include "linear/linear_model.h"

namespace tolmex::linear {

namespace {
std::size_t U(int i) { return static_cast<std::size_t>(i); }

// x[0 .. prod(d_i)) = the product of the sum-to-zero codings of `pos` (position of each
// factor's level among its present levels; the last one is coded -1 in every column).
void Product(const std::vector<int>& dims, const std::vector<int>& pos, double* x) {
  std::size_t size = 1;
  for (int d : dims) size *= U(d);
  // A factor with a single present level has d = 0, so the product is empty and nothing is
  // written; TermRow has already zeroed the block.
  if (size == 0) return;
  // Built factor by factor, the first factor varying fastest: block j of the new factor is
  // the previous product times that factor's code in column j.
  x[0] = 1.0;
  std::size_t have = 1;
  for (std::size_t f = 0; f < dims.size(); ++f) {
    const std::size_t d = U(dims[f]);
    // The last present level has position d, one past the last column, and is coded -1 in every
    // column.
    const bool last = U(pos[f]) == d;
    // Blocks are filled from the highest j down because block 0 overlaps the previous product x[0
    // .. have) that the other blocks read, so it must be overwritten last. Example: dims {2}, pos
    // {1} gives x = [0, 1]; pos {2} gives [-1, -1].
    for (std::size_t j = d; j-- > 0;) {
      const double v = last ? -1.0 : (j == U(pos[f]) ? 1.0 : 0.0);
      double* block = x + j * have;
      for (std::size_t i = have; i-- > 0;) block[i] = x[i] * v;
    }
    have *= d;
  }
}

}  // namespace

std::vector<int> FactorsOf(const Term& t) {
  std::vector<int> out;
  for (int f : t.outer)
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  for (int f : t.nesting)
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

bool Contains(const Term& big, const Term& small) {
  const std::vector<int> b = FactorsOf(big);
  for (int f : FactorsOf(small))
    if (std::find(b.begin(), b.end(), f) == b.end()) return false;
  return true;
}

void CellStats::AddCell(std::span<const std::int32_t> levels, double n, double mean, double m2) {
  // Levels(c) reads Factors() codes starting at c * Factors(), so every call must pass exactly
  // that many codes.
  levels_.insert(levels_.end(), levels.begin(), levels.end());
  n_.push_back(n);
  mean_.push_back(mean);
  m2_.push_back(m2);
}

double CellStats::TotalN() const {
  double s = 0;
  for (double v : n_) s += v;
  return s;
}

double CellStats::GrandMean() const {
  double n = 0, m = 0;
  for (std::size_t c = 0; c < n_.size(); ++c) {
    if (n_[c] <= 0) continue;
    n += n_[c];
    // Running weighted mean over cells with positive counts; cells (n 2, mean 4) then (n 2, mean
    // 8) give m = 4, then 4 + 4 * 2 / 4 = 6. With no such cell the result is 0.
    m += (mean_[c] - m) * n_[c] / n;
  }
  return m;
}

double CellStats::TotalSS() const {
  const double g = GrandMean();
  double s = 0;
  for (std::size_t c = 0; c < n_.size(); ++c) s += m2_[c] + n_[c] * (mean_[c] - g) * (mean_[c] - g);
  return s;
}

std::vector<Welford> WelfordCells(std::span<const std::int32_t> cellOfRow, std::span<const double> y,
                                  int cells) {
  std::vector<Welford> out(U(cells));
  // Each cellOfRow[r] must lie in 0 .. cells - 1, and y must have at least as many entries as
  // cellOfRow.
  for (std::size_t r = 0; r < cellOfRow.size(); ++r) out[U(cellOfRow[r])].Add(y[r]);
  return out;
}

Coding::Coding(const Model& model, const CellStats& cells) : model_(model) {
  const std::size_t F = model.levels.size();
  present_.assign(F, {});
  posOfLevel_.assign(F, {});
  for (std::size_t f = 0; f < F; ++f) {
    // Cell level codes of factor f must lie in 0 .. levels[f] - 1; only cells with a positive
    // count mark a level present.
    std::vector<std::uint8_t> seen(U(std::max<std::int32_t>(model.levels[f], 0)), 0);
    for (int c = 0; c < cells.Count(); ++c)
      if (cells.N(c) > 0) seen[U(cells.Levels(c)[f])] = 1;
    posOfLevel_[f].assign(seen.size(), -1);
    for (std::size_t l = 0; l < seen.size(); ++l)
      if (seen[l]) {
        // Maps a code to its rank among present levels: with levels 4 and present {0, 2, 3}, codes
        // map to 0, -1, 1, 2.
        posOfLevel_[f][l] = static_cast<std::int32_t>(present_[f].size());
        present_[f].push_back(static_cast<std::int32_t>(l));
      }
  }
  for (const Term& t : model.terms) {
    TermCols tc;
    tc.begin = columns_;
    if (t.nesting.empty()) {
      int size = 1;
      for (int f : t.outer) {
        // Each crossed factor contributes its present levels minus one; 3 present levels of A and
        // 2 of B give A*B 2 * 1 = 2 columns.
        const int d = std::max<int>(static_cast<int>(present_[U(f)].size()) - 1, 0);
        tc.dims.push_back(d);
        size *= d;
      }
      columns_ += size;
    } else {
      // std::map keeps containers sorted by their nesting-level key, the order ContainerOf's
      // binary search depends on.
      std::map<std::vector<std::int32_t>, std::vector<std::vector<std::uint8_t>>> seen;
      for (int c = 0; c < cells.Count(); ++c) {
        if (cells.N(c) <= 0) continue;
        const auto lv = cells.Levels(c);
        std::vector<std::int32_t> key;
        for (int f : t.nesting) key.push_back(lv[U(f)]);
        auto& s = seen[key];
        if (s.empty())
          for (int f : t.outer) s.emplace_back(U(model.levels[U(f)]), 0);
        for (std::size_t o = 0; o < t.outer.size(); ++o) s[o][U(lv[U(t.outer[o])])] = 1;
      }
      int offset = 0;
      for (auto& [key, s] : seen) {
        Container k;
        k.key = key;
        int size = 1;
        for (auto& flags : s) {
          std::vector<std::int32_t> pos(flags.size(), -1);
          std::int32_t count = 0;
          for (std::size_t l = 0; l < flags.size(); ++l)
            if (flags[l]) pos[l] = count++;
          k.posOfLevel.push_back(std::move(pos));
          // An outer factor with only one level present in a container gives that container no
          // columns.
          k.dims.push_back(std::max(count - 1, 0));
          size *= std::max(count - 1, 0);
        }
        k.begin = offset;
        k.size = size;
        offset += size;
        tc.containers.push_back(std::move(k));
      }
      columns_ += offset;
    }
    tc.end = columns_;
    terms_.push_back(std::move(tc));
  }
}

int Coding::ContainerOf(int t, std::span<const std::int32_t> levels) const {
  const Term& term = model_.terms[U(t)];
  const auto& cs = terms_[U(t)].containers;
  std::vector<std::int32_t> key;
  for (int f : term.nesting) key.push_back(levels[U(f)]);
  const auto it = std::lower_bound(cs.begin(), cs.end(), key,
                                   [](const Container& c, const std::vector<std::int32_t>& k) { return c.key < k; });
  if (it == cs.end() || it->key != key) return -1;
  return static_cast<int>(it - cs.begin());
}

bool Coding::PresentWithin(int t, int outerFactor, std::span<const std::int32_t> levels,
                           std::int32_t code) const {
  const Term& term = model_.terms[U(t)];
  if (term.nesting.empty()) return code >= 0 && U(code) < posOfLevel_[U(outerFactor)].size() &&
                                   posOfLevel_[U(outerFactor)][U(code)] >= 0;
  const int c = ContainerOf(t, levels);
  if (c < 0) return false;
  const auto o = std::find(term.outer.begin(), term.outer.end(), outerFactor) - term.outer.begin();
  // A factor that is not one of the term's outer factors counts as present once the container
  // exists.
  if (U(static_cast<int>(o)) >= term.outer.size()) return true;
  const auto& pos = terms_[U(t)].containers[U(c)].posOfLevel[U(static_cast<int>(o))];
  return code >= 0 && U(code) < pos.size() && pos[U(code)] >= 0;
}

bool Coding::TermRow(int t, std::span<const std::int32_t> levels, double* x) const {
  const Term& term = model_.terms[U(t)];
  const TermCols& tc = terms_[U(t)];
  double* out = x + tc.begin;
  // Zeroing the whole block first leaves zeros in the other containers' columns, and in the entire
  // block when the row cannot be coded.
  std::fill(out, x + tc.end, 0.0);
  std::vector<int> pos;
  if (term.nesting.empty()) {
    for (int f : term.outer) {
      const std::int32_t code = levels[U(f)];
      if (code < 0 || U(code) >= posOfLevel_[U(f)].size() || posOfLevel_[U(f)][U(code)] < 0) return false;
      pos.push_back(posOfLevel_[U(f)][U(code)]);
    }
    Product(tc.dims, pos, out);
    return true;
  }
  const int c = ContainerOf(t, levels);
  if (c < 0) return false;
  const Container& k = tc.containers[U(c)];
  for (std::size_t o = 0; o < term.outer.size(); ++o) {
    const std::int32_t code = levels[U(term.outer[o])];
    if (code < 0 || U(code) >= k.posOfLevel[o].size() || k.posOfLevel[o][U(code)] < 0) return false;
    pos.push_back(k.posOfLevel[o][U(code)]);
  }
  Product(k.dims, pos, out + k.begin);
  return true;
}

bool Coding::Row(std::span<const std::int32_t> levels, std::span<double> x) const {
  x[0] = 1.0;
  bool ok = true;
  // ok sits on the right of && so every term is still written after one fails.
  for (int t = 0; t < Terms(); ++t) ok = TermRow(t, levels, x.data()) && ok;
  return ok;
}

}  // namespace tolmex::linear
