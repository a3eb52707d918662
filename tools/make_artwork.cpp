// Renders the start pictures of the main window, main_editor_EN.png and
// main_editor_DE.png, with cairo. The PNGs are committed under data/Debug;
// run this again after changing the artwork:
//   make_artwork <output folder>        (default: data/Debug)
#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

using Ctx = Cairo::RefPtr<Cairo::Context>;

constexpr int kWidth = 900;
constexpr int kHeight = 500;
constexpr double kPi = std::numbers::pi;

// ---- geometry of the response motif ----------------------------------------

constexpr double kCurveLeft = 0;
constexpr double kCurveRight = kWidth;
constexpr double kCurveZero = 262;  // row of 0 dB
constexpr double kPixPerDb = 7;
constexpr double kFreqLow = 20, kFreqHigh = 20000;

// The frequency axis is logarithmic: 20 Hz lies at x = 0, 20 kHz at x = 900, and each decade takes
// 300 pixels, so 200 Hz lands at 300 and 2 kHz at 600.
double freq_to_x(double f) {
  return kCurveLeft + (kCurveRight - kCurveLeft) * std::log10(f / kFreqLow) /
                          std::log10(kFreqHigh / kFreqLow);
}
// Inverse of freq_to_x, and the two must stay so: curve_path samples with this one while the grid
// and the handles are placed with the other. The middle, x = 450, is about 632 Hz.
double x_to_freq(double x) {
  return kFreqLow * std::pow(kFreqHigh / kFreqLow, (x - kCurveLeft) / (kCurveRight - kCurveLeft));
}

// The ratio must grow towards the stop band, so a low-pass passes f / cutoff and a high-pass
// cutoff / f. At ratio 1 the result is about -3 dB for any order; at ratio 2 with order 4 it is
// -10 log10(257), about -24 dB.
double butterworth_db(double ratio, int order) {
  return -10 * std::log10(1 + std::pow(ratio, 2 * order));
}
// A Gaussian over the distance in octaves: the full gain at f0, and 1/e of it (about 37 %) at the
// given number of octaves to either side. A 3.5 dB bell with 0.9 octaves still adds about 1.3 dB
// there.
double bell_db(double f, double f0, double gain, double octaves) {
  const double d = std::log2(f / f0) / octaves;
  return gain * std::exp(-d * d);
}

// A full-range channel: high-pass at 45 Hz, a little warmth, a presence lift
// and a gentle roll-off at the top.
double full_range_db(double f) {
  // The parts are gains in dB, so adding them chains the filters. At 45 Hz the high-pass gives -3
  // dB and the 110 Hz bell adds back about 0.8, leaving roughly -2.2 dB.
  return butterworth_db(45 / f, 4) + bell_db(f, 110, 2.5, 1.2) + bell_db(f, 3200, 3.5, 0.9) +
         bell_db(f, 650, -1.5, 1.0) + butterworth_db(f / 17000, 2);
}
// The subwoofer channel: low-pass at 110 Hz with a bump at 50 Hz.
double sub_db(double f) {
  // The closing -1 lowers the whole curve by 1 dB.
  return butterworth_db(f / 110, 4) + butterworth_db(28 / f, 2) + bell_db(f, 50, 3, 0.8) - 1;
}

// Only builds the path; the caller strokes or fills it. The step of 2 divides kWidth evenly, so
// the last point lies exactly on the right edge.
void curve_path(const Ctx& cr, double (*response)(double)) {
  for (double x = 0; x <= kWidth; x += 2) {
    // Rows count downwards, so gain is subtracted: +3 dB is drawn at row 241 and -12 dB at row
    // 346.
    const double y = kCurveZero - kPixPerDb * response(x_to_freq(x));
    if (x == 0)
      cr->move_to(x, y);
    else
      cr->line_to(x, y);
  }
}

// ---- pieces ------------------------------------------------------------------

