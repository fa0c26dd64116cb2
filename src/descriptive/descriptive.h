#pragma once
// The computations of the descriptive statistics that other subsystems use: the sample
// matrix and its sort, the summary of a sample, the blocks of one sample, and the port of
// the tests on a sample.
#include "descriptive/descriptive_analysis.h"
#include "descriptive/estat_amostra.h"
#include "descriptive/frequency.h"
#include "descriptive/matrizes.h"
#include "descriptive/sample_tests.h"
