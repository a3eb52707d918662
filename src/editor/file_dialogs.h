// The dialogs of the file commands and the steps behind File > Open and
// Save / Save As, for the wizard's import and for tests.
#pragma once

#include <gtkmm.h>

#include <string>

#include "editor/slot_save_dialog.h"
#include "model/preset.h"

namespace norvia {

// The open QSB61 slot dialog (editor/slot_save_dialog.h), or null.
SlotSaveDialog* open_slot_dialog();

// Runs the open chooser and reads the chosen file into `record`: slot 0 is
// File > Open (record = the document's, the editor opens on success), 1..4 the
// wizard's import slots.
void open_file_preset(int slot, preset_record* record);

// What reading a file for a wizard import slot gave, once the chooser was
// accepted: ok 1 when the file was read into the slot's record, else 0;
// file_type the model the read found (the QSB61 when it found none); slot 1..4. Not emitted
// when the chooser was cancelled.
sigc::signal<void(int ok, int file_type, int slot)>& import_file_read();

// The Save As chooser of the two amplifiers, run modally: the file to write
// (".nvp" completed, an existing file's replacement agreed), or empty when
// the user cancelled.
std::string ask_save_file_name();
// mode 0 Save, 1 Save As (file chooser) for the two amplifiers.
void save_file_rk(int mode);
// mode 0 Save, 1 Save As (the slot dialog, which returns at once) for the
// QSB61.
void save_file_qsb(int mode);
// The name the save chooser gave, with ".nvp" appended unless it ends in
// exactly ".nvp".
std::string complete_extension(const std::string& name);
// "response" of the QSB61 slot dialog: accept writes the chosen slot
// (asking first when it exists) and closes the dialog; anything else closes it.
void on_slot_dialog_response(int response);

// Empty names become "Preset" and "Out" (the channels of the open model).
void fill_empty_names();

}  // namespace norvia
