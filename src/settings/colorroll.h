#pragma once

#include "settings/clocksettings.h"

#include <QColor>

class QRandomGenerator;

enum class ColorFamily { Face, Wire };

// A random colour of the family whose contrast with `against` lies in 3..16
// (the best of 200 rolls when none does); one plain roll when `against` is invalid.
QColor rollColor(ColorFamily family, const QColor &against);
// The same, drawing from `random` instead of the process-wide generator.
QColor rollColor(ColorFamily family, const QColor &against, QRandomGenerator &random);

// WCAG 2 relative luminance and contrast ratio (always at least 1).
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);

// A new kaleidoscope seed and fresh colours for the rolled ones, in place.
void rerollAtStart(ClockSettings &settings);

inline constexpr double kMinContrast = 3.0;
inline constexpr double kMaxContrast = 16.0;
inline constexpr int kMaxRolls = 200;
