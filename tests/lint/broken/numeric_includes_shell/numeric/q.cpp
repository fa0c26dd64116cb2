#include "shell/convert.h"
