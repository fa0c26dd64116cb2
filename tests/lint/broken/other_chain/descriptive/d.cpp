#include "anova/anova_chain.h"
