#include "views/link_view.h"

#include <cstdint>
#include <string>

#include "drawing/fit_text.h"
#include "link/routs.h"
#include "model/routing.h"

namespace norvia {

namespace {

constexpr double kFaded = 0.3;
constexpr double kRowStep = 70;
constexpr double kFirstRow = 50.5;
constexpr double kMatrixLeft = 190.5;
constexpr double kMatrixRight = 360.5;
constexpr double kPairOffset = 12;  // the two sides of a link pair
constexpr double kDotRadius = 5;

const rgba kHeading = {0.3, 0.3, 0.3, 1};
const rgba kDot = {0.3, 0.3, 0.3, 1};
const rgba kMatrixLine = {0, 0.2, 0.6, 1};
const rgba kMatrixFill = {0.5, 0.5, 0.5, 1};
const rgba kBlack = {0, 0, 0, 1};

const char* const kLetters[4] = {"A", "B", "C", "D"};

// The input and output symbols' boxes, and the smallest size their labels
// may shrink to before they are shortened.
constexpr double kInputX = 75.5, kInputWidth = 45;
constexpr double kOutputX = 430.5, kOutputWidth = 74;
constexpr double kSmallestLabel = 10;

double row(int i) { return kFirstRow + kRowStep * i; }

// Where the option card's output k attaches, 4 pixels above its dot.
double option_row(int type) { return type == kRK856 ? 276.5 : 168.5; }

void dot(const context_ptr& cr, double x, double y) {
  cr->set_source_rgba(kDot[0], kDot[1], kDot[2], kDot[3]);
  cr->arc(x, y, kDotRadius, 0, 2 * 3.141592653589793);
  cr->fill();
}

void text(const context_ptr& cr, const std::string& s, double x, double y, double size, double alpha) {
  const rgba col = {0, 0, 0, alpha};
  draw_text_rgb(cr, s, x, y, size, col);
}

// A label inside a symbol's box, fitted to it.
void label(const context_ptr& cr, const std::string& s, double x, double y, double alpha, text_room room) {
  const rgba col = {0, 0, 0, alpha};
  draw_text_fitted(cr, s, x, y, 16, kSmallestLabel, room, col);
}

void line(const context_ptr& cr, double x0, double y0, double x1, double y1, double alpha) {
  const rgba col = {0, 0, 0, alpha};
  draw_line_rgb(cr, x0, y0, x1, y1, col);
}

// The sources of input i: the analogue input, or both sides of its digital pair.
std::uint16_t input_sources(int i, bool digital) {
  if (!digital) return static_cast<std::uint16_t>(1u << i);
  return i == 0 ? (kSrcD1L | kSrcD1R) : (kSrcD2L | kSrcD2R);
}

// Dim an input only while its link is set to something that leaves it unused.
double input_alpha(const link_view_state& v, std::uint16_t activity, int i, bool digital) {
  const bool used = (activity & input_sources(i, digital)) != 0;
  return !used && v.link_modes[i] != 0 ? kFaded : 1.0;
}

void draw_analog_input(const context_ptr& cr, int i, double alpha) {
  const double y = row(i);
  draw_in_ana(cr, kInputX, y - 12, alpha);
  label(cr, kLetters[i], 91.5, y + 6, alpha, room_inside(kInputX, kInputWidth));
  draw_in_type_ana(cr, 142.5, y - 32, alpha);
  line(cr, 120.5, y, kMatrixLeft, y, alpha);
  dot(cr, 185.5, y);
}

// Pair d1 takes input A's place, pair d2 input B's.
void draw_digital_input(const context_ptr& cr, int i, double alpha) {
  const double top = i == 0 ? 25.5 : 95.5;
  const std::string pair = i == 0 ? "d1" : "d2";
  draw_in_digi(cr, kInputX, top, alpha);
  const text_room room = room_inside(kInputX, kInputWidth);
  label(cr, pair + " L", 80.5, top + 18, alpha, room);
  label(cr, pair + " R", 80.5, top + 44, alpha, room);
  draw_in_type_digi(cr, 142.5, top - 22, alpha);
  for (double y : {top + 13, top + 37}) {
    line(cr, 120.5, y, kMatrixLeft, y, alpha);
    dot(cr, 185.5, y);
  }
}

void draw_link_output(const context_ptr& cr, int i, bool pair) {
  const double y = row(i);
  const std::string name = std::string("Link ") + kLetters[i];
  const text_room room = room_inside(kOutputX, kOutputWidth);
  if (!pair) {
    line(cr, 365.5, y, 430.5, y, 1);
    draw_in_type_ana(cr, 385.5, y - 32, 1);
    draw_out_ana(cr, kOutputX, y - 12.5);
    label(cr, name, 440.5, y + 6, 1, room);
    dot(cr, 365.5, y);
    return;
  }
  line(cr, 365.5, y - kPairOffset, 430.5, y - kPairOffset, 1);
  line(cr, 365.5, y + kPairOffset, 430.5, y + kPairOffset, 1);
  draw_in_type_digi(cr, 385.5, y - 44, 1);
  draw_out_digi(cr, kOutputX, y - 25);
  label(cr, name + " L", 434.5, y - 8, 1, room);
  label(cr, name + " R", 434.5, y + 17, 1, room);
  dot(cr, 365.5, y - kPairOffset);
  dot(cr, 365.5, y + kPairOffset);
}

// The matrix block never changes, and its gradient and shadow cover most of
// the drawing: it is rendered once per model into a surface that every
// redraw paints. The surface starts at whole pixels left of and above the
// block, so the cached pixels are the ones drawing it directly would give.
constexpr double kMatrixX = 185.5, kMatrixY = 20.5, kMatrixWidth = 180;
constexpr int kCacheLeft = 184, kCacheTop = 19;

double matrix_height(int type) { return type == kRK856 ? 260.0 : 150.0; }

const Cairo::RefPtr<Cairo::ImageSurface>& matrix_block(int type, int scale) {
  static Cairo::RefPtr<Cairo::ImageSurface> cache[2][kMaxSurfaceScale];
  Cairo::RefPtr<Cairo::ImageSurface>& surface = cache[type == kRK856 ? 1 : 0][scale - 1];
  if (!surface) {
    const rect_size size = {kMatrixWidth, matrix_height(type), 1};
    // The border's half width and the shadow's 3 and 4 pixels, rounded up.
    const int w = static_cast<int>(kMatrixX + size.w + 4) - kCacheLeft + 1;
    const int h = static_cast<int>(kMatrixY + size.h + 5) - kCacheTop + 1;
    surface = scaled_image(Cairo::FORMAT_ARGB32, w, h, scale);
    auto cr = Cairo::Context::create(surface);
    cr->translate(-kCacheLeft, -kCacheTop);
    cr->set_line_width(2);
    draw_pattern_rect(cr, &size, kMatrixX, kMatrixY, kMatrixFill, kBlack);
  }
  return surface;
}

void matrix_line(const context_ptr& cr, double x0, double y0, double x1, double y1) {
  draw_line_rgb(cr, x0, y0, x1, y1, kMatrixLine);
}

// A link set to "source" passes on the input beside it: one line, or two
// for a digital pair.
void draw_pass_through(const context_ptr& cr, double y, bool digital) {
  if (!digital) {
    matrix_line(cr, kMatrixLeft, y, kMatrixRight, y);
    return;
  }
  matrix_line(cr, kMatrixLeft, y - kPairOffset, kMatrixRight, y - kPairOffset);
  matrix_line(cr, kMatrixLeft, y + kPairOffset, kMatrixRight, y + kPairOffset);
}

// The lines into link channel k's left (upper) and right (lower) outputs.
void draw_link_lines(const context_ptr& cr, const link_view_state& v, int type, int k, bool digital) {
  const double y = row(k);
  if (v.link_modes[k] == 0) {
    draw_pass_through(cr, y, digital);
    return;
  }
  int active_l[kSources] = {}, active_r[kSources] = {};
  double coord_l[kSources] = {}, coord_r[kSources] = {};
  get_link_coord(v.input_mode, v.link_modes[k], type, active_l, active_r, coord_l, coord_r);
  for (int i = 0; i < 8; ++i) {
    if (active_l[i]) matrix_line(cr, kMatrixRight, y - kPairOffset, kMatrixLeft, coord_l[i] + kFirstRow);
    if (active_r[i]) matrix_line(cr, kMatrixRight, y + kPairOffset, kMatrixLeft, coord_r[i] + kFirstRow);
  }
  for (int i = 8; i < kSources; ++i) {
    if (active_l[i]) matrix_line(cr, kMatrixRight, y - kPairOffset, coord_l[i] + 200.5, option_row(type));
    if (active_r[i]) matrix_line(cr, kMatrixRight, y + kPairOffset, coord_r[i] + 200.5, option_row(type));
  }
}

}  // namespace

int link_digital_inputs(int type, int mode) {
  if (type != kRK856) return mode != 0 ? 1 : 0;
  switch (mode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 0;
  }
}

bool draw_link_matrix(const context_ptr& cr, int type, const link_view_state& v) {
  const bool rk856 = type == kRK856;
  const int inputs = rk856 ? 4 : 2;
  const int digital = link_digital_inputs(type, v.input_mode);
  auto is_digital = [digital](int i) { return i < 2 && (digital >> i) & 1; };

  const std::uint16_t activity = link_activity(inputs, v.input_mode, v.link_modes);
  cr->save();
  cr->set_antialias(Cairo::ANTIALIAS_DEFAULT);
  cr->set_line_width(2);
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);

