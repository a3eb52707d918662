// The program's window icon.
#pragma once

#include <gdkmm/pixbuf.h>

namespace norvia {

// The 80 x 80 icon every top-level window shows; drawn once, then shared.
Glib::RefPtr<Gdk::Pixbuf> window_icon();

}  // namespace norvia
