#pragma once
// Small builders shared by the analysis-of-variance tests.
#include <initializer_list>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "table_builder.h"

namespace tolmex::anova::testdata {

using testing::Col;
using testing::MakeTable;

}  // namespace tolmex::anova::testdata
