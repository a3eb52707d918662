// The Crossover page: per channel the high-pass and low-pass sections and their
// response view.
#pragma once

#include <gtkmm.h>

#include <memory>

#include "pages/editor_host.h"
#include "pages/editor_page.h"
#include "views/xo_view.h"

namespace norvia {

class CrossoverPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageCrossover;
  explicit CrossoverPage(EditorHost& editor);
  ~CrossoverPage() override;
  bool build_pending() override;

  // Shows the record again (undo, redo) on the tabs built so far, handlers
  // blocked; the others read it when they are built.
  void reload_from_record() override;
  bool can_reload() const override { return true; }

  // "value-changed" of the HP and LP frequency spin buttons of channel n.
  void change_xo_freq(Gtk::SpinButton& spin, int n);
  // "changed" of the HP and LP type combos of channel n.
  void change_xo_type(Gtk::ComboBoxText& combo, int n);

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_xo = nullptr;

  // One tab per channel of the model; the sections' widgets are indexed by
  // crossover_slot(n, section). A tab's widgets exist once it is built.
  Gtk::Notebook* notebook_xo = nullptr;
  Gtk::Label* labels_xo[4] = {};
  xo_spin_buttons spin_button_xo = {};
  Gtk::ComboBoxText* combobox_crossover[8] = {};
  Gtk::EventBox* evbox_xo2hp[4] = {};
  Gtk::EventBox* evbox_xo2lp[4] = {};
  Gtk::DrawingArea* drawing_area_xo[4] = {};
  Gtk::DrawingArea* drawing_area_xo_txt[4] = {};

 private:
  void build_channel(int n, Gtk::Box& tab);
  Gtk::Widget* section_box(int n, bool low_pass);
  void invalidate_curve(int n);
  void show_channel_name(int n);

  sigc::connection name_changed_;
  std::unique_ptr<ChannelTabs> tabs_;
  // A drag on the view, press to release, is one edit.
  edit_gesture drag_;

 public:
  ChannelTabs* channel_tabs() override { return tabs_.get(); }
  Gtk::Widget* widget_for(const field_ref& ref) override;
};

}  // namespace norvia
