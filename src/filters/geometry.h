// Pure mappings between the frequency grid, the pixel columns and rows of the
// response views, frequencies and decibels. The views, the page handlers and
// the filter engine all use these, so a handle is always drawn where its
// curve is.
#pragma once

#include <cstdint>

namespace norvia {

constexpr int kGridPoints = 814;  // grid point i is drawn in pixel column i
constexpr int kZeroDbRow = 102;   // pixel row of 0 dB
constexpr int kPixPerDb = 8;      // rows per dB; larger gains go up

// Grid offset (log10 of the first frequency) and slope, in decades.
constexpr double kGridOffset = 1.53;
constexpr double kGridDecades = 4.20441199;
constexpr double kGridSpan = 1266.32;

// Frequency in Hz of grid point i: 10^((i × 4.20441199) / 1266.32 + 1.53).
double grid_freq(int i);

// Pixel column of a frequency, truncated toward zero. Frequencies below the
// first grid point give negative columns; clamping to the view is the
// caller's business. Values beyond the int16 range (f <= 0, absurdly high f)
// saturate at the int16 limits instead of overflowing.
std::int16_t freq_to_column(double f);

// Frequency at pixel column c (the grid rule, for any column).
double column_to_freq(int c);

// Pixel row of a gain in dB, and back. Inline: the sums convert every point.
constexpr double db_to_row(double db) { return kZeroDbRow - kPixPerDb * db; }
constexpr double row_to_db(double row) { return (kZeroDbRow - row) * 0.125; }

}  // namespace norvia
