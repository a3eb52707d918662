// Fitting a text into the box a diagram gives it. Every diagram that puts a
// text into a box (an output's label, a channel or speaker name beside its
// row, a block's title) sets it with the one rule below, so no text runs
// over a border, into the next text or off the drawing area.
//
// The rule, measured with the font the context will draw with:
//   1. a text that fits where the diagram puts it stays there, at its size;
//   2. one that passes the box's right end slides left, never past the
//      box's left end;
//   3. one that is still too wide is set smaller, but not below the
//      smallest size the caller allows;
//   4. one that is too wide even then is shortened at the smallest size:
//      whole words followed by an ellipsis, or, when not even the first word
//      fits, whole characters followed by one. A glyph is never cut.
// The ink (what the glyphs cover, not their advance) is what has to fit.
#pragma once

#include <string>

#include "drawing/draw.h"

namespace norvia {

// The columns a text's ink may cover: from left to right, both included.
struct text_room {
  double left;
  double right;
};

// The room inside a box of `width` at x whose border is `border` wide: the
// border and one clear pixel on either side are kept free.
text_room room_inside(double x, double width, double border = 2);

// How a text is set to fit its room.
struct fitted_text {
  std::string text;        // UTF-8; ends in the ellipsis when shortened
  double size = 0;         // font size
  double x = 0;            // start of the baseline
  bool shortened = false;  // text is not the whole of what was asked for
};

// The ellipsis a shortened text ends in (UTF-8).
inline constexpr const char* kEllipsis = "\xe2\x80\xa6";

// Sets `text` (UTF-8) with its baseline starting at x, in the context's
// current font face at `size`, into `room` by the rule above; `smallest` is
// the smallest size allowed (at most `size`). Leaves the context's font size
// at the size chosen. A room too narrow for even the ellipsis gets an empty
// text.
fitted_text fit_text(const context_ptr& cr, const std::string& text, double x, double size, double smallest,
                     text_room room);

// Fits the text as fit_text does and shows it in the colour with its
// baseline at row y. Returns what was drawn.
fitted_text draw_text_fitted(const context_ptr& cr, const std::string& text, double x, double y, double size,
                             double smallest, text_room room, const double* col);

}  // namespace norvia
