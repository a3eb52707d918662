// The QSB61's potentiometer controls on the Channel Setup and Limiter pages.
#include "pages/potentiometer.h"

#include "model/preset.h"
#include "pages/channel_setup_page.h"
#include "pages/limiter_page.h"
#include "ui/edits.h"
#include "ui/signal_guard.h"

namespace norvia {

// Both the mode bit and the channel's own bit must be set. With potmode 0x0A (Limiter plus channel
// 1) the result is true for n = 1 and false for n = 0; with 0x02 it is false for every channel. n
// must stay within 0 to 2, as n = 3 would test the mode bit itself.
bool pot_controls_threshold(std::uint8_t potmode, int n) {
  return (potmode & kPotModeLimiter) != 0 && (potmode & (1u << n)) != 0;
}

Potentiometer::Potentiometer(ChannelSetupPage& setup, LimiterPage& limiter, preset_record& record)
    : setup_(setup), limiter_(limiter), record_(record) {
  // Nothing is connected yet: this only shows the record.
  show_record();

  // Both combos of a channel share one handler; the bound pointer tells it which one the user
  // changed. A missing combo leaves its connection empty.
  for (int n = 0; n < kPotChannels; ++n) {
    if (Gtk::ComboBoxText* combo = setup_.combo_poti[n])
      conn_poti_[n] = combo->signal_changed().connect(
          sigc::bind(sigc::mem_fun(*this, &Potentiometer::change_potactive), combo, n));
    if (Gtk::ComboBoxText* combo = limiter_.combo_potia[n])
      conn_potia_[n] = combo->signal_changed().connect(
          sigc::bind(sigc::mem_fun(*this, &Potentiometer::change_potactive), combo, n));
  }
  Gtk::RadioButton* radios[4] = {setup_.radio_potmode1, setup_.radio_potmode2,
                                 limiter_.radio_potmode1a, limiter_.radio_potmode2a};
  // Buttons 0 and 1 pass data 0, buttons 2 and 3 pass data 1, so the handler knows which page's
  // pair to read. Unlike the combos, all four radios must exist.
  for (int i = 0; i < 4; ++i)
    conn_mode_[i] = radios[i]->signal_clicked().connect(
        sigc::bind(sigc::mem_fun(*this, &Potentiometer::change_potmode), i < 2 ? 0 : 1));
}

void Potentiometer::show_record() {
  const bool limiter_mode = (record_.potmode & kPotModeLimiter) != 0;
  for (int n = 0; n < kPotChannels; ++n) {
    // Row 1 means active, row 0 inactive: potmode 0x05 gives rows 1, 0, 1.
    const int active = (record_.potmode & (1u << n)) != 0 ? 1 : 0;
    if (setup_.combo_poti[n] != nullptr) setup_.combo_poti[n]->set_active(active);
    if (limiter_.combo_potia[n] != nullptr) limiter_.combo_potia[n]->set_active(active);
  }
  (limiter_mode ? setup_.radio_potmode2 : setup_.radio_potmode1)->set_active(true);
  (limiter_mode ? limiter_.radio_potmode2a : limiter_.radio_potmode1a)->set_active(true);
  set_combo_sensitivity(limiter_mode);
  refresh_thresholds();
}

void Potentiometer::reload() {
  // show_record blocks nothing itself. Unblocked, its set_active calls would run the change
  // handlers and mark the preset as changed.
  blocked guard{&conn_poti_[0], &conn_poti_[1], &conn_poti_[2], &conn_potia_[0], &conn_potia_[1],
                &conn_potia_[2], &conn_mode_[0], &conn_mode_[1], &conn_mode_[2], &conn_mode_[3]};
  show_record();
}

Potentiometer::~Potentiometer() {
  for (sigc::connection& c : conn_poti_) c.disconnect();
  for (sigc::connection& c : conn_potia_) c.disconnect();
  for (sigc::connection& c : conn_mode_) c.disconnect();
}

void Potentiometer::change_potactive(Gtk::ComboBoxText* combo, int n) {
  mark_preset_changed();
  // Setting the other combo below would otherwise run this handler a second time.
  blocked guard{&conn_poti_[n], &conn_potia_[n]};
  Gtk::ComboBoxText* other = combo == setup_.combo_poti[n] ? limiter_.combo_potia[n]
                                                           : setup_.combo_poti[n];
  // No selection (row -1) counts as inactive.
  const bool active = combo->get_active_row_number() == 1;
  // Only this channel's bit changes: for n = 1, 0x09 becomes 0x0B when switched on and 0x09 again
  // when switched off.
  const auto bit = static_cast<std::uint8_t>(1u << n);
  if (active)
    record_.potmode = static_cast<std::uint8_t>(record_.potmode | bit);
  else
    record_.potmode = static_cast<std::uint8_t>(record_.potmode & ~bit);
  // In Gain mode the threshold stays usable whatever the combo says, so nothing needs updating.
  if ((record_.potmode & kPotModeLimiter) != 0 && limiter_.spin_button_thres[n] != nullptr)
    limiter_.spin_button_thres[n]->set_sensitive(!active);
  if (other != nullptr) other->set_active(active ? 1 : 0);
}

void Potentiometer::change_potmode(int data) {
  mark_preset_changed();
  {
    blocked guard{&conn_mode_[0], &conn_mode_[1], &conn_mode_[2], &conn_mode_[3]};
    // The pair that was clicked decides; the other pair follows.
    Gtk::RadioButton* gain = data == 0 ? setup_.radio_potmode1 : limiter_.radio_potmode1a;
    const bool limiter_mode = !gain->get_active();
    set_combo_sensitivity(limiter_mode);
    // The channel bits survive a mode change: 0x05 becomes 0x0D and returns to 0x05.
    if (limiter_mode)
      record_.potmode = static_cast<std::uint8_t>(record_.potmode | kPotModeLimiter);
    else
      record_.potmode = static_cast<std::uint8_t>(record_.potmode & ~kPotModeLimiter);
    Gtk::RadioButton* follow =
        data == 0 ? (limiter_mode ? limiter_.radio_potmode2a : limiter_.radio_potmode1a)
                  : (limiter_mode ? setup_.radio_potmode2 : setup_.radio_potmode1);
    follow->set_active(true);
  }
  // Must follow the update of the mode bit, which it reads from the record. At 0x0D the spins of
  // channels 0 and 2 are greyed out and channel 1 stays usable.
  refresh_thresholds();
}

// In "Gain" mode the choice is Channel Setup's, in "Limiter" mode the
// Limiter page's.
void Potentiometer::set_combo_sensitivity(bool limiter_mode) {
  // A channel's two combos are never both sensitive; the greyed one still follows through
  // change_potactive.
  for (int n = 0; n < kPotChannels; ++n) {
    if (setup_.combo_poti[n] != nullptr) setup_.combo_poti[n]->set_sensitive(!limiter_mode);
    if (limiter_.combo_potia[n] != nullptr) limiter_.combo_potia[n]->set_sensitive(limiter_mode);
  }
}

void Potentiometer::refresh_thresholds() {
  for (int n = 0; n < kPotChannels; ++n)
    if (limiter_.spin_button_thres[n] != nullptr)
      limiter_.spin_button_thres[n]->set_sensitive(!pot_controls_threshold(record_.potmode, n));
}

}  // namespace norvia
