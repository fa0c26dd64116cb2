#include "anova/anova_state.h"
