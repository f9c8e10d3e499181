#include "settings/colorroll.h"
