/*
 * Computes and prints the analysis of variance table for each response and each of its
 * transformations. RunAnova classifies the model lines, refuses responses and numeric factors that
 * hold non-finite numbers, then for each analysis calls TotalsOfResponse. That call fills st.Y,
 * restricts the scratch table to the rows with a value, and sets the file-level g_data that CellSS
 * reads. Line sums of squares come either from the least-squares path or from LineSS plus
 * ResidualLine. PrintAnovaTable then writes the lines, F tests, CV and mean into the run report.
 */
#include "anova/anova_run.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "anova/least_squares.h"
#include "anova/assumptions_block.h"
#include "anova/model_form.h"
#include "anova/model_language.h"
#include "anova/plan_model.h"
#include "anova/publication.h"
#include "anova/transform.h"
#include "data/data_table.h"
#include "numeric/distributions.h"
#include "shell/convert.h"
#include "shell/finite_values.h"
#include "shell/format.h"
#include "shell/prompter.h"
#include "shell/report.h"
#include "shell/text_utils.h"

namespace tolmex::anova {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

const std::string kRule(80, '-');
// Warning shown when printing a table or running a procedure throws a std::exception other than
// bad_alloc.
constexpr const char* kBlankFields = "Arquivo com prováveis campos em branco!";

// A cell that is not a finite number, or sums that overflow, would give a table of "Nan" and
// "+Inf" with a significant F: the analysis stops instead. `x` is the value at `row`: the
// message says whether it is not a finite number or its sums overflow.
void RefuseNonFinite(AnovaContext& ctx, int row, double x) {
  AnovaState& st = ctx.state;
  // Both flags are set: dados_recusados makes RunAnova stop the whole run instead of moving on to
  // the next transformation.
  st.tem_erro = true;
  st.dados_recusados = true;
  ctx.prompter.Warning("A variável resposta " + shell::UnusableValueText(x) + " (linha " +
                       std::to_string(row) + ")");
}

// Row (1-based) of the first numeric cell of `col` that is not a finite number, 0 when all are.
int FirstNonFiniteRow(const ScratchTable& tab, int col) {
  // Text columns are not checked and count as having no bad row.
  if (tab.IsText(col)) return 0;
  for (int r = 0; r < tab.RowCount(); ++r)
    if (!std::isfinite(tab.NumberByRow(r, col))) return r + 1;
  return 0;
}

// The centre subtracted from every response value before the sums: the sums of squares
// are differences of large sums, and centring keeps their digits.
struct AnalysisData {
  double centre = 0.0;
  double G = 0.0;  // sum of centred values
  int N = 0;
};
// Written by TotalsOfResponse and read by CellSS, so CellSS is only meaningful after the totals of
// the current response have been set.
AnalysisData g_data;  // the analysis now running (single-threaded program)

}  // namespace

// Gives each row of the restricted order a dense cell number for its combination of codes in the
// listed columns, one column at a time: key = previous id * levels + code, and ids follow the
// order of first appearance. For example, codes (0,2), (1,0), (0,2) with 2 and 3 levels give ids
// 0,1,0 after each column, so 2 cells. No rows gives 0 cells, and no columns gives 1 cell.
int CellIds(const ScratchTable& tab, const std::vector<int>& columns, std::vector<std::int32_t>& ids) {
  const auto& order = tab.Order();
  const std::size_t n = order.size();
  ids.assign(n, 0);
  if (n == 0) return 0;
  std::int64_t cells = 1;
  std::vector<std::int32_t> map;
  for (int col : columns) {
    // Taken as at least 1, so a column without levels still yields valid keys.
    const std::int64_t L = std::max<std::int32_t>(tab.LevelCount(col), 1);
    const auto& code = tab.CodesByRow(col);
    const std::int64_t keys = cells * L;
    std::int32_t next = 0;
    // A flat array is used when the key space is at most 4n or 65536, whichever is larger;
    // otherwise a hash map is used, so memory follows the rows rather than the product of level
    // counts.
    if (keys <= std::max<std::int64_t>(4 * static_cast<std::int64_t>(n), 1 << 16)) {
      map.assign(static_cast<std::size_t>(keys), -1);
      for (std::size_t r = 0; r < n; ++r) {
        const std::int64_t key = ids[r] * L + code[static_cast<std::size_t>(order[r])];
        std::int32_t& m = map[static_cast<std::size_t>(key)];
        if (m < 0) m = next++;
        ids[r] = m;
      }
    } else {
      std::unordered_map<std::int64_t, std::int32_t> h;
      h.reserve(n);
      for (std::size_t r = 0; r < n; ++r) {
        const std::int64_t key = ids[r] * L + code[static_cast<std::size_t>(order[r])];
        auto [it, inserted] = h.try_emplace(key, next);
        if (inserted) ++next;
        ids[r] = it->second;
      }
    }
    // Renumbering keeps cells at or below the row count, so the next key space is cells * L and
    // not the product of every column's levels.
    cells = next;
  }
  return static_cast<int>(cells);
}

