/*
 * Undoes the sRGB curve on each channel of a 0x00BBGGRR colour and weights the channels into a
 * relative luminance. The label colour is black or white, whichever has the better worst contrast
 * against the bar and, when given, the background.
 */
#include "viewer/chart_colours.h"

#include <algorithm>
#include <cmath>

namespace vema {

namespace {

double linear(int channel) {
  const double c = channel / 255.0;
  // The channel is scaled to 0..1; below the threshold the sRGB curve is linear.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The contrast ratio of two luminances: 1 (none) to 21 (black on white).
double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

}  // namespace

double relative_luminance(int colour) {
  return 0.2126 * linear(red_of(colour)) + 0.7152 * linear(green_of(colour)) +
         0.0722 * linear(blue_of(colour));
}

int label_colour(int bar, std::optional<int> around) {
  const double black = relative_luminance(kBlackLabel);
  const double white = relative_luminance(kWhiteLabel);
  const double on_bar = relative_luminance(bar);
  double black_contrast = contrast(black, on_bar);
  double white_contrast = contrast(white, on_bar);
  // With a background, each candidate keeps its worse contrast of the two, and the better of those
  // worst cases wins.
  if (around) {
    const double beside = relative_luminance(*around);
    black_contrast = std::min(black_contrast, contrast(black, beside));
    white_contrast = std::min(white_contrast, contrast(white, beside));
  }
  // A tie goes to black.
  return white_contrast > black_contrast ? kWhiteLabel : kBlackLabel;
}

}  // namespace vema