void rounded_rect(const Ctx& cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, cairo would join the current point to the first arc with a stray line.
  // The four arcs are joined by straight edges in the same way, and the finished path is left for
  // the caller to fill, stroke or clip.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -kPi / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, kPi / 2);
  cr->arc(x + r, y + h - r, r, kPi / 2, kPi);
  cr->arc(x + r, y + r, r, kPi, 3 * kPi / 2);
  cr->close_path();
}

// Has to be drawn first, since the opaque gradient covers the whole surface.
void background(const Ctx& cr) {
  auto sky = Cairo::LinearGradient::create(0, 0, 0, kHeight);
  sky->add_color_stop_rgb(0, 0.055, 0.075, 0.125);
  sky->add_color_stop_rgb(0.55, 0.075, 0.115, 0.20);
  sky->add_color_stop_rgb(1, 0.025, 0.035, 0.06);
  cr->set_source(sky);
  cr->paint();

  // A soft blue light behind the curve.
  auto glow = Cairo::RadialGradient::create(560, 250, 10, 560, 250, 460);
  glow->add_color_stop_rgba(0, 0.10, 0.35, 0.80, 0.35);
  // The outer stop keeps the colour and drops only the alpha to 0; the gradient continues with
  // that stop beyond its radius, so the rest of the picture is unchanged.
  glow->add_color_stop_rgba(1, 0.10, 0.35, 0.80, 0.0);
  cr->set_source(glow);
  cr->paint();
}

void response_grid(const Ctx& cr) {
  cr->save();
  cr->set_line_width(1);
  // Vertical lines at 1-2-5 steps, fading towards the left where the title is.
  for (double decade = 10; decade <= 10000; decade *= 10) {
    // Nine multiples are tried per decade and those outside the range are skipped: 10 Hz is left
    // out, 20 Hz is the first line and 20 kHz the last. The decade lines themselves (m == 1) are
    // brighter.
    for (int m = 1; m <= 9; ++m) {
      const double f = decade * m;
      if (f < kFreqLow || f > kFreqHigh) continue;
      // A line one pixel wide centred on a half coordinate fills a single pixel column; on a whole
      // coordinate it would smear over two. 1 kHz, at 509.7, is drawn at 509.5.
      const double x = std::floor(freq_to_x(f)) + 0.5;
      // The lines are invisible up to x = 80 and at full strength from x = 580. At 509.5 the
      // factor is 0.859, which gives the 1 kHz line an alpha of about 0.14.
      const double fade = std::clamp((x - 80) / 500, 0.0, 1.0);
      const double a = (m == 1 ? 0.16 : 0.06) * fade;
      cr->set_source_rgba(0.6, 0.75, 1.0, a);
      cr->move_to(x, 150);
      cr->line_to(x, 350);
      cr->stroke();
    }
  }
  // Five lines, from -12 dB at row 346.5 to +12 dB at row 178.5. Only the 0 dB line is solid; the
  // dash is cleared after each stroke so that it does not carry over to the next one.
  for (int db = -12; db <= 12; db += 6) {
    const double y = std::floor(kCurveZero - kPixPerDb * db) + 0.5;
    auto line = Cairo::LinearGradient::create(0, 0, kWidth, 0);
    const double a = db == 0 ? 0.22 : 0.08;
    line->add_color_stop_rgba(0, 0.6, 0.75, 1.0, 0);
    line->add_color_stop_rgba(0.45, 0.6, 0.75, 1.0, a);
    line->add_color_stop_rgba(1, 0.6, 0.75, 1.0, a);
    cr->set_source(line);
    if (db != 0) cr->set_dash(std::vector<double>{4, 3}, 0);
    cr->move_to(0, y);
    cr->line_to(kWidth, y);
    cr->stroke();
    cr->unset_dash();
  }
  cr->restore();
}

