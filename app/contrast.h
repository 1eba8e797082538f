#pragma once
// Text colours that stay readable on what is behind them, for Qt's colours
// (the reckoning is layout/contrast.h, which the Win32 window shares).

#include <QColor>

#include "layout/contrast.h"

namespace app {

inline constexpr double kMinimumContrast = layout::kMinimumContrast;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// (lighter + 0.05) / (darker + 0.05), 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// `text`, kept when it already has `minimum` on `background`, otherwise
// moved toward black (or white, on a dark background) with its hue kept,
// to the first shade that has it.
QColor ReadableOn(const QColor& text, const QColor& background, double minimum = kMinimumContrast);

}  // namespace app
