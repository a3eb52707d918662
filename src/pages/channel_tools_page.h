// The Channel Tools page: copy parameter groups between channels and reset
// them to the model's defaults. Both change the record and then have every
// page show it again, as an undo does; the window stays as it is. The page's
// choices live in the editor state (display_state::tools).
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>

#include "model/channel_tools.h"
#include "pages/editor_host.h"
#include "pages/editor_page.h"
#include "views/display_state.h"
#include "views/routing_view.h"

namespace norvia {

// The line under the buttons after a copy or reset: the groups the locks
// held, in plain words ("Delay and names are locked and were not copied");
// empty when no lock held anything.
Glib::ustring held_by_locks_line(const channel_tools_outcome& outcome);

class ChannelToolsPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageChannelTools;
  explicit ChannelToolsPage(EditorHost& editor);
  ~ChannelToolsPage() override;

  // "changed" of combo_src (which 0) and combo_dest (which 1).
  void change_channel_selection(int which);
  // "changed" of combo_res.
  void change_reset_selection();
  // "toggled" of the group check box of `bit`.
  void change_param_selection(Gtk::CheckButton& toggle, std::uint16_t bit);
  // "clicked" of "Copy Channel" and "Reset". Both destroy the window they
  // belong to and open its successor.
  void copy_start();
  void reset_start();
  // The lists show the channel names of the record, the line under the
  // buttons the outcome the editor state holds.
  void reload_from_record() override;
  bool can_reload() const override { return true; }

  // The routing overview's two diagrams, marking the selection.
  Gtk::DrawingArea* draw_area_routing_tools = nullptr;
  Gtk::DrawingArea* draw_area_routing2_tools = nullptr;
  Gtk::ComboBoxText* combo_src = nullptr;
  Gtk::ComboBoxText* combo_dest = nullptr;
  Gtk::ComboBoxText* combo_res = nullptr;
  Gtk::Button* butt_copy = nullptr;
  Gtk::Button* butt_res = nullptr;
  // Under the buttons: what the last copy or reset left because a lock
  // held it.
  Gtk::Label* held_line = nullptr;
  // Indexed by the group's bit number (0 "Router" .. 8 "Phase").
  Gtk::CheckButton* check_param[kParamGroups] = {};

 private:
  // (Re)fills the three lists from the channel names, keeping the choices.
  void fill_lists();
  void redraw_diagrams();
  // What copy_start and reset_start do after their checks: the Save rule,
  // `change` on the record, and every page showing the result. `reset`
  // says which of the two it is, for the line under the buttons.
  void apply(bool reset, const std::function<void()>& change);
  void show_outcome();
  // What the diagrams read, with this page's selection.
  overview_state overview();
  // Presses on the diagrams open the page of what was hit.
  bool on_routing_press(GdkEventButton* event);
  bool on_chain_press(GdkEventButton* event);

  sigc::connection conn_src_;
  sigc::connection conn_dest_;
  sigc::connection conn_res_;
  sigc::connection conn_param_[kParamGroups];
  sigc::connection name_changed_;
  sigc::connection mode_changed_;
};

}  // namespace norvia
