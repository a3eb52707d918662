// The small framed groups of the Link Simulation and Channel Tools pages: a
// title band over a "bg_small" body that holds the group's widgets.
#pragma once

#include <gtkmm.h>

namespace norvia {

constexpr int kBandHeight = 26;

// A column: the band (style `band_style`, 26 pixels high, `width` wide or
// natural with -1) with `title`, and below it a "bg_small" body holding
// `body`. Returns the column; `band` receives the band when not null.
Gtk::Widget* titled_box(const Glib::ustring& title, Gtk::Widget& body, int width = -1,
                        const char* band_style = "tblue1", Gtk::EventBox** band = nullptr);

}  // namespace norvia
