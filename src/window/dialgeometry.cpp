#include "window/dialgeometry.h"

#include <algorithm>
#include <cmath>

QSize dialSize(int size, double aspect)
{
    const int width = std::max(size, 1);
    const int height = std::max(1, int(std::lround(width * aspect)));
    return QSize(width, height);
}
