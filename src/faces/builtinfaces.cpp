#include "faces/builtinfaces.h"
