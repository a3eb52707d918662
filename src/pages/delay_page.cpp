// The Delay page: per channel the delay and the system delay, in a unit of
// the user's choice.
#include "pages/delay_page.h"

#include <cmath>
#include <cstdio>

#include "model/round.h"
#include "pages/channel_setup_page.h"
#include "model/control_ranges.h"
#include "ui/channel_names.h"
#include "ui/edits.h"
#include "ui/make_widgets.h"
#include "ui/signal_guard.h"
#include "ui/text.h"
#include "views/display_state.h"

namespace norvia {

namespace {

constexpr double kSoundMetresPerMs = 0.3434;  // 343.4 m/s
constexpr double kMetresPerFoot = 0.3048;
constexpr int kMaxSysdelay = 255;  // cm
constexpr int kLabelWidth = 100;
constexpr int kUnitWidth = 28;

int clamp_unit(int unit) { return unit < kUnitMetre || unit > kUnitFoot ? kUnitMetre : unit; }

// A rounded centimetre value truncated into 0..max, so that no spin value
// can wrap the record field.
int to_record(double cm, int max) {
  const double t = std::trunc(cm);
  if (!(t > 0)) return 0;
  return t > max ? max : static_cast<int>(t);
}

Gtk::Box* field_row(const Glib::ustring& text, Gtk::Widget& field, Gtk::Label*& unit_label,
                    int unit) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_size_request(kLabelWidth, -1);
  label->set_xalign(1.0f);
  row->pack_start(*label, false, false, 0);
  row->pack_start(field, false, false, 0);
  unit_label = Gtk::manage(new Gtk::Label(delay_unit_suffix(unit) + 1));
  unit_label->set_size_request(kUnitWidth, -1);
  unit_label->set_xalign(0.0f);
  row->pack_start(*unit_label, false, false, 0);
  return row;
}

}  // namespace

// ---- units --------------------------------------------------------------------------

double delay_spin_max(int unit) {
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: return 1164.82;
    case kUnitFoot: return 1312.34;
    default: return 400.0;
  }
}

double sysdelay_spin_max(int unit) {
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: return 7.43;
    case kUnitFoot: return 8.37;
    default: return 2.55;
  }
}

double delay_link_limit(int unit) {
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: return 400.0 / kSoundMetresPerMs;  // 1164.8223645894002
    case kUnitFoot: return 400.0 / kMetresPerFoot;            // 1312.3359580052493
    default: return 400.0;
  }
}

std::uint16_t encode_delay(double value, int unit) {
  double cm = 0;
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: cm = Round(value * 343.4 / 10, 2); break;
    case kUnitFoot: cm = Round(value * kMetresPerFoot * 100, 2); break;
    default: cm = Round(value * 100, 2); break;
  }
  return static_cast<std::uint16_t>(to_record(cm, kMaxDelay));
}

std::uint8_t encode_sysdelay(double value, int unit) {
  double cm = 0;
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: cm = Round(value / 10 * 343.4, 2); break;
    case kUnitFoot: cm = Round(value * kMetresPerFoot * 100, 2); break;
    default: cm = Round(value * 100, 2); break;
  }
  return static_cast<std::uint8_t>(to_record(cm, kMaxSysdelay));
}

double convert_delay(double v, int from, int to) {
  from = clamp_unit(from);
  to = clamp_unit(to);
  if (from == to) return v;
  double r = v;
  if (to == kUnitMillisecond)
    r = from == kUnitMetre ? v * 1000 / 343.4 : v * 1000 * kMetresPerFoot / 343.4;
  else if (to == kUnitFoot)
    r = from == kUnitMetre ? v / kMetresPerFoot : v * 343.4 / 304.8;
  else
    r = from == kUnitMillisecond ? v * 343.4 / 1000 : v * kMetresPerFoot;
  return Round(r, 2);
}

