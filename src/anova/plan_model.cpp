/*
 * Derives the model lines implied by an experimental plan and compares a data table with that
 * plan. AllTerms lists the factorial terms, which LinhasDoPlano arranges into blocks, error lines
 * and subplot terms, unless ModeloDoPlanoImpossivel gives a reason the model cannot be written.
 * DesignFaults reports empty design cells, repeated plot numbers and treatments that are missing
 * or repeated within a group, all collected in a Faults list with a cap. For the group checks,
 * cells become Key values, then level codes from Code, then a single 64-bit number per row that
 * CheckGroups sorts. DesignCheckBlock and ParcelasSemValor turn these checks into report text.
 */
#include "anova/plan_model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "shell/format.h"

namespace tolmex::anova {

namespace {

using data::DataTable;
using data::DesignKind;
using data::PlanDesign;

// No separator goes before the first item, and an empty list gives an empty string.
std::string Join(const std::vector<std::string>& items, const char* sep) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + items[i];
  return out;
}

// A level or plot number as the report shows it: whole numbers without decimals.
std::string NumberText(double v) {
  // Only finite whole numbers below 1e15 in magnitude take the integer path, which keeps the cast
  // to long long in range: 3.0 prints as "3", while 2.5, NaN and huge values go through
  // FormatGeneral.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
    return std::to_string(static_cast<long long>(v));
  return shell::FormatGeneral(v);
}

// An empty cell gives an empty text. Numeric columns go through NumberText, so plot 12.0 reads
// "12".
std::string CellText(const DataTable& t, int row, int col) {
  if (t.IsNull(row, col)) return {};
  if (data::IsNumeric(t.DataType(col))) return NumberText(t.GetFloat(row, col));
  return t.GetString(row, col);
}

// Plot label of a row: its plot number, or its record number when the cell is empty.
std::string PlotLabel(const DataTable& t, int plotCol, int row) {
  // A negative plotCol or an empty plot cell falls back to the 1-based record number, so row 0 is
  // "registro 1".
  if (plotCol >= 0 && !t.IsNull(row, plotCol)) return CellText(t, row, plotCol);
  return "registro " + std::to_string(row + 1);
}

// A cell key that orders numbers by value and texts by their characters.
struct Key {
  // Every number sorts before every text, because when the kinds differ the key that is not text
  // is the smaller. Within a kind, numbers compare by value (2 < 10) and texts by characters ("10"
  // < "2").
  bool text = false;
  double number = 0.0;
  std::string str;
  bool operator<(const Key& o) const {
    if (text != o.text) return !text;
    return text ? str < o.str : number < o.number;
  }
};

// The column type alone picks the kind, so all keys taken from one column are of the same kind.
Key KeyOf(const DataTable& t, int row, int col) {
  if (data::IsNumeric(t.DataType(col))) return {false, t.GetFloat(row, col), {}};
  return {true, 0.0, t.GetString(row, col)};
}

std::string KeyText(const Key& k) { return k.text ? k.str : NumberText(k.number); }

// Collects fault lines up to a limit, counting those left out.
struct Faults {
  // Once `lines` holds `max` entries, Add only increments `more`. DesignFaults then appends one
  // summary line, so the result can hold max + 1 lines.
  int max;
  std::vector<std::string> lines;
  int more = 0;
  void Add(std::string s) {
    if (Room()) lines.push_back(std::move(s));
    else ++more;
  }
  bool Room() const { return static_cast<int>(lines.size()) < max; }
};

// The levels of a column among the rows, in order, and each row's level number.
struct Coded {
  std::vector<Key> levels;
  std::vector<std::int64_t> code;  // by position in `rows`
};

// Two passes: the map collects the distinct keys in increasing order and numbers them 0..L-1, and
// each row then looks up its code. For values 5, 2, 5 this gives levels {2, 5} and codes {1, 0,
// 1}.
Coded Code(const DataTable& t, int col, const std::vector<int>& rows) {
  std::map<Key, std::int64_t> index;
  for (int r : rows) index.emplace(KeyOf(t, r, col), 0);
  Coded c;
  for (auto& [k, i] : index) {
    i = static_cast<std::int64_t>(c.levels.size());
    c.levels.push_back(k);
  }
  c.code.reserve(rows.size());
  for (int r : rows) c.code.push_back(index.at(KeyOf(t, r, col)));
  return c;
}

// Each group (block or replicate) should hold every treatment (a combination of the
// factors' levels) exactly once. Rows are coded and sorted by group and treatment, so that a
// table of a million plots costs a sort of a million numbers.
void CheckGroups(const DataTable& t, int groupCol, const std::vector<int>& factorCols,
                 const std::vector<std::string>& factorNames, bool lattice, DesignKind kind,
                 const std::vector<int>& rows, Faults& faults) {
  // Without rows there are no groups to check, and Code would give zero levels.
  if (rows.empty()) return;
  const Coded group = Code(t, groupCol, rows);
  std::vector<Coded> factors;
  // The product is kept in double so that an overflowing number of combinations is caught before
  // any conversion to int64.
  double total = 1;  // the treatments the plan should have: every combination of the levels
  for (int col : factorCols) {
    factors.push_back(Code(t, col, rows));
    total *= static_cast<double>(factors.back().levels.size());
  }
  // Too many combinations for one number: a table far from any plan; nothing more is said.
  if (total * static_cast<double>(group.levels.size()) > 4e18) return;
  const auto T = static_cast<std::int64_t>(total);
  std::vector<std::int64_t> keys(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Mixed-radix encoding of the factors' codes. With factors of 3 and 2 levels (T = 6), codes
    // (2, 1) give 2*2 + 1 = 5.
    std::int64_t combo = 0;
    for (const Coded& f : factors)
      combo = combo * static_cast<std::int64_t>(f.levels.size()) + f.code[i];
    // Sorting these keys orders the rows by group and then by treatment, so equal keys sit next to
    // each other and mark duplicates.
    keys[i] = group.code[i] * T + combo;
  }
  std::sort(keys.begin(), keys.end());
  // Decodes a combination from the last factor back to the first: combo 5 gives 5 % 2 = 1 for the
  // second factor, then 2 % 3 = 2 for the first.
  auto treatment = [&](std::int64_t combo) {
    std::vector<std::string> parts(factors.size());
    for (std::size_t f = factors.size(); f-- > 0;) {
      const auto n = static_cast<std::int64_t>(factors[f].levels.size());
      const std::string level = KeyText(factors[f].levels[static_cast<std::size_t>(combo % n)]);
      // A lattice has a single treatment column, so only the level is shown. Otherwise each part
      // reads "Name=level".
      parts[f] = lattice ? level : factorNames[f] + "=" + level;
      combo /= n;
    }
    return Join(parts, ", ");
  };
  const std::string where = kind == DesignKind::DBC ? "No bloco " : "Na repetição ";
  for (std::size_t i = 0; i < keys.size();) {
    // Integer division recovers the group code, and the inner loop consumes every key of that
    // group.
    const std::int64_t g = keys[i] / T;
    const std::string name = KeyText(group.levels[static_cast<std::size_t>(g)]);
    std::vector<std::int64_t> present;
    for (; i < keys.size() && keys[i] / T == g;) {
      std::size_t j = i;
      while (j < keys.size() && keys[j] == keys[i]) ++j;
      const std::int64_t combo = keys[i] % T;
      // When the list is full, the duplicate is only counted and its text is never built.
      if (j - i > 1 && !faults.Room()) ++faults.more;
      else if (j - i > 1)
        faults.Add(where + name + " o tratamento " + treatment(combo) + " aparece " +
                   std::to_string(j - i) + " vezes");
      // Each distinct combination is stored once, in ascending order, because the keys are sorted.
      present.push_back(combo);
      i = j;
    }
    // The scan of every combination for missing ones is skipped when T exceeds 100000 or when the
    // group already holds all T.
    if (T > 100000 || static_cast<std::int64_t>(present.size()) == T) continue;
    std::size_t p = 0;
    // Merge-style walk: `present` is ascending, so one pass over 0..T-1 finds each absent
    // combination.
    for (std::int64_t combo = 0; combo < T; ++combo) {
      if (p < present.size() && present[p] == combo) {
        ++p;
        continue;
      }
      if (faults.Room()) faults.Add(where + name + " falta o tratamento " + treatment(combo));
      else ++faults.more;
    }
  }
}

}  // namespace

