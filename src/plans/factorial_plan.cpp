/*
 * Computes the size of a factorial plan with an overflow-checked product, lists its systematic
 * rows in odometer order, draws a random row order that keeps the subplots inside their whole
 * plot, and lays out the field book text. The functions share no state. PlanRows guards the other
 * two, which return empty results when it gives 0 or -1. The 0-based indices in the order from
 * OrdemCasualizada refer to the rows GeraPlanoSistematico builds for the same nr and levels.
 */
#include "plans/factorial_plan.h"

#include <algorithm>
#include <numeric>

#include "data/data_table.h"
#include "plans/report_layout.h"
#include "shell/format.h"

namespace tolmex::plans {

std::int64_t PlanRows(std::int64_t nr, const std::vector<std::int32_t>& levels,
                      std::int64_t cap) {
  if (nr <= 0) return 0;
  std::int64_t n = nr;
  if (n > cap) return -1;
  for (std::int32_t l : levels) {
    if (l <= 0) return 0;
    // Dividing instead of multiplying keeps the test free of overflow. Example: nr = 3, levels {2,
    // 4}, cap 10 gives n = 6 after the first level, then 6 > 10 / 4 = 2 returns -1.
    if (n > cap / l) return -1;
    n *= l;
  }
  return n;
}

SystematicPlan GeraPlanoSistematico(std::int32_t nr, const std::vector<std::int32_t>& levels) {
  SystematicPlan plan;
  // Capped at INT32_MAX rather than kMaxPlanRows, so only the int32 range of row indices limits
  // it; 0 or -1 gives an empty plan.
  const std::int64_t n = PlanRows(nr, levels, INT32_MAX);
  if (n <= 0) return plan;
  const std::size_t rows = static_cast<std::size_t>(n);
  const std::size_t nf = levels.size();
  plan.replicate.resize(rows);
  plan.factor.assign(nf, std::vector<std::int32_t>(rows));
  std::vector<std::int32_t> counter(nf, 1);
  std::int32_t rep = 1;
  for (std::size_t row = 0; row < rows; ++row) {
    plan.replicate[row] = rep;
    for (std::size_t f = 0; f < nf; ++f) plan.factor[f][row] = counter[f];
    // Advance the odometer: the last factor first, carrying into the one before it.
    std::size_t f = nf;
    while (f > 0) {
      --f;
      // Example nr = 2, levels {2, 3}: rows 0..5 hold (1,1), (1,2), (1,3), (2,1), (2,2), (2,3) of
      // replicate 1, and the carry out of factor 0 after row 5 makes row 6 start replicate 2.
      if (++counter[f] <= levels[f]) break;
      counter[f] = 1;
      if (f == 0) ++rep;
    }
    if (nf == 0) ++rep;
  }
  return plan;
}

std::vector<std::int32_t> OrdemCasualizada(bool dbc, std::int32_t nr,
                                           const std::vector<std::int32_t>& levels,
                                           int nfp, PlanRandom& random) {
  const std::int64_t n = PlanRows(nr, levels, INT32_MAX);
  if (n <= 0) return {};
  std::int64_t p = 1, s = 1;
  // The first nfp factors multiply into p and the rest into s, the rows per whole plot; an nfp at
  // or beyond the factor count leaves s = 1 and skips the subplot shuffle.
  for (std::size_t f = 0; f < levels.size(); ++f) (static_cast<int>(f) < nfp ? p : s) *= levels[f];
  std::vector<std::int32_t> rows(static_cast<std::size_t>(n));
  std::iota(rows.begin(), rows.end(), 0);
  // Subplots within their whole plot.
  const std::int64_t wholePlots = n / s;
  if (s > 1)
    for (std::int64_t w = 0; w < wholePlots; ++w) ShuffleRange(rows.data() + w * s, s, random);
  // Whole plots: over the whole plan, or within each block.
  std::vector<std::int32_t> whole(static_cast<std::size_t>(wholePlots));
  std::iota(whole.begin(), whole.end(), 0);
  if (dbc) {
    // Under DBC the nr*p whole plots form nr runs of p, each shuffled alone, so a block's whole
    // plots never leave it.
    for (std::int64_t b = 0; b < nr; ++b) ShuffleRange(whole.data() + b * p, p, random);
  } else {
    ShuffleRange(whole.data(), wholePlots, random);
  }
  std::vector<std::int32_t> order;
  order.reserve(rows.size());
  for (std::int32_t w : whole)
    for (std::int64_t m = 0; m < s; ++m) order.push_back(rows[static_cast<std::size_t>(w * s + m)]);
  return order;
}

std::string TextoRelatorioPlano(const data::DataTable& table, bool dbc, int nFactors,
                                const std::string& fileName) {
  // F = 2 gives 53 div 7 = 7 variable columns, F = 7 gives 28 div 7 = 4.
  const int nVars = (63 - 5 * nFactors) / 7;
  std::string h1 = "             Fatores                  Variáveis";
  std::string h2 = std::string("Parcela ") + (dbc ? "Bloco" : " Rep.");
  for (int i = 1; i <= nFactors; ++i) h2 += " " + std::string("    ") + std::to_string(i);
  for (int v = 1; v <= nVars; ++v) h2 += "   " + std::to_string(v) + "   ";

  std::string cells;
  for (int v = 0; v < nVars; ++v) cells += "|      ";
  cells += "|";

  std::string out;
  out += "\r\n\r\n\r\n";
  out += "Arquivo: " + fileName + "\r\n";
  out += "\r\n\r\n\r\n";
  out += "Plantio em __/__/____  Colheita em __/__/____\r\n";
  out += "\r\n\r\n\r\n";
  out += "Codificação usada para os fatores da parcela ou da subparcela será:\r\n";
  // Field i + 1 names factor i because fields 0 and 1 are the plot and replicate or block columns;
  // the FieldCount bound stops early on a narrower table.
  for (int i = 1; i <= nFactors && i + 1 < table.FieldCount(); ++i)
    out += table.FieldName(i + 1) + ": " + std::to_string(i) + "\r\n";
  out += "\r\n\r\n\r\n";

  const std::string heading = h1 + "\r\n" + h2 + "\r\n" + RuleLine() + "\r\n";
  const int cols = std::min(table.FieldCount(), nFactors + 2);
  std::vector<int> widths(static_cast<std::size_t>(cols), 5);
  if (cols > 0) widths[0] = 7;
  AppendRuledTable(out, table, widths, heading, cells);
  return out;
}

}  // namespace tolmex::plans