namespace {

std::vector<int> Columns(const AnovaState& st, const std::vector<std::string>& names) {
  return FactorColumns(st, names);
}

// Sum of squares and degrees of freedom of one model line.
void LineSS(AnovaContext& ctx, int i) {
  AnovaState& st = ctx.state;
  Var_Q_Anava& line = st.Tabela_ANAVA[U(i)];
  line = Var_Q_Anava{};
  const std::string& text = Linha(st, i);
  // With no observations the line stays all zeros.
  if (g_data.N == 0) return;
  const FvKind kind = ComputationKind(text);
  double sq = 0.0;
  std::int64_t gl = 0;
  // Nested term: base is the sum of squares of the nesting factors P. Each subset S of the outer
  // factors adds sign * (SS(P ∪ S) - SS(P)), starting with + for all of O and alternating as
  // subsets shrink. For B(A), that is SS of the A*B cells minus SS(A), with degrees of freedom as
  // the difference in cell counts.
  if (kind == kNested) {
    const NestedParts parts = SplitNested(text);
    const std::vector<int> P = Columns(st, parts.nesting);
    const std::vector<int> O = Columns(st, parts.outer);
    const int m = static_cast<int>(O.size());
    const CellSums base = CellSS(ctx, P);
    auto nested = [&](const std::vector<int>& outerSubset, int sign) {
      std::vector<int> cols = P;
      cols.insert(cols.end(), outerSubset.begin(), outerSubset.end());
      const CellSums c = CellSS(ctx, cols);
      sq += sign * (c.ss - base.ss);
      gl += sign * static_cast<std::int64_t>(c.cells - base.cells);
    };
    if (m > 0) {
      nested(O, 1);
      int sign = -1;
      for (int s = m - 1; s >= 1; --s, sign = -sign) {
        StartCombination(st, s);
        // C(m, s) built multiplicatively. Each partial product is divisible by j, so the integer
        // division is exact: m = 3, s = 2 gives 1*2/1 = 2, then 2*3/2 = 3.
        const std::int64_t count = [&] {
          std::int64_t c = 1;
          for (int j = 1; j <= s; ++j) c = c * (m - s + j) / j;
          return c;
        }();
        for (std::int64_t c = 0; c < count; ++c) {
          NextCombination(st, m, s);
          std::vector<int> sub;
          // Vet_comb holds 1-based positions into O.
          for (int j = 1; j <= s; ++j) sub.push_back(O[U(st.Vet_comb[U(j)] - 1)]);
          nested(sub, sign);
        }
      }
    }
  } else {
    // Crossed term: inclusion–exclusion over factor subsets. For A*B this gives SS(AB) - SS(A) -
    // SS(B), with df = (cells of AB - 1) - (a - 1) - (b - 1). Three factors add back each pair's
    // SS as well.
    const std::vector<int> F = Columns(st, TermFactors(text));
    const int k = static_cast<int>(F.size());
    const CellSums all = CellSS(ctx, F);
    sq = all.ss;
    gl = all.cells - 1;
    int sign = -1;
    for (int s = k - 1; s >= 1; --s, sign = -sign) {
      StartCombination(st, s);
      std::int64_t count = 1;
      for (int j = 1; j <= s; ++j) count = count * (k - s + j) / j;
      for (std::int64_t c = 0; c < count; ++c) {
        NextCombination(st, k, s);
        std::vector<int> sub;
        for (int j = 1; j <= s; ++j) sub.push_back(F[U(st.Vet_comb[U(j)] - 1)]);
        const CellSums cs = CellSS(ctx, sub);
        sq += sign * cs.ss;
        gl += sign * static_cast<std::int64_t>(cs.cells - 1);
      }
    }
  }
  line.sq = sq;
  line.gl = static_cast<std::int32_t>(gl);
  // The mean square is 0 when the degrees of freedom are zero or negative.
  line.qm = line.gl > 0 ? sq / line.gl : 0.0;
}

std::string SqText(double x, int w) {
  // Zero, negatives, values under 1e-6 and values over 1e9 are written in scientific form; the
  // rest are fixed with six decimals.
  if (x > 1e9 || x < 1e-6) return shell::FormatSci(x, w);
  return shell::FormatFixed(x, w, 6);
}

}  // namespace

