// The EQ response view of one channel: the summed EQ curve (and on the QSB61
// Sub channel the "Bass Dyn." curve with its hatch), one handle per section
// that is switched on, and the mouse rules that move a handle. The view never
// writes the record: a press or drag sets the Parametric EQ page's spin
// buttons, whose own handlers store the values, recompute the section and
// redraw.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <cstdint>

#include "model/preset.h"
#include "views/response_views.h"

namespace norvia {

// The Parametric EQ page's controls that the view reads and sets. Bands and
// QSB61 columns are indexed eq_column_slot(ch, column), the amplifiers' shelves by
// channel. On the QSB61 column 2 is the high shelf and, on the Sub channel,
// column 3 "Bass Dyn.".
struct peq_widgets {
  Gtk::CheckButton* eqonoff[32] = {};
  Gtk::SpinButton* peq_spin_freq[32] = {};
  Gtk::SpinButton* peq_spin_q[32] = {};
  Gtk::SpinButton* peq_spin_gain[32] = {};
  Gtk::CheckButton* ls_onoff[kChannels] = {};
  Gtk::SpinButton* ls_spin_freq[kChannels] = {};
  Gtk::SpinButton* ls_spin_gain[kChannels] = {};
  Gtk::CheckButton* hs_onoff[kChannels] = {};
  Gtk::SpinButton* hs_spin_freq[kChannels] = {};
  Gtk::SpinButton* hs_spin_gain[kChannels] = {};
};

// ---- geometry of the handles (one rule for drawing and the mouse) -------------------

// Where handle i of channel ch may stand (inclusive).
struct peq_handle_range {
  int min_column;
  int max_column;
  int min_row;
  int max_row;
};

// Handles of the model: 3 on the QSB61 (band 1, band 2 or "Bass Dyn.", high
// shelf), else 10 (bands 1..8, low shelf, high shelf).
int peq_handle_count(int type);

// Whether the "Bass Dyn." switch of the QSB61 Sub channel is on.
bool bass_dyn_switch_on(const peq_widgets& w, int type, int ch);

// Whether handle i of channel ch is drawn and may be picked: its switch is
// on (on the QSB61 Sub channel handle 1 also with "Bass Dyn." on).
bool peq_handle_on(const peq_widgets& w, int type, int ch, int i);

// The columns and rows handle i may take on model `type`.
peq_handle_range peq_handle_limits(const peq_widgets& w, int type, int ch, int i);

// Label of handle i: "1".."8", "L", "H"; QSB61 "1", "2" (Sub: "B" while
// "Bass Dyn." is on), "H".
const char* peq_handle_label(const peq_widgets& w, int type, int ch, int i);

// The choice a press at `column` makes on channel ch.
struct peq_pick {
  int select;     // handle index, 0..peq_cnt-1
  int qsbbd;      // 2 when the "Bass Dyn." handle was picked
  int handles_off;  // switched-off handles; == count when nothing may move
  int count;      // peq_cnt of the model
};
// Reads the handle columns and the switches, changes nothing. A factory
// preset or the EQ lock gives handles_off == count.
peq_pick pick_peq_handle(const peq_widgets& w, const response_view_context& v, int column, int ch);

// Strokes a curve given as kEqPoints pixel rows, one per column, as the view
// strokes its own; the caller sets colour and line width.
void stroke_eq_curve(const Cairo::RefPtr<Cairo::Context>& cr, const double* rows);

// ---- the handlers of drawing_area_peq[ch] -------------------------------------------

// "draw": background, curves, handles (clamped positions are written back
// into the handle columns and rows), frame and dB labels. Returns false.
bool on_expose_event_peq(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const peq_widgets& w,
                         const response_view_context& v);

// "button-press-event": picks the handle (the EQ selection, the count of
// switched-off handles, the "Bass Dyn." offset) and moves it to the
// pointer. Any button.
bool change_curve_first_press(const GdkEventButton* event, int ch, const peq_widgets& w,
                              const response_view_context& v);

// "motion-notify-event" while a button is held: moves the handle the press
// picked.
bool change_curve(const GdkEventMotion* event, int ch, const peq_widgets& w, const response_view_context& v);

}  // namespace norvia
