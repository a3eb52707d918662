// The QSB61's potentiometer: which channels it acts on ("Poti Active:", a
// combo per channel on both the Channel Setup and the Limiter page) and what
// it sets on them ("Poti Mode:" Gain or Limiter, a radio pair in both page
// headers). Both places always show the same; in "Gain" mode the choice is
// made on Channel Setup, in "Limiter" mode on the Limiter page, where the
// threshold spin of every channel the potentiometer controls is greyed out.
//
// Record: POTMODE bit n = active on channel n, bit 3 = "Limiter" mode.
#pragma once

#include <gtkmm.h>

#include <cstdint>

#include "model/preset.h"

namespace norvia {

class ChannelSetupPage;
class LimiterPage;

constexpr int kPotChannels = 3;
constexpr std::uint8_t kPotModeLimiter = 0x08;

// True when the potentiometer sets channel n's limiter threshold, so that
// the threshold spin button is not the user's to change.
bool pot_controls_threshold(std::uint8_t potmode, int n);

class Potentiometer : public sigc::trackable {
 public:
  // Sets both pages' controls from POTMODE and connects their handlers. The
  // Limiter page builds it last, when every widget it wires exists.
  Potentiometer(ChannelSetupPage& setup, LimiterPage& limiter, preset_record& record);
  ~Potentiometer();
  Potentiometer(const Potentiometer&) = delete;
  Potentiometer& operator=(const Potentiometer&) = delete;

  // Shows POTMODE again on both pages (undo, redo), handlers blocked.
  void reload();

  // "changed" of either "Poti Active:" combo of channel n.
  void change_potactive(Gtk::ComboBoxText* combo, int n);
  // "clicked" of a mode radio button: data 0 Channel Setup, 1 Limiter page.
  void change_potmode(int data);

 private:
  // Both pages' controls set from POTMODE, without their handlers.
  void show_record();
  void set_combo_sensitivity(bool limiter_mode);
  void refresh_thresholds();

  ChannelSetupPage& setup_;
  LimiterPage& limiter_;
  preset_record& record_;
  sigc::connection conn_poti_[kPotChannels];
  sigc::connection conn_potia_[kPotChannels];
  sigc::connection conn_mode_[4];  // setup Gain, Limiter; limiter page Gain, Limiter
};

}  // namespace norvia
