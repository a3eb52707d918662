// The Channel Setup page: per channel the name, the level (slider and spin
// button), the polarity, and on the amplifiers the mute button and the mute
// and level groups; on the QSB61 the "Poti Active:" choice.
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <string>

#include "model/preset.h"
#include "model/control_ranges.h"
#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

// The levels and delays a level-group change steps from, as the spin
// buttons show the record `r` of model `type` (display_state::last_gain,
// last_delay).
void channel_gain_init(display_state& s, const preset_record& r, int type);

// The gain range of the page's spin buttons (kGainMin..kGainMax, dB) is in
// control_ranges.h; the record never gets a level outside it from this page.

// The name filter of the channel and preset names: plain ASCII only, no
// leading blanks. `text` is UTF-8; the German letters are written out
// (ä → ae, ß → ss), control characters and other non-ASCII characters go.
std::string filter_name(const std::string& text);

// The tooltip of a name entry: what the filter lets through and the entry's
// limit of `max_chars` characters.
Glib::ustring name_entry_tooltip(int max_chars);

class ChannelSetupPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageChannelSetup;
  explicit ChannelSetupPage(EditorHost& editor);
  ~ChannelSetupPage() override;

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_mutelvl = nullptr;
  Gtk::CheckButton* check_lock_names = nullptr;
  // QSB61 header: potentiometer mode.
  Gtk::RadioButton* radio_potmode1 = nullptr;  // "Gain"
  Gtk::RadioButton* radio_potmode2 = nullptr;  // "Limiter"

  // One per channel of the model, null beyond it.
  Gtk::Entry* ch_name[kChannels] = {};
  Gtk::SpinButton* spinner_gain[kChannels] = {};
  Gtk::Scale* vscale[kChannels] = {};
  Gtk::ComboBoxText* combobox[kChannels] = {};  // phase "0°" / "180°"
  // Amplifiers only.
  Gtk::ToggleButton* button_mute[kChannels] = {};
  Gtk::ComboBoxText* combo_mute[kChannels] = {};
  Gtk::ComboBoxText* combo_lvl[kChannels] = {};
  // QSB61 only: "Poti Active:" no / yes, set to POTMODE bit n. The
  // potentiometer code connects their handler.
  Gtk::ComboBoxText* combo_poti[3] = {};
  Gtk::Label* label_potimode[3] = {};

  // The handlers, one per widget kind, n = channel.
  void change_channel_name(int n);
  void change_channel_gain(int n);
  void change_vscale(int n);
  void change_phase(int n);
  void mute(int n);
  void change_mute_group(int n);
  void change_lvl_group(int n);

  // Shows channel n's stored name in its entry, handlers blocked (a name
  // that Save filled in).
  void show_stored_name(int n);
  // Shows the record again (undo, redo), handlers blocked.
  void reload_from_record() override;
  bool can_reload() const override { return true; }
  Gtk::Widget* widget_for(const field_ref& ref) override;

 private:
  void build_column(Gtk::Box& row, int n);
  // Keeps what can never be stored out of the entry before its nine-
  // character limit counts it, so a pasted name loses only what is dropped.
  void filter_insert(int n, const Glib::ustring& text, int* position);
  Gtk::Widget* column_caption(int n);
  void connect_handlers(int n);

  int channels_;
  // The connections the handlers block on linked widgets (all of them are
  // kept among the page's handlers).
  sigc::connection conn_name_[kChannels];
  sigc::connection conn_insert_[kChannels];
  sigc::connection conn_gain_[kChannels];
  sigc::connection conn_vscale_[kChannels];
  sigc::connection conn_phase_[kChannels];
  sigc::connection conn_mute_[kChannels];
  sigc::connection conn_mute_group_[kChannels];
  sigc::connection conn_lvl_group_[kChannels];
};

}  // namespace norvia