// Draws in the order area, glow, core, each over the one before. A strength below 1 makes all
// three weaker together, which is how one curve can stand back behind another.
void glowing_curve(const Ctx& cr, double (*response)(double), double r, double g, double b,
                   double strength) {
  cr->save();
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);

  // Area under the curve.
  curve_path(cr, response);
  // Closes the curve along row 340, the row where the area gradient reaches alpha 0, so the
  // straight lower edge cannot be seen. Move both together.
  cr->line_to(kWidth, 340);
  cr->line_to(0, 340);
  cr->close_path();
  auto area = Cairo::LinearGradient::create(0, 200, 0, 340);
  area->add_color_stop_rgba(0, r, g, b, 0.22 * strength);
  area->add_color_stop_rgba(1, r, g, b, 0.0);
  cr->set_source(area);
  cr->fill();

  // Glow, widest first, then the bright core.
  const double widths[] = {16, 9, 5};
  const double alphas[] = {0.05, 0.10, 0.22};
  // Each stroke clears the path, so the curve is built again every time. The translucent strokes
  // overlap, and the light therefore adds up towards the middle of the line.
  for (int i = 0; i < 3; ++i) {
    curve_path(cr, response);
    cr->set_source_rgba(r, g, b, alphas[i] * strength);
    cr->set_line_width(widths[i]);
    cr->stroke();
  }
  curve_path(cr, response);
  // The core is the curve's colour shifted towards white and capped at 1: the blue 0.20, 0.62, 1.0
  // becomes 0.55, 0.87, 1.0.
  cr->set_source_rgba(std::min(1.0, r + 0.35), std::min(1.0, g + 0.25), std::min(1.0, b + 0.1),
                      0.95 * strength);
  cr->set_line_width(2.2);
  cr->stroke();
  cr->restore();
}

// Places a drag-point dot on a curve. The position comes from the same formula as curve_path, so
// it sits on the line only if it is given the response that was drawn.
void handle(const Ctx& cr, double f, double (*response)(double), double r, double g, double b) {
  const double x = freq_to_x(f);
  const double y = kCurveZero - kPixPerDb * response(f);
  auto halo = Cairo::RadialGradient::create(x, y, 2, x, y, 18);
  halo->add_color_stop_rgba(0, r, g, b, 0.55);
  halo->add_color_stop_rgba(1, r, g, b, 0);
  cr->set_source(halo);
  cr->arc(x, y, 18, 0, 2 * kPi);
  cr->fill();
  cr->arc(x, y, 6, 0, 2 * kPi);
  cr->set_source_rgb(0.04, 0.07, 0.13);
  // Keeps the circle as the current path, so that the stroke below can outline it.
  cr->fill_preserve();
  cr->set_source_rgb(std::min(1.0, r + 0.3), std::min(1.0, g + 0.2), std::min(1.0, b + 0.1));
  cr->set_line_width(2);
  cr->stroke();
}

void screw(const Ctx& cr, double x, double y) {
  // The inner circle sits up and to the left of the head's centre, which puts the highlight there
  // and makes the head look round.
  auto head = Cairo::RadialGradient::create(x - 1.5, y - 1.5, 0.5, x, y, 5.5);
  head->add_color_stop_rgb(0, 0.75, 0.77, 0.80);
  head->add_color_stop_rgb(1, 0.28, 0.30, 0.33);
  cr->arc(x, y, 5, 0, 2 * kPi);
  cr->set_source(head);
  cr->fill();
  cr->set_source_rgba(0.1, 0.1, 0.12, 0.9);
  cr->set_line_width(1.4);
  cr->move_to(x - 3, y + 1.5);
  cr->line_to(x + 3, y - 1.5);
  cr->stroke();
}

// y is the bottom of the lowest segment; the others follow upwards, 3 pixels high every 5 pixels,
// so the top one begins at y - 58. With lit = 9, eight green segments and one yellow are on. Red
// needs at least 11; zero leaves all dark.
void led_meter(const Ctx& cr, double x, double y, int lit) {
  // Twelve segments bottom to top: green, then yellow, then red.
  for (int i = 0; i < 12; ++i) {
    double r = 0.15, g = 0.85, b = 0.35;
    if (i >= 8) r = 0.95, g = 0.80, b = 0.15;
    // Must come after the yellow test, which also holds for these two segments and would otherwise
    // win.
    if (i >= 10) r = 0.95, g = 0.25, b = 0.20;
    const double sy = y - i * 5;
    const bool on = i < lit;
    cr->rectangle(x, sy - 3, 9, 3);
    if (on) {
      cr->set_source_rgba(r, g, b, 0.95);
    } else {
      cr->set_source_rgba(r * 0.3, g * 0.3, b * 0.3, 0.9);
    }
    cr->fill();
  }
}

