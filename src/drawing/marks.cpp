#include "drawing/marks.h"
