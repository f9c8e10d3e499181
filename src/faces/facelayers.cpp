#include "faces/facelayers.h"
