#pragma once
// The analysis of variance of a table that keeps its experimental plan: the model lines the
// plan implies ("Modelo do plano"), and the comparison of the data with the plan made before
// the first table (plots without a response, design columns edited out of shape).
#include <string>
#include <vector>

#include "data/plan_design.h"

namespace tolmex::anova {

inline constexpr const char* kModeloDoPlanoHeader = "Modelo gerado a partir do plano";

// How a lattice is analysed: blocks as fixed effects (intra-block analysis) or as random
// effects, recovering the information between blocks (a mixed model).
enum class LatticeAnalysis { IntraBlocos, Recuperacao };

// Every main effect and interaction of the factors, in standard order: the main effects, then
// the two-factor interactions, then the three-factor ones..., each degree in the order of the
// factors ("A", "B", "C", "A*B", "A*C", "B*C", "A*B*C").
std::vector<std::string> AllTerms(const std::vector<std::string>& factors);

// The model lines of a plan (without the closing "Fim"). With P the plot factors, S the
// subplot factors and T(X) the terms of X:
//   DIC: T(P);  DBC: Blocos, T(P);
//   split plots: DIC T(P), erro=Repetições(p1*...*pm), T(P+S) - T(P);
//                DBC Blocos, T(P), erro=Blocos*p1, T(P+S) - T(P) (one plot factor);
//   lattice: Repetições, Blocos(Repetições) or erro=Blocos(Repetições), Tratamentos.
// Empty, after ModeloDoPlanoImpossivel, when the model cannot be written as lines.
std::vector<std::string> LinhasDoPlano(const data::PlanDesign& design,
                                       LatticeAnalysis lattice = LatticeAnalysis::IntraBlocos);

// Why the model of a plan cannot be written as model lines (empty when it can): a split plot
// in blocks with two or more plot factors, whose whole-plot error gathers the interactions of
// the blocks with every combination of those factors (Blocos*A + Blocos*C + Blocos*A*C),
// while an "erro=" line measures one interaction only.
std::string ModeloDoPlanoImpossivel(const data::PlanDesign& design);

// The data compared with the plan, response aside: empty cells in the design columns, plot
// numbers used twice, and treatments missing from a block or replicate or found there more
// than once (a lattice: from a replicate, and blocks of unequal size). One Portuguese line per
// fault, at most `maxLines` of them (the last then says how many more there are).
std::vector<std::string> DesignFaults(const data::DataTable& table, const data::PlanDesign& design,
                                      int maxLines = 20);

// "Parcelas sem valor: 12, 37": the plot numbers of the rows whose cell of column `response`
// is empty, in increasing order (at most 40, then how many more); empty when there is none.
std::string ParcelasSemValor(const data::DataTable& table, const data::PlanDesign& design,
                             int response);

// The report block of DesignFaults (a title, the faults, a blank line); empty without faults.
std::string DesignCheckBlock(const data::DataTable& table, const data::PlanDesign& design);

}  // namespace tolmex::anova