  draw_text_rgb(cr, "Link-Matrix", 236.5, 15, 14, kHeading);

  cr->set_source(matrix_block(type, surface_scale(cr)), kCacheLeft, kCacheTop);
  cr->paint();
  draw_dante(cr, 190.5, rk856 ? 290.5 : 180.5, (activity & kSrcOption) != 0 ? 1.0 : kFaded);

  for (int i = 0; i < inputs; ++i) {
    const double alpha = input_alpha(v, activity, i, is_digital(i));
    if (is_digital(i))
      draw_digital_input(cr, i, alpha);
    else
      draw_analog_input(cr, i, alpha);
  }
  for (int i = 0; i < inputs; ++i) draw_link_output(cr, i, v.link_modes[i] != 0 || is_digital(i));

  // The connectors of A and B carry the analogue input and the digital pair.
  auto connector_alpha = [&v, activity](int i, std::uint16_t sources) {
    return (activity & sources) == 0 && v.link_modes[i] != 0 ? kFaded : 1.0;
  };
  text(cr, "A", 50.5, 56.5, 16, connector_alpha(0, kSrcA | kSrcD1L | kSrcD1R));
  text(cr, "B", 50.5, 126.5, 16, connector_alpha(1, kSrcB | kSrcD2L | kSrcD2R));
  if (rk856) {
    text(cr, "C", 50.5, 196.5, 16, 1);
    text(cr, "D", 50.5, 266.5, 16, 1);
  }

  cr->set_antialias(Cairo::ANTIALIAS_NONE);
  cr->set_line_width(1);
  // Links that cannot be set pass their inputs through: C and D on the
  // RK856, B on the RK614.
  if (rk856) {
    matrix_line(cr, kMatrixLeft, 190.5, kMatrixRight, 190.5);
    matrix_line(cr, kMatrixLeft, 260.5, kMatrixRight, 260.5);
  } else {
    matrix_line(cr, kMatrixLeft, 120.5, kMatrixRight, 120.5);
  }
  for (int k = 0; k < (rk856 ? 2 : 1); ++k) draw_link_lines(cr, v, type, k, is_digital(k));

  cr->restore();
  return false;
}

Gtk::DrawingArea* make_link_view(int type, const display_state& state) {
  auto* area = Gtk::manage(new Gtk::DrawingArea());
  area->set_size_request(kLinkViewWidth, kLinkViewHeight);
  area->signal_draw().connect([type, &state](const Cairo::RefPtr<Cairo::Context>& cr) {
    return draw_link_matrix(cr, type, {state.input_mode, state.link_modes});
  });
  return area;
}

}  // namespace norvia