double shown_delay(int cm, int unit, bool system_delay) {
  unit = clamp_unit(unit);
  const double metres = Round(cm / 100.0, 2);
  const double shown = convert_delay(metres, kUnitMetre, unit);
  auto stores = [&](double v) {
    return (system_delay ? encode_sysdelay(v, unit) : encode_delay(v, unit)) == cm;
  };
  if (stores(shown)) return shown;
  // The nearest hundredths first, above before below (the encoding
  // truncates, so the value just above usually is the one).
  for (const double step : {0.01, -0.01, 0.02, -0.02}) {
    const double v = Round(shown + step, 2);
    if (v >= 0 && stores(v)) return v;
  }
  return shown;
}

const char* delay_unit_suffix(int unit) {
  switch (clamp_unit(unit)) {
    case kUnitMillisecond: return " ms";
    case kUnitFoot: return " ft";
    default: return " m";
  }
}

// ---- construction -------------------------------------------------------------------

DelayPage::DelayPage(EditorHost& editor) : EditorPage(editor, kPageId), channels_(editor.type()) {
  const bool qsb = channels_ == kQSB61;
  if (!qsb) {
    check_lock_dly = add_header_lock("Lock Delay", kLockDelay, 0);
    check_lock_xo2 = add_header_lock("Lock Crossover / System Delay", kLockXover, 10);
    add_header_separator();
  }

  unit = kUnitMetre;
  auto* unit_row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  unit_row->set_border_width(10);
  unit_row->pack_start(*Gtk::manage(new Gtk::Label(_("Delay Unit:"))), false,
                       false, 0);
  combo_delay = make_combobox("m", "ms", "ft", 50);
  combo_delay->set_active(kUnitMetre);
  unit_row->pack_start(*combo_delay, false, false, 0);
  content->pack_start(*unit_row, false, false, 0);

  // Amplifiers: A B / C D; the QSB61's three channels side by side.
  // The rows join the page once they are complete: widgets added to a page
  // already in the window are styled again one by one.
  auto* rows = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  rows->set_border_width(10);
  const int per_row = qsb ? 3 : 2;
  Gtk::Box* row = nullptr;
  for (int n = 0; n < channels_; ++n) {
    if (n % per_row == 0) {
      row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
      row->set_homogeneous(true);
      rows->pack_start(*row, false, false, 0);
    }
    row->pack_start(*build_channel(n), true, true, 0);
    // The last delay as shown; the linked change measures its step from it.
    display().last_delay[n] = Round(editor_.record().channel[n].delay / 100.0, 2);
  }
  content->pack_start(*rows, false, false, 0);

  if (!qsb) {
    const Glib::ustring lines[2] = {
        _("Use System Delay for system related delay (e.g. delay between top and bass)"),
        _("and Delay for the application (e.g. delay line)."),
    };
    for (const Glib::ustring& line : lines) {
      auto* note = Gtk::manage(new Gtk::Label(line));
      note->set_name("tlred");
      note->set_xalign(0.0f);
      note->set_margin_start(10);
      content->pack_start(*note, false, false, 0);
    }
  }

  conn_unit_ =
      keep(combo_delay->signal_changed().connect(sigc::mem_fun(*this, &DelayPage::change_delay_unit)));
  for (int n = 0; n < channels_; ++n) {
    conn_delay_[n] = keep(spin_button_delay[n]->signal_value_changed().connect(
        sigc::bind(sigc::mem_fun(*this, &DelayPage::change_delay), n)));
    if (spin_button_sysdelay[n] != nullptr)
      conn_sysdelay_[n] = keep(spin_button_sysdelay[n]->signal_value_changed().connect(
          sigc::bind(sigc::mem_fun(*this, &DelayPage::change_sysdelay), n)));
  }

  conn_name_ = channel_name_changed().connect([this](int n) {
    if (n >= 0 && n < channels_ && labels2[n] != nullptr)
      labels2[n]->set_text(name_text(editor_.record().channel[n].name, kChannelNameSize, true));
  });
}

DelayPage::~DelayPage() { conn_name_.disconnect(); }

