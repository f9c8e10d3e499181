#pragma once

#include <QSize>

// The widget size of a clock: size wide (at least 1), size x aspect high.
QSize dialSize(int size, double aspect);