// ------------------------------------------------------------------------ combinations

void StartCombination(AnovaState& st, int s) {
  // Leaves 1..s-1 followed by s-1, one step before the first subset, so the first NextCombination
  // yields 1..s.
  for (int j = 1; j < s; ++j) st.Vet_comb[U(j)] = j;
  if (s >= 1) st.Vet_comb[U(s)] = s - 1;
}

// Steps to the next s-subset of 1..k in lexicographic order: it raises the last position while it
// is below k, otherwise the rightmost position that can still grow, and refills the tail in
// sequence. For k = 3, s = 2 it gives {1,2}, {1,3}, {2,3}; past the last subset the vector is left
// unchanged.
void NextCombination(AnovaState& st, int k, int s) {
  auto& v = st.Vet_comb;
  if (v[U(s)] < k) {
    ++v[U(s)];
    return;
  }
  int c = s - 1;
  while (c >= 1 && v[U(c)] >= k - s + c) --c;
  if (c < 1) return;
  ++v[U(c)];
  for (int j = c + 1; j <= s; ++j) v[U(j)] = v[U(j - 1)] + 1;
}

// ------------------------------------------------------------------------ scratch copy

bool CopyToScratch(AnovaState& st, const data::DataTable& table, shell::Prompter& prompter) {
  if (!st.aq_tab1.CopyFrom(table)) {
    st.tem_erro = true;
    prompter.Warning(ScratchTable::kTooManyColumnsMessage);
    return false;
  }
  return true;
}

// ------------------------------------------------------------------------ sums

CellSums CellSS(AnovaContext& ctx, const std::vector<int>& columns) {
  // Between-cell sum of squares on centred values: Σ T_c²/m_c - G²/N, with G and N from g_data.
  // For example, cells {1, -1} and {2} give 0 + 4 - 4/3 ≈ 2.667. Every cell number comes from a
  // present row, so m_c is never zero.
  const AnovaState& st = ctx.state;
  const ScratchTable& tab = st.aq_tab1;
  CellSums out;
  const auto& order = tab.Order();
  if (order.empty()) return out;
  std::vector<std::int32_t> ids;
  out.cells = CellIds(tab, columns, ids);
  std::vector<double> T(U(out.cells), 0.0);
  std::vector<std::int32_t> m(U(out.cells), 0);
  for (std::size_t r = 0; r < order.size(); ++r) {
    T[U(ids[r])] += st.Y[U(order[r])] - g_data.centre;
    ++m[U(ids[r])];
  }
  double s = 0.0;
  for (int c = 0; c < out.cells; ++c) s += T[U(c)] * T[U(c)] / m[U(c)];
  out.ss = s - g_data.G * g_data.G / g_data.N;
  return out;
}

