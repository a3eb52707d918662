// Small factories for the widgets every window is built from, with the
// settings the program always uses. Each returns a new widget managed by the
// container it is packed into (Gtk::manage).
#pragma once

#include <gtkmm.h>

namespace norvia {

// kind 1: push button, kind 2: toggle button; -1 = natural size.
Gtk::Button* make_button(const Glib::ustring& label, int width, int height, int kind);

// Range min..max with step (decimals follow the step), entry limited to
// max_length characters, width request = width truncated.
Gtk::SpinButton* make_spinbutton(double min, double max, double step, int max_length, double value,
                                 double width);

// Adds text1..text3 when not null, then the entries selected by `extra`.
Gtk::ComboBoxText* make_combobox(const char* text1, const char* text2, const char* text3, int width,
                                 int extra);

// Vertical level scale in dB: inverted, fill level at value, marks every 10 dB
// with " 0dB" at 0.
Gtk::Scale* make_vscale(double min, double max, double step, double value, double width, double height);

// Entry 13 characters wide; index 0 is insensitive for the QSB61 (rk_type 3).
Gtk::Entry* make_entry(int max_length, int width, int index);

// events bit 0: button presses, bit 1: motion while a button is held.
Gtk::DrawingArea* make_drawing_area(int width, int height, int events);

// The header band of an editor page, packed at the top of page_box. Returns
// the right-hand box (hbox_losp) that pages put their header controls into.
Gtk::Box* editor_add_header(Gtk::Box& page_box, const Glib::ustring& title);

// The texts built by make_combobox's extras 8 and 9 ("D: " + channel 4's name).
extern Glib::ustring copy_a, copy_b, copy_c, copy_d;

}  // namespace norvia
