#include "drawing/hands.h"
