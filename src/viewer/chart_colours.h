// The five chart colours every Gantt and utilisation chart reads, as 24-bit
// RGB values held as 0x00BBGGRR (blue in the high byte), the form the colour
// file keeps them in. The application owns one ChartColours for the whole
// process; the colour dialog changes it and the charts read it when they
// paint.
#pragma once

#include <array>
#include <optional>

namespace vema {

// The colours in the order of the colour dialog's buttons.
enum class ChartColour { kSetup = 0, kIntime, kLate, kConstraint, kPlanned };
inline constexpr int kChartColourCount = 5;

// Setup orange, Intime green, Late red, Constraint window grey, Planned
// window white: in force from program start.
inline constexpr std::array<int, kChartColourCount> kDefaultChartColours = {33023, 65280, 255,
                                                                            8421504, 16777215};
// Frozen-task markers are always yellow.
inline constexpr int kFrozenMarkerColour = 0x0000FFFF;

struct ChartColours {
  std::array<int, kChartColourCount> values = kDefaultChartColours;

  int operator[](ChartColour c) const { return values[static_cast<int>(c)]; }
  int& operator[](ChartColour c) { return values[static_cast<int>(c)]; }
};

// The red, green and blue parts of a 0x00BBGGRR value.
inline constexpr int red_of(int value) { return value & 0xFF; }
inline constexpr int green_of(int value) { return (value >> 8) & 0xFF; }
inline constexpr int blue_of(int value) { return (value >> 16) & 0xFF; }
inline constexpr int colour_of(int red, int green, int blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// How light a 0x00BBGGRR colour looks: its relative luminance, from 0
// (black) to 1 (white), with the sRGB curve undone.
double relative_luminance(int colour);

// The colour of a label written on a bar: black or white, whichever
// contrasts better with the bar's colour. When the label is taller than the
// bar it also stands on what lies `around` the bar (the chart's background),
// and the colour that stays readable on both is taken.
inline constexpr int kBlackLabel = 0x000000;
inline constexpr int kWhiteLabel = 0xFFFFFF;
int label_colour(int bar, std::optional<int> around = std::nullopt);

}  // namespace vema