bool TotalsOfResponse(AnovaContext& ctx, int v, int t) {
  AnovaState& st = ctx.state;
  ScratchTable& tab = st.aq_tab1;
  // Fails, with tem_erro set, on a text or missing response column, on a value the transformation
  // rejects, or on sums that overflow. The last case also sets dados_recusados.
  st.var_atual = v;
  st.transf_atual = t;
  const int col = ResponseColumn(st, v);
  if (col < 0 || col >= tab.ColumnCount() || tab.IsText(col)) {
    st.tem_erro = true;
    ctx.prompter.Warning("Esta variável não é numérica, e \rnão pode ser analisada!");
    return false;
  }
  // Lifts any earlier restriction, so every row is read before a new one is set.
  tab.Unrestrict();
  const int rows = tab.RowCount();
  std::vector<std::uint8_t> include(U(rows), 0);
  st.Y.assign(U(rows), 0.0);
  const int code = TransformCode(st, v, t);
  int n = 0;
  double mean = 0.0;
  for (int r = 1; r <= rows; ++r) {  // unrestricted: record r is row r - 1
    if (tab.IsEmpty(r, col)) continue;
    const auto y = TransformValue(tab.Number(r, col), code);
    if (!y) {
      st.tem_erro = true;
      ctx.prompter.Warning(
          "Operação ilegal na variável resposta\r"
          "Escolha uma opção de transformação adequada para os seus dados");
      return false;
    }
    include[U(r - 1)] = 1;
    st.Y[U(r - 1)] = *y;
    ++n;
    // Running mean, mean += (y - mean)/n: values 2 and 4 give 2, then 2 + (4 - 2)/2 = 3.
    mean += (*y - mean) / n;
  }
  // Centred sums; when they overflow, the row where they stop being finite is named.
  auto firstOverflow = [&](double centre) {
    double s = 0.0, q = 0.0;
    for (int r = 0; r < rows; ++r)
      if (include[U(r)]) {
        const double d = st.Y[U(r)] - centre;
        s += d;
        q += d * d;
        if (!(std::isfinite(s) && std::isfinite(q))) return r + 1;
      }
    return 0;
  };
  // S is centred on the mean and only rounding keeps it away from zero. It stays in the total Q -
  // S²/n.
  double S = 0.0, Q = 0.0;
  for (int r = 0; r < rows; ++r)
    if (include[U(r)]) {
      const double d = st.Y[U(r)] - mean;
      S += d;
      Q += d * d;
    }
  if (!(std::isfinite(mean) && std::isfinite(S) && std::isfinite(Q))) {
    double centre = mean;
    if (!std::isfinite(centre)) {  // the running mean overflowed: the mean of y / n does not
      centre = 0.0;
      for (int r = 0; r < rows; ++r)
        if (include[U(r)]) centre += st.Y[U(r)] / n;
    }
    // firstOverflow returns 0 when the new centre no longer overflows, so row 1 is named then.
    const int row = std::max(firstOverflow(centre), 1);
    RefuseNonFinite(ctx, row, st.Y[U(row - 1)]);
    return false;
  }
  st.med = mean;
  st.n_obsg = n;
  st.excluidas = rows - n;
  // Only rows with a response value take part in every later sum.
  tab.Restrict(include);
  g_data = AnalysisData{mean, S, n};
  double nn = n;
  // With no values, n becomes 0.001 so the divisions below do not divide by zero; S and Q are then
  // 0, and so is the total sum of squares.
  if (n == 0) {
    nn = 0.001;
    ctx.prompter.Warning("A variável em questão não possuí\rdados digitados no arquivo de dados!");
  }
  st.Total.sq = Q - S * S / nn;
  st.Total.gl = shell::RoundToInt(nn) - 1;
  st.Total.qm = st.Total.sq / (nn - 1);
  st.Total.f = st.Total.prf = 0.0;
  return true;
}

void SumsOfSquares(AnovaContext& ctx, int v, int t) {
  AnovaState& st = ctx.state;
  for (int i = 1; i <= st.nfv - 1; ++i) LineSS(ctx, i);
}

