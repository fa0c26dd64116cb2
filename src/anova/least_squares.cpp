/*
 * Decides, for each analysis, whether sums of squares by cell subtotals hold or the data need a
 * least-squares fit, and fills the table lines from that fit. PrepareLeastSquares builds the model
 * from the model lines into st.ls and groups the records into cells. It then asks
 * DesignIsNonOrthogonal, which fits random responses on the real cell counts and compares the fit
 * with SubtotalSS and with raw means. The decision is cached per row set and type. On the
 * least-squares path, models with error lines, disconnected designs and models too large are
 * refused. Otherwise the real response is fitted, ls.notes are written, and LeastSquaresLines then
 * copies the fit into Tabela_ANAVA.
 */
#include "anova/least_squares.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "anova/anova_run.h"
#include "anova/model_language.h"
#include "anova/procedures.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

constexpr const char* kErroRefused =
    "Dados não ortogonais em modelo com erro= (parcelas perdidas ou blocos incompletos): esta "
    "análise ainda não está disponível.";

// A small fixed-seed generator (splitmix64) for the test responses of the decision: the
// program's own generator is left untouched.
struct SplitMix {
  // The seed is fixed, so the same data always give the same test responses and the same decision.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  double Next() {
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits scaled into [0, 1).
    return static_cast<double>(z >> 11) * 0x1.0p-53;
  }
};

// Dense cell numbers of the records for a set of factor columns in one pass, through a table
// indexed by the mixed-radix combination of level codes when it is small (otherwise CellIds);
// first[c] is the first record (0-based) of cell c, n[c] its count.
int DenseCellIds(const ScratchTable& tab, const std::vector<int>& columns, std::vector<std::int32_t>& ids,
                 std::vector<std::int32_t>& first, std::vector<double>& n) {
  const auto& order = tab.Order();
  first.clear();
  n.clear();
  std::int64_t size = 1;
  std::vector<std::int64_t> stride;
  for (int col : columns) {
    stride.push_back(size);
    size *= std::max<std::int32_t>(tab.LevelCount(col), 1);
    // When the product of level counts exceeds the larger of four times the records and 2^20, the
    // combination map would be too big. The code then falls back to CellIds and derives `first`
    // and `n` from its ids. Three factors of 10 levels give 1000 and keep the map.
    if (size > std::max<std::int64_t>(4 * static_cast<std::int64_t>(order.size()), 1 << 20)) {
      const int cells = CellIds(tab, columns, ids);
      first.assign(U(cells), -1);
      n.assign(U(cells), 0.0);
      for (std::size_t r = 0; r < ids.size(); ++r) {
        const auto c = U(ids[r]);
        if (first[c] < 0) first[c] = static_cast<std::int32_t>(r);
        n[c] += 1;
      }
      return cells;
    }
  }
  std::vector<const std::int32_t*> codes;
  for (int col : columns) codes.push_back(tab.CodesByRow(col).data());
  std::vector<std::int32_t> map(static_cast<std::size_t>(size), -1);
  ids.resize(order.size());
  // Every row taking part, in table order: the records are the rows themselves.
  const bool identity = order.size() == U(tab.RowCount()) && std::is_sorted(order.begin(), order.end());
  for (std::size_t r = 0; r < order.size(); ++r) {
    const auto row = identity ? r : static_cast<std::size_t>(order[r]);
    std::int64_t k = 0;
    // Mixed-radix key. With level counts 3 and 4 the strides are 1 and 3, so codes (2, 1) give k =
    // 2 + 1·3 = 5; each combination of in-range codes has its own key.
    for (std::size_t f = 0; f < codes.size(); ++f) k += codes[f][row] * stride[f];
    std::int32_t& m = map[static_cast<std::size_t>(k)];
    if (m < 0) {
      // New cells are numbered in order of their first record, as CellIds numbers them.
      m = static_cast<std::int32_t>(n.size());
      first.push_back(static_cast<std::int32_t>(r));
      n.push_back(0.0);
    }
    n[U(m)] += 1;
    ids[r] = m;
  }
  return static_cast<int>(n.size());
}

