// The info dialog of the "Check for Updates..." menu item: the program's
// name, version and copyright, and the update check running behind it. The
// network work runs on a worker thread (shell/update_check.h); the dialog
// shows its progress and stays responsive, and closing it cancels the check.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace norvia {

extern Gtk::Dialog* dialogu;           // the info dialog
extern Gtk::Spinner* spinner1;         // runs while checking
extern Gtk::Label* label_up;           // the status line
extern Gtk::ProgressBar* progress_up;  // the download's progress

// "activate" of the menu item: opens the dialog and starts a new check.
void show_info();

// True while a check's worker runs (for tests and for quitting).
bool update_check_running();

// How a verified download is started; shell_execute unless a test records
// the start instead (GLib reads the desktop's settings once per process,
// before a test could point them at a desktop of its own). Empty restores
// shell_execute.
using file_starter = std::function<bool(const std::string& path, std::string* error)>;
void set_update_starter(file_starter starter);

}  // namespace norvia
