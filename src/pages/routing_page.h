// The Routing & Overview page: the input mode, per channel routing, and
// the routing overview diagrams.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "model/preset.h"
#include "pages/editor_page.h"
#include "pages/overview.h"

namespace norvia {

class RoutingPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageRouting;
  explicit RoutingPage(EditorHost& editor);
  ~RoutingPage() override;

  // "changed" of combobox_rout[n] (data n): the channel's ROUTE, with the
  // Save rule when it differs; of combo_input (data 5): the input mode,
  // every route list refilled with its names, the same routes chosen.
  void change_routing(int data);

  // Shows the record's routes again, handlers blocked. The input mode is
  // no part of any edit: undo and redo leave it as the user chose it.
  void reload_from_record() override;
  bool can_reload() const override { return true; }
  Gtk::Widget* widget_for(const field_ref& ref) override;

  // RK614 and RK856 header.
  Gtk::CheckButton* check_lock_rout = nullptr;

  Gtk::ComboBoxText* combo_input = nullptr;
  // One per channel of the model, null beyond it.
  Gtk::ComboBoxText* combobox_rout[kChannels] = {};
  // No pointer events; the chain diagram opens the pages of its blocks.
  Gtk::DrawingArea* draw_area_routing = nullptr;
  Gtk::DrawingArea* draw_area_routing2 = nullptr;

  static constexpr int kInputModeData = 5;

 private:
  // Channel n's route names under the current input mode, handler blocked.
  void fill_route_combo(int n);
  // Selects channel n's route (none for a route beyond the table).
  void select_route(int n);
  // Both for every channel, handlers blocked.
  void fill_route_combos();

  int channels_;
  sigc::connection conn_input_;
  sigc::connection conn_mode_;
  sigc::connection conn_rout_[kChannels];
};

}  // namespace norvia
