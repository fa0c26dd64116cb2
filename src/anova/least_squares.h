#pragma once
// Non-orthogonal data in the analysis of variance. The subtotal arithmetic (sums of T^2/n)
// is kept exactly where it equals least squares; elsewhere (a lost plot, unequal cells,
// confounding, incomplete blocks) the table comes from the linear-model engine.
//
// The switch is decided from the design alone, once per set of rows taking part: the
// subtotal path is kept when, for two pseudo-random cell responses, (i) every line's
// subtotal sum of squares equals its least-squares sum of squares of the chosen type with
// gl equal to the rank it adds (nothing aliased), and (ii) the raw means every line with
// options uses equal the adjusted means. Both depend only on the cell counts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "linear/linear_model.h"

namespace tolmex::anova {

struct AnovaContext;
struct AnovaState;

// The least-squares side of the analysis now running (held by AnovaState::ls).
struct LeastSquaresAnalysis {
  // The design: one factor per model name, one term per model line except "Fim".
  std::vector<std::string> factorNames;
  std::vector<int> factorColumns;  // scratch-table column of each factor
  linear::Model model;
  // The decision and the rows it was made on.
  std::vector<std::int32_t> rowsKey;  // the records (data-table rows) in their order
  int typeKey = 0;
  bool decided = false;
  bool nonOrthogonal = false;
  // The analysis now running (nonOrthogonal only).
  linear::CellStats cells;
  std::optional<linear::LeastSquaresFit> fit;
  int typeUsed = 3;
  std::vector<std::string> emptyCells;  // "A3 × B2"
  std::vector<int> aliasedLines;        // model lines (1-based) with nothing left to test
  std::string notes;                    // printed under the table

  bool Active() const { return nonOrthogonal && fit.has_value(); }
  // Term of model line fv (1-based): fv - 1.
  const linear::TermFit& LineFit(int fv) const { return fit->Terms()[static_cast<std::size_t>(fv - 1)]; }
};

enum class LeastSquaresPath { Subtotals, LeastSquares, Refused };

// After TotalsOfResponse: decides the path of this analysis (from the cache when the rows
// taking part are those of the last decision) and, on the least-squares path, fits the
// model. Refused (with the message shown, st.tem_erro and st.dados_recusados set): error
// lines on non-orthogonal data, a disconnected design, a model above the parameter limit.
LeastSquaresPath PrepareLeastSquares(AnovaContext& ctx);

// The lines of the table from the fit: gl, sq and qm of every line and of the residual.
void LeastSquaresLines(AnovaState& st);

// Model line fv (1-based) is aliased: Fc and P are left blank.
bool LineAliased(const AnovaState& st, int fv);

// The decision rule by itself, for tests: true when the subtotal arithmetic does not equal
// least squares of type `type` for the cells' counts (means of lines `withOptions`, 0-based
// terms, compared too).
bool DesignIsNonOrthogonal(const linear::Model& model, const linear::CellStats& counts, int type,
                           const std::vector<int>& withOptions);

// Sum of squares and gl of a model term by the subtotal arithmetic, from cell statistics.
struct SubtotalLine {
  double ss = 0;
  std::int64_t gl = 0;
};
SubtotalLine SubtotalSS(const linear::Term& term, const linear::CellStats& cells);

// The printed label of level `code` of a factor column (text, or the number in the general
// format).
class ScratchTable;
std::string LevelLabel(const ScratchTable& tab, int col, std::int32_t code);

// Roman numeral of a type of sums of squares.
const char* TypeName(int type);

}  // namespace tolmex::anova
