#include "faces/clockface.h"
