// The drawing module of `nvp plot` (nvp-plot.so): a response chart to SVG or
// PNG bytes with cairo. It knows nothing of presets; nvp hands it the curves.
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include "cli/chart.h"

namespace norvia {
namespace {

// Draws one chart through a single cairo path for both formats, so SVG and PNG share the same
// layout. The entry point picks the surface, has the title, grid, curves and legend drawn on it in
// that order, and then lets cairo pass the encoded bytes to a stream callback that appends them to
// the caller's string. Positions come from plot_frame's mappings, and later text relies on the
// font size and colour last set on the context.
struct rgb {
  double r, g, b;
};
constexpr rgb kChannelColours[] = {{0.10, 0.35, 0.85}, {0.85, 0.25, 0.15}, {0.10, 0.60, 0.25}, {0.60, 0.25, 0.70}};
constexpr int kColours = sizeof kChannelColours / sizeof kChannelColours[0];

// y is the baseline. align is the share of the text's width that lies left of x: 0 starts at x,
// 0.5 centres, 1 ends there. Subtracting x_bearing makes the ink, not the glyph origin, meet x.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double align) {
  cairo_text_extents_t ext;
  cairo_text_extents(cr, s.c_str(), &ext);
  cairo_move_to(cr, x - align * ext.width - ext.x_bearing, y);
  cairo_show_text(cr, s.c_str());
}

// %g drops trailing zeros: 50 gives "50", 2000 gives "2k".
std::string freq_label(double f) {
  char buf[16];
  if (f >= 1000)
    std::snprintf(buf, sizeof buf, "%gk", f / 1000);
  else
    std::snprintf(buf, sizeof buf, "%g", f);
  return buf;
}

void draw_chart(cairo_t* cr, const response_chart& chart) {
  using F = plot_frame;
  // An RGB24 image starts black and an SVG page empty, so the white ground has to be painted
  // first.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

  // Title: the preset's name and model.
  cairo_set_font_size(cr, 16);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  text_at(cr, F::kLeft, 30, chart.title, 0);

  // The dB grid every 6 dB, 0 dB stronger; the frequency grid at 1-2-5.
  cairo_set_font_size(cr, 11);
  cairo_set_line_width(cr, 1);
  // Steps of 6 from -36 are exact in a double, so the loop reaches +18 and the test for 0 is
  // reliable.
  for (double db = F::kDbBottom; db <= F::kDbTop; db += 6) {
    // A one-pixel line centred on a half pixel fills one pixel row instead of blurring over two: 0
    // dB maps to 193.33 and is drawn at 193.5.
    const double y = std::round(F::y(db)) + 0.5;
    if (db == 0)
      cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    else
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, F::kLeft, y);
    cairo_line_to(cr, F::kRight, y);
    cairo_stroke(cr);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%+.0f dB", db);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    // The format would print zero as "+0 dB", hence the separate text.
    text_at(cr, F::kLeft - 6, y + 4, db == 0 ? std::string("0 dB") : std::string(buf), 1);
  }
  for (double decade = 10; decade <= 10000; decade *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double f = decade * m;
      // Of the 1-2-5 steps this drops 10, 20 and 50000, leaving 50 Hz to 20 kHz.
      if (f < F::kFreqLow || f > F::kFreqHigh) continue;
      const double x = std::round(F::x(f)) + 0.5;
      cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
      cairo_move_to(cr, x, F::kTop);
      cairo_line_to(cr, x, F::kBottom);
      cairo_stroke(cr);
      cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
      text_at(cr, x, F::kBottom + 16, freq_label(f), 0.5);
    }
  }
  text_at(cr, F::kRight, F::kBottom + 34, "Hz", 1);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, F::kLeft + 0.5, F::kTop + 0.5, F::kRight - F::kLeft, F::kBottom - F::kTop);
  cairo_stroke(cr);

  // The curves, clipped to the frame, and the legend.
  double legend_x = F::kLeft + 10;
  for (const chart_curve& curve : chart.curves) {
    // Any int gives a valid index: channel 5 takes colour 1, and -1 takes 3, where a plain % would
    // stay negative.
    const rgb c = kChannelColours[((curve.channel % kColours) + kColours) % kColours];
    // The clip lasts until the restore; without it the legend, which lies below the frame, would
    // be cut away.
    cairo_save(cr);
    cairo_rectangle(cr, F::kLeft, F::kTop, F::kRight - F::kLeft, F::kBottom - F::kTop);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_set_line_width(cr, 2);
    bool first = true;
    for (const auto& [f, db] : curve.points) {
      if (first)
        cairo_move_to(cr, F::x(f), F::y(db));
      else
        cairo_line_to(cr, F::x(f), F::y(db));
      first = false;
    }
    cairo_stroke(cr);
    cairo_restore(cr);

    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, legend_x, F::kBottom + 40, 18, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text_at(cr, legend_x + 24, F::kBottom + 46, curve.label, 0);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, curve.label.c_str(), &ext);
    // Swatch and gap, the label's advance, then space before the next entry; the row doesn't wrap.
    legend_x += 24 + ext.x_advance + 24;
  }
}

// Cairo may call this several times per picture, so it appends.
cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace
}  // namespace norvia

// The module's entry point (chart_renderer); everything else is hidden.
extern "C" __attribute__((visibility("default"))) bool nvp_render_chart(const norvia::response_chart& chart,
                                                                        norvia::chart_format format,
                                                                        std::string* bytes, std::string* error) {
  using norvia::plot_frame;
  const bool svg = format == norvia::chart_format::svg;
  cairo_surface_t* surface =
      svg ? cairo_svg_surface_create_for_stream(norvia::collect, bytes, plot_frame::kWidth, plot_frame::kHeight)
          : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(plot_frame::kWidth),
                                       static_cast<int>(plot_frame::kHeight));
  cairo_t* cr = cairo_create(surface);
  norvia::draw_chart(cr, chart);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_status(surface);
  // The PNG is encoded from the finished drawing and must be written before the surface is
  // finished.
  if (!svg && status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png_stream(surface, norvia::collect, bytes);
  // Finishing flushes the remaining SVG output through collect, so bytes must still be alive here,
  // and the status is read again afterwards without hiding an earlier error.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("cannot draw: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}
// The loader casts the looked-up symbol without a type check, so a signature that drifts from
// chart_renderer has to fail here, at compile time.
static_assert(std::is_same_v<decltype(&nvp_render_chart), norvia::chart_renderer>);