// Sum over the margins of `factors` of T^2/m minus G^2/N, and the number of margins.
struct Margins {
  double ss = 0;
  std::int64_t cells = 0;
};
// Only cells with data count. T = n·mean recovers each cell's total, and cells sharing the levels
// of `factors` are pooled into one margin. With no factors there is one margin and ss is 0.
Margins MarginSS(const linear::CellStats& cells, const std::vector<int>& factors) {
  std::map<std::vector<std::int32_t>, std::pair<double, double>> m;  // T, n
  double G = 0, N = 0;
  for (int c = 0; c < cells.Count(); ++c) {
    if (cells.N(c) <= 0) continue;
    std::vector<std::int32_t> key;
    for (int f : factors) key.push_back(cells.Levels(c)[U(f)]);
    auto& e = m[key];
    const double T = cells.N(c) * cells.Mean(c);
    e.first += T;
    e.second += cells.N(c);
    G += T;
    N += cells.N(c);
  }
  Margins out;
  for (const auto& [k, e] : m) out.ss += e.first * e.first / e.second;
  // With no observations there is no correction term.
  out.ss -= N > 0 ? G * G / N : 0;
  out.cells = static_cast<std::int64_t>(m.size());
  return out;
}

// Subsets of s of the positions 0 .. k - 1, in lexicographic order.
template <class Fn>
void ForSubsets(int k, int s, Fn fn) {
  std::vector<int> idx(U(s));
  std::iota(idx.begin(), idx.end(), 0);
  while (true) {
    // Starts at 0 .. s - 1. After each subset, the rightmost position that can still grow (idx[c]
    // < k - s + c) is raised, and the positions after it follow consecutively. For k = 3, s = 2
    // this gives {0,1}, {0,2}, {1,2}.
    fn(idx);
    int c = s - 1;
    while (c >= 0 && idx[U(c)] == k - s + c) --c;
    if (c < 0) return;
    ++idx[U(c)];
    for (int j = c + 1; j < s; ++j) idx[U(j)] = idx[U(j - 1)] + 1;
  }
}

// Raw means of a term's factor combinations from the cells (combinations with data only).
std::map<std::vector<std::int32_t>, std::pair<double, double>> RawMeans(const linear::CellStats& cells,
                                                                       const std::vector<int>& factors) {
  std::map<std::vector<std::int32_t>, std::pair<double, double>> m;  // sum, n
  for (int c = 0; c < cells.Count(); ++c) {
    if (cells.N(c) <= 0) continue;
    std::vector<std::int32_t> key;
    for (int f : factors) key.push_back(cells.Levels(c)[U(f)]);
    auto& e = m[key];
    e.first += cells.N(c) * cells.Mean(c);
    e.second += cells.N(c);
  }
  return m;
}

// Relative tolerance: the difference may be at most 1e-9 of `scale`.
bool Close(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * scale; }

