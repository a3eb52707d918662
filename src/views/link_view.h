// The "Link-Matrix" drawing of the Link Simulation page (RK614, RK856): the
// inputs on the left, the matrix block with the lines that say which
// sources feed each link output, the link outputs on the right and the
// Dante option card below. It reads the input mode (in_mode) and the link
// modes (link_mode) and keeps no state of its own.
#pragma once

#include <gtkmm.h>

#include "drawing/draw.h"

namespace norvia {

constexpr int kLinkViewWidth = 550;
constexpr int kLinkViewHeight = 335;

// Which inputs an input mode turns into digital pairs: bit 0 input A (pair
// d1), bit 1 input B (pair d2). On the RK614 every mode but 0 makes input A
// digital.
int link_digital_inputs(int type, int mode);

// Paints the whole matrix of model `type` (4 RK856, any other code the
// RK614 layout). The "draw" handler of the page's drawing area; returns
// false.
bool draw_link_matrix(const context_ptr& cr, int type);

// A drawing area of the matrix's size whose "draw" signal paints it.
Gtk::DrawingArea* make_link_view(int type);

}  // namespace norvia