// The angle is in radians and runs clockwise from the right, because y points down: -pi/4 points
// to the upper right. The line cap is left round on the context afterwards.
void knob(const Ctx& cr, double x, double y, double radius, double angle) {
  auto shadow = Cairo::RadialGradient::create(x, y + 3, radius * 0.8, x, y + 3, radius + 6);
  shadow->add_color_stop_rgba(0, 0, 0, 0, 0.6);
  shadow->add_color_stop_rgba(1, 0, 0, 0, 0);
  cr->set_source(shadow);
  cr->arc(x, y + 3, radius + 6, 0, 2 * kPi);
  cr->fill();

  auto body = Cairo::LinearGradient::create(x, y - radius, x, y + radius);
  body->add_color_stop_rgb(0, 0.42, 0.44, 0.48);
  body->add_color_stop_rgb(1, 0.10, 0.11, 0.13);
  cr->arc(x, y, radius, 0, 2 * kPi);
  cr->set_source(body);
  cr->fill();
  // Runs from dark to light, the reverse of the body's gradient, so the cap looks sunk into the
  // rim.
  auto cap = Cairo::LinearGradient::create(x, y - radius, x, y + radius);
  cap->add_color_stop_rgb(0, 0.22, 0.23, 0.26);
  cap->add_color_stop_rgb(1, 0.30, 0.32, 0.35);
  cr->arc(x, y, radius * 0.78, 0, 2 * kPi);
  cr->set_source(cap);
  cr->fill();
  cr->set_source_rgb(0.55, 0.85, 1.0);
  cr->set_line_width(2.5);
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  // The pointer reaches from 25 % to 70 % of the radius and so stays within the cap, which ends at
  // 78 %.
  cr->move_to(x + std::cos(angle) * radius * 0.25, y + std::sin(angle) * radius * 0.25);
  cr->line_to(x + std::cos(angle) * radius * 0.7, y + std::sin(angle) * radius * 0.7);
  cr->stroke();
}

// Measures with the font currently set on the context, so face and size must be chosen before the
// call.
void centred_text(const Ctx& cr, const std::string& text, double cx, double baseline) {
  Cairo::TextExtents ext;
  cr->get_text_extents(text, ext);
  cr->move_to(cx - ext.x_advance / 2, baseline);
  cr->show_text(text);
}