// Empty cells of the model's multi-factor lines: combinations of the line's outer factors'
// present levels (within each container for nested lines) with no observation.
std::vector<std::vector<std::pair<int, std::int32_t>>> EmptyCellsOf(const linear::Model& model,
                                                                    const linear::CellStats& cells) {
  std::vector<std::vector<std::pair<int, std::int32_t>>> out;
  for (const linear::Term& term : model.terms) {
    // Single-factor lines and error-stratum lines have no cells to miss.
    if (linear::FactorsOf(term).size() < 2 || term.errorStratum) continue;
    // Per container (empty key for a crossed line): the present levels of each outer factor
    // and the present combinations.
    struct Seen {
      std::vector<std::vector<std::int32_t>> levels;
      std::vector<std::vector<std::int32_t>> combos;
    };
    std::map<std::vector<std::int32_t>, Seen> seen;
    for (int c = 0; c < cells.Count(); ++c) {
      if (cells.N(c) <= 0) continue;
      const auto lv = cells.Levels(c);
      std::vector<std::int32_t> key, combo;
      for (int f : term.nesting) key.push_back(lv[U(f)]);
      for (int f : term.outer) combo.push_back(lv[U(f)]);
      Seen& s = seen[key];
      s.levels.resize(term.outer.size());
      for (std::size_t o = 0; o < combo.size(); ++o) s.levels[o].push_back(combo[o]);
      s.combos.push_back(std::move(combo));
    }
    for (auto& [key, s] : seen) {
      std::size_t total = 1;
      for (auto& l : s.levels) {
        std::sort(l.begin(), l.end());
        l.erase(std::unique(l.begin(), l.end()), l.end());
        total *= l.size();
      }
      std::sort(s.combos.begin(), s.combos.end());
      s.combos.erase(std::unique(s.combos.begin(), s.combos.end()), s.combos.end());
      // A container with every combination present, or with more than 100000 combinations to list,
      // is skipped.
      if (s.combos.size() == total || total > 100000) continue;
      std::vector<std::size_t> idx(s.levels.size(), 0);
      // Odometer over the product of present levels, last factor fastest. With A in {0,1}, B in
      // {0,1} and seen (0,0), (0,1), (1,0), the total is 4 and (1,1) is reported.
      for (std::size_t n = 0; n < total; ++n) {
        std::vector<std::int32_t> combo;
        for (std::size_t o = 0; o < idx.size(); ++o) combo.push_back(s.levels[o][idx[o]]);
        if (!std::binary_search(s.combos.begin(), s.combos.end(), combo)) {
          std::vector<std::pair<int, std::int32_t>> cell;
          // A cell is listed as (factor, code) pairs, outer factors first, then the nesting ones;
          // a cell already found through another line is kept once.
          for (std::size_t o = 0; o < combo.size(); ++o) cell.emplace_back(term.outer[o], combo[o]);
          for (std::size_t k = 0; k < term.nesting.size(); ++k) cell.emplace_back(term.nesting[k], key[k]);
          if (std::find(out.begin(), out.end(), cell) == out.end()) out.push_back(std::move(cell));
        }
        for (std::size_t o = idx.size(); o-- > 0;) {
          if (++idx[o] < s.levels[o].size()) break;
          idx[o] = 0;
        }
      }
    }
  }
  return out;
}

// Two single-factor lines whose levels split into groups with no observation in common.
std::optional<std::pair<int, int>> Disconnected(const linear::Model& model, const linear::CellStats& cells) {
  std::vector<int> mains;
  for (std::size_t t = 0; t < model.terms.size(); ++t)
    if (model.terms[t].outer.size() == 1 && model.terms[t].nesting.empty()) mains.push_back(static_cast<int>(t));
  for (std::size_t i = 0; i < mains.size(); ++i)
    for (std::size_t j = i + 1; j < mains.size(); ++j) {
      const int fa = model.terms[U(mains[i])].outer[0], fb = model.terms[U(mains[j])].outer[0];
      if (fa == fb) continue;
      const int La = model.levels[U(fa)], Lb = model.levels[U(fb)];
      // Union-find over the levels of both factors, B's levels offset by La. Each cell with data
      // joins its A and B levels, and more than one root among the levels seen means separate
      // groups. Cells (0,0) and (1,1) alone give two.
      std::vector<int> parent(U(La + Lb));
      std::iota(parent.begin(), parent.end(), 0);
      auto find = [&](int x) {
        while (parent[U(x)] != x) x = parent[U(x)] = parent[U(parent[U(x)])];
        return x;
      };
      std::vector<std::uint8_t> seen(U(La + Lb), 0);
      for (int c = 0; c < cells.Count(); ++c) {
        if (cells.N(c) <= 0) continue;
        const int a = cells.Levels(c)[U(fa)], b = La + cells.Levels(c)[U(fb)];
        seen[U(a)] = seen[U(b)] = 1;
        parent[U(find(a))] = find(b);
      }
      int groups = 0;
      for (int x = 0; x < La + Lb; ++x)
        if (seen[U(x)] && find(x) == x) ++groups;
      if (groups > 1) return std::make_pair(mains[i], mains[j]);
    }
  return std::nullopt;
}

}  // namespace

