// The program's window icon.
#pragma once

#include <cairomm/context.h>
#include <gdkmm/pixbuf.h>

namespace norvia {

// The 80 x 80 icon every top-level window shows; drawn once, then shared.
Glib::RefPtr<Gdk::Pixbuf> window_icon();

// The same drawing (also the installed desktop icons), painted into a
// size x size square at the context's origin.
void paint_window_icon(const Cairo::RefPtr<Cairo::Context>& cr, double size);

}  // namespace norvia