void ResidualLine(AnovaState& st) {
  if (st.nfv < 1) return;
  double sq = st.Total.sq;
  std::int64_t gl = st.Total.gl;
  for (int i = 1; i < st.nfv; ++i) {
    sq -= st.Tabela_ANAVA[U(i)].sq;
    gl -= st.Tabela_ANAVA[U(i)].gl;
  }
  Var_Q_Anava& res = st.Tabela_ANAVA[U(st.nfv)];
  res = Var_Q_Anava{};
  res.sq = sq;
  res.gl = static_cast<std::int32_t>(gl);
  res.qm = res.gl >= 1 ? sq / res.gl : 0.0;
}

// ------------------------------------------------------------------------ table

void PrintAnovaTable(AnovaContext& ctx, int v, int t) {
  AnovaState& st = ctx.state;
  std::string out;
  const std::string crlf = "\r\n";
  out += kRule + crlf + crlf;
  // at() throws out_of_range for a response past the list. RunAnova turns that into the
  // blank-fields warning.
  out += " Variável analisada: " + st.responses.at(U(v - 1)) + crlf + crlf;
  if (st.excluidas > 0)
    out += "Observações excluídas (resposta vazia): " + std::to_string(st.excluidas) + crlf +
           (st.parcelasSemValor.empty() ? "" : st.parcelasSemValor + crlf) + crlf;
  out += " Opção de transformação: " + TransformTitle(st, v, t) + crlf + crlf;
  out += kRule + crlf + crlf + crlf;
  out += "                     TABELA DE ANÁLISE DE VARIÂNCIA" + crlf + crlf + crlf;
  out += kRule + crlf;
  out += "FV                   " "  GL" " " "                SQ" " " "               QM" " "
         "       Fc " "P(F>Fc)" + crlf;
  out += kRule + crlf;
  bool cut = false;
  int errNo = 0;
  for (int i = 1; i <= st.nfv; ++i) {
    Var_Q_Anava& line = st.Tabela_ANAVA[U(i)];
    const bool isError = st.identifica_FV[U(i)] == kErrorTerm;
    std::string name;
    if (isError) {
      ++errNo;
      // With two or more error lines they are named "erro 1", "erro 2" and so on.
      name = st.num_erros >= 2 ? "erro " + std::to_string(errNo) : "erro  ";
    } else {
      name = Linha(st, i);
      // Names longer than 20 UTF-8 characters are cut, and the full names are then listed under
      // the table.
      if (shell::Utf8Length(name) > 20) {
        name = shell::Utf8Left(name, 20);
        cut = true;
      }
    }
    out += shell::PadRight(name, 20);
    out += " " + shell::FormatInt(line.gl, 4);
    out += " " + SqText(line.sq, 18);
    out += " " + SqText(line.qm, 17);
    if (!isError && LineAliased(st, i)) {
      // Nothing left to test: no F, no P (a P of 0.0000 would look significant).
      line.f = 0.0;
      line.prf = 1.0;
    } else if (!isError) {
      const int e = ErrorLineOf(st, i);
      const Var_Q_Anava err = e > 0 ? st.Tabela_ANAVA[U(e)] : Var_Q_Anava{};
      // No error line, or an error mean square that is not positive, gives F = 999999999. An F at
      // or below zero becomes 1e-11 before the P value. F ≥ 100 uses the approximate F
      // probability. A P below zero, or missing degrees of freedom, gives 1e-6.
      double fc = err.qm > 0 ? line.qm / err.qm : 999999999.0;
      line.f = fc;
      out += " " + (fc <= 1e7 ? shell::FormatFixed(fc, 10, 3) : shell::FormatSci(fc, 10));
      if (fc <= 0) fc = line.f = 1e-11;
      double p = 1e-6;
      if (err.gl > 0 && line.gl > 0)
        p = fc >= 100 ? 1.0 - numeric::ProbFAprox(line.gl, err.gl, fc)
                      : 1.0 - numeric::ProbF(line.gl, err.gl, fc);
      if (p < 0) p = 1e-6;
      line.prf = p;
      out += " " + shell::FormatFixed(p, 5, 4);
    }
    out += crlf;
  }
  out += kRule + crlf;
  out += "Total corrigido     ";
  out += " " + shell::FormatInt(st.Total.gl, 4);
  out += " " + (st.Total.sq <= 1e9 ? shell::FormatFixed(st.Total.sq, 18, 6)
                                   : shell::FormatSci(st.Total.sq, 18));
  out += crlf + kRule + crlf;
  errNo = 0;
  for (int i = 1; i <= st.nfv; ++i) {
    if (st.identifica_FV[U(i)] != kErrorTerm) continue;
    ++errNo;
    const double qm = st.Tabela_ANAVA[U(i)].qm;
    // CV = 100·√QM / mean for each error line: QM 4 with mean 20 gives 10%. It is 0 when QM ≤ 0 or
    // the mean is 0, and st.CV keeps the last error line's value.
    st.CV = (qm <= 0 || st.med == 0) ? 0.0 : 100.0 * std::sqrt(qm) / st.med;
    out += st.num_erros < 2 ? "CV  (%) = " : "CV " + std::to_string(errNo) + " (%) = ";
    out += shell::FormatFixed(st.CV, 18, 2) + crlf;
  }
  out += "Média geral: " + shell::FormatFixed(st.med, 18, 7) +
         "      Número de observações: " + shell::FormatFixed(st.n_obsg, 12, 0) + crlf;
  out += kRule + crlf + crlf;
  if (st.ls && st.ls->Active()) out += st.ls->notes + crlf;
  if (cut) {
    out += "Obs. Codificações usadas para as FV do quadro de ANAVA" + crlf;
    out += kRule + crlf;
    for (int j = 1; j <= st.nfv; ++j) out += std::to_string(j) + ": " + Linha(st, j) + crlf;
    out += kRule + crlf + crlf + crlf + crlf;
  }
  out += crlf + crlf + crlf;
  ctx.report.AppendText(out);
}

