/*
 * Builds the dialog that pairs a slot name with a folder, and the yes/no question asked before a
 * file is replaced. The constructor only assembles and fills the widgets; showing the dialog and
 * handling its response is left to the caller. chosen_path reads the widgets at the time of the
 * call and does not check whether the file exists. ask_replace keeps no state and reports its
 * answer directly.
 */
#include "editor/slot_save_dialog.h"

#include "editor/file_commands.h"
#include "ui/dialogs.h"
#include "ui/make_widgets.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace norvia {

// The parent is dereferenced here, so a parent window must exist before this dialog is
// constructed.
SlotSaveDialog::SlotSaveDialog() : Gtk::Dialog("Save Preset...", *parent_window(), true) {
  property_destroy_with_parent() = true;
  add_button("gtk-save", Gtk::RESPONSE_ACCEPT);
  set_size_request(600, -1);

  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* label = Gtk::manage(new Gtk::Label("Choose a Filename:"));
  slot_combo = make_user_preset_combo(-1);
  // Preselects the first entry, so chosen_path has a slot name even if the user never touches the
  // combo.
  slot_combo->set_active(0);
  row->pack_start(*label, false, false, 0);
  row->pack_start(*slot_combo, false, false, 0);
  folder_chooser = Gtk::manage(new Gtk::FileChooserWidget(Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER));
  folder_chooser->set_size_request(-1, 290);
  folder_chooser->set_current_folder(chooser_start_folder());

  Gtk::Box* content = get_content_area();
  content->set_border_width(5);
  content->pack_start(*row, false, false, 5);
  content->pack_start(*Gtk::manage(new Gtk::Separator(Gtk::ORIENTATION_HORIZONTAL)), false, false, 5);
  content->pack_start(*folder_chooser, true, true, 0);
}

std::string SlotSaveDialog::chosen_path() const {
  std::string folder = folder_chooser->get_filename();
  // With no folder selected in the list, the folder being browsed counts: browsing /home/presets
  // with slot text A gives /home/presets/A.
  if (folder.empty()) folder = folder_chooser->get_current_folder();
  if (folder.empty()) return {};
  return folder + "/" + std::string(slot_combo->get_active_text());
}

bool ask_replace(Gtk::Window& parent) {
  Gtk::Dialog question("Save Preset...", parent, true);
  question.set_resizable(false);
  question.add_button("gtk-yes", Gtk::RESPONSE_YES);
  question.add_button("gtk-no", Gtk::RESPONSE_NO);
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* icon = Gtk::manage(new Gtk::Image());
  icon->set_from_icon_name("dialog-question", Gtk::ICON_SIZE_DIALOG);
  auto* lines = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* line1 = Gtk::manage(
      new Gtk::Label(_("The selected filename already exists.")));
  auto* line2 =
      Gtk::manage(new Gtk::Label(_("Do you want to replace it?")));
  line2->set_xalign(0.0f);
  lines->pack_start(*line1, false, false, 0);
  lines->pack_start(*line2, false, false, 0);
  row->pack_start(*icon, false, false, 0);
  row->pack_start(*lines, true, true, 0);
  row->set_border_width(10);
  question.get_content_area()->pack_start(*row, true, true, 0);
  question.show_all();
  // Any response but Yes, such as closing the window, counts as a refusal.
  return run_dialog(question) == Gtk::RESPONSE_YES;
}

}  // namespace norvia
