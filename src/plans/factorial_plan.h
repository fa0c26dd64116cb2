#pragma once
// Completely randomized (DIC) and randomized-block (DBC) factorial plans, with factors of the
// plots and of the subplots: the size of a plan, the systematic plan, the random order of its
// rows and the field book. Plain values in and out; the table and the files are handled by
// plan_ops.
#include <cstdint>
#include <string>
#include <vector>

#include "plans/plan_random.h"

namespace tolmex::data {
class DataTable;
}

namespace tolmex::plans {

// Plans above this number of rows are refused.
inline constexpr std::int64_t kMaxPlanRows = 1000000;

// nr times the product of the numbers of levels, or -1 when it exceeds `cap` (computed
// without overflow). Non-positive factors give 0.
std::int64_t PlanRows(std::int64_t nr, const std::vector<std::int32_t>& levels,
                      std::int64_t cap = kMaxPlanRows);

// The systematic plan, one entry per row: the replicate (block) and each factor's level, in
// odometer order (the last factor moves fastest; the carry out of the first factor advances
// the replicate). factor[f][row] is the level of factor f.
struct SystematicPlan {
  std::vector<std::int32_t> replicate;
  std::vector<std::vector<std::int32_t>> factor;
};
SystematicPlan GeraPlanoSistematico(std::int32_t nr, const std::vector<std::int32_t>& levels);

// The random order of the rows of a plan in table order (replicate 1 first, whole plots of S
// consecutive rows, S the product of the subplot factors' levels): entry q is the row that
// goes to position q. First the subplots within every whole plot are shuffled, then the whole
// plots: all nr*P of them (DIC) or the P of each block (DBC). Every shuffle is Fisher-Yates.
std::vector<std::int32_t> OrdemCasualizada(bool dbc, std::int32_t nr,
                                           const std::vector<std::int32_t>& levels,
                                           int nfp, PlanRandom& random);

// The field book of a plan table (columns "Parcelas", replicate or block, then the F factors):
// the file name, the planting and harvest blanks, the coding of the factors and the ruled
// table with (63 - 5F) div 7 empty cells for the variables. Lines end in CR LF.
std::string TextoRelatorioPlano(const data::DataTable& table, bool dbc, int nFactors,
                                const std::string& fileName);

}  // namespace tolmex::plans
