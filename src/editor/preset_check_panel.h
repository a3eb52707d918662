// Check Preset in the editor: the status line under the notebook with the
// count of findings, and the panel that lists them. Activating a finding
// jumps to the page, channel tab and field it names (EditorHost::show_field)
// and focuses that field's widget. Both follow every edit: the edit model
// says the record may have changed, and the checks run again once the main
// loop is idle (or at once when someone asks for the findings, as Save does).
//
// The checks themselves are the model's (model/preset_checks.h), the same
// that `nvp check --lint` runs.
#pragma once

#include <gtkmm.h>

#include <memory>
#include <vector>

#include "model/preset_checks.h"
#include "pages/editor_host.h"

namespace norvia {

class PresetCheck : public sigc::trackable {
 public:
  // Packs the status line into `below_notebook` (the box that holds the
  // editor's notebook). The first check waits for the main loop: the
  // opening brings the record into range after the window is made.
  PresetCheck(EditorHost& editor, Gtk::Box& below_notebook);
  ~PresetCheck();
  PresetCheck(const PresetCheck&) = delete;
  PresetCheck& operator=(const PresetCheck&) = delete;

  // The findings for the record as it stands now.
  const std::vector<preset_finding>& findings();
  // Runs the checks and shows their result in the status line and the panel.
  void refresh();
  // Opens the panel, or raises it when it is open.
  void open_panel();
  // What activating row `row` of the panel's list does: the editor comes to
  // the front and shows that finding's field.
  void go_to(int row);

  // The panel; null until first opened. It hides when closed and goes with
  // the editor.
  Gtk::Window* panel() const { return panel_.get(); }

  // The status line: a flat button with the worst severity's icon and the
  // count ("2 warnings"); a click opens the panel.
  Gtk::Button* status_button = nullptr;
  Gtk::Image* status_icon = nullptr;
  Gtk::Label* status_label = nullptr;
  // In the panel: the count, and the list (severity icon, code, message).
  Gtk::Label* panel_summary = nullptr;
  Gtk::TreeView* finding_list = nullptr;

 private:
  struct list_columns : Gtk::TreeModelColumnRecord {
    list_columns() {
      add(icon);
      add(code);
      add(message);
      add(index);
    }
    Gtk::TreeModelColumn<Glib::ustring> icon;
    Gtk::TreeModelColumn<Glib::ustring> code;
    Gtk::TreeModelColumn<Glib::ustring> message;
    Gtk::TreeModelColumn<int> index;  // into findings_
  };

  void build_panel();
  void check_now();
  void show_findings();
  void follow_edit();
  void forget_file_values(bool unsaved);

  EditorHost& editor_;
  std::vector<preset_finding> findings_;
  // What the panel's list shows (its rows index this).
  std::vector<preset_finding> shown_;
  bool stale_ = true;
  std::unique_ptr<Gtk::Window> panel_;
  list_columns columns_;
  Glib::RefPtr<Gtk::ListStore> store_;
  sigc::connection record_changed_;
  sigc::connection name_changed_;
  sigc::connection unsaved_changed_;
  sigc::connection idle_;
  sigc::connection editor_unmapped_;
};

// "1 error, 2 warnings", "No problems found", in the current language.
Glib::ustring finding_summary(const finding_counts& n);

// Edit > Check Preset...: the open editor's panel.
void open_preset_check();

// Asked before a save: with an error in the preset, "The preset has 1
// error. Save anyway?", Cancel the default. True to go on saving (no error,
// no editor, or the user chose to save); warnings and notes never ask.
bool confirm_save_despite_errors();

}  // namespace norvia
