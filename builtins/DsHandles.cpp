#include "builtins/DsHandles.h"

