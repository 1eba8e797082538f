/*
 * Adapts Qt colours to the shared contrast reckoning: each function turns its QColor arguments
 * into layout::Rgb channels and calls the layout function of the same name.
 */
#include "app/contrast.h"

#include "layout/contrast.h"

namespace app {
namespace {

layout::Rgb Rgb(const QColor& colour) {
  // Only red, green and blue are carried over, so alpha is dropped and ReadableOn returns an
  // opaque colour.
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace

double RelativeLuminance(const QColor& colour) { return layout::RelativeLuminance(Rgb(colour)); }

double ContrastRatio(const QColor& a, const QColor& b) {
  return layout::ContrastRatio(Rgb(a), Rgb(b));
}

QColor ReadableOn(const QColor& text, const QColor& background, double minimum) {
  const layout::Rgb shown = layout::ReadableOn(Rgb(text), Rgb(background), minimum);
  return {shown.r, shown.g, shown.b};
}

}  // namespace app