// Label of the first row holding the code, as text or formatted number; an absent code gives an
// empty string.
std::string LevelLabel(const ScratchTable& tab, int col, std::int32_t code) {
  const auto& codes = tab.CodesByRow(col);
  for (std::size_t r = 0; r < codes.size(); ++r)
    if (codes[r] == code)
      return tab.IsText(col) ? tab.TextByRow(static_cast<int>(r), col)
                             : shell::FormatGeneral(tab.NumberByRow(static_cast<int>(r), col));
  return std::string();
}

const char* TypeName(int type) {
  switch (type) {
    // Any type other than 1 or 2 is named "III".
    case 1: return "I";
    case 2: return "II";
    default: return "III";
  }
}

SubtotalLine SubtotalSS(const linear::Term& term, const linear::CellStats& cells) {
  SubtotalLine out;
  const int k = static_cast<int>(term.outer.size());
  if (term.nesting.empty()) {
    // Crossed term: inclusion–exclusion over margins. The full margin comes first, then the
    // (k-1)-factor subsets subtracted, the (k-2) ones added, and so on, with gl built the same way
    // from margin counts minus one. For A×B on a full 3×4: ss = SS(AB) − SS(A) − SS(B), gl = 11 −
    // 2 − 3 = 6.
    const Margins all = MarginSS(cells, term.outer);
    out.ss = all.ss;
    out.gl = all.cells - 1;
    int sign = -1;
    for (int s = k - 1; s >= 1; --s, sign = -sign)
      ForSubsets(k, s, [&](const std::vector<int>& idx) {
        std::vector<int> f;
        for (int i : idx) f.push_back(term.outer[U(i)]);
        const Margins m = MarginSS(cells, f);
        out.ss += sign * m.ss;
        out.gl += sign * (m.cells - 1);
      });
    return out;
  }
  const Margins base = MarginSS(cells, term.nesting);
  // Nested term: every margin is taken within the containers, as the margin of nesting plus the
  // given factors minus the nesting margin. For B within A: ss = SS(A,B) − SS(A), gl = cells of
  // (A,B) − cells of A.
  auto nested = [&](const std::vector<int>& sub, int sign) {
    std::vector<int> f = term.nesting;
    f.insert(f.end(), sub.begin(), sub.end());
    const Margins m = MarginSS(cells, f);
    out.ss += sign * (m.ss - base.ss);
    out.gl += sign * (m.cells - base.cells);
  };
  nested(term.outer, 1);
  int sign = -1;
  for (int s = k - 1; s >= 1; --s, sign = -sign)
    ForSubsets(k, s, [&](const std::vector<int>& idx) {
      std::vector<int> f;
      for (int i : idx) f.push_back(term.outer[U(i)]);
      nested(f, sign);
    });
  return out;
}

