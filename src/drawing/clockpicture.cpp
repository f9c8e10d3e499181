#include "drawing/clockpicture.h"
