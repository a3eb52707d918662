#include "filters/response_grid.h"

#include <cmath>

namespace norvia {

namespace {

constexpr double kTwoPi = 6.283185307179586;

response_grid_table build_grid() {
  response_grid_table t{};
  for (int i = 0; i < kGridPoints; ++i) {
    grid_point& p = t[static_cast<std::size_t>(i)];
    p.freq = grid_freq(i);
    // Divide first, then multiply by 2π: the curves depend on these bits.
    p.omega = p.freq / kSampleRate * kTwoPi;
    p.z1 = complex{std::cos(-p.omega), std::sin(-p.omega)};
    p.z2 = complex{std::cos(-2 * p.omega), std::sin(-2 * p.omega)};
  }
  return t;
}

}  // namespace

const response_grid_table& response_grid() {
  static const response_grid_table table = build_grid();
  return table;
}

}  // namespace norvia
