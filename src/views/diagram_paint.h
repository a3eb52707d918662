// What the block diagrams (the editor's routing overview and the Fast
// Configuration diagram) paint with: their shared colours, and the drawing
// primitives taking a colour and an alpha of their own.
#pragma once

#include <cairomm/context.h>

#include <string>

#include "drawing/draw.h"
#include "drawing/fit_text.h"

namespace norvia::diagram {

using context = Cairo::RefPtr<Cairo::Context>;

struct colour {
  double r, g, b;
};

constexpr colour kBlack = {0, 0, 0};
constexpr colour kDarkGrey = {0.3, 0.3, 0.3};  // headings, underlines, dots
constexpr colour kRouteAnalog = {1.0, 0.8, 0.6};
constexpr colour kRouteDigital = {0.5, 0.9, 1.0};
constexpr colour kRouteDante = {0.3, 0.36, 0.43};
constexpr colour kOutputGreen = {0.6, 0.84, 0.6};

inline void source(const context& cr, colour c, double alpha) { cr->set_source_rgba(c.r, c.g, c.b, alpha); }

inline void text(const context& cr, const std::string& s, double x, double y, double size, colour c,
                 double alpha) {
  const rgba col = {c.r, c.g, c.b, alpha};
  draw_text_rgb(cr, s, x, y, size, col);
}

// A text set into its room by the diagrams' one fitting rule (fit_text.h).
inline void fitted(const context& cr, const std::string& s, double x, double y, double size, double smallest,
                   text_room room, colour c, double alpha) {
  const rgba col = {c.r, c.g, c.b, alpha};
  draw_text_fitted(cr, s, x, y, size, smallest, room, col);
}

inline void line(const context& cr, double x0, double y0, double x1, double y1, colour c, double alpha) {
  const rgba col = {c.r, c.g, c.b, alpha};
  draw_line_rgb(cr, x0, y0, x1, y1, col);
}

}  // namespace norvia::diagram
