// The QSB61's Save As dialog ("Save Preset..."): one of the four fixed
// user-preset slot names and a folder, and the question whether to replace
// a file that exists.
#pragma once

#include <gtkmm.h>

#include <string>

namespace norvia {

// Modal, but it returns at once: what it chose arrives in its "response".
class SlotSaveDialog : public Gtk::Dialog {
 public:
  SlotSaveDialog();

  // The file the dialog's choice names (the folder and the slot's name);
  // empty while no folder is chosen (the chooser shows its recent files).
  std::string chosen_path() const;

  Gtk::ComboBoxText* slot_combo = nullptr;
  Gtk::FileChooserWidget* folder_chooser = nullptr;
};

// Asks over `parent` whether to replace an existing file: true for Yes.
bool ask_replace(Gtk::Window& parent);

}  // namespace norvia
