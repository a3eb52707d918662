#include "drawing/fit_text.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

namespace norvia {

namespace {

// Hinted extents move in whole pixels, so a size found by proportion may
// still be a pixel too wide; sizes step down by this much from there.
constexpr double kSizeStep = 0.25;

struct ink {
  double left;  // relative to the start of the baseline
  double width;
};

ink ink_of(const context_ptr& cr, const std::string& text) {
  Cairo::TextExtents extents;
  cr->get_text_extents(text, extents);
  return {extents.x_bearing, extents.width};
}

double room_width(text_room room) { return room.right - room.left; }

// The start of the baseline that keeps the ink at x if it fits there, else
// slides it left into the room, but never past the room's left end.
double placed(double x, ink i, text_room room) {
  double start = x;
  if (start + i.left + i.width > room.right) start = room.right - i.left - i.width;
  if (start + i.left < room.left) start = room.left - i.left;
  return start;
}

std::string trimmed_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Whether byte i of a UTF-8 text starts a character.
bool starts_character(const std::string& s, std::size_t i) {
  return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// The shortened forms of a text, most preferred first: whole words, then
// whole characters, each followed by the ellipsis.
std::vector<std::string> shortened_forms(const std::string& text) {
  std::vector<std::string> forms;
  const std::string whole = trimmed_right(text);
  for (std::size_t i = whole.size(); i-- > 1;) {
    if (whole[i] != ' ' || whole[i - 1] == ' ') continue;
    const std::string words = trimmed_right(whole.substr(0, i));
    if (!words.empty()) forms.push_back(words + kEllipsis);
  }
  std::size_t first_word = whole.find_first_not_of(' ');
  if (first_word == std::string::npos) first_word = whole.size();
  const std::size_t first_word_end = std::min(whole.find(' ', first_word), whole.size());
  for (std::size_t i = first_word_end; i-- > first_word + 1;)
    if (starts_character(whole, i)) forms.push_back(whole.substr(0, i) + kEllipsis);
  forms.push_back(kEllipsis);
  return forms;
}

}  // namespace

text_room room_inside(double x, double width, double border) {
  const double clear = border / 2 + 1;
  return {x + clear, x + width - clear};
}

fitted_text fit_text(const context_ptr& cr, const std::string& text, double x, double size, double smallest,
                     text_room room) {
  smallest = std::min(smallest, size);
  const double available = room_width(room);

  cr->set_font_size(size);
  ink i = ink_of(cr, text);
  if (i.width <= available) return {text, size, placed(x, i, room), false};

  if (smallest < size) {
    double s = std::max(smallest, size * available / i.width);
    cr->set_font_size(s);
    i = ink_of(cr, text);
    while (i.width > available && s > smallest) {
      s = std::max(smallest, s - kSizeStep);
      cr->set_font_size(s);
      i = ink_of(cr, text);
    }
    if (i.width <= available) return {text, s, placed(x, i, room), false};
  }

  for (const std::string& form : shortened_forms(text)) {
    const ink f = ink_of(cr, form);
    if (f.width <= available) return {form, smallest, placed(x, f, room), true};
  }
  return {std::string(), smallest, x, true};
}

namespace {

// The diagrams redraw every text on each paint, and nearly every text fits
// where it is: that case turns the text into glyphs once, measures and shows
// those (cairo's C calls, which need no copies of the glyphs).
bool draw_if_it_fits(const context_ptr& cr, const std::string& text, double x, double y, double size,
                     text_room room) {
  cr->set_font_size(size);
  cairo_t* c = cr->cobj();
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(c), x, y, text.data(), static_cast<int>(text.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
    return false;
  cairo_text_extents_t extents;
  cairo_glyph_extents(c, glyphs, count, &extents);
  // The extents' bearing is taken from the first glyph's origin, here x.
  const bool fits = x + extents.x_bearing >= room.left && x + extents.x_bearing + extents.width <= room.right;
  if (fits) cairo_show_glyphs(c, glyphs, count);
  cairo_glyph_free(glyphs);
  return fits;
}

}  // namespace

fitted_text draw_text_fitted(const context_ptr& cr, const std::string& text, double x, double y, double size,
                             double smallest, text_room room, const double* col) {
  cr->set_source_rgba(col[0], col[1], col[2], col[3]);
  if (draw_if_it_fits(cr, text, x, y, size, room)) return {text, size, x, false};
  fitted_text fitted = fit_text(cr, text, x, size, smallest, room);
  cr->move_to(fitted.x, y);
  cr->show_text(fitted.text);
  return fitted;
}

}  // namespace norvia
