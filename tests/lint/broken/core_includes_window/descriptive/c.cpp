#include "shell/ui/main_window.h"
