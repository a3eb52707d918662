// Rounding of spin-button values to the record's decimal places: every page
// converts through it, so a value and its display agree.
#pragma once

#include <cmath>

namespace norvia {

// x rounded to d decimals, halves upwards: floor(10^d x + 0.5) / 10^d.
inline double Round(double x, int d) {
  const double scale = std::pow(10.0, d);
  return std::floor(scale * x + 0.5) / scale;
}

}  // namespace norvia
