// The commands that move a preset between the editor and the disk: Open,
// Save, Save As (with the QSB61's four user-preset slots), Close Preset and
// Quit, the save question and the two error dialogs; and New.
#pragma once

#include <gdk/gdk.h>

#include <string>

#include "model/preset.h"

namespace norvia {

extern std::string savename;       // the preset's own file (locale encoding)
extern int save_success;
extern preset_record preset_import[4];  // outside presets for the wizard's import slots 1..4

// New: model default into `preset`, then (until the wizard exists) the editor.
void neu_default(int type);

void open_file(int slot);          // 0 File > Open; 1..4 the wizard's import slots
void save_file(int mode);          // 0 Save, 1 Save As; fills empty names first
void save_file_button(int mode);   // the Create Preset page's button: as save_file
void close_schliessen(int mode);   // 3 Close Preset, 0 Quit
void close_func(int mode);         // 0, 1 end the program; 2, 3 close the editor
// "delete-event" of the main window (0) and the editor window (2); returns
// false so that the window is destroyed.
bool close_window(GdkEventAny* event, int mode);

void error_on_crc(int result);     // "Preset not valid!" / "IO Error!"
void error_on_write();             // "The Preset could not be saved!"

// The Save rule (mark_preset_changed) lives in the edit model, ui/edits.h.

}  // namespace norvia
