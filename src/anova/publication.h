#pragma once
// The tables for publication of one analysis: main effects with means, standard errors and
// journal letters; interactions split both ways as a two-way table; regression on levels
// as its equation. Built from what the procedures recorded in AnovaState::pub while they
// printed their blocks.
#include <string>
#include <vector>

#include "anova/levels/regression_levels.h"
#include "anova/means/means_tests.h"
#include "anova/procedures.h"
#include "shell/number_locale.h"
#include "shell/publication.h"

namespace tolmex::anova {

// Journal letters of sorted means (ascending, as the tests leave them) for the groups the
// test formed: "a" for the group holding the largest mean, then "b", ... in order of
// decreasing means; a mean in several groups gets every letter. Indexed by sorted position.
std::vector<std::string> JournalLetters(const std::vector<LevelMean>& sorted,
                                        const std::vector<Group>& groups);

// Records a test of means that just ran (sorted means and their groups) when the analysis
// builds tables for publication. `base` carries the source, the slot, the code and, for a
// split, the combination.
void RecordMeansTest(AnovaState& st, PubTest base, const std::vector<LevelMean>& sorted,
                     const std::vector<Group>& groups, double qm);

// Records a regression on levels that just printed its block (the model with every chosen
// term) when the analysis builds tables for publication. `base` carries the source, the
// slot, the factor and, for a split, the combination.
void RecordRegression(AnovaState& st, PubRegression base, const levels::RegressionLevelsInput& in,
                      const levels::RegressionLevelsResult& res);

// Decimals of the data: the most any value of the response column needs (at most 6).
int DataDecimals(const AnovaState& st, int v);

// The tables and charts of the analysis (response v, analysis t) from st.pub.
shell::PublicationContent BuildPublication(const AnovaState& st, int v, int t,
                                           const shell::NumberLocale& locale);

// The equation of a regression on levels: "ŷ = 2,0764 + 0,02573**x − 0,0000996**x²".
std::string RegressionEquation(const PubRegression& r, const shell::NumberLocale& locale);

// Appends the block "TABELA PARA PUBLICAÇÃO" of the analysis to the report and attaches its
// tables and charts to it; nothing when st.pub holds nothing.
void AppendPublicationBlock(AnovaContext& ctx, int v, int t);

}  // namespace tolmex::anova
