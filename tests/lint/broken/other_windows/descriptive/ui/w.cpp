#include "anova/ui/anova_windows.h"
