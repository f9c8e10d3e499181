#include "faces/kaleidoscope.h"