// For each degree, `pos` holds strictly increasing factor positions. The rightmost position that
// is below its maximum (k - degree + j) is advanced, and the positions after it are reset to
// consecutive values. With k = 3 and degree 2 this gives {0,1}, {0,2}, {1,2}. An empty list gives
// no terms.
std::vector<std::string> AllTerms(const std::vector<std::string>& factors) {
  std::vector<std::string> out;
  const int k = static_cast<int>(factors.size());
  for (int degree = 1; degree <= k; ++degree) {
    // Subsets of `degree` positions in lexicographic order.
    std::vector<int> pos(static_cast<std::size_t>(degree));
    for (int j = 0; j < degree; ++j) pos[static_cast<std::size_t>(j)] = j;
    for (;;) {
      std::vector<std::string> names;
      for (int p : pos) names.push_back(factors[static_cast<std::size_t>(p)]);
      out.push_back(Join(names, "*"));
      int j = degree - 1;
      while (j >= 0 && pos[static_cast<std::size_t>(j)] == k - degree + j) --j;
      if (j < 0) break;
      ++pos[static_cast<std::size_t>(j)];
      for (int q = j + 1; q < degree; ++q)
        pos[static_cast<std::size_t>(q)] = pos[static_cast<std::size_t>(q - 1)] + 1;
    }
  }
  return out;
}

