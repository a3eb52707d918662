#include "filters/geometry.h"

#include <cmath>
#include <limits>

namespace norvia {

double grid_freq(int i) { return column_to_freq(i); }

std::int16_t freq_to_column(double f) {
  const double x = (std::log10(f) - kGridOffset) / kGridDecades * kGridSpan;
  // A plain conversion is undefined outside the int16 range (and for NaN,
  // which log10 gives for f < 0); those land at the far ends instead.
  if (!(x > std::numeric_limits<std::int16_t>::min())) return std::numeric_limits<std::int16_t>::min();
  if (x >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(x);
}

double column_to_freq(int c) {
  return std::pow(10.0, ((c * kGridDecades) / kGridSpan) + kGridOffset);
}

}  // namespace norvia
