#include "data/data_table.h"