// A 2U amplifier front: rack ears, brushed panel, display, meters, knob and
// power button.
void amplifier(const Ctx& cr) {
  // The parts of the front are placed relative to x and y, so the panel moves as a whole; the
  // shadow's centre column, 450, is fixed and has to be changed along with x.
  const double x = 110, y = 352, w = 680, h = 104;

  // Shadow on the "floor".
  auto floor = Cairo::RadialGradient::create(450, y + h + 8, 20, 450, y + h + 8, 380);
  floor->add_color_stop_rgba(0, 0, 0, 0, 0.55);
  floor->add_color_stop_rgba(1, 0, 0, 0, 0);
  cr->save();
  // Squeezes the drawing to 8 % of its height around row 464, which stays in place because of the
  // two opposite shifts. The circle of radius 380 becomes an ellipse about 30 pixels high on
  // either side of that row.
  cr->translate(0, y + h + 8);
  cr->scale(1, 0.08);
  cr->translate(0, -(y + h + 8));
  // Set after the scaling on purpose: cairo ties a pattern to the coordinates in force at this
  // call, so the gradient is flattened together with the circle.
  cr->set_source(floor);
  cr->arc(450, y + h + 8, 380, 0, 2 * kPi);
  cr->fill();
  cr->restore();

  // Rack ears.
  for (double ex : {x - 26.0, x + w - 4}) {
    // Each ear reaches 4 pixels under the panel: the left one spans 84 to 114 while the panel
    // starts at 110. The panel is drawn later and hides the inner rounded corners.
    rounded_rect(cr, ex, y + 2, 30, h - 4, 4);
    auto ear = Cairo::LinearGradient::create(0, y, 0, y + h);
    ear->add_color_stop_rgb(0, 0.30, 0.31, 0.34);
    ear->add_color_stop_rgb(1, 0.12, 0.13, 0.15);
    cr->set_source(ear);
    cr->fill();
    for (double sy : {y + 22.0, y + h - 22}) {
      rounded_rect(cr, ex + 8, sy - 5, 13, 10, 5);
      cr->set_source_rgb(0.03, 0.04, 0.06);
      cr->fill();
    }
  }

  // Panel with a faint brushed texture.
  rounded_rect(cr, x, y, w, h, 6);
  auto panel = Cairo::LinearGradient::create(0, y, 0, y + h);
  panel->add_color_stop_rgb(0, 0.24, 0.25, 0.28);
  panel->add_color_stop_rgb(0.08, 0.17, 0.18, 0.20);
  panel->add_color_stop_rgb(0.9, 0.10, 0.105, 0.12);
  panel->add_color_stop_rgb(1, 0.06, 0.065, 0.075);
  cr->set_source(panel);
  cr->fill_preserve();
  cr->set_source_rgba(1, 1, 1, 0.10);
  cr->set_line_width(1);
  cr->stroke();
  // The clip holds the texture inside the rounded corners; the matching restore lifts it again,
  // without which the rest of the front would be cut to the panel.
  cr->save();
  rounded_rect(cr, x, y, w, h, 6);
  cr->clip();
  for (int i = 0; i < 52; ++i) {
    // The 52 lines lie 2 pixels apart, from row 354.5 to 456.5; the last falls just below the
    // panel's edge at 456 and is clipped away.
    const double ly = y + 2 + i * 2 + 0.5;
    cr->set_source_rgba(1, 1, 1, (i % 3 == 0) ? 0.018 : 0.008);
    cr->move_to(x, ly);
    cr->line_to(x + w, ly);
    cr->stroke();
  }
  cr->restore();
  for (double sx : {x + 14.0, x + w - 14})
    for (double sy : {y + 14.0, y + h - 14}) screw(cr, sx, sy);

  // Brand and model.
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(17);
  cr->set_source_rgb(0.86, 0.88, 0.92);
  cr->move_to(x + 36, y + 46);
  cr->show_text("NORVIA");
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cr->set_font_size(10);
  cr->set_source_rgba(0.70, 0.74, 0.80, 0.85);
  cr->move_to(x + 37, y + 62);
  cr->show_text("DSP POWER AMPLIFIER");
  cr->set_source_rgb(0.30, 0.65, 1.0);
  cr->rectangle(x + 37, y + 70, 28, 2);
  cr->fill();

  // Display.
  const double dx = x + 190, dy = y + 24, dw = 170, dh = 56;
  rounded_rect(cr, dx - 3, dy - 3, dw + 6, dh + 6, 6);
  cr->set_source_rgb(0.03, 0.035, 0.045);
  cr->fill();
  rounded_rect(cr, dx, dy, dw, dh, 4);
  auto lcd = Cairo::LinearGradient::create(0, dy, 0, dy + dh);
  lcd->add_color_stop_rgb(0, 0.05, 0.18, 0.34);
  lcd->add_color_stop_rgb(1, 0.02, 0.09, 0.20);
  cr->set_source(lcd);
  cr->fill();
  cr->save();
  // The curve needs this clip: at 20 Hz the response is about -28 dB, which puts it near dy + 81,
  // far below the display's inner edge at dy + 48.
  cr->rectangle(dx + 8, dy + 8, dw - 16, dh - 16);
  cr->clip();
  cr->set_source_rgba(0.55, 0.85, 1.0, 0.9);
  cr->set_line_width(1.5);
  for (double px = dx + 8; px <= dx + dw - 8; px += 1) {
    // The same logarithmic axis as x_to_freq, spread over the 154 pixels between the display's
    // margins.
    const double f = kFreqLow * std::pow(kFreqHigh / kFreqLow, (px - dx - 8) / (dw - 16));
    const double py = dy + 36 - 1.6 * full_range_db(f);
    if (px == dx + 8)
      cr->move_to(px, py);
    else
      cr->line_to(px, py);
  }
  cr->stroke();
  cr->restore();
  cr->set_font_size(9);
  cr->set_source_rgba(0.60, 0.88, 1.0, 0.95);
  cr->move_to(dx + 10, dy + 17);
  cr->show_text("PRESET 01");
  cr->move_to(dx + dw - 42, dy + 17);
  cr->show_text("96 kHz");

  // Four channel meters with their labels.
  const char* channels[] = {"A", "B", "C", "D"};
  const int lit[] = {9, 7, 10, 6};
  for (int c = 0; c < 4; ++c) {
    const double mx = x + 392 + c * 24;
    led_meter(cr, mx, y + 82, lit[c]);
    cr->set_source_rgba(0.70, 0.74, 0.80, 0.85);
    cr->set_font_size(9);
    // 4.5 is half the 9-pixel width of a meter segment, so the letter stands centred below its
    // column.
    centred_text(cr, channels[c], mx + 4.5, y + 95);
  }

  // Level knob and power button.
  knob(cr, x + 540, y + h / 2, 24, -kPi / 4);
  const double bx = x + 620, by = y + h / 2;
  auto ring = Cairo::RadialGradient::create(bx, by, 8, bx, by, 26);
  ring->add_color_stop_rgba(0, 0.25, 0.60, 1.0, 0.55);
  ring->add_color_stop_rgba(1, 0.25, 0.60, 1.0, 0);
  cr->set_source(ring);
  cr->arc(bx, by, 26, 0, 2 * kPi);
  cr->fill();
  cr->arc(bx, by, 13, 0, 2 * kPi);
  cr->set_source_rgb(0.08, 0.09, 0.11);
  cr->fill_preserve();
  cr->set_source_rgb(0.35, 0.70, 1.0);
  cr->set_line_width(2.2);
  cr->stroke();
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  // The arc starts 0.7 radians past the top and stops 0.7 before it. That leaves a gap in which
  // the short upright line of the power symbol stands.
  cr->arc(bx, by, 6, -kPi / 2 + 0.7, 3 * kPi / 2 - 0.7);
  cr->stroke();
  cr->move_to(bx, by - 8);
  cr->line_to(bx, by - 2);
  cr->stroke();
}

