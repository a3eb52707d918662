// Reading pixels back from cairo image surfaces in the drawing tests.
#pragma once

#include <cairomm/surface.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace norvia::test {

using Surface = Cairo::RefPtr<Cairo::ImageSurface>;

struct pixel {
  int r, g, b, a;  // premultiplied, as cairo stores them
};

inline pixel argb_at(const Surface& s, int x, int y) {
  s->flush();
  std::uint32_t word;
  std::memcpy(&word, s->get_data() + y * s->get_stride() + x * 4, sizeof word);
  return {static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff),
          static_cast<int>(word & 0xff), static_cast<int>(word >> 24)};
}

// The largest alpha in the rectangle from (x0, y0) to (x1, y1), both ends
// included: whether anything was drawn there, and how faded.
inline int max_alpha(const Surface& s, int x0, int y0, int x1, int y1) {
  int best = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) best = std::max(best, argb_at(s, x, y).a);
  return best;
}

}  // namespace norvia::test