Gtk::Widget* DelayPage::build_channel(int n) {
  const channel_block& c = editor_.record().channel[n];
  lock_registry& locks = editor_.locks();

  Gtk::Box* box = nullptr;
  Gtk::EventBox* frame = make_channel_box(editor_.record(), channels_, n, labels[n], labels2[n], box);

  auto* fields = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  fields->set_border_width(6);
  box->pack_start(*fields, false, false, 0);

  spin_button_delay[n] =
      make_spinbutton(0, delay_spin_max(kUnitMetre), 0.01, 7, Round(c.delay / 100.0, 2), 110);
  spin_button_delay[n]->set_width_chars(7);
  locks.add_widget(*spin_button_delay[n], kLockDelay);
  fields->pack_start(*field_row("Delay:", *spin_button_delay[n], label_unit[n], kUnitMetre), false,
                     false, 0);

  if (channels_ != kQSB61) {
    spin_button_sysdelay[n] =
        make_spinbutton(0, sysdelay_spin_max(kUnitMetre), 0.01, 5, Round(c.sysdelay / 100.0, 2), 110);
    // As wide as the delay spin above it, so that the two rows line up.
    spin_button_sysdelay[n]->set_width_chars(7);
    locks.add_widget(*spin_button_sysdelay[n], kLockXover);
    fields->pack_start(
        *field_row("System Delay:", *spin_button_sysdelay[n], label_sdunit[n], kUnitMetre), false,
        false, 0);
  }
  return frame;
}

// ---- handlers ---------------------------------------------------------------------

void DelayPage::set_delay_activity(int i) {
  const channel_block& ch = editor_.record().channel[i];
  const bool on = ch.delay != 0 || (channels_ != kQSB61 && ch.sysdelay != 0);
  std::uint32_t& mask = display().activity.delay;
  mask = on ? mask | (1u << i) : mask & ~(1u << i);
}

// The overview's total delay text of channel i in the shown unit.
void DelayPage::refresh_delay_text(int i) {
  double total = spin_button_delay[i]->get_value();
  if (spin_button_sysdelay[i] != nullptr) total += spin_button_sysdelay[i]->get_value();
  std::snprintf(display().delay_values[i], kValueText, "%6.2lf%s", total, delay_unit_suffix(unit));
}

void DelayPage::change_delay(int n) {
  mark_preset_changed();
  const double limit = delay_link_limit(unit);

  // The QSB61 has no level groups.
  const int g = channels_ == kQSB61 ? 0 : level_group(editor_.record().channel[n]);
  double d[kChannels] = {};
  for (int i = 0; i < channels_; ++i) d[i] = Round(spin_button_delay[i]->get_value(), 2);

  if (g != 0) {
    // The largest step every member of the group can take within 0..limit.
    const double s = d[n] - display().last_delay[n];
    double c = s;
    for (int i = 0; i < channels_; ++i) {
      if (i == n || level_group(editor_.record().channel[i]) != g) continue;
      if (c > 0 && d[i] + c > limit) c = limit - d[i];
      if (c < 0 && d[i] + c < 0) c = -d[i];
    }
    for (int i = 0; i < channels_; ++i) {
      if (i != n && level_group(editor_.record().channel[i]) != g) continue;
      blocked guard(conn_delay_[i]);
      spin_button_delay[i]->set_value(i == n ? Round(d[n] - (s - c), 2) : Round(d[i] + c, 2));
    }
  }

  for (int i = 0; i < channels_; ++i) {
    channel_block& ch = editor_.record().channel[i];
    refresh_delay_text(i);
    display().last_delay[i] = Round(spin_button_delay[i]->get_value(), 2);
    ch.delay = encode_delay(spin_button_delay[i]->get_value(), unit);
    set_delay_activity(i);
  }
}

void DelayPage::change_sysdelay(int) {
  mark_preset_changed();
  for (int i = 0; i < channels_; ++i) {
    channel_block& ch = editor_.record().channel[i];
    refresh_delay_text(i);
    if (spin_button_sysdelay[i] != nullptr)
      ch.sysdelay = encode_sysdelay(spin_button_sysdelay[i]->get_value(), unit);
    set_delay_activity(i);
  }
}

// ---- undo and redo ----------------------------------------------------------------