// ------------------------------------------------------------------------ run

namespace {

bool LinesAreFinite(const AnovaState& st) {
  for (int i = 1; i <= st.nfv && i <= kMaxFV; ++i)
    if (!std::isfinite(st.Tabela_ANAVA[U(i)].sq)) return false;
  return std::isfinite(st.Total.sq);
}

// Row (1-based) of the value farthest from the mean in the analysis now running.
int LargestDeviationRow(const AnovaState& st) {
  const auto& order = st.aq_tab1.Order();
  int row = 0;
  double big = -1;
  for (std::int32_t r : order) {
    const double d = std::fabs(st.Y[U(r)] - st.med);
    // A NaN deviation also replaces the current pick, while equal deviations keep the first row.
    // Returns 0 when no row is included.
    if (!(d <= big)) big = d, row = r + 1;
  }
  return row;
}

}  // namespace

void RunAnova(AnovaContext& ctx) {
  AnovaState& st = ctx.state;
  // The kinds, as the options dialog classifies them.
  const int nfv = std::min<int>(st.nfv, static_cast<int>(st.LB_Anova.size()));
  // nfv is capped by the size of LB_Anova. Over kMaxFV lines, or none, refuses the run.
  if (st.nfv > kMaxFV || nfv < 1) {
    st.tem_erro = true;
    ctx.prompter.Error(st.nfv > kMaxFV ? "O modelo tem mais de 200 linhas!"
                                       : "Erro: Arquivo não tem FV's' definidas!");
    return;
  }
  // Every line but the last is classified from its text; the last is always the error term.
  for (int i = 1; i < nfv; ++i) st.identifica_FV[U(i)] = ClassifyLine(Linha(st, i));
  st.identifica_FV[U(nfv)] = kErrorTerm;
  if (!CheckModelNames(st, ctx.prompter)) return;
  // Every column of the model must be a column of the copied table.
  for (const auto& name : st.ListBox_Variaveis)
    if (ColumnOf(st, name) >= st.aq_tab1.ColumnCount()) {
      st.tem_erro = true;
      ctx.prompter.Warning("Fontes de variação com digitação errada, \rou faltando * ou parenteses!");
      return;
    }
  // Responses and numeric factors hold finite numbers, or nothing is computed.
  st.dados_recusados = false;
  st.ls.reset();  // the design of this run is decided afresh
  {
    std::vector<int> columns;
    for (int v = 1; v <= st.nva && v <= static_cast<int>(st.responses.size()); ++v)
      columns.push_back(ResponseColumn(st, v));
    // Factor columns of every source line, with the erro marks removed, are checked along with the
    // responses. Out-of-range columns are skipped.
    for (int i = 1; i < nfv; ++i)
      for (const auto& name : TermFactors(WithoutErro(Linha(st, i)))) columns.push_back(ColumnOf(st, name));
    for (int col : columns) {
      if (col < 0 || col >= st.aq_tab1.ColumnCount()) continue;
      if (const int row = FirstNonFiniteRow(st.aq_tab1, col)) {
        RefuseNonFinite(ctx, row, st.aq_tab1.NumberByRow(row - 1, col));
        return;
      }
    }
  }
  // A table that keeps its experimental plan is compared with it before the first table.
  const data::DesignReading plan = data::ReadDesign(ctx.table);
  if (plan.design) ctx.report.AppendText(DesignCheckBlock(ctx.table, *plan.design));
  else if (!plan.fault.empty())
    ctx.report.AppendText("O plano experimental guardado na tabela não pode ser usado: " +
                          plan.fault + ".\r\n\r\n");
  for (int v = 1; v <= st.nva && v <= static_cast<int>(st.responses.size()); ++v) {
    st.parcelasSemValor =
        plan.design ? ParcelasSemValor(ctx.table, *plan.design,
                                       ctx.table.FieldIndex(st.responses[U(v - 1)]))
                    : std::string();
    // One analysis more than the stored count, which is capped at kMaxTransforms; t runs from 1.
    const int analyses = std::min<int>(st.Op_VarToAna[U(v)][0], kMaxTransforms) + 1;
    for (int t = 1; t <= analyses; ++t) {
      st.tem_erro = false;
      st.pub.Clear();
      if (!TotalsOfResponse(ctx, v, t)) {
        // A text column or a rejected transformation only skips this analysis. Refused data stops
        // the whole run.
        if (!st.dados_recusados) continue;
        st.aq_tab1.Unrestrict();  // sums that overflow: nothing more is computed
        return;
      }
      // Chosen for each analysis. Refused ends the run with the scratch table unrestricted.
      const LeastSquaresPath path = PrepareLeastSquares(ctx);
      if (path == LeastSquaresPath::Refused) {
        st.aq_tab1.Unrestrict();
        return;
      }
      if (path == LeastSquaresPath::LeastSquares) {
        LeastSquaresLines(st);
      } else {
        SumsOfSquares(ctx, v, t);
        ResidualLine(st);
      }
      if (!LinesAreFinite(st)) {
        RefuseNonFinite(ctx, LargestDeviationRow(st), 0.0);  // finite values, sums that overflow
        st.aq_tab1.Unrestrict();
        return;
      }
      // Memory that runs out is no blank field: it goes to the command's own boundary.
      try {
        PrintAnovaTable(ctx, v, t);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception&) {
        ctx.prompter.Warning(kBlankFields);
      }
      AppendAssumptionsBlock(ctx, v, t);
      // Runs for every non-error line. A std::exception other than bad_alloc on one line warns and
      // goes on to the next.
      if (ctx.testesMediasFV) {
        for (int i = 1; i <= st.nfv; ++i) {
          if (st.identifica_FV[U(i)] == kErrorTerm) continue;
          try {
            ctx.testesMediasFV(ctx, v, t, i);
          } catch (const std::bad_alloc&) {
            throw;
          } catch (const std::exception&) {
            ctx.prompter.Warning(kBlankFields);
          }
        }
      }
      AppendPublicationBlock(ctx, v, t);
    }
    // The next response starts without an error left over from this one's last analysis.
    st.tem_erro = false;
  }
  // Every return after TotalsOfResponse has run leaves the scratch table unrestricted, as this one
  // does.
  st.aq_tab1.Unrestrict();
}

}  // namespace tolmex::anova
