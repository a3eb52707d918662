// The frequency grid every response is evaluated on: 814 logarithmic points
// from about 33.9 Hz to 17 kHz, one per pixel column of the response views,
// with their unit-circle points at the sample rate of the amplifiers.
//
// The table is built once, on first use, and never changes.
#pragma once

#include <array>

#include "filters/geometry.h"
#include "filters/math_complex.h"

namespace norvia {

constexpr double kSampleRate = 96000.0;  // Hz; every section is digital at this rate

struct grid_point {
  double freq;   // Hz
  double omega;  // radians per sample: freq / fs × 2π
  complex z1;    // e^(-jω), that is z^-1
  complex z2;    // e^(-j2ω), that is z^-2
};

using response_grid_table = std::array<grid_point, kGridPoints>;

const response_grid_table& response_grid();

}  // namespace norvia
