// The Limiter page: per channel the output limiter (attack, release,
// threshold; on the amplifiers also the limiter gain) with a calculator that
// relates the threshold to the power delivered into the speaker. On the QSB61
// the page also carries the potentiometer controls.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "model/preset.h"
#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class Potentiometer;

// Rated power of one amplifier channel into 4 ohms, in watts.
int rated_power(int type);
// The rated power into the impedance of combo index 0, 1, 2 (4, 8, 16 ohms),
// in integer watts as the amplifier specifies it.
int rated_power_into(int type, int impedance_index);

class LimiterPage : public EditorPage, public sigc::trackable {
 public:
  static constexpr int kPageId = kPageLimiter;
  explicit LimiterPage(EditorHost& editor);
  ~LimiterPage() override;

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_dyn = nullptr;
  Gtk::CheckButton* check_gen_thres = nullptr;  // "Generate Threshold"
  // QSB61 header: potentiometer mode, the same pair as on Channel Setup.
  Gtk::RadioButton* radio_potmode1a = nullptr;  // "Gain"
  Gtk::RadioButton* radio_potmode2a = nullptr;  // "Limiter"

  // One per channel of the model, null beyond it.
  Gtk::SpinButton* spin_button_attack[kChannels] = {};
  Gtk::SpinButton* spin_button_rel[kChannels] = {};  // ms; the record keeps 10 ms units
  Gtk::SpinButton* spin_button_thres[kChannels] = {};
  Gtk::Label* labels_li[kChannels] = {};   // "Out A: "...
  Gtk::Label* labels_li2[kChannels] = {};  // the channel name
  // Amplifiers only.
  Gtk::SpinButton* spin_button_gain[kChannels] = {};
  Gtk::Entry* entry_output[kChannels] = {};  // speaker power in W
  Gtk::ComboBoxText* combo_box_impedance[kChannels] = {};
  // QSB61 only: "Poti Active:" no / yes, the twin of Channel Setup's combo.
  Gtk::ComboBoxText* combo_potia[3] = {};

  // 1 while the output entry is evaluated because it lost the focus.
  int focus_flag = 0;

  // The handlers, n = channel.
  void change_limiter_attack(int n);
  void change_limiter_release(int n);
  void change_limiter_threshold(int n);
  void change_limiter_gain(int n);
  // widget: the entry or impedance combo that asked, or null (a gain change).
  void calc_threshold(Gtk::Widget* widget, int n);
  bool output_focus_out(GdkEventFocus* event, int n);
  void change_gen_thres();

  // Shows the power reached with `threshold` in the output entry.
  void Calc_Output(int P, int n, int threshold);
  // The power typed into the output entry, or -1 after telling the user
  // that the text is not a number.
  double Check_Output(int n);
  // The page's small non-modal information dialog.
  void info_thres(const Glib::ustring& first_line, const Glib::ustring& second_line);

  // Shows the record again (undo, redo), handlers blocked; "Generate
  // Threshold" stays as it is (it is no part of the record).
  void reload_from_record() override;
  bool can_reload() const override { return true; }
  Gtk::Widget* widget_for(const field_ref& ref) override;
  // The impedance choices are part of every undo step.
  void save_view_state(edit_view_state& view) const override;
  void load_view_state(const edit_view_state& view) override;

  // QSB61: the potentiometer mode and "Poti Active:" logic of both pages.
  std::unique_ptr<Potentiometer> potentiometer;

 private:
  Gtk::Widget* build_channel(int n);
  void connect_handlers(int n);
  void refresh_threshold_activity();
  void forget_invalid_dialog() { invalid_dialog_ = nullptr; }

  int channels_;
  // The threshold writers block each other's handlers.
  sigc::connection conn_thres_[kChannels];
  sigc::connection conn_output_[kChannels];
  sigc::connection conn_output_focus_[kChannels];
  sigc::connection conn_impedance_[kChannels];
  sigc::connection conn_name_;
  // The open "Invalid input!" dialog, so that a focus change it causes does
  // not stack a second one on it.
  Gtk::Dialog* invalid_dialog_ = nullptr;
};

}  // namespace norvia