void title(const Ctx& cr, const std::string& line) {
  const double x = 56;
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(46);
  Cairo::TextExtents norvia;
  // Measured with the trailing space, because x_advance counts it: the white words then begin
  // where they would in one unbroken string and match the shadow, which is drawn in one piece. The
  // font must already be set here.
  cr->get_text_extents("Norvia ", norvia);

  // Drop shadow, then the words: the brand in light blue, the rest white.
  cr->set_source_rgba(0, 0, 0, 0.45);
  cr->move_to(x + 2, 102);
  cr->show_text("Norvia Preset Editor");
  cr->move_to(x, 100);
  cr->set_source_rgb(0.45, 0.78, 1.0);
  cr->show_text("Norvia ");
  cr->move_to(x + norvia.x_advance, 100);
  cr->set_source_rgb(0.97, 0.98, 1.0);
  cr->show_text("Preset Editor");

  // Accent bar.
  auto bar = Cairo::LinearGradient::create(x, 0, x + 220, 0);
  bar->add_color_stop_rgba(0, 0.30, 0.65, 1.0, 1);
  bar->add_color_stop_rgba(1, 0.30, 0.65, 1.0, 0);
  cr->set_source(bar);
  cr->rectangle(x, 118, 220, 3);
  cr->fill();

  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
  cr->set_font_size(19);
  cr->set_source_rgba(0.84, 0.89, 0.96, 0.95);
  cr->move_to(x, 152);
  cr->show_text(line);

  cr->set_font_size(12);
  cr->set_source_rgba(0.55, 0.65, 0.80, 0.9);
  cr->move_to(x + 1, 178);
  cr->show_text("RK614   \u00b7   RK856   \u00b7   QSB61");
}