// Only a DBC with subplot factors and at least two plot factors gives a reason. Every other plan
// returns an empty text.
std::string ModeloDoPlanoImpossivel(const PlanDesign& d) {
  if (d.kind != DesignKind::DBC || d.fatoresSubparcela.empty() || d.fatoresParcela.size() < 2)
    return {};
  std::vector<std::string> parts;
  // For plot factors A and C with blocks Bloco this lists Bloco*A, Bloco*C and Bloco*A*C.
  for (const std::string& term : AllTerms(d.fatoresParcela)) parts.push_back(d.blocos + "*" + term);
  return "O modelo deste plano não pode ser escrito linha a linha: com dois ou mais fatores na "
         "parcela, o erro da parcela reúne as interações " + Join(parts, ", ") +
         ", e uma linha erro= mede só uma delas.\r"
         "Acrescente à tabela uma coluna que numere as combinações dos fatores da parcela (por "
         "exemplo Trat) e escreva o erro da parcela como erro=" + d.blocos + "*Trat.";
}

// Lines are built in model order. An impossible plan gives an empty list, so callers must check
// for emptiness.
std::vector<std::string> LinhasDoPlano(const PlanDesign& d, LatticeAnalysis lattice) {
  std::vector<std::string> lines;
  if (!ModeloDoPlanoImpossivel(d).empty()) return lines;
  if (d.kind == DesignKind::Latice) {
    // With Recuperacao the blocks-within-replicates line gets the "erro=" prefix and becomes an
    // error term. Otherwise it is an ordinary nested source.
    lines.push_back(d.repeticoes);
    lines.push_back((lattice == LatticeAnalysis::Recuperacao ? "erro=" : "") + d.blocos + "(" +
                    d.repeticoes + ")");
    lines.push_back(d.tratamentos);
    return lines;
  }
  // Only a DBC starts with its blocks line. Other non-lattice plans start directly with the plot
  // terms.
  if (d.kind == DesignKind::DBC) lines.push_back(d.blocos);
  const std::vector<std::string> plot = AllTerms(d.fatoresParcela);
  lines.insert(lines.end(), plot.begin(), plot.end());
  if (d.fatoresSubparcela.empty()) return lines;
  const std::string p = Join(d.fatoresParcela, "*");
  // With plot factors A*C, the whole-plot error is "erro=Bloco*A*C" in a DBC and "erro=Rep(A*C)"
  // otherwise.
  lines.push_back(d.kind == DesignKind::DBC ? "erro=" + d.blocos + "*" + p
                                            : "erro=" + d.repeticoes + "(" + p + ")");
  std::vector<std::string> all = d.fatoresParcela;
  all.insert(all.end(), d.fatoresSubparcela.begin(), d.fatoresSubparcela.end());
  // The terms of P plus S come plot factors first, and the set removes those already listed. With
  // P = {A} and S = {B}, the terms A, B, A*B keep B and A*B.
  const std::set<std::string> inPlot(plot.begin(), plot.end());
  for (const std::string& term : AllTerms(all))
    if (!inPlot.count(term)) lines.push_back(term);
  return lines;
}

