#include "anova/model_form.h"
