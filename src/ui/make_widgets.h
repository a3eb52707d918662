// Small factories for the widgets every window is built from, with the
// settings the program always uses. Each returns a new widget managed by the
// container it is packed into (Gtk::manage).
#pragma once

#include <gtkmm.h>

#include "model/preset.h"

namespace norvia {

// kind 1: push button, kind 2: toggle button; -1 = natural size.
Gtk::Button* make_button(const Glib::ustring& label, int width, int height, int kind);

// Range min..max with step (decimals follow the step), entry limited to
// max_length characters, width request = width truncated.
Gtk::SpinButton* make_spinbutton(double min, double max, double step, int max_length, double value,
                                 double width);

// Sets the spin button's range unless it has that range: setting a range
// reconfigures the adjustment and re-shows the value even when nothing
// changes, and a reload sets every channel's.
void show_range(Gtk::SpinButton& spin, double min, double max);

// A text combo box with text1..text3 in this order, leaving out the null
// ones; none is selected. width -1 = natural.
Gtk::ComboBoxText* make_combobox(const char* text1, const char* text2, const char* text3, int width);

// The model's input modes in their order (RK856 four, RK614 two, QSB61 six).
Gtk::ComboBoxText* make_input_mode_combo(int model, int width);

// The mute groups a channel can join: "independ.", "Gr 1 strong",
// "Gr 1 weak", and on the RK856 also "Gr 2 strong", "Gr 2 weak".
Gtk::ComboBoxText* make_mute_group_combo(int model, int width);

// The QSB61's four user preset files, "QSB61UP1.nvp" to "QSB61UP4.nvp".
Gtk::ComboBoxText* make_user_preset_combo(int width);

// The four channels of `record` as "A: " ... "D: " followed by the channel's
// name, then "ALL" ("ALLE" in German) when with_all is set.
Gtk::ComboBoxText* make_channel_combo(const preset_record& record, bool with_all, int width);

// The model's link modes (RK856 14, otherwise the RK614's 8).
Gtk::ComboBoxText* make_link_mode_combo(int model, int width);

// Vertical level scale in dB: inverted, fill level at value, marks every 10 dB
// with " 0dB" at 0.
Gtk::Scale* make_vscale(double min, double max, double step, double value, double width, double height);

// Entry 13 characters wide; a `fixed` one (the QSB61 Sub's name) is
// insensitive.
Gtk::Entry* make_entry(int max_length, int width, bool fixed = false);

// events bit 0: button presses, bit 1: motion while a button is held.
Gtk::DrawingArea* make_drawing_area(int width, int height, int events);

// The header band of an editor page, packed at the top of page_box. Returns
// the right-hand box that pages put their header controls into. The band of
// a factory preset's page carries the note that it cannot be edited.
Gtk::Box* editor_add_header(Gtk::Box& page_box, const Glib::ustring& title, bool factory_preset = false);

}  // namespace norvia
