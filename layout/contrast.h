#pragma once
// Text colours that stay readable on what is behind them. The wizard core
// animates the upgrade page's messages through pale colours and sets red and
// blue on light backgrounds; both windows show each colour the core asks
// for, darkened (or, on a dark background, lightened) just as far as needed
// to keep kMinimumContrast, so the animation still runs and every step reads.

#include <algorithm>
#include <cmath>

#include "layout/form_layout.h"

namespace layout {

// Contrast ratio of normal-size text on its background (1 to 21), as the
// usual accessibility guidelines measure it.
inline constexpr double kMinimumContrast = 4.5;

namespace contrast_detail {

inline double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// `colour` mixed with `target` by `t` (0: colour, 1: target).
inline Rgb Mix(Rgb colour, Rgb target, double t) {
  const auto mix = [t](int a, int b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
  };
  return {mix(colour.r, target.r), mix(colour.g, target.g), mix(colour.b, target.b)};
}

}  // namespace contrast_detail

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
inline double RelativeLuminance(Rgb colour) {
  using contrast_detail::Linear;
  return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

// (lighter + 0.05) / (darker + 0.05), 1 to 21.
inline double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `text`, kept when it already has `minimum` on `background`, otherwise
// moved toward black (or white, on a dark background) with its hue kept,
// to the first shade that has it.
inline Rgb ReadableOn(Rgb text, Rgb background, double minimum = kMinimumContrast) {
  using contrast_detail::Mix;
  if (ContrastRatio(text, background) >= minimum) return text;
  constexpr Rgb kBlackRgb{0, 0, 0};
  constexpr Rgb kWhiteRgb{255, 255, 255};
  // Toward whichever end of the scale has the more room on this background.
  const Rgb target = ContrastRatio(kBlackRgb, background) >= ContrastRatio(kWhiteRgb, background)
                         ? kBlackRgb
                         : kWhiteRgb;
  // The contrast grows with t; 64 halvings find the first t that has it.
  double low = 0.0;
  double high = 1.0;
  for (int i = 0; i < 64 && high - low > 1e-4; ++i) {
    const double mid = (low + high) / 2;
    if (ContrastRatio(Mix(text, target, mid), background) >= minimum) {
      high = mid;
    } else {
      low = mid;
    }
  }
  // Rounding to whole channels may lose a little: step on until it holds.
  Rgb shown = Mix(text, target, high);
  for (double t = high; ContrastRatio(shown, background) < minimum && t < 1.0;) {
    t = std::min(1.0, t + 1.0 / 255);
    shown = Mix(text, target, t);
  }
  return shown;
}

}  // namespace layout