bool DesignIsNonOrthogonal(const linear::Model& model, const linear::CellStats& counts, int type,
                           const std::vector<int>& withOptions) {
  SplitMix rng;
  // Two trials with random cell means on the real counts; the design is orthogonal only if both
  // pass every check.
  for (int trial = 0; trial < 2; ++trial) {
    linear::CellStats cells(counts.Factors());
    for (int c = 0; c < counts.Count(); ++c) cells.AddCell(counts.Levels(c), counts.N(c), rng.Next(), 0.0);
    const linear::LeastSquaresFit fit = linear::LeastSquaresFit::Compute(model, cells);
    int used = type;
    // Type III is not compared when cells are empty; type II stands in, as in the table.
    if (used == 3 && !EmptyCellsOf(model, counts).empty()) used = 2;
    // Keeps the tolerance positive when the total sum of squares is zero.
    const double scale = std::max(fit.TotalSS(), 1e-300);
    for (std::size_t t = 0; t < model.terms.size(); ++t) {
      const linear::TermFit& tf = fit.Terms()[t];
      // Any lost degree of freedom, a gl or ss of the subtotals that differs from the fit, or
      // (below) adjusted means that differ from raw means or are not estimable, marks the design
      // non-orthogonal.
      if (tf.df < tf.structuralDf) return true;
      const SubtotalLine sub = SubtotalSS(model.terms[t], cells);
      if (sub.gl != tf.df) return true;
      if (!Close(sub.ss, tf.ss[used], scale)) return true;
    }
    // `withOptions` holds 0-based term indices of the lines whose tests of means use these means.
    for (int t : withOptions) {
      const linear::AdjustedMeans am = fit.AdjustedMeansOf(t);
      const auto raw = RawMeans(cells, am.factors);
      if (raw.size() != am.combos.size()) return true;
      for (std::size_t i = 0; i < am.combos.size(); ++i) {
        const auto it = raw.find(am.combos[i]);
        if (it == raw.end() || !am.est.estimable[i]) return true;
        if (!Close(it->second.first / it->second.second, am.est.value[i], 1.0)) return true;
      }
    }
  }
  return false;
}

