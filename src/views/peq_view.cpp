// The EQ response view: the summed curve, the QSB61 "Bass Dyn." curve and
// hatch, the section handles, and the press and drag rules that move a handle
// through the page's spin buttons.
#include "views/peq_view.h"

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "drawing/draw.h"
#include "filters/calc_filters.h"
#include "filters/channel_response.h"
#include "filters/geometry.h"
#include "model/eq_sections.h"
#include "model/field_ref.h"
#include "model/round.h"
#include "views/measurement_curves.h"
#include "views/response_views.h"

namespace norvia {

namespace {

constexpr int kMinColumn = 6;
constexpr int kMaxColumnBand = 805;   // about 15949 Hz
constexpr int kMaxColumnShelf = 768;  // about 12020 Hz
constexpr int kMaxColumnBassDyn = 443;  // about 1002 Hz
constexpr int kMaxColumnSub = 352;    // about 499.7 Hz
constexpr int kMinRow = 6;            // +12 dB
constexpr int kMaxRow = 198;          // -12 dB
constexpr int kMinRowBassDyn = 52;    // +6.25 dB
constexpr double kHandleRadius = 6;
constexpr double kLabelSize = 10;
// A press on a switched-off first band must lose against every other handle.
constexpr int kFarAway = 16000;
constexpr int kHatchLast = 808;
constexpr int kQsbBassDynColumn = 3;
constexpr int kQsbBassDynOffset = 2;  // band 2's handle drives column 3

bool valid_channel(int ch) { return ch >= 0 && ch < kChannels; }

bool is_on(const Gtk::CheckButton* box) { return box != nullptr && box->get_active(); }

bool is_qsb_sub(int type, int ch) { return type == kQSB61 && ch == 0; }

// A factory preset and the EQ lock keep the handles where they are.
bool mouse_stopped(const preset_record& r) { return factory_preset(r) || (r.lock & kLockPeq) != 0; }

// Strokes the curve through (x, rows[x]) for x = 0..811. Points that lie
// within kCurveTolerance rows of the chord between their neighbours kept
// are left out: the stroke looks the same, and cairo's cost grows with the
// number of segments, which decides whether a drag keeps up.
constexpr double kCurveTolerance = 0.05;

void polyline(const Cairo::RefPtr<Cairo::Context>& cr, const double* rows) {
  cr->move_to(0, rows[0]);
  int anchor = 0;
  // The slopes from the anchor that pass every skipped point within the tolerance.
  double lo = -1e300;
  double hi = 1e300;
  for (int col = anchor + 1; col < kEqPoints; ++col) {
    const double run = col - anchor;
    const double slope = (rows[col] - rows[anchor]) / run;
    if (slope < lo || slope > hi) {
      // The chord to col would miss a skipped point: keep col - 1.
      anchor = col - 1;
      cr->line_to(anchor, rows[anchor]);
      lo = -1e300;
      hi = 1e300;
    }
    const double r = col - anchor;
    lo = std::max(lo, (rows[col] - kCurveTolerance - rows[anchor]) / r);
    hi = std::min(hi, (rows[col] + kCurveTolerance - rows[anchor]) / r);
  }
  cr->line_to(kEqPoints - 1, rows[kEqPoints - 1]);
  cr->stroke();
}

void draw_curves(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v) {
  const channel_response& resp = v.state.responses[static_cast<std::size_t>(ch)];
  if (resp.eq.db.size() < kEqPoints) return;
  double main[kEqPoints];
  for (int col = 0; col < kEqPoints; ++col) main[col] = db_to_row(resp.eq.db[static_cast<std::size_t>(col)]);
  cr->set_line_width(3);
  cr->set_source_rgb(1, 1, 0);
  if (bass_dyn_on(v.record, v.type, ch) && resp.bass_dyn.db.size() >= kEqPoints) {
    double dyn[kEqPoints];
    for (int col = 0; col < kEqPoints; ++col) dyn[col] = db_to_row(resp.bass_dyn.db[static_cast<std::size_t>(col)]);
    polyline(cr, dyn);
    // A dashed hatch between the main curve (band 1) and "Bass Dyn." (bands 1 and 2).
    cr->set_dash(std::vector<double>{2, 2}, 1);
    for (int col = 0; col <= kHatchLast; col += 4) {
      cr->move_to(col, main[col]);
      cr->line_to(col, dyn[col]);
    }
    cr->stroke();
    cr->unset_dash();
  }
  polyline(cr, main);
}

// "1", "4", "L", "H" and "B" sit half a pixel further left than the others.
double label_offset(const char* label) {
  switch (label[0]) {
    case '1':
    case '4':
    case 'L':
    case 'H':
    case 'B':
      return 3;
    default:
      return 2.5;
  }
}

// The handle disc, orange with a black ring, centred on (8.5, 8) of a small
// surface. Handles always sit on (column + 0.5, row) with whole numbers, so
// the disc is drawn once and copied to whole-pixel offsets: the same pixels
// as drawing it in place, for a fraction of the cost.
constexpr int kSpriteWidth = 17;
constexpr int kSpriteHeight = 16;
constexpr double kSpriteCentreX = 8.5;
constexpr double kSpriteCentreY = 8;

const Cairo::RefPtr<Cairo::ImageSurface>& handle_sprite(int scale) {
  static Cairo::RefPtr<Cairo::ImageSurface> sprites[kMaxSurfaceScale];
  Cairo::RefPtr<Cairo::ImageSurface>& sprite = sprites[scale - 1];
  if (!sprite) {
    sprite = scaled_image(Cairo::FORMAT_ARGB32, kSpriteWidth, kSpriteHeight, scale);
    auto cr = Cairo::Context::create(sprite);
    cr->set_line_width(1);
    cr->arc(kSpriteCentreX, kSpriteCentreY, kHandleRadius, 0, 2 * std::numbers::pi);
    cr->set_source_rgb(1, 0.7, 0);
    cr->fill_preserve();
    cr->set_source_rgb(0, 0, 0);
    cr->stroke();
    sprite->flush();
  }
  return sprite;
}

void draw_handles(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const peq_widgets& w,
                  const response_view_context& v) {
  static const double kBlack[4] = {0, 0, 0, 1};
  const Cairo::RefPtr<Cairo::ImageSurface>& sprite = handle_sprite(surface_scale(cr));
  cr->set_line_width(1);
  for (int i = 0; i < v.state.eq_handle_count; ++i) {
    if (!peq_handle_on(w, v.type, ch, i)) continue;
    const peq_handle_range r = peq_handle_limits(w, v.type, ch, i);
    const int slot = eq_handle_slot(ch, i);
    const int column = std::clamp<int>(v.state.eq_handle_columns[slot], r.min_column, r.max_column);
    const int row = std::clamp<int>(v.state.eq_handle_rows[slot], r.min_row, r.max_row);
    v.state.eq_handle_columns[slot] = static_cast<std::int16_t>(column);
    v.state.eq_handle_rows[slot] = static_cast<std::int16_t>(row);

    // The disc of radius 6 around (column + 0.5, row).
    const double left = column + 0.5 - kSpriteCentreX;
    const double top = row - kSpriteCentreY;
    cr->set_source(sprite, left, top);
    cr->rectangle(left, top, kSpriteWidth, kSpriteHeight);
    cr->fill();
    const char* label = peq_handle_label(w, v.type, ch, i);
    draw_text_rgb(cr, label, column - label_offset(label), row + 4, kLabelSize, kBlack);
  }
}

// The value a spin button shows for v, so that the record and the display agree.
void set_spin(Gtk::SpinButton* spin, double v) {
  if (spin == nullptr) return;
  spin->set_value(Round(v, static_cast<int>(spin->get_digits())));
}

// Step 6 of the press, and every drag step: the selected handle to the
// pointer, its spin buttons to the column's grid frequency and the row's gain.
void move_handle(int column, int row, int ch, const peq_widgets& w, const response_view_context& v) {
  const int select = v.state.eq_selection;
  if (select < 0 || select >= v.state.eq_handle_count) return;
  const int slot = eq_handle_slot(ch, select);
  v.state.eq_handle_columns[slot] = static_cast<std::int16_t>(column);
  v.state.eq_handle_rows[slot] = static_cast<std::int16_t>(row);

  Gtk::SpinButton* freq = nullptr;
  Gtk::SpinButton* gain = nullptr;
  if (select < kPeqBands) {
    const int index = eq_column_slot(ch, select + v.state.eq_bass_dyn_offset);
    freq = w.peq_spin_freq[index];
    gain = w.peq_spin_gain[index];
  } else if (select == kSectionLowShelf) {
    freq = w.ls_spin_freq[ch];
    gain = w.ls_spin_gain[ch];
  } else {
    freq = w.hs_spin_freq[ch];
    gain = w.hs_spin_gain[ch];
  }
  set_spin(freq, column_to_freq(column));
  set_spin(gain, row_to_db(row));
}

}  // namespace

void stroke_eq_curve(const Cairo::RefPtr<Cairo::Context>& cr, const double* rows) { polyline(cr, rows); }

int peq_handle_count(int type) { return type == kQSB61 ? 3 : 10; }

bool bass_dyn_switch_on(const peq_widgets& w, int type, int ch) {
  return is_qsb_sub(type, ch) && is_on(w.eqonoff[kQsbBassDynColumn]);
}

bool peq_handle_on(const peq_widgets& w, int type, int ch, int i) {
  if (!valid_channel(ch) || i < 0 || i >= peq_handle_count(type)) return false;
  if (type == kQSB61) {
    if (ch == 0 && i == 1 && bass_dyn_switch_on(w, type, ch)) return true;
    return is_on(w.eqonoff[eq_column_slot(ch, i)]);
  }
  if (i < kPeqBands) return is_on(w.eqonoff[eq_column_slot(ch, i)]);
  return is_on(i == kSectionLowShelf ? w.ls_onoff[ch] : w.hs_onoff[ch]);
}

peq_handle_range peq_handle_limits(const peq_widgets& w, int type, int ch, int i) {
  if (type != kQSB61) return {kMinColumn, i < kPeqBands ? kMaxColumnBand : kMaxColumnShelf, kMinRow, kMaxRow};
  if (ch != 0) return {kMinColumn, kMaxColumnShelf, kMinRow, kMaxRow};
  if (i == 1 && bass_dyn_switch_on(w, type, ch)) return {kMinColumn, kMaxColumnBassDyn, kMinRowBassDyn, kZeroDbRow};
  return {kMinColumn, kMaxColumnSub, kMinRow, kMaxRow};
}

const char* peq_handle_label(const peq_widgets& w, int type, int ch, int i) {
  static const char* const kAmplifier[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "L", "H"};
  if (i < 0 || i >= peq_handle_count(type)) return "";
  if (type != kQSB61) return kAmplifier[i];
  if (i == 1) return bass_dyn_switch_on(w, type, ch) ? "B" : "2";
  return i == 0 ? "1" : "H";
}

peq_pick pick_peq_handle(const peq_widgets& w, const response_view_context& v, int column, int ch) {
  const int type = v.type;
  const int count = peq_handle_count(type);
  peq_pick p{0, 0, 0, count};
  if (!valid_channel(ch) || mouse_stopped(v.record)) {
    p.handles_off = count;
    return p;
  }
  if (type != kQSB61) p.handles_off += (is_on(w.ls_onoff[ch]) ? 0 : 1) + (is_on(w.hs_onoff[ch]) ? 0 : 1);

  int d[10] = {};
  for (int i = 0; i < count; ++i) d[i] = std::abs(column - v.state.eq_handle_columns[eq_handle_slot(ch, i)]);
  if (!is_on(w.eqonoff[eq_column_slot(ch, 0)])) d[0] = kFarAway;

  for (int i = 0; i < count; ++i) {
    // Strictly nearer: a tie keeps the lower index.
    if (d[p.select] > d[i] && peq_handle_on(w, type, ch, i)) {
      p.select = i;
      if (i == 1 && bass_dyn_switch_on(w, type, ch)) {
        // "Bass Dyn." shares band 2's handle but has a switch of its own,
        // so band 2's switch being off must not count against it.
        p.qsbbd = kQsbBassDynOffset;
        p.handles_off = 0;
      } else {
        p.qsbbd = 0;
      }
    }
    if ((type == kQSB61 || i < kPeqBands) && !is_on(w.eqonoff[eq_column_slot(ch, i)])) ++p.handles_off;
  }
  return p;
}

bool on_expose_event_peq(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const peq_widgets& w,
                         const response_view_context& v) {
  v.state.eq_handle_count = peq_handle_count(v.type);
  const bool live = response_view_begin(cr, v.record);
  if (live && valid_channel(ch)) {
    draw_measurement_curves(cr, ch, v);
    draw_curves(cr, ch, v);
    draw_handles(cr, ch, w, v);
  }
  response_view_end(cr, live);
  return false;
}

bool change_curve_first_press(const GdkEventButton* event, int ch, const peq_widgets& w,
                              const response_view_context& v) {
  editor_state& s = v.state;
  s.eq_handles_off = 0;
  s.eq_selection = 0;
  s.eq_bass_dyn_offset = 0;
  if (event == nullptr || !valid_channel(ch) || mouse_stopped(v.record)) {
    s.eq_handles_off = s.eq_handle_count;
    return false;
  }
  const int column = pointer_to_pixel(event->x);
  const int row = pointer_to_pixel(event->y);
  const peq_pick p = pick_peq_handle(w, v, column, ch);
  s.eq_handle_count = p.count;
  s.eq_selection = p.select;
  s.eq_bass_dyn_offset = p.qsbbd;
  s.eq_handles_off = p.handles_off;
  if (s.eq_handles_off == s.eq_handle_count) return false;
  move_handle(column, row, ch, w, v);
  return false;
}

bool change_curve(const GdkEventMotion* event, int ch, const peq_widgets& w, const response_view_context& v) {
  // The locks cannot change during a drag, but a drag must never outlive them.
  if (event == nullptr || !valid_channel(ch) || v.state.eq_handles_off == v.state.eq_handle_count ||
      mouse_stopped(v.record))
    return false;
  move_handle(pointer_to_pixel(event->x), pointer_to_pixel(event->y), ch, w, v);
  return false;
}

}  // namespace norvia
