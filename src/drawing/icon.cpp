// The program's window icon, drawn with cairo when it is first asked for:
// a rounded blue tile with a white "N" over a frequency-response curve.
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <cstdint>
#include <cstring>
#include <numbers>

#include "drawing/icon.h"

namespace norvia {

namespace {

constexpr int kIconSize = 80;

void rounded_rect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                  double h, double r) {
  const double pi = std::numbers::pi;
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -pi / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, pi / 2);
  cr->arc(x + r, y + h - r, r, pi / 2, pi);
  cr->arc(x + r, y + r, r, pi, 3 * pi / 2);
  cr->close_path();
}

void paint_icon(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double s = kIconSize;

  // Tile with a vertical blue gradient and a thin darker rim.
  rounded_rect(cr, 2, 2, s - 4, s - 4, 16);
  auto tile = Cairo::LinearGradient::create(0, 2, 0, s - 2);
  tile->add_color_stop_rgb(0, 0.20, 0.58, 0.98);
  tile->add_color_stop_rgb(1, 0.04, 0.20, 0.55);
  cr->set_source(tile);
  cr->fill_preserve();
  cr->set_source_rgba(0.02, 0.10, 0.30, 0.9);
  cr->set_line_width(1.5);
  cr->stroke();

  // Soft gloss over the upper half.
  cr->save();
  rounded_rect(cr, 4, 4, s - 8, s / 2 - 4, 13);
  auto gloss = Cairo::LinearGradient::create(0, 4, 0, s / 2);
  gloss->add_color_stop_rgba(0, 1, 1, 1, 0.28);
  gloss->add_color_stop_rgba(1, 1, 1, 1, 0.0);
  cr->set_source(gloss);
  cr->fill();
  cr->restore();

  // A response curve: rising high-pass, a small presence bump, rolling off.
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->move_to(10, 71);
  cr->curve_to(15, 70, 17, 60, 24, 60);
  cr->curve_to(32, 60, 38, 60, 44, 59);
  cr->curve_to(50, 58, 52, 54, 56, 54);
  cr->curve_to(61, 54, 62, 60, 65, 63);
  cr->curve_to(67, 66, 69, 69, 71, 71);
  cr->set_source_rgba(0.65, 0.90, 1.0, 0.95);
  cr->set_line_width(3.5);
  cr->stroke();

  // The letter, with a faint drop shadow.
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(40);
  Cairo::TextExtents ext;
  cr->get_text_extents("N", ext);
  const double tx = (s - ext.width) / 2 - ext.x_bearing;
  const double ty = 32 - (ext.height / 2 + ext.y_bearing);
  cr->move_to(tx + 1.5, ty + 2);
  cr->set_source_rgba(0, 0, 0.1, 0.35);
  cr->show_text("N");
  cr->move_to(tx, ty);
  cr->set_source_rgb(1, 1, 1);
  cr->show_text("N");
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> window_icon() {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kIconSize, kIconSize);
  paint_icon(Cairo::Context::create(surface));
  surface->flush();

  // cairo keeps native-endian premultiplied ARGB words; the pixbuf wants
  // straight RGBA bytes.
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, kIconSize, kIconSize);
  const unsigned char* src = surface->get_data();
  const int src_stride = surface->get_stride();
  guint8* dst = pixbuf->get_pixels();
  const int dst_stride = pixbuf->get_rowstride();
  for (int row = 0; row < kIconSize; ++row) {
    for (int col = 0; col < kIconSize; ++col) {
      std::uint32_t word;
      std::memcpy(&word, src + row * src_stride + col * 4, sizeof word);
      const unsigned a = word >> 24;
      unsigned rgb[3] = {(word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff};
      guint8* out = dst + row * dst_stride + col * 4;
      for (int c = 0; c < 3; ++c) {
        out[c] = a == 0 ? 0 : static_cast<guint8>((rgb[c] * 255 + a / 2) / a);
      }
      out[3] = static_cast<guint8>(a);
    }
  }
  return pixbuf;
}

}  // namespace norvia