void DelayPage::load_view_state(const edit_view_state& view) {
  // The record is the one to show, in the unit of the step: its values are
  // not converted from what the page showed before (a conversion would
  // round them, and the system delay would be stored again).
  const int to = clamp_unit(view.delay_unit);
  if (to != unit) {
    unit = to;
    {
      blocked guard(conn_unit_);
      combo_delay->set_active(to);
    }
    for (int i = 0; i < channels_; ++i) {
      label_unit[i]->set_text(delay_unit_suffix(to) + 1);
      if (label_sdunit[i] != nullptr) label_sdunit[i]->set_text(delay_unit_suffix(to) + 1);
    }
  }
  reload_from_record();
}

void DelayPage::reload_from_record() {
  {
    handlers_blocked guard(*this);
    for (int i = 0; i < channels_; ++i) {
      const channel_block& c = editor_.record().channel[i];
      show_range(*spin_button_delay[i], 0, delay_spin_max(unit));
      spin_button_delay[i]->set_value(shown_delay(c.delay, unit, false));
      if (spin_button_sysdelay[i] != nullptr) {
        show_range(*spin_button_sysdelay[i], 0, sysdelay_spin_max(unit));
        spin_button_sysdelay[i]->set_value(shown_delay(c.sysdelay, unit, true));
      }
      display().last_delay[i] = Round(spin_button_delay[i]->get_value(), 2);
      show_text(*labels2[i], name_text(c.name, kChannelNameSize, true));
      // In metres the overview keeps the text the editor derives from the
      // record; in another unit it shows the page's.
      if (unit != kUnitMetre) refresh_delay_text(i);
    }
  }
}

void DelayPage::change_delay_unit() {
  const int to = combo_delay->get_active_row_number();
  const int from = unit;
  if (to < kUnitMetre || to > kUnitFoot || to == from) return;
  // A system delay the conversion moves is stored again below: that makes
  // this an edit, whose undo must find the unit it started from. A change
  // that moves nothing is no edit (the edit model compares the records).
  for (int i = 0; i < channels_; ++i)
    if (spin_button_sysdelay[i] != nullptr && spin_button_sysdelay[i]->get_value() != 0) {
      mark_preset_changed();
      break;
    }
  unit = to;

  // Widen the range before a value that needs it, narrow it after the
  // smaller value is in, so that no value is clamped on the way.
  auto set_spin = [](Gtk::SpinButton& spin, double max, double value) {
    if (max >= spin.get_adjustment()->get_upper()) {
      spin.set_range(0, max);
      spin.set_value(value);
    } else {
      spin.set_value(value);
      spin.set_range(0, max);
    }
  };

  bool sysdelay_moved = false;
  for (int i = 0; i < channels_; ++i) {
    blocked guard{&conn_delay_[i], &conn_sysdelay_[i]};
    display().last_delay[i] = convert_delay(Round(spin_button_delay[i]->get_value(), 2), from, to);
    label_unit[i]->set_text(delay_unit_suffix(to) + 1);
    set_spin(*spin_button_delay[i], delay_spin_max(to), display().last_delay[i]);
    if (spin_button_sysdelay[i] != nullptr) {
      const double before = spin_button_sysdelay[i]->get_value();
      label_sdunit[i]->set_text(delay_unit_suffix(to) + 1);
      set_spin(*spin_button_sysdelay[i], sysdelay_spin_max(to),
               convert_delay(Round(before, 2), from, to));
      sysdelay_moved = sysdelay_moved || spin_button_sysdelay[i]->get_value() != before;
    }
    refresh_delay_text(i);
  }
  // A moved system delay is stored again from what its spin shows now, as
  // its own handler does; DELAY waits for the next delay edit.
  if (sysdelay_moved) change_sysdelay(0);
}

Gtk::Widget* DelayPage::widget_for(const field_ref& ref) {
  switch (ref.field) {
    case field_id::delay: return widget_at(spin_button_delay, ref.channel);
    case field_id::system_delay: return widget_at(spin_button_sysdelay, ref.channel);
    case field_id::lock:
      if (ref.index == kLockDelay) return check_lock_dly;
      if (ref.index == kLockXover) return check_lock_xo2;
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace norvia
