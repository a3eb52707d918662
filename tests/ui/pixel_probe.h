// Reading pixels back from the image surfaces the drawing tests paint on.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <cstring>

namespace norvia::test {

struct rgb_pixel {
  int r, g, b, a;  // premultiplied, as cairo stores them
};

inline rgb_pixel pixel_at(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
  s->flush();
  std::uint32_t word;
  std::memcpy(&word, s->get_data() + y * s->get_stride() + x * 4, sizeof word);
  return {static_cast<int>((word >> 16) & 0xff), static_cast<int>((word >> 8) & 0xff),
          static_cast<int>(word & 0xff), static_cast<int>(word >> 24)};
}

// An opaque white canvas of the given size, as the page's background shows.
struct white_canvas {
  white_canvas(int w, int h)
      : surface(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h)), cr(Cairo::Context::create(surface)) {
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
  }
  Cairo::RefPtr<Cairo::ImageSurface> surface;
  Cairo::RefPtr<Cairo::Context> cr;
};

}  // namespace norvia::test
