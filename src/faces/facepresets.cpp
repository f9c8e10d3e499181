#include "faces/facepresets.h"
