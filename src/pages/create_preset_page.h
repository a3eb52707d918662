// The Create Preset page: the preset name, the locks, the diagrams again and
// the save button.
#pragma once

#include <gtkmm.h>

#include "pages/editor_host.h"
#include "pages/editor_page.h"
#include "pages/overview.h"

namespace norvia {

class CreatePresetPage : public EditorPage {
 public:
  static constexpr int kPageId = kPageCreatePreset;
  explicit CreatePresetPage(EditorHost& editor);
  ~CreatePresetPage() override;

  // "changed" of preset_name: stores the filtered text as NAME.
  void change_entry();

  // Shows the record's name again, handler blocked (the lock boxes are the
  // locks' business).
  void reload_from_record() override;
  bool can_reload() const override { return true; }
  Gtk::Widget* widget_for(const field_ref& ref) override;

  Gtk::Entry* preset_name = nullptr;
  // RK614 and RK856 only.
  Gtk::CheckButton* check_system_rout = nullptr;
  Gtk::CheckButton* check_system_link = nullptr;
  Gtk::CheckButton* check_system_names = nullptr;
  Gtk::CheckButton* check_system_peq = nullptr;
  Gtk::CheckButton* check_system_dyn = nullptr;
  Gtk::CheckButton* check_system_xo = nullptr;
  Gtk::CheckButton* check_system_del = nullptr;
  Gtk::DrawingArea* draw_area_routing_cpy = nullptr;
  Gtk::DrawingArea* draw_area_routing2_cpy = nullptr;
  Gtk::Button* button_save = nullptr;

 private:
  Gtk::Widget* build_locks();
  Gtk::CheckButton* lock_box(Gtk::Box& column, const char* label, std::uint8_t lock);

  sigc::connection conn_name_;
};

}  // namespace norvia