LeastSquaresPath PrepareLeastSquares(AnovaContext& ctx) {
  AnovaState& st = ctx.state;
  if (!st.ls) st.ls = std::make_shared<LeastSquaresAnalysis>();
  LeastSquaresAnalysis& ls = *st.ls;
  const ScratchTable& tab = st.aq_tab1;
  const int nLines = st.nfv - 1;
  // The design (the same for every analysis of the run).
  if (ls.model.terms.size() != U(std::max(nLines, 0)) || ls.factorNames.empty()) {
    ls = LeastSquaresAnalysis{};
    for (int i = 1; i <= nLines; ++i)
      for (const auto& name : TermFactors(WithoutErro(Linha(st, i))))
        if (std::find(ls.factorNames.begin(), ls.factorNames.end(), name) == ls.factorNames.end())
          ls.factorNames.push_back(name);
    ls.factorColumns = FactorColumns(st, ls.factorNames);
    auto index = [&](const std::string& n) {
      return static_cast<int>(std::find(ls.factorNames.begin(), ls.factorNames.end(), n) - ls.factorNames.begin());
    };
    for (int col : ls.factorColumns) ls.model.levels.push_back(std::max<std::int32_t>(tab.LevelCount(col), 1));
    for (int i = 1; i <= nLines; ++i) {
      const std::string& line = Linha(st, i);
      linear::Term term;
      term.errorStratum = ClassifyLine(line) == kErrorTerm;
      // Nested lines give their outer and nesting factors separately; every other line puts all
      // its factors as outer.
      if (ComputationKind(WithoutErro(line)) == kNested) {
        const NestedParts parts = SplitNested(line);
        for (const auto& n : parts.outer) term.outer.push_back(index(n));
        for (const auto& n : parts.nesting) term.nesting.push_back(index(n));
      } else {
        for (const auto& n : TermFactors(WithoutErro(line))) term.outer.push_back(index(n));
      }
      ls.model.terms.push_back(std::move(term));
    }
  }
  // The previous analysis's fit is dropped before any return.
  ls.fit.reset();
  // Nothing to fit: no lines, no factors, or no records.
  if (nLines < 1 || ls.factorNames.empty() || tab.RecordCount() == 0) return LeastSquaresPath::Subtotals;

  // The decision is made once per set of rows and type: a design already found orthogonal
  // costs nothing more.
  const auto& order = tab.Order();
  // A tipoSQ outside 1 .. 3 is taken as 3.
  const int type = st.tipoSQ >= 1 && st.tipoSQ <= 3 ? st.tipoSQ : 3;
  // The cache holds only for the same type and an identical record order. An orthogonal design
  // found before returns here without any cell work.
  const bool cached = ls.decided && ls.typeKey == type && ls.rowsKey == order;
  if (cached && !ls.nonOrthogonal) return LeastSquaresPath::Subtotals;

  // Cells of the rows taking part: one pass over the records.
  std::vector<std::int32_t> ids, first;
  std::vector<double> n;
  const int count = DenseCellIds(tab, ls.factorColumns, ids, first, n);
  std::vector<std::vector<std::int32_t>> levels(U(count), std::vector<std::int32_t>(ls.factorColumns.size()));
  // Each cell's levels are read from its first record.
  for (int c = 0; c < count; ++c)
    for (std::size_t f = 0; f < ls.factorColumns.size(); ++f)
      levels[U(c)][f] = tab.CodesByRow(ls.factorColumns[f])[U(order[U(first[U(c)])])];
  if (!cached) {
    linear::CellStats counts(static_cast<int>(ls.factorColumns.size()));
    // Only the counts are kept (mean and spread zero); the real response plays no part in the
    // decision.
    for (int c = 0; c < count; ++c) counts.AddCell(levels[U(c)], n[U(c)], 0.0, 0.0);
    std::vector<int> withOptions;
    for (int i = 1; i <= nLines; ++i)
      if (st.identifica_FV[U(i)] != kErrorTerm && st.Op_FV[U(i)][0] > 0) withOptions.push_back(i - 1);
    try {
      ls.nonOrthogonal = DesignIsNonOrthogonal(ls.model, counts, type, withOptions);
    } catch (const linear::ModelTooLarge&) {
      ls.nonOrthogonal = true;  // refused below with its message
    }
    ls.rowsKey = order;
    ls.typeKey = type;
    ls.decided = true;
  }
  if (ls.nonOrthogonal) {
    // Each record's response is Y at its data-table row. Welford per cell gives n, mean and m2, so
    // ls.cells carry the real response for the fit.
    std::vector<double> y(ids.size());
    for (std::size_t r = 0; r < ids.size(); ++r) y[r] = st.Y[U(order[r])];
    const std::vector<linear::Welford> w = linear::WelfordCells(ids, y, count);
    ls.cells = linear::CellStats(static_cast<int>(ls.factorColumns.size()));
    for (int c = 0; c < count; ++c) ls.cells.AddCell(levels[U(c)], w[U(c)].n, w[U(c)].mean, w[U(c)].m2);
  }
  if (!ls.nonOrthogonal) return LeastSquaresPath::Subtotals;

  // Sets both abort flags, warns, and makes the run skip this analysis's table.
  auto refuse = [&](const std::string& message) {
    st.tem_erro = true;
    st.dados_recusados = true;
    ctx.prompter.Warning(message);
    return LeastSquaresPath::Refused;
  };
  // Any error-stratum line refuses the non-orthogonal analysis.
  for (const auto& term : ls.model.terms)
    if (term.errorStratum) return refuse(kErroRefused);
  if (const auto d = Disconnected(ls.model, ls.cells))
    return refuse("Delineamento desconexo: os níveis de " + Linha(st, d->first + 1) + " e de " +
                  Linha(st, d->second + 1) +
                  " formam grupos separados, sem observações em comum; a análise não pode ser feita.");
  try {
    ls.fit = linear::LeastSquaresFit::Compute(ls.model, ls.cells);
  } catch (const linear::ModelTooLarge& e) {
    return refuse("Modelo grande demais para a análise por mínimos quadrados: " + std::to_string(e.parameters) +
                  " parâmetros (o limite é " + std::to_string(e.limit) + ").");
  }

  // What the table says under it.
  ls.typeUsed = type;
  ls.emptyCells.clear();
  for (const auto& cell : EmptyCellsOf(ls.model, ls.cells)) {
    std::string text;
    for (const auto& [f, code] : cell) {
      if (!text.empty()) text += " × ";
      text += ls.factorNames[U(f)] + LevelLabel(tab, ls.factorColumns[U(f)], code);
    }
    ls.emptyCells.push_back(text);
  }
  // Type III asked with empty cells is reported and used as type II.
  if (type == 3 && !ls.emptyCells.empty()) ls.typeUsed = 2;
  ls.aliasedLines.clear();
  for (int i = 1; i <= nLines; ++i)
    if (ls.LineFit(i).Aliased()) ls.aliasedLines.push_back(i);

  const std::string crlf = "\r\n";
  std::string notes = std::string("Dados não ortogonais: somas de quadrados do tipo ") + TypeName(ls.typeUsed) +
                      ", por mínimos quadrados." + crlf;
  for (int i : ls.aliasedLines) notes += Linha(st, i) + ": confundido com linhas anteriores do modelo" + crlf;
  if (!ls.emptyCells.empty()) {
    std::string list;
    for (const auto& c : ls.emptyCells) list += (list.empty() ? "" : ", ") + c;
    notes += (ls.emptyCells.size() > 1 ? "Células vazias: " : "Célula vazia: ") + list;
    notes += type == 3 ? "; somas de quadrados do tipo II (o tipo III não é definido com células vazias)" : "";
    notes += crlf;
  }
  // Lost plots: the fitted value of every row whose response is empty.
  if (st.excluidas > 0) {
    const std::string rule(80, '-');
    std::vector<std::size_t> widths;
    std::string head = shell::PadRight("Linha", 8);
    for (const auto& n : ls.factorNames) {
      widths.push_back(std::max<std::size_t>(shell::Utf8Length(n), 10));
      head += " " + shell::PadRight(n, widths.back());
    }
    head += "     Valor estimado";
    std::string body;
    std::vector<std::int32_t> lv(ls.factorColumns.size());
    std::vector<std::uint8_t> taking(U(tab.RowCount()), 0);
    for (std::int32_t r : order) taking[U(r)] = 1;
    for (int r = 0; r < tab.RowCount(); ++r) {
      if (taking[U(r)]) continue;
      std::string line = shell::PadRight(std::to_string(r + 1), 8);
      for (std::size_t f = 0; f < lv.size(); ++f) {
        const int col = ls.factorColumns[f];
        lv[f] = tab.CodesByRow(col)[U(r)];
        line += " " + shell::PadRight(shell::Utf8Left(LevelLabel(tab, col, lv[f]), 30), widths[f]);
      }
      const auto p = ls.fit->Predict(lv);
      line += " " + (p.estimable ? shell::FormatFixed(p.value + 0.0, 18, 6) : std::string("     não estimável"));
      body += line + crlf;
    }
    notes += crlf + "Parcelas perdidas: valores estimados" + crlf + rule + crlf + head + crlf + rule + crlf + body +
             rule + crlf;
  }
  ls.notes = notes;
  return LeastSquaresPath::LeastSquares;
}

void LeastSquaresLines(AnovaState& st) {
  const LeastSquaresAnalysis& ls = *st.ls;
  for (int i = 1; i < st.nfv; ++i) {
    Var_Q_Anava& line = st.Tabela_ANAVA[U(i)];
    const linear::TermFit& tf = ls.LineFit(i);
    line = Var_Q_Anava{};
    line.gl = tf.df;
    // A line with no degrees of freedom gets no sum of squares.
    line.sq = tf.df > 0 ? tf.ss[ls.typeUsed] : 0.0;
    line.qm = line.gl > 0 ? line.sq / line.gl : 0.0;
  }
  Var_Q_Anava& res = st.Tabela_ANAVA[U(st.nfv)];
  res = Var_Q_Anava{};
  res.sq = ls.fit->ResidualSS();
  res.gl = ls.fit->ResidualDf();
  res.qm = res.gl >= 1 ? res.sq / res.gl : 0.0;
}

bool LineAliased(const AnovaState& st, int fv) {
  // No least-squares analysis in use means no aliased line.
  if (!st.ls || !st.ls->Active()) return false;
  const auto& a = st.ls->aliasedLines;
  return std::find(a.begin(), a.end(), fv) != a.end();
}

}  // namespace tolmex::anova