// `max` is at least 1, so a zero or negative maxLines still leaves room for one fault.
std::vector<std::string> DesignFaults(const DataTable& t, const PlanDesign& d, int maxLines) {
  Faults faults{std::max(maxLines, 1)};
  if (!t.Active()) return {};
  // A negative index (the plot column is not in the table) disables the repeat check, and labels
  // then fall back to record numbers.
  const int plotCol = t.FieldIndex(d.parcelas);
  // Rows with a design cell empty are named and left out of the other checks.
  std::vector<int> complete;
  std::map<std::string, std::vector<std::string>> emptyCells;  // column -> plots
  const std::vector<std::string> columns = d.Columns();
  std::vector<int> cols;
  // Design columns absent from the table keep a negative index and are skipped in the empty-cell
  // scan.
  for (const std::string& c : columns) cols.push_back(t.FieldIndex(c));
  for (int r = 0; r < t.RecordCount(); ++r) {
    bool ok = true;
    for (std::size_t i = 0; i < cols.size(); ++i)
      if (cols[i] >= 0 && t.IsNull(r, cols[i])) {
        ok = false;
        emptyCells[columns[i]].push_back(PlotLabel(t, plotCol, r));
      }
    if (ok) complete.push_back(r);
  }
  // One fault per column, in the order of d.Columns() rather than the map's alphabetical order.
  for (const std::string& c : columns)
    if (auto it = emptyCells.find(c); it != emptyCells.end())
      faults.Add("Coluna " + c + " vazia nas parcelas: " + Join(it->second, ", "));

  // Plot numbers used twice.
  if (plotCol >= 0) {
    // Equal plot keys become adjacent after sorting. `!(plots[i] < plots[j])` then means equal,
    // because j comes after i.
    std::vector<Key> plots;
    plots.reserve(static_cast<std::size_t>(t.RecordCount()));
    for (int r = 0; r < t.RecordCount(); ++r)
      if (!t.IsNull(r, plotCol)) plots.push_back(KeyOf(t, r, plotCol));
    std::sort(plots.begin(), plots.end());
    std::vector<std::string> twice;
    for (std::size_t i = 0; i < plots.size();) {
      std::size_t j = i + 1;
      while (j < plots.size() && !(plots[i] < plots[j])) ++j;
      const std::size_t n = j - i;
      // At most 40 repeated numbers are named, all in one fault line. A number used three or more
      // times also shows its count.
      if (n > 1 && twice.size() < 40)
        twice.push_back(KeyText(plots[i]) + (n > 2 ? " (" + std::to_string(n) + " vezes)" : ""));
      i = j;
    }
    if (!twice.empty()) faults.Add("Números de parcela repetidos: " + Join(twice, ", "));
  }

  if (d.kind == DesignKind::Latice) {
    const int rep = t.FieldIndex(d.repeticoes), blk = t.FieldIndex(d.blocos),
              trt = t.FieldIndex(d.tratamentos);
    if (rep >= 0 && blk >= 0 && trt >= 0) {
      // Each replicate should hold every treatment once.
      CheckGroups(t, rep, {trt}, {d.tratamentos}, true, d.kind, complete, faults);
      // Blocks of a lattice all have the same number of plots.
      std::map<std::pair<Key, Key>, int> size;
      for (int r : complete) ++size[{KeyOf(t, r, rep), KeyOf(t, r, blk)}];
      std::map<int, int> often;
      for (const auto& [b, n] : size) ++often[n];
      // `usual` is the most frequent block size. On a tie the smaller size wins, because the map
      // runs in ascending order and only a strictly larger count replaces it.
      int usual = 0, most = 0;
      for (const auto& [n, c] : often)
        if (c > most) most = c, usual = n;
      for (const auto& [b, n] : size)
        if (n != usual)
          faults.Add("O bloco " + KeyText(b.second) + " da repetição " + KeyText(b.first) +
                     " tem " + std::to_string(n) + (n == 1 ? " parcela" : " parcelas") +
                     "; os outros têm " + std::to_string(usual));
    }
  } else {
    // Plot factors come first, then subplot factors. The group check runs only when the group
    // column and every factor column are found.
    const int group = t.FieldIndex(d.BlocksOrReplicates());
    std::vector<int> fcols;
    std::vector<std::string> fnames;
    for (const auto* list : {&d.fatoresParcela, &d.fatoresSubparcela})
      for (const std::string& f : *list) {
        fcols.push_back(t.FieldIndex(f));
        fnames.push_back(f);
      }
    const bool allThere =
        group >= 0 && std::all_of(fcols.begin(), fcols.end(), [](int c) { return c >= 0; });
    if (allThere) CheckGroups(t, group, fcols, fnames, false, d.kind, complete, faults);
  }
  // This summary goes beyond the cap and counts the faults that were not listed.
  if (faults.more > 0)
    faults.lines.push_back("... e mais " + std::to_string(faults.more) +
                           (faults.more == 1 ? " problema" : " problemas"));
  return faults.lines;
}

