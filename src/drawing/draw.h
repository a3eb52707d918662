// Cairo drawing primitives and the block symbols of the diagrams (routing
// overview, link simulation, Fast Configuration), plus the background
// surfaces of the frequency response views that are rendered once at start.
//
// Everything draws into the context the caller passes (usually the one of a
// "draw" signal) and uses that context's current line width unless noted.
// Symbols take an alpha that fades the whole symbol, so a diagram can dim the
// parts that are not in use. No GTK widgets here: cairo only.
#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <string>

namespace norvia {

// A colour: red, green, blue, alpha, each 0..1.
using rgba = double[4];

// The size of a box. shadow 1 draws the soft shadow; any other value none.
struct rect_size {
  double w;
  double h;
  int shadow;
};

using context_ptr = Cairo::RefPtr<Cairo::Context>;

// Fills a colour array.
void draw_set_col(double* col, double r, double g, double b, double a);

// A box with a diagonal gradient (white, or light grey for fills with red and
// green both 0.5, at the lower left to the fill colour at the upper right), an
// optional shadow and a border.
void draw_pattern_rect(const context_ptr& cr, const rect_size* size, double x, double y,
                       const double* fill, const double* border);
// A flat box with an optional flat shadow and a border.
void draw_rect(const context_ptr& cr, const rect_size* size, double x, double y,
               const double* fill, const double* border);
// One stroked line in the colour.
void draw_line_rgb(const context_ptr& cr, double x0, double y0, double x1, double y1,
                   const double* col);
// Adds a line to the current path; the caller chooses colour and strokes.
void draw_line_rgb_o(const context_ptr& cr, double x0, double y0, double x1, double y1);
// Text with its baseline start at (x, y), in the current font face.
void draw_text_rgb(const context_ptr& cr, const std::string& text, double x, double y,
                   double size, const double* col);
// The amplifier triangle pointing right, tip at (x + w, y). Leaves the
// context's antialiasing switched off for whatever the caller draws next.
void draw_amp_rgb(const context_ptr& cr, double x, double y, double w, double h,
                  const double* col);

// Block symbols. x, y is the upper left corner of the symbol's box, except
// for draw_dante (see there).
void draw_in_ana(const context_ptr& cr, double x, double y, double alpha);
void draw_in_digi(const context_ptr& cr, double x, double y, double alpha);
// The "Ana" / "Digi" badges; they keep the caller's font face.
void draw_in_type_ana(const context_ptr& cr, double x, double y, double alpha);
void draw_in_type_digi(const context_ptr& cr, double x, double y, double alpha);
void draw_out_ana(const context_ptr& cr, double x, double y);
void draw_out_digi(const context_ptr& cr, double x, double y);
// The Dante option card. x is the column where the card's four outputs leave
// it (the card lies left of it); the outputs end in four opaque dots at
// (x + 10 + 25k, y - 10), whatever the alpha. Keeps the caller's font face
// and line width; leaves the source colour at the dots' dark grey.
void draw_dante(const context_ptr& cr, double x, double y, double alpha);

// The scale from the context's user space to the pixels it draws: the
// device scale of its target (2 in a window on a doubled screen), as a whole
// number from 1 to kMaxSurfaceScale.
constexpr int kMaxSurfaceScale = 4;
int surface_scale(const context_ptr& cr);

// An image surface for `width` x `height` user units drawn at `scale`
// device pixels per unit: painted into a context of that scale it is copied
// pixel for pixel, not resampled.
Cairo::RefPtr<Cairo::ImageSurface> scaled_image(Cairo::Format format, int width, int height, int scale);

// The backgrounds of the response views, rendered once per scale and
// painted by every view: they depend on nothing that changes during a run,
// so the process keeps one copy of each. Treat them as read-only. Sizes are
// in user units; the surfaces hold `scale` pixels per unit.
//
// 814 x 208 ARGB: gradient, 0 dB line and the dashed grid.
const Cairo::RefPtr<Cairo::ImageSurface>& response_grid_surface(int scale = 1);
// Frequency labels below the views: 846 x 12, alpha only (black as a source).
const Cairo::RefPtr<Cairo::ImageSurface>& frequency_labels_surface(int scale = 1);
// dB labels: 32 x 210, alpha only; painted at column 814 of the 846-pixel
// views, every label ends before their last column.
const Cairo::RefPtr<Cairo::ImageSurface>& db_labels_surface(int scale = 1);

// Renders the scale-1 surfaces above now rather than at their first use,
// so that the first editor does not pay for them; the main window calls it
// in idle time once it has been painted. Loads no files.
void init_surface();

}  // namespace norvia
