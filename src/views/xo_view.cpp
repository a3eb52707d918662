// The crossover response view: curve, translucent fill, handles, and the
// press and drag rules that move a handle through the page's spin buttons.
#include "views/xo_view.h"

#include <cstdlib>
#include <numbers>

#include "filters/geometry.h"
#include "filters/preset_curves.h"
#include "model/field_ref.h"
#include "model/preset.h"
#include "model/round.h"
#include "views/response_views.h"

namespace norvia {

namespace {

constexpr int kMinColumn = 6;
constexpr int kMaxColumn = 714;     // about 7954 Hz
constexpr int kMaxColumnSub = 232;  // about 199.7 Hz, the QSB61 Sub channel's limit
constexpr double kFillBottom = 204;
constexpr double kHandleRadius = 6;

bool valid_channel(int ch) { return ch >= 0 && ch < kChannels; }

bool is_qsb_sub(const response_view_context& v, int ch) { return v.type == kQSB61 && ch == 0; }

bool low_pass_on(const response_view_context& v, int ch) { return v.record.channel[ch].xo[1].type != 0; }

// A factory preset and the crossover lock keep the handles where they are.
bool mouse_stopped(const response_view_context& v) {
  return factory_preset(v.record) || (v.record.lock & kLockXover) != 0;
}

void draw_curve(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v) {
  const channel_response& resp = v.state.responses[static_cast<std::size_t>(ch)];
  double db = 0;
  // The QSB61 Sub channel with its low-pass off has no curve at all.
  if (!xo_curve_db(resp, 0, &db)) return;

  cr->set_line_width(3);
  cr->set_source_rgb(1, 1, 0);
  for (int col = 0; col <= kXoLastPoint; col += 4) {
    xo_curve_db(resp, col, &db);
    if (col == 0)
      cr->move_to(col, db_to_row(db));
    else
      cr->line_to(col, db_to_row(db));
  }
  // The 3-pixel curve is most of a redraw; cairo's fast antialiasing looks
  // the same at this width and halves its cost, which a drag pays on every
  // motion event.
  cr->save();
  cairo_set_antialias(cr->cobj(), CAIRO_ANTIALIAS_FAST);
  cr->stroke();
  cr->restore();

  // The fill: a 3-pixel bar from the curve down to the bottom edge at every
  // second column, painted as one translucent area. The bars overlap, so
  // their union is a staircase: between two bars the higher one decides.
  // Filling that outline gives the picture of stroking the bars, at a
  // fraction of the cost. (A bar that starts below the bottom edge lies
  // under the frame, so it is left out.)
  const bool high_pass_only = !is_qsb_sub(v, ch) && !low_pass_on(v, ch);
  const int last = high_pass_only ? kXoLastPoint - 2 : kXoLastPoint;
  cr->set_source_rgba(1, 1, 1, 0.3);
  double top = 0;
  auto bar_top = [&resp](int col) {
    double bar_db = 0;
    xo_curve_db(resp, col, &bar_db);
    const double row = db_to_row(bar_db);
    return row < kFillBottom ? row : kFillBottom;
  };
  auto step_to = [&cr, &top](double x0, double x1, double row) {
    if (row != top) {
      cr->line_to(x0, row);
      top = row;
    }
    cr->line_to(x1, row);
  };
  double here = bar_top(0);
  top = here;
  cr->move_to(-1.5, kFillBottom);
  cr->line_to(-1.5, top);
  for (int col = 0; col <= last; col += 2) {
    step_to(col - 0.5, col + 0.5, here);
    const double next = col + 2 <= last ? bar_top(col + 2) : here;
    step_to(col + 0.5, col + 1.5, here < next ? here : next);
    here = next;
  }
  cr->line_to(last + 1.5, kFillBottom);
  cr->close_path();
  cr->fill();
}

void draw_handle(const Cairo::RefPtr<Cairo::Context>& cr, int column, int row, const char* label) {
  // The previous label left a current point; the circle must not start with
  // a line from it.
  cr->begin_new_path();
  cr->arc(column, row, kHandleRadius, 0, 2 * std::numbers::pi);
  cr->set_source_rgb(1, 0.7, 0);
  cr->fill_preserve();
  cr->set_source_rgb(0, 0, 0);
  cr->stroke();
  cr->move_to(column - 5, row + 3);
  cr->show_text(label);
}

void draw_handles(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v) {
  const channel_block& c = v.record.channel[ch];
  std::int16_t* columns = v.state.crossover_handle_columns;
  cr->set_line_width(1);
  cr->set_font_size(8);

  // The Sub channel's high-pass is fixed off: its column is kept in range
  // but nothing is drawn for it.
  const int hp = crossover_slot(ch, kHighPass);
  columns[hp] = xo_clamp_column(columns[hp], v.type, ch);
  if (!is_qsb_sub(v, ch)) draw_handle(cr, columns[hp], xo_handle_row(c.xo[0].type), "HP");

  if (low_pass_on(v, ch)) {
    const int lp = crossover_slot(ch, kLowPass);
    columns[lp] = xo_clamp_column(columns[lp], v.type, ch);
    draw_handle(cr, columns[lp], xo_handle_row(c.xo[1].type), "LP");
  }
}

// Step 4 of the press, and every drag step: the selected handle to the
// pointer's column, the spin button to that column's grid frequency (to the
// spin button's digits, so the record and the display agree).
void move_handle(int column, int ch, xo_spin_buttons& spins, const response_view_context& v) {
  const int index = crossover_slot(ch, v.state.crossover_selection);
  v.state.crossover_handle_columns[index] = static_cast<std::int16_t>(column);
  Gtk::SpinButton* spin = spins[index];
  if (spin == nullptr) return;
  spin->set_value(Round(column_to_freq(column), static_cast<int>(spin->get_digits())));
}

}  // namespace

int xo_handle_max_column(int type, int ch) {
  return type == kQSB61 && ch == 0 ? kMaxColumnSub : kMaxColumn;
}

std::int16_t xo_clamp_column(int column, int type, int ch) {
  if (column < kMinColumn + 0.5) return kMinColumn;
  const int max = xo_handle_max_column(type, ch);
  return static_cast<std::int16_t>(column > max ? max : column);
}

int xo_handle_row(int section_type) {
  switch (section_type) {
    case 0: return 90;
    case 1: return 127;
    default: return 151;
  }
}

int xo_handle_at(const response_view_context& v, int column, int ch) {
  if (!valid_channel(ch) || mouse_stopped(v)) return -1;
  if (!low_pass_on(v, ch)) return is_qsb_sub(v, ch) ? -1 : 0;
  if (is_qsb_sub(v, ch)) return 1;
  const std::int16_t* columns = v.state.crossover_handle_columns;
  // A tie goes to the low-pass.
  const int lp = crossover_slot(ch, kLowPass);
  const int hp = crossover_slot(ch, kHighPass);
  return std::abs(column - columns[lp]) <= std::abs(column - columns[hp]) ? 1 : 0;
}

bool on_expose_event_xo(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v) {
  const bool live = response_view_begin(cr, v.record);
  if (live && valid_channel(ch)) {
    draw_curve(cr, ch, v);
    draw_handles(cr, ch, v);
  }
  response_view_end(cr, live);
  return false;
}

bool change_curve_first_press_xo(const GdkEventButton* event, int ch, xo_spin_buttons& spins,
                                 const response_view_context& v) {
  int& selection = v.state.crossover_selection;
  selection = 0;
  if (event == nullptr || !valid_channel(ch) || mouse_stopped(v)) return true;
  const int column = pointer_to_pixel(event->x);
  const int handle = xo_handle_at(v, column, ch);
  if (handle < 0) {
    // The Sub channel's low-pass stays selected, so its drags stay idle too.
    selection = 1;
    return true;
  }
  selection = handle;
  move_handle(column, ch, spins, v);
  return true;
}

bool change_curve_xo(const GdkEventMotion* event, int ch, xo_spin_buttons& spins, const response_view_context& v) {
  if (event == nullptr || !valid_channel(ch) || mouse_stopped(v)) return true;
  if (is_qsb_sub(v, ch) && (v.state.crossover_selection != 1 || !low_pass_on(v, ch))) return true;
  move_handle(pointer_to_pixel(event->x), ch, spins, v);
  return true;
}

}  // namespace norvia
