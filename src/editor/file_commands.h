// The commands that move a preset between the editor and the disk: Open,
// Save, Save As (with the QSB61's four user-preset slots), Close Preset and
// Quit, the save question and the two error dialogs; and New.
#pragma once

#include <gdk/gdk.h>
#include <glibmm/ustring.h>

#include <functional>
#include <string>

#include "model/preset.h"

namespace norvia {

// The preset's own file, whether it is new, the wizard's import records and
// the folder last used live in the session's document (editor/session.h).

// The document part of New: the model's default record, marked new, of
// model `type`.
void new_document(int type);
// New: model default into the document, then whatever builds a new preset from
// it (the Fast Configuration wizard); without one, the editor on the default.
void new_preset_command(int type);
// The floor that builds new presets (the libraries, set at start-up) takes
// over New here; an empty handler restores the plain editor.
void set_new_preset_handler(std::function<void(int type)> handler);

void open_file(int slot);          // 0 File > Open; 1..4 the wizard's import slots
// What File > Open does once the chooser has given `path`: read it into
// the document and open the editor, or show the error dialog of a refused file.
void open_preset_path(const std::string& path);
// A preset file handed in from outside (the command line, a second start,
// a file dropped on the main window, Open Recent): `path` is read and
// checked first; a refused file is named in the error and the open preset
// stays. A good one replaces the open preset after the save question.
// True when the editor now shows `path`.
bool open_from_outside(const std::string& path);
void save_file(int mode);          // 0 Save, 1 Save As; fills empty names first
void save_file_button(int mode);   // the Create Preset page's button: as save_file
void close_command(int mode);      // 3 Close Preset, 0 Quit
// The save question of Close Preset and Quit, asked when the open preset has
// unsaved changes or is new; Yes saves. False when the user cancelled or the
// save did not happen: the changes are still there. True when nothing is
// open, nothing was unsaved, the user said No, or the save succeeded.
bool settle_unsaved_changes();
// 0, 1 end the program; 2, 3 close the editor. False when the user cancelled
// the save question: the editor stays open with its changes.
bool close_func(int mode);
// "delete-event" of the main window (0) and the editor window (2); returns
// false so that the window is destroyed.
bool close_window(GdkEventAny* event, int mode);

// Runs the handler of the editor's focused spin button or entry on the text
// typed into it, so that a value typed without Enter is not lost; every
// save and close calls it first.
void commit_pending_edit();
// The folder a file chooser starts in: that of the preset's own file, else
// the folder last used for a preset in this run, else the home folder.
std::string chooser_start_folder();

// "Preset not valid!" with the reader's code and what it means on a second
// line / "IO Error!" with `reason` (the system's, when given). With `path`,
// the file's name stands on a line of its own below the first.
void error_on_crc(int result, const std::string& reason = {}, const std::string& path = {});
// "The Preset could not be saved!" and, when given, `reason` on a line of its own.
void error_on_write(const std::string& reason = {});
// The small non-modal "Error!" dialog with `text` (UTF-8).
void error_dialog(const Glib::ustring& text);

// The Save rule (mark_preset_changed) lives in the edit model, ui/edits.h.

}  // namespace norvia
