// The Delay page: per channel the delay and, on the amplifiers, the system
// delay, shown in metres, milliseconds or feet. The record keeps both in
// centimetres whichever unit is shown; delays of channels in one level group
// move together.
#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "model/preset.h"
#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

// The units of the "Delay Unit:" combo, by index.
enum delay_unit : int { kUnitMetre = 0, kUnitMillisecond = 1, kUnitFoot = 2 };

// The spin ranges of a unit (upper ends; both start at 0).
double delay_spin_max(int unit);
double sysdelay_spin_max(int unit);
// The upper end a linked delay change may reach: 400 m in the unit.
double delay_link_limit(int unit);
// A spin value of the unit as record centimetres (DELAY, SYSDELAY).
std::uint16_t encode_delay(double value, int unit);
std::uint8_t encode_sysdelay(double value, int unit);
// A shown value converted to another unit, rounded to 2 decimals.
double convert_delay(double value, int from, int to);
// What a spin button of the unit shows for a record value in centimetres
// (DELAY, or SYSDELAY with `system_delay`): the value converted from metres
// to 2 decimals, moved by a hundredth where that is needed for the shown
// value to store the record value again.
double shown_delay(int cm, int unit, bool system_delay);
// " m", " ms" or " ft".
const char* delay_unit_suffix(int unit);

class DelayPage : public EditorPage, public sigc::trackable {
 public:
  static constexpr int kPageId = kPageDelay;
  explicit DelayPage(EditorHost& editor);
  ~DelayPage() override;

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_dly = nullptr;
  Gtk::CheckButton* check_lock_xo2 = nullptr;  // the crossover lock again

  Gtk::ComboBoxText* combo_delay = nullptr;  // "m", "ms", "ft"
  // One per channel of the model, null beyond it.
  Gtk::SpinButton* spin_button_delay[kChannels] = {};
  Gtk::SpinButton* spin_button_sysdelay[kChannels] = {};  // amplifiers only
  Gtk::Label* label_unit[kChannels] = {};
  Gtk::Label* label_sdunit[kChannels] = {};  // amplifiers only
  Gtk::Label* labels[kChannels] = {};   // "Out A: "...
  Gtk::Label* labels2[kChannels] = {};  // the channel name

  // The unit the spin buttons show now.
  int unit = kUnitMetre;

  void change_delay(int n);
  void change_sysdelay(int n);
  void change_delay_unit();

  // The unit shown is part of every undo step.
  void save_view_state(edit_view_state& view) const override { view.delay_unit = unit; }
  void load_view_state(const edit_view_state& view) override;
  // Shows the record again in the unit shown (undo, redo), handlers blocked.
  void reload_from_record() override;
  bool can_reload() const override { return true; }
  Gtk::Widget* widget_for(const field_ref& ref) override;

 private:
  Gtk::Widget* build_channel(int n);
  void refresh_delay_text(int i);
  // The overview's delay activity bit of channel i from the record.
  void set_delay_activity(int i);

  int channels_;
  sigc::connection conn_delay_[kChannels];
  sigc::connection conn_sysdelay_[kChannels];
  sigc::connection conn_unit_;
  sigc::connection conn_name_;
};

}  // namespace norvia