void version_tag(const Ctx& cr) {
  cr->select_font_face("sans-serif", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_BOLD);
  cr->set_font_size(12);
  Cairo::TextExtents ext;
  cr->get_text_extents("V2", ext);
  // The tag is anchored at the right, 40 pixels from the edge, and grows to the left with its
  // text. The 18 extra pixels are a 9-pixel margin on each side, and the corner radius of 11 is
  // half the height, which makes the ends round.
  const double w = ext.x_advance + 18, x = kWidth - 40 - w, y = 40;
  rounded_rect(cr, x, y, w, 22, 11);
  cr->set_source_rgba(0.30, 0.65, 1.0, 0.18);
  cr->fill_preserve();
  cr->set_source_rgba(0.45, 0.78, 1.0, 0.7);
  cr->set_line_width(1);
  cr->stroke();
  cr->set_source_rgb(0.75, 0.88, 1.0);
  cr->move_to(x + 9, y + 15.5);
  cr->show_text("V2");
}

// Paints from back to front, and later parts cover earlier ones. Only the subtitle differs between
// languages; the rest of the drawing is the same for both files.
void render(const std::string& path, const std::string& line) {
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  auto cr = Cairo::Context::create(surface);
  Cairo::FontOptions font_options;
  // Grey antialiasing keeps coloured subpixel fringes, which suit just one kind of screen, out of
  // the PNG.
  font_options.set_antialias(Cairo::ANTIALIAS_GRAY);
  font_options.set_hint_style(Cairo::HINT_STYLE_SLIGHT);
  cr->set_font_options(font_options);

  background(cr);

  // The response motif fades out above and below, so the steep slopes melt
  // into the background instead of running into the amplifier.
  cr->push_group();
  response_grid(cr);
  glowing_curve(cr, sub_db, 1.0, 0.62, 0.25, 0.75);
  glowing_curve(cr, full_range_db, 0.20, 0.62, 1.0, 1.0);
  // The handles come after both curves so that their dots cover the lines. Each frequency is a
  // corner or bell centre of the response passed with it.
  handle(cr, 45, full_range_db, 0.20, 0.62, 1.0);
  handle(cr, 3200, full_range_db, 0.20, 0.62, 1.0);
  handle(cr, 110, sub_db, 1.0, 0.62, 0.25);
  cr->pop_group_to_source();
  // Only the alpha counts in a mask: it rises from 0 at row 150 to full at row 200, stays there to
  // row 290 and is back at 0 at row 350, just above the amplifier's top at 352.
  auto fade = Cairo::LinearGradient::create(0, 150, 0, 350);
  fade->add_color_stop_rgba(0, 0, 0, 0, 0);
  fade->add_color_stop_rgba(0.25, 0, 0, 0, 1);
  fade->add_color_stop_rgba(0.7, 0, 0, 0, 1);
  fade->add_color_stop_rgba(1, 0, 0, 0, 0);
  cr->mask(fade);

  amplifier(cr);
  title(cr, line);
  version_tag(cr);

  // cairomm throws when the file cannot be written, and main turns that into a message and exit
  // code 1. The folder has to exist already, as nothing here creates it.
  surface->write_to_png(path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "data/Debug";
  // A failure in the first picture skips the second; a failure in the second leaves the first on
  // disk.
  try {
    render(folder + "/main_editor_EN.png", "Create a new preset or open a preset file");
    render(folder + "/main_editor_DE.png",
           "Neues Preset erstellen oder Preset-Datei \u00f6ffnen");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
