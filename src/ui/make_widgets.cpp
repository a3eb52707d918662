// The widget factory: the few widget kinds every window is built from, with
// the settings the program always uses, and the header band of the editor
// pages.
#include "ui/make_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "link/routs.h"
#include "model/preset.h"
#include "model/routing.h"
#include "ui/accessible_names.h"
#include "ui/text.h"

namespace norvia {

namespace {

// A spin button's typed text as a number. Both "." and "," count as the
// decimal separator, whatever the locale shows, so a value typed the other
// way is not misread; blanks around the number are allowed. Anything else
// (letters, a second separator, hexadecimal) is no number.
bool typed_number(const Glib::ustring& text, double& value) {
  std::string s = text.raw();
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
  for (char& c : s) {
    if (c == ',') c = '.';
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  char* end = nullptr;
  const double parsed = g_ascii_strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// "input" of every factory spin button: GTK's own parsing drops a decimal
// point the button has no decimals for ("80.9" became 809) and reads text
// that is no number as 0. Here a typed fraction is rounded to the step, and
// text that is no number leaves the value as it was.
int spin_input(Gtk::SpinButton* spin, double* new_value) {
  double typed = 0;
  if (!typed_number(spin->get_text(), typed)) {
    *new_value = spin->get_value();
    return true;
  }
  double step = 0, page = 0;
  spin->get_increments(step, page);
  if (step > 0) typed = std::floor(typed / step + 0.5) * step;
  *new_value = typed;  // GTK clamps it to the range
  return true;
}

}  // namespace


Gtk::Button* make_button(const Glib::ustring& label, int width, int height, int kind) {
  Gtk::Button* button =
      kind == 2 ? Gtk::manage(new Gtk::ToggleButton(label)) : Gtk::manage(new Gtk::Button(label));
  button->set_size_request(width, height);
  return button;
}

Gtk::SpinButton* make_spinbutton(double min, double max, double step, int max_length, double value,
                                 double width) {
  // The decimals follow the step as GTK's range constructor chooses them
  // (0.1 -> 1, 0.01 -> 2, 1 or more -> 0), the rule every page relies on.
  // The adjustment starts at the value, so the button formats its text once:
  // each text change lays the entry out again, and pages build dozens.
  guint digits = 0;
  if (std::fabs(step) < 1.0 && step != 0.0) digits = std::min(20u, static_cast<guint>(std::abs(std::floor(std::log10(std::fabs(step))))));
  GtkAdjustment* adjustment = gtk_adjustment_new(std::clamp(value, min, max), min, max, step, 10 * step, 0);
  // Made by GTK itself, not as a gtkmm-derived object, whose class handler
  // of "input" would override the answer of spin_input below.
  auto* spin = Gtk::manage(Glib::wrap(GTK_SPIN_BUTTON(gtk_spin_button_new(adjustment, step, digits))));
  // Numeric mode filters keystrokes by the locale's separator and would drop
  // the other one (it is off here); spin_input reads what was typed instead.
  spin->signal_input().connect([spin](double* new_value) { return spin_input(spin, new_value); }, false);
  spin->set_max_length(max_length);
  spin->set_size_request(static_cast<int>(width), -1);
  return spin;
}

void show_range(Gtk::SpinButton& spin, double min, double max) {
  const Glib::RefPtr<Gtk::Adjustment> adjustment = spin.get_adjustment();
  if (adjustment->get_lower() != min || adjustment->get_upper() != max) spin.set_range(min, max);
}

Gtk::ComboBoxText* make_combobox(const char* text1, const char* text2, const char* text3, int width) {
  auto* combo = Gtk::manage(new Gtk::ComboBoxText());
  for (const char* text : {text1, text2, text3})
    if (text != nullptr) combo->append(text);
  combo->set_size_request(width, -1);
  return combo;
}

Gtk::ComboBoxText* make_input_mode_combo(int model, int width) {
  Gtk::ComboBoxText* combo = make_combobox(nullptr, nullptr, nullptr, width);
  for (int mode = 0; mode < input_mode_count(model); ++mode) combo->append(input_mode_name(model, mode));
  return combo;
}

Gtk::ComboBoxText* make_mute_group_combo(int model, int width) {
  Gtk::ComboBoxText* combo = make_combobox("independ.", "Gr 1 strong", "Gr 1 weak", width);
  if (model == kRK856) {
    combo->append("Gr 2 strong");
    combo->append("Gr 2 weak");
  }
  return combo;
}

Gtk::ComboBoxText* make_user_preset_combo(int width) {
  Gtk::ComboBoxText* combo = make_combobox("QSB61UP1.nvp", "QSB61UP2.nvp", "QSB61UP3.nvp", width);
  combo->append("QSB61UP4.nvp");
  return combo;
}

Gtk::ComboBoxText* make_channel_combo(const preset_record& record, bool with_all, int width) {
  static const char* const prefixes[kChannels] = {"A: ", "B: ", "C: ", "D: "};
  Gtk::ComboBoxText* combo = make_combobox(nullptr, nullptr, nullptr, width);
  // The name field may lack its NUL in a damaged record: read no further
  // than the field.
  for (int ch = 0; ch < kChannels; ++ch)
    combo->append(prefixes[ch] + name_text(record.channel[ch].name, kChannelNameSize - 1));
  if (with_all) combo->append(_("ALL"));
  return combo;
}

Gtk::ComboBoxText* make_link_mode_combo(int model, int width) {
  Gtk::ComboBoxText* combo = make_combobox(nullptr, nullptr, nullptr, width);
  for (int mode = 0; mode < link_mode_count(model); ++mode) combo->append(link_mode_name(model, mode));
  return combo;
}

Gtk::Scale* make_vscale(double min, double max, double step, double value, double width, double height) {
  auto adjustment = Gtk::Adjustment::create(value, min, max, step, step, 0.0);
  auto* scale = Gtk::manage(new Gtk::Scale(adjustment, Gtk::ORIENTATION_VERTICAL));
  scale->set_draw_value(false);
  scale->set_inverted(true);
  scale->set_show_fill_level(true);
  scale->set_restrict_to_fill_level(false);
  scale->set_fill_level(value);
  scale->set_slider_size_fixed(true);
  scale->set_value(value);
  for (int db = 0; db >= -90; db -= 10) {
    // Only the top mark is labelled; the C call takes null for "no text".
    gtk_scale_add_mark(scale->gobj(), db, GTK_POS_RIGHT, db == 0 ? " 0dB" : nullptr);
  }
  scale->set_size_request(static_cast<int>(width), static_cast<int>(height));
  // Nothing beside the fader says what it sets.
  set_accessible_label(*scale, _("Gain fader"));
  return scale;
}

Gtk::Entry* make_entry(int max_length, int width, bool fixed) {
  auto* entry = Gtk::manage(new Gtk::Entry());
  entry->set_width_chars(13);
  entry->set_max_length(max_length);
  entry->set_size_request(width, -1);
  if (fixed) entry->set_sensitive(false);
  return entry;
}

Gtk::DrawingArea* make_drawing_area(int width, int height, int events) {
  auto* area = Gtk::manage(new Gtk::DrawingArea());
  area->set_size_request(width, height);
  // The release ends a drag's edit.
  if (events & 1) area->add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  if (events & 2) area->add_events(Gdk::BUTTON_MOTION_MASK);
  return area;
}

Gtk::Box* editor_add_header(Gtk::Box& page_box, const Glib::ustring& title, bool factory_preset) {
  auto* top_rule = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  top_rule->set_size_request(-1, 10);
  top_rule->pack_end(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 1);
  page_box.pack_start(*top_rule, false, false, 0);

  auto* band = Gtk::manage(new Gtk::EventBox());
  band->set_visible_window(true);
  band->set_name("tblue1");
  band->set_size_request(-1, 36);
  auto* band_column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  band->add(*band_column);
  page_box.pack_start(*band, false, false, 0);

  auto* bottom_rule = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0));
  bottom_rule->set_size_request(-1, 2);
  bottom_rule->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 0);
  page_box.pack_start(*bottom_rule, false, false, 0);

  auto* band_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  band_column->pack_start(*band_row, true, false, 0);
  auto* factory_note_box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  factory_note_box->set_size_request(380, 16);
  band_row->pack_start(*factory_note_box, false, false, 10);
  band_row->pack_start(*Gtk::manage(new Gtk::Label(title)), true, false, 0);
  auto* page_controls = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
  page_controls->set_size_request(380, 16);
  band_row->pack_end(*page_controls, false, false, 10);

  if (factory_preset) {
    auto* note = Gtk::manage(
        new Gtk::Label(_("Factory Preset (not editable)")));
    note->set_name("tlred");
    factory_note_box->pack_start(*note, false, false, 0);
  }
  return page_controls;
}

}  // namespace norvia
