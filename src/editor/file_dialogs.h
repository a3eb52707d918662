// The dialogs of the file commands and the steps behind File > Open and
// Save / Save As, for the wizard's import and for tests.
#pragma once

#include <gtkmm.h>

#include <string>

#include "model/preset.h"

namespace norvia {

// The QSB61's Save As dialog ("Save Preset..."), its slot list and folder
// chooser; null while it is not open.
extern Gtk::Dialog* dialog_save;
extern Gtk::ComboBoxText* combo_preset;
extern Gtk::FileChooserWidget* save_widgetqsb;
// The question whether to replace an existing slot file, while it runs.
extern Gtk::Dialog* dialog_overwr;

// Runs the open chooser and reads the chosen file into `record`: slot 0 is
// File > Open (record = preset, the editor opens on success), 1..4 the
// wizard's import slots.
void open_file_preset(int slot, preset_record* record);

// What reading a file for a wizard import slot gave, once the chooser was
// accepted: ok 1 when the file was read into the slot's record, else 0;
// file_type the model the read left in device_type; slot 1..4. Not emitted
// when the chooser was cancelled.
sigc::signal<void(int ok, int file_type, int slot)>& import_file_read();

// mode 0 Save, 1 Save As (file chooser) for the two amplifiers.
void save_file_rk(int mode);
// mode 0 Save, 1 Save As (the slot dialog, which returns at once) for the
// QSB61.
void save_file_qsb(int mode);
// The name the save chooser gave, with ".nvp" appended unless it ends in
// exactly ".nvp".
std::string complete_extension(const std::string& name);
// "response" of the QSB61 slot dialog.
void on_response_qsb(int response);

// Empty names become "Preset" and "Out" (channels 0..rk_type-1).
void fill_empty_names();

}  // namespace norvia
