// The Parametric EQ page: per channel the PEQ bands and shelves and their
// response view.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "filters/eq_import.h"
#include "pages/editor_host.h"
#include "pages/editor_page.h"
#include "views/peq_view.h"

namespace norvia {

// The switches and spin buttons (eqonoff, peq_spin_*, ls_*, hs_*) come from
// peq_widgets, which the response view reads and sets.
class PeqPage : public EditorPage, public peq_widgets {
 public:
  static constexpr int kPageId = kPagePeq;
  explicit PeqPage(EditorHost& editor);
  ~PeqPage() override;
  bool build_pending() override;

  // Shows the record again (undo, redo) on the tabs built so far, handlers
  // blocked, with the handles and the EQ activity; the other tabs read it
  // when they are built.
  void reload_from_record() override;
  bool can_reload() const override { return true; }

  // "toggled" of every "ON" check box of channel ch.
  void change_peq_type(Gtk::CheckButton& toggle, int ch);
  // "value-changed" of the frequency, Q and gain spin buttons of channel ch.
  void change_peq_freq(Gtk::SpinButton& spin, int ch);
  void change_peq_q(Gtk::SpinButton& spin, int ch);
  void change_peq_gain(Gtk::SpinButton& spin, int ch);

  // "clicked" of the channel tab's "Import EQ..." button: the file chooser,
  // the preview, and on Apply the import into channel ch. A locked or
  // factory preset refuses with an error message.
  void import_eq(int ch);
  // "clicked" of the channel tab's "Fit EQ to Target…": the preview of the
  // fit of channel ch's bands and shelves to the target through its
  // measurement, and on Apply the fit as one edit. A locked or factory
  // preset refuses with an error message naming the lock.
  void fit_to_target(int ch);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_peq = nullptr;

  // One tab per channel of the model. A tab's widgets (the arrays below)
  // exist once the tab has been built.
  Gtk::Notebook* notebook_peq = nullptr;
  Gtk::Label* labels_peq[kChannels] = {};
  // Section boxes ("tover" while on, "bg_small" while off), indexed like
  // the switches.
  Gtk::EventBox* evbox_peq[32] = {};
  Gtk::EventBox* evbox_ls[kChannels] = {};
  Gtk::EventBox* evbox_hs[kChannels] = {};
  Gtk::DrawingArea* drawing_area_peq[kChannels] = {};
  Gtk::DrawingArea* drawing_area_peq_txt[kChannels] = {};
  Gtk::Button* button_import_eq[kChannels] = {};

 private:
  void build_channel(int ch, Gtk::Box& tab);
  void build_rk_sections(int ch, Gtk::Box& row);
  void build_qsb_sections(int ch, Gtk::Box& row);
  void reload_rk_sections(int ch);
  void reload_qsb_sections(int ch);
  // The section box with its title band and "ON" box; q may be null.
  Gtk::Widget* section_box(const Glib::ustring& title, Gtk::EventBox*& evbox, Gtk::CheckButton*& onoff,
                           Gtk::SpinButton* freq, Gtk::SpinButton* q, Gtk::SpinButton* gain,
                           int label_width);
  void connect_section(int ch, Gtk::CheckButton* onoff, sigc::connection& toggled, Gtk::SpinButton* freq,
                       Gtk::SpinButton* q, Gtk::SpinButton* gain);
  void register_locks(Gtk::CheckButton* onoff, Gtk::SpinButton* freq, Gtk::SpinButton* q,
                      Gtk::SpinButton* gain, std::function<bool()> box_rule,
                      std::function<bool()> spin_rule);

  // Takes an import shown in the preview as one edit: the channel's
  // sections through this page's controls, the preamp through the Channel
  // Setup page's gain.
  void apply_eq_import(const eq_import_result& result);
  // Channel ch's bands and shelves as `record` holds them, through this
  // page's controls; with `keep_bass_dyn` (the QSB61 Sub channel) band 1
  // alone and "Bass Dyn." as it is.
  void apply_channel_sections(const preset_record& record, int ch, bool keep_bass_dyn);
  void apply_gain(const eq_import_result& result);

  void change_peq_type_rk(Gtk::CheckButton& toggle, int ch);
  void change_peq_type_qsb(Gtk::CheckButton& toggle, int ch);
  // Shows a section on or off: its spin buttons and its box.
  void show_section(Gtk::EventBox* box, bool on, std::initializer_list<Gtk::SpinButton*> spins);
  // The record may be edited (no PEQ lock, no factory state on the amplifiers).
  bool editable() const;
  // Unless editable, says why (the factory state or "Lock PEQ") and is true.
  bool refused_by_lock();
  void invalidate_curve(int ch);
  void show_channel_name(int ch);

  // "toggled" of the switches, indexed like them; the QSB61 handler blocks
  // its channel's while it changes the others.
  sigc::connection onoff_toggled_[32];
  sigc::connection ls_toggled_[kChannels];
  sigc::connection hs_toggled_[kChannels];
  sigc::connection name_changed_;
  std::unique_ptr<ChannelTabs> tabs_;
  // A drag on the view, press to release, is one edit.
  edit_gesture drag_;

 public:
  ChannelTabs* channel_tabs() override { return tabs_.get(); }
  Gtk::Widget* widget_for(const field_ref& ref) override;
};

}  // namespace norvia
