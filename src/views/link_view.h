// The "Link-Matrix" drawing of the Link Simulation page (RK614, RK856): the
// inputs on the left, the matrix block with the lines that say which
// sources feed each link output, the link outputs on the right and the
// Dante option card below. It draws the input mode and link modes it is
// given and keeps no state of its own.
#pragma once

#include <gtkmm.h>

#include "drawing/draw.h"
#include "views/display_state.h"

namespace norvia {

constexpr int kLinkViewWidth = 550;
constexpr int kLinkViewHeight = 335;

// Which inputs an input mode turns into digital pairs: bit 0 input A (pair
// d1), bit 1 input B (pair d2). On the RK614 every mode but 0 makes input A
// digital.
int link_digital_inputs(int type, int mode);

// What the matrix shows: the input mode and the link mode of each link
// channel (kLinkChannels entries).
struct link_view_state {
  int input_mode = 0;
  const int* link_modes = nullptr;
};

// Paints the whole matrix of model `type` (4 RK856, any other code the
// RK614 layout). The "draw" handler of the page's drawing area; returns
// false.
bool draw_link_matrix(const context_ptr& cr, int type, const link_view_state& v);

// A drawing area of the matrix's size whose "draw" signal paints the modes
// `state` holds at each draw (it must outlive the area).
Gtk::DrawingArea* make_link_view(int type, const display_state& state);

}  // namespace norvia
