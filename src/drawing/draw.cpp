#include "drawing/draw.h"

#include "drawing/fit_text.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>
#include <numbers>
#include <vector>

namespace norvia {


namespace {

// The two colours that recur in the symbols.
constexpr double kAnaR = 1.0, kAnaG = 0.8, kAnaB = 0.6;    // light orange
constexpr double kDigiR = 0.0, kDigiG = 0.7, kDigiB = 0.95;  // light blue

// Fixed sizes and colours of the output symbols and the option card.
const rect_size dante_rect = {85, 40, 1};
const rect_size in_rect_ana = {74, 25, 1};
const rect_size in_rect_digi = {74, 50, 1};
const rgba col_fill_ana = {kAnaR, kAnaG, kAnaB, 1.0};
const rgba col_fill_digi = {kDigiR, kDigiG, kDigiB, 1.0};
const rgba col_stroke = {0, 0, 0, 1};

void set_source(const context_ptr& cr, const double* col) {
  cr->set_source_rgba(col[0], col[1], col[2], col[3]);
}

// The soft shadow of a gradient box: the box's area grown by 3 to the right
// and 4 downwards, grey at the box's alpha, fading out over the 4 rows below
// the box. The box drawn on top leaves the right strip and the fade visible.
void draw_shadow(const context_ptr& cr, double x, double y, double w, double h, double alpha) {
  auto shade = Cairo::LinearGradient::create(x + w / 2, y + h, x + w / 2, y + h + 4);
  shade->add_color_stop_rgba(0, 0.5, 0.5, 0.5, alpha);
  shade->add_color_stop_rgba(1, 0.5, 0.5, 0.5, 0);
  cr->rectangle(x, y, w + 3, h + 4);
  cr->set_source(shade);
  cr->fill();
}

// A shadowed gradient box with a black border, all at alpha.
void draw_symbol_box(const context_ptr& cr, double w, double h, double x, double y, double r,
                     double g, double b, double alpha) {
  const rect_size size = {w, h, 1};
  const rgba fill = {r, g, b, alpha};
  const rgba border = {0, 0, 0, alpha};
  draw_pattern_rect(cr, &size, x, y, fill, border);
}

// The connector on a symbol's left edge: a short lead and a small block,
// stroked and then filled, in the current colour.
void draw_connector(const context_ptr& cr, double x, double y_lead, double y_block,
                    double block_w, double block_h, double lead_end) {
  cr->move_to(x, y_lead);
  cr->line_to(lead_end, y_lead);
  cr->stroke();
  cr->rectangle(x, y_block, block_w, block_h);
  cr->stroke_preserve();
  cr->fill();
}

void draw_in_type(const context_ptr& cr, double x, double y, double alpha, double r, double g,
                  double b, const char* label) {
  const Cairo::RefPtr<Cairo::FontFace> face = cr->get_font_face();
  draw_symbol_box(cr, 25, 25, x, y, r, g, b, alpha);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  const rgba black = {0, 0, 0, alpha};
  draw_text_fitted(cr, label, x + 2.5, y + 15.5, 10, 8, room_inside(x, 25), black);
  cr->set_font_face(face);
}

}  // namespace

void draw_set_col(double* col, double r, double g, double b, double a) {
  col[0] = r;
  col[1] = g;
  col[2] = b;
  col[3] = a;
}

void draw_pattern_rect(const context_ptr& cr, const rect_size* size, double x, double y,
                       const double* fill, const double* border) {
  const double w = size->w;
  const double h = size->h;
  if (size->shadow == 1) draw_shadow(cr, x, y, w, h, fill[3]);

  // Neutral greys would vanish against a white start, so they start from a
  // light grey instead.
  const double start = (fill[0] == 0.5 && fill[1] == 0.5) ? 0.8 : 1.0;
  auto pattern = Cairo::LinearGradient::create(x, y + h, x + w, y);
  pattern->add_color_stop_rgba(0, start, start, start, fill[3]);
  pattern->add_color_stop_rgba(1, fill[0], fill[1], fill[2], fill[3]);
  cr->rectangle(x, y, w, h);
  cr->set_source(pattern);
  cr->fill_preserve();
  set_source(cr, border);
  cr->stroke();
}

void draw_rect(const context_ptr& cr, const rect_size* size, double x, double y,
               const double* fill, const double* border) {
  const double w = size->w;
  const double h = size->h;
  if (size->shadow == 1) {
    // Dimmed boxes (alpha 0.2) get a fainter shadow to match.
    cr->set_source_rgba(0.5, 0.5, 0.5, fill[3] == 0.2 ? 0.2 : 0.3);
    cr->rectangle(x, y, w + 3, h + 3);
    cr->fill();
  }
  cr->rectangle(x, y, w, h);
  set_source(cr, fill);
  cr->fill_preserve();
  set_source(cr, border);
  cr->stroke();
}

void draw_line_rgb(const context_ptr& cr, double x0, double y0, double x1, double y1,
                   const double* col) {
  set_source(cr, col);
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
  cr->stroke();
}

void draw_line_rgb_o(const context_ptr& cr, double x0, double y0, double x1, double y1) {
  cr->move_to(x0, y0);
  cr->line_to(x1, y1);
}

void draw_text_rgb(const context_ptr& cr, const std::string& text, double x, double y,
                   double size, const double* col) {
  set_source(cr, col);
  cr->set_font_size(size);
  cr->move_to(x, y);
  cr->show_text(text);
}

void draw_amp_rgb(const context_ptr& cr, double x, double y, double w, double h,
                  const double* col) {
  set_source(cr, col);
  cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
  cr->move_to(x, y - h / 2);
  cr->line_to(x + w, y);
  cr->line_to(x, y + h / 2);
  cr->close_path();
  cr->fill();
  // The channel chain diagram that follows is drawn on whole pixels and
  // looks crisper without antialiasing.
  cr->set_antialias(Cairo::ANTIALIAS_NONE);
}

void draw_in_ana(const context_ptr& cr, double x, double y, double alpha) {
  draw_symbol_box(cr, 45, 25, x, y, kAnaR, kAnaG, kAnaB, alpha);
  cr->set_source_rgba(0, 0, 0, alpha);
  draw_connector(cr, x - 3, y + 11.5, y + 9.5, 6, 5, x - 8);
}

void draw_in_digi(const context_ptr& cr, double x, double y, double alpha) {
  draw_symbol_box(cr, 45, 50, x, y, kDigiR, kDigiG, kDigiB, alpha);
  cr->set_source_rgba(0, 0, 0, alpha);
  cr->move_to(x + 15, y + 25);
  cr->line_to(x + 45, y + 25);
  cr->stroke();
  draw_connector(cr, x - 3, y + 24.5, y + 22.5, 6, 5, x - 8);
}

void draw_in_type_ana(const context_ptr& cr, double x, double y, double alpha) {
  draw_in_type(cr, x, y, alpha, kAnaR, kAnaG, kAnaB, "Ana");
}

void draw_in_type_digi(const context_ptr& cr, double x, double y, double alpha) {
  draw_in_type(cr, x, y, alpha, kDigiR, kDigiG, kDigiB, "Digi");
}

void draw_out_ana(const context_ptr& cr, double x, double y) {
  draw_pattern_rect(cr, &in_rect_ana, x, y, col_fill_ana, col_stroke);
}

void draw_out_digi(const context_ptr& cr, double x, double y) {
  draw_pattern_rect(cr, &in_rect_digi, x, y, col_fill_digi, col_stroke);
  draw_line_rgb(cr, x, y + 25, x + 30, y + 25, col_stroke);
}

void draw_dante(const context_ptr& cr, double x, double y, double alpha) {
  const double bx = x - 115.5;
  const Cairo::RefPtr<Cairo::FontFace> face = cr->get_font_face();
  const double line_width = cr->get_line_width();

  const rgba fill = {0.47, 0.53, 0.6, alpha};
  const rgba border = {0, 0, 0, alpha};
  draw_pattern_rect(cr, &dante_rect, bx, y, fill, border);

  cr->set_line_width(2);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  const rgba black = {0, 0, 0, alpha};
  const text_room card = room_inside(bx, dante_rect.w);
  draw_text_fitted(cr, "Dante", bx + 16, y + 16, 14, 10, card, black);
  draw_text_fitted(cr, "Option", bx + 16, y + 31, 14, 10, card, black);

  cr->set_line_width(line_width);
  cr->set_font_face(face);

  // The four outputs: right out of the card, then up to the attach points.
  cr->set_source_rgba(0, 0, 0, alpha);
  for (int k = 0; k < 4; ++k) {
    const double row = y + 2 + 12 * k;
    const double column = x + 10 + 25 * k;
    cr->move_to(x - 30, row);
    cr->line_to(column, row);
    cr->line_to(column, y - 5);
    cr->stroke();
  }

  static const std::array<const char*, 4> labels = {"O1", "O2", "O3", "O4"};
  cr->set_font_size(10);
  for (int k = 0; k < 4; ++k) {
    cr->move_to(x - 141, y + 7 + 10 * k);
    cr->show_text(labels[k]);
  }

  for (int k = 0; k < 4; ++k) {
    draw_connector(cr, x - 118.5, y + 4.5 + 10 * k, y + 3 + 10 * k, 6, 4, x - 123);
  }

  // The attach points stay opaque even on a dimmed card: the routing
  // diagram connects the channel routes to them.
  cr->set_source_rgba(0.3, 0.3, 0.3, 1);
  for (int k = 0; k < 4; ++k) {
    cr->arc(x + 10 + 25 * k, y - 10, 5, 0, 2 * std::numbers::pi);
    cr->fill();
  }
}

namespace {

Cairo::RefPtr<Cairo::ImageSurface> render_response_grid(int scale) {
  auto surface = scaled_image(Cairo::FORMAT_ARGB32, 814, 208, scale);
  auto cr = Cairo::Context::create(surface);

  auto background = Cairo::LinearGradient::create(100, 0, 100, 210);
  background->add_color_stop_rgba(0.1, 0, 0, 0, 1);
  background->add_color_stop_rgba(0.5, 0, 0, 1, 1);
  background->add_color_stop_rgba(0.9, 0, 0, 0, 1);
  cr->rectangle(0.5, 0.5, 811.5, 204);
  cr->set_source(background);
  cr->fill();

  // 0 dB, at cairo's default line width of 2.
  cr->set_source_rgba(1, 1, 1, 1);
  cr->move_to(0.5, 102);
  cr->line_to(811.5, 102);
  cr->stroke();

  // Grid: 40..100 Hz, 200..1000 Hz, 2..16 kHz, and +-8 / +-4 dB.
  static const double columns[] = {
      21.5,  50.5,  74.5,  94.5,  112.5, 127.5, 141.5, 232.5, 285.5, 322.5, 352.5,
      375.5, 396.5, 413.5, 428.5, 441.5, 533.5, 586.5, 624.5, 653.5, 677.5, 696.5,
      713.5, 729.5, 743.5, 756.5, 767.5, 777.5, 787.5, 796.5, 804.5};
  static const double rows[] = {36.5, 68.5, 132.5, 165.5};
  cr->set_source_rgba(1, 1, 1, 0.5);
  cr->set_line_width(1);
  cr->set_dash(std::vector<double>{4, 1}, 1);
  for (double column : columns) {
    cr->move_to(column, 0.5);
    cr->line_to(column, 204.5);
  }
  for (double row : rows) {
    cr->move_to(0.5, row);
    cr->line_to(811.5, row);
  }
  cr->stroke();
  surface->flush();
  return surface;
}

struct label {
  const char* text;
  double x;
  double y;
};

// Labels in the toy API's default face at 10 pixels. With `fit_width` set,
// every label must end before that column: the font shrinks until the widest
// label fits, and a label that would still run past it moves left. (The dB
// labels share a 32-pixel strip at the right edge of the views; "+12dB" at
// 10 pixels is wider than that and lost its last letter.)
Cairo::RefPtr<Cairo::ImageSurface> render_labels(int width, int height, int scale, const label* labels,
                                                  std::size_t count, double fit_width = 0) {
  auto surface = scaled_image(Cairo::FORMAT_A8, width, height, scale);
  auto cr = Cairo::Context::create(surface);
  cr->set_font_size(10);
  cr->set_source_rgba(0, 0, 0, 1);
  auto ink_end = [&cr](const char* text) {
    Cairo::TextExtents extents;
    cr->get_text_extents(text, extents);
    return extents.x_bearing + extents.width;
  };
  if (fit_width > 0) {
    // Hinted extents move in whole pixels, so step the size down until the
    // widest label fits.
    auto widest = [&] {
      double w = 0;
      for (std::size_t i = 0; i < count; ++i) w = std::max(w, ink_end(labels[i].text));
      return w;
    };
    for (double size = 10; size > 6 && widest() > fit_width; size -= 0.25) cr->set_font_size(size - 0.25);
  }
  for (std::size_t i = 0; i < count; ++i) {
    double x = labels[i].x;
    if (fit_width > 0) x = std::max(0.0, std::min(x, fit_width - ink_end(labels[i].text)));
    cr->move_to(x, labels[i].y);
    cr->show_text(labels[i].text);
  }
  surface->flush();
  return surface;
}

// The three backgrounds, rendered on the first call.
struct response_backgrounds {
  Cairo::RefPtr<Cairo::ImageSurface> grid;
  Cairo::RefPtr<Cairo::ImageSurface> frequency_labels;
  Cairo::RefPtr<Cairo::ImageSurface> db_labels;
};

response_backgrounds render_response_backgrounds(int scale) {
  static const label textx[] = {
      {"50Hz", 39.5, 10},  {"100Hz", 129.5, 10}, {"200Hz", 219.5, 10}, {"300Hz", 273.5, 10},
      {"500Hz", 341.5, 10}, {"1kHz", 431.5, 10},  {"2kHz", 523.5, 10},  {"3kHz", 576.5, 10},
      {"5kHz", 644.5, 10},  {"10kHz", 731.5, 10}};
  static const label texty[] = {{"-12dB", 2.5, 200}, {"0dB", 9.5, 105}, {"+12dB", 0.5, 11}};
  // The strip right of the 814-column diagram inside the 846-pixel views; the
  // last column stays clear.
  constexpr int kDbStripWidth = 846 - 814;
  return {render_response_grid(scale), render_labels(846, 12, scale, textx, std::size(textx)),
          render_labels(kDbStripWidth, 210, scale, texty, std::size(texty), kDbStripWidth - 1)};
}

int clamp_scale(int scale) { return std::clamp(scale, 1, kMaxSurfaceScale); }

const response_backgrounds& backgrounds(int scale) {
  static response_backgrounds rendered[kMaxSurfaceScale];
  response_backgrounds& b = rendered[clamp_scale(scale) - 1];
  if (!b.grid) b = render_response_backgrounds(clamp_scale(scale));
  return b;
}

}  // namespace

int surface_scale(const context_ptr& cr) {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr->cobj()), &x, &y);
  return clamp_scale(static_cast<int>(std::ceil(std::max(x, y) - 1e-6)));
}

Cairo::RefPtr<Cairo::ImageSurface> scaled_image(Cairo::Format format, int width, int height, int scale) {
  auto surface = Cairo::ImageSurface::create(format, width * scale, height * scale);
  cairo_surface_set_device_scale(surface->cobj(), scale, scale);
  return surface;
}

const Cairo::RefPtr<Cairo::ImageSurface>& response_grid_surface(int scale) { return backgrounds(scale).grid; }

const Cairo::RefPtr<Cairo::ImageSurface>& frequency_labels_surface(int scale) {
  return backgrounds(scale).frequency_labels;
}

const Cairo::RefPtr<Cairo::ImageSurface>& db_labels_surface(int scale) { return backgrounds(scale).db_labels; }

void init_surface() { backgrounds(1); }

}  // namespace norvia