// `response` is a 0-based column index. Rows whose response cell is empty are collected with a
// sort key and a label.
std::string ParcelasSemValor(const DataTable& t, const PlanDesign& d, int response) {
  if (!t.Active() || response < 0 || response >= t.FieldCount()) return {};
  const int plotCol = t.FieldIndex(d.parcelas);
  std::vector<std::pair<Key, std::string>> plots;
  for (int r = 0; r < t.RecordCount(); ++r) {
    if (!t.IsNull(r, response)) continue;
    // Rows without a plot number get the text key "~", so they sort after every numeric plot
    // number.
    Key k = plotCol >= 0 && !t.IsNull(r, plotCol) ? KeyOf(t, r, plotCol) : Key{true, 0.0, "~"};
    plots.emplace_back(k, PlotLabel(t, plotCol, r));
  }
  if (plots.empty()) return {};
  // A stable sort keeps record order among equal keys, so plots without a number stay in row
  // order.
  std::stable_sort(plots.begin(), plots.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  constexpr std::size_t kShown = 40;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < plots.size() && i < kShown; ++i) names.push_back(plots[i].second);
  std::string out = "Parcelas sem valor: " + Join(names, ", ");
  // When more than 40 plots are empty, the total count is appended.
  if (plots.size() > kShown) out += " ... (" + std::to_string(plots.size()) + " ao todo)";
  return out;
}

// Uses the default cap of 20 lines. Each fault is indented by two spaces and ends with CRLF.
std::string DesignCheckBlock(const DataTable& t, const PlanDesign& d) {
  const std::vector<std::string> faults = DesignFaults(t, d);
  if (faults.empty()) return {};
  std::string out = "Os dados não conferem com o plano experimental da tabela:\r\n";
  for (const std::string& f : faults) out += "  " + f + "\r\n";
  return out + "\r\n";
}

}  // namespace tolmex::anova
