// The Link Simulation page (RK614 and RK856): how linked amplifiers pass their
// inputs on. The input mode chosen here is the editor's input mode, shared
// with the routing page; both live in the editor state (display_state). Nothing
// of this page is part of the preset.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"

namespace norvia {

class LinkSimulationPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageLinkSimulation;
  explicit LinkSimulationPage(EditorHost& editor);
  ~LinkSimulationPage() override;

  // "changed" of the three combos: the input mode (for every page that shows
  // it) and the link modes, then a redraw of the matrix.
  void change_link();

  // Undo and redo: the combos show the editor state's link modes and input
  // mode, which no edit changes.
  void reload_from_record() override;
  bool can_reload() const override { return true; }

  Gtk::ComboBoxText* combobox_lsim_im = nullptr;
  Gtk::ComboBoxText* combobox_lsim_lma = nullptr;
  Gtk::ComboBoxText* combobox_lsim_lmb = nullptr;  // RK856 only
  Gtk::DrawingArea* drawing_area_lsim = nullptr;

 private:
  // The input mode changed elsewhere: show it, without running change_link.
  void show_input_mode(int mode);

  sigc::connection conn_im_;
  sigc::connection conn_lma_;
  sigc::connection conn_lmb_;
  sigc::connection mode_changed_;
};

}  // namespace norvia
