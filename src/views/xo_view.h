// The crossover response view of one channel: the curve of the channel's
// high-pass and low-pass sections from its response, their handles, and
// the mouse rules that move a handle. The view never writes the record: a
// press or drag sets the Crossover page's frequency spin button, whose own
// handler stores the value, recomputes the section and redraws.
#pragma once

#include <cairomm/context.h>
#include <gtkmm.h>

#include <cstdint>

#include "views/response_views.h"

namespace norvia {

// The page's frequency spin buttons: [ch] high-pass, [ch + 4] low-pass.
using xo_spin_buttons = Gtk::SpinButton* [8];

// ---- geometry of the handles (one rule for drawing and the mouse) -------------------

// Rightmost column a handle of channel `ch` may stand in on model `type`:
// 714 (about 7954 Hz), or 232 (about 199.7 Hz) on the QSB61 Sub channel.
int xo_handle_max_column(int type, int ch);
// The column a handle is drawn in: below 6.5 it becomes 6, above the maximum
// the maximum.
std::int16_t xo_clamp_column(int column, int type, int ch);
// Row of a handle by its section's TYPE: 0 ("Q 1.2") 90, 1 (Butterworth) 127,
// 2 (Linkwitz-Riley) 151.
int xo_handle_row(int section_type);

// Which handle a press at `column` moves on channel `ch`: 0 high-pass, 1
// low-pass, -1 none (factory preset, crossover lock, or the QSB61 Sub
// channel with its low-pass off). Reads the handle columns, changes nothing.
int xo_handle_at(const response_view_context& v, int column, int ch);

// ---- the handlers of drawing_area_xo[ch] --------------------------------------------

// "draw": background, curve, fill, handles (clamped columns are written back
// into the handle columns), frame and dB labels. Returns false.
bool on_expose_event_xo(const Cairo::RefPtr<Cairo::Context>& cr, int ch, const response_view_context& v);

// "button-press-event": chooses the handle (the crossover selection) and
// moves it to the pointer's column. Any button.
bool change_curve_first_press_xo(const GdkEventButton* event, int ch, xo_spin_buttons& spins,
                                 const response_view_context& v);

// "motion-notify-event" while a button is held: moves the handle the press chose.
bool change_curve_xo(const GdkEventMotion* event, int ch, xo_spin_buttons& spins, const response_view_context& v);

}  // namespace norvia
