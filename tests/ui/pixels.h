// Reading pixels back from cairo image surfaces in the drawing tests.
#pragma once

#include <cairomm/surface.h>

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

}  // namespace norvia::test
