#include "anova/anova_run.h"
