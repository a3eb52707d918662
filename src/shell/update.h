// The info dialog of the "Check for Updates..." menu item: the program's
// name, version and copyright, and the update check running behind it. The
// network work runs on a worker thread (shell/update_check.h); the dialog
// shows its progress and stays responsive, and closing it cancels the check.
#pragma once

#include <gtkmm.h>

namespace norvia {

extern Gtk::Dialog* dialogu;           // the info dialog
extern Gtk::Spinner* spinner1;         // runs while checking
extern Gtk::Label* label_up;           // the status line
extern Gtk::ProgressBar* progress_up;  // the download's progress

// "activate" of the menu item: opens the dialog and starts a new check.
void show_info();

// True while a check's worker runs (for tests and for quitting).
bool update_check_running();

}  // namespace norvia
